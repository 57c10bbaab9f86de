#pragma once
// RenderService: what scene code may ask of its world's renderer without knowing the graphics
// backend: draw a camera, or UI draw data, into a texture now and hand the pixels back.
//
// The renderer registers itself with its world while it exists (one per world). Every call needs
// a renderer: without one it throws std::runtime_error naming the operation. The textures returned
// are new, RGBA32 without mipmaps, with their CPU pixels read back (GetPixel works at once) and
// applied; the caller owns them. Calls are allowed in any frame phase; a render made during the
// render phase (from an after-render call) does not disturb the frame being drawn.
//
// A large UI picture can instead be drawn a band of rows at a time (StartUiRender): each band's
// read-back goes into a pixel buffer behind a fence and is collected once the GPU is past it, so no
// single frame pays for the whole picture or waits for it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/UiDrawData.h"

namespace engine {

class Camera;
class Texture2D;
class World;

// A UI picture drawn band by band (RenderService::StartUiRender). It keeps its own copy of the draw
// list, but not the textures the list draws from: they must live until RowsLeft() is 0.
class UiRenderJob {
public:
    virtual ~UiRenderJob() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Rows of the picture not drawn yet.
    virtual int RowsLeft() const = 0;
    // Collects the bands whose read-back is done (never waits), queues the read-back of the band the
    // call before drew, then draws the next `rows` rows, from the top down (a call with every row
    // drawn only queues the last band's read-back). Throws std::runtime_error once the renderer or
    // its context is gone.
    virtual void DrawRows(int rows) = 0;
    // Whether every row is drawn and read back; collects finished bands, never waits nor queues.
    virtual bool Finished() = 0;
    // Draws what is left, waits for the read-backs and hands the RGBA8 pixels, top row first.
    virtual std::vector<std::uint8_t> TakePixels() = 0;
};

class RenderService {
public:
    // The renderer of `world`, or nullptr when it has none (logic tests, runs without GL).
    static RenderService* Of(World& world);
    // The renderer of `world`; throws std::runtime_error "<what> needs a renderer ..." without one.
    static RenderService& Require(World& world, const char* what);

    // Draws `camera` once, as if its target were a texture of width x height: its clear, culling
    // mask, viewport rect and post effects; the camera may be disabled. Its after-render calls are
    // not sent. Throws std::invalid_argument for a size below 1.
    virtual std::shared_ptr<Texture2D> RenderToTexture(Camera& camera, int width, int height) = 0;
    // Draws `ui` (screen pixels = texture pixels, origin bottom left) over transparent black.
    virtual std::shared_ptr<Texture2D> RenderUiToTexture(const UiDrawData& ui, int width, int height) = 0;
    // Starts drawing `ui` as RenderUiToTexture would, band by band: uploads its texture rows now and
    // draws nothing yet. Throws std::invalid_argument for a size below 1.
    virtual std::unique_ptr<UiRenderJob> StartUiRender(const UiDrawData& ui, int width, int height) = 0;

protected:
    RenderService() = default;
    ~RenderService() = default;
    // The renderer calls these from its constructor and destructor.
    void RegisterWith(World& world);
    void UnregisterFrom(World& world);
};

// RenderService::Require(camera's world).RenderToTexture(camera, width, height).
std::shared_ptr<Texture2D> RenderToTexture(Camera& camera, int width, int height);

}  // namespace engine
