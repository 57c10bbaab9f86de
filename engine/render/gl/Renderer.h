#pragma once
// Renderer: the GL backend's renderer. Draws the world's cameras every frame and presents the result;
// it is the world's RenderService (render into a texture on request) while it exists. Only the app
// host, benchmarks and tests construct one.
//
// Constructed with the world and the GL context, it hooks itself into the world's Render phase
// (cameras, post effects, after-render calls, then the overlays) and Present phase (screenshots,
// buffer swap with frame pacing). Destroying the renderer removes its hooks and leaves the world's
// RenderService; it must go before the context.
//
// Per frame: the screen is cleared to black unless the first screen camera clears it anyway; cameras
// draw in order (targets first, then the screen; ascending depth; ties in the order added); after
// each camera, SendPostRender() on its scene object; last the overlay callback, then the UI overlay's
// draw data, with the default framebuffer bound and a viewport of the whole drawable.
//
// Batching: renderers with the same mesh, shader, texture and smoothness are one instanced draw;
// colour and pose are per instance. Each camera draws its backdrops first (DrawQueue::Backdrop:
// without depth test or write, so the rasteriser fills whole tiles on its fast path), then opaque
// batches nearest first, then blended ones farthest first. Renderers whose bounding sphere lies outside a camera's view are
// not drawn by it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"

namespace engine {

class GlContext;
class RenderTarget;
class UiBatch;
class UiDrawSource;
class Camera;

// Pixels read from the screen: RGBA, rows from the bottom up.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    Color32 Pixel(int x, int y) const;
};

// Writes RGBA pixels (rows bottom-up) as a PNG with the top row first. Throws std::runtime_error
// naming the file when it cannot be written.
void WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgbaBottomUp);

class Renderer final : public RenderService {
public:
    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;       // mesh draws (each may hold many instances)
        int instances = 0;       // renderers drawn, summed over cameras
        int postPasses = 0;      // post-effect passes
        int uiDrawCalls = 0;     // draws of the UI overlay
    };
    struct ScreenshotResult {
        std::filesystem::path file;
        int frame = 0;
        bool ok = false;
        std::string error;
    };

    Renderer(World& world, GlContext& context);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Called every frame after the cameras with the default framebuffer bound.
    void Overlay(std::function<void(int width, int height)> overlay);
    // Draws `source`'s UI over everything else every frame (after the overlay callback); the renderer
    // keeps it until replaced (nullptr: none).
    void UiOverlay(std::shared_ptr<UiDrawSource> source);

    // Writes the screen of the current frame (or, between frames, of the next one) just before it
    // is presented.
    void Screenshot(std::filesystem::path file);
    // Writes the screen of frame `atFrame` (1 = the world's first frame) before it is presented.
    void RequestScreenshot(std::filesystem::path file, int atFrame);
    bool ScreenshotPending() const { return !_screenshots.empty(); }
    const std::vector<ScreenshotResult>& ScreenshotResults() const { return _screenshotResults; }

    // The default framebuffer as it is now: the frame drawn so far (complete from the end of the
    // render phase until the present; a headless surface keeps it after the present too).
    ScreenImage ReadScreen() const;

    const FrameStats& LastFrameStats() const { return _stats; }
    GlContext& Context() const { return _context; }
    World& GetWorld() const { return _world; }

    // The two frame phases; the world's hooks call them.
    void RenderFrame();
    void Present();

    // ---- Into a texture (RenderService) ----------------------------------------------------------
    std::shared_ptr<Texture2D> RenderToTexture(Camera& camera, int width, int height) override;
    std::shared_ptr<Texture2D> RenderUiToTexture(const UiDrawData& ui, int width, int height) override;
    std::unique_ptr<UiRenderJob> StartUiRender(const UiDrawData& ui, int width, int height) override;

private:
    struct Gpu;
    struct CameraPass;
    struct CameraView;

    // The render phase, step by step: what this frame draws, then each camera, then the overlays.
    void CollectCameras();
    void CollectLights();
    void CollectItems();
    void ClearUncoveredScreen();
    void DrawOverlay();
    // One camera: place it, bind and clear its target (null: the screen), batch and draw what it
    // sees, run its effects, then (in the frame) send its after-render calls.
    enum class AfterRender { Send, Skip };
    void RenderCamera(Camera& camera, RenderTarget* target, AfterRender afterRender);
    CameraPass PlaceCamera(const Camera& camera, RenderTarget* target) const;
    static CameraView ViewOf(const Camera& camera, int width, int height);
    void CollectPostEffects(const Camera& camera);
    void BindCameraTarget(const Camera& camera, CameraPass& pass);
    void ClearCameraTarget(const Camera& camera, const CameraPass& pass);
    void BuildBatches(const CameraView& view, std::uint32_t cullingMask);
    // When the rasteriser gets the camera's work: all of it at the next flush or framebuffer change,
    // or (the frame's first camera, on the screen, behind a backdrop with much drawn after it) the
    // backdrop first.
    enum class Handover { AtEnd, AfterBackdrop };
    void DrawBatches(const CameraView& view, Handover handover);
    void RunPostEffects(const CameraPass& pass);
    // In the second frame: one draw of the post-effect program, so that the driver's compilation of
    // it does not fall into the first frame that uses it.
    void WarmPostEffect();
    // Before the present: writes the screenshots asked for `frame` (1 = the world's first frame).
    void WritePendingScreenshots(int frame);

    World& _world;
    GlContext& _context;
    std::unique_ptr<Gpu> _gpu;
    HookHandle _renderHook;
    HookHandle _presentHook;
    std::function<void(int, int)> _overlay;
    std::shared_ptr<UiDrawSource> _uiOverlay;
    std::shared_ptr<UiBatch> _uiBatch;  // shared with the band-by-band UI renders, which outlive no renderer
    struct PendingShot {
        std::filesystem::path file;
        int frame;  // 0 = the next present
    };
    std::vector<PendingShot> _screenshots;
    std::vector<ScreenshotResult> _screenshotResults;
    FrameStats _stats;
    bool _inFrame = false;  // inside RenderFrame
};

}  // namespace engine
