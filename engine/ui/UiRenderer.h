#pragma once
// UiRenderer: turns every live canvas of a world into the renderer's overlay draw data, drawn after
// all cameras in one batched pass.
//
// The composition root hands it to the renderer once (Renderer::UiOverlay); the renderer keeps it
// as long as it draws. Per frame it rebuilds the draw list from the hierarchy (the list keeps its
// capacity, so a steady UI allocates nothing); the backend uploads the atlas rows that changed and
// draws the list.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/RenderService.h"
#include "engine/render/UiDrawData.h"

namespace engine {

class RectTransform;
class Texture2D;
class World;

class UiRenderer final : public UiDrawSource {
public:
    struct FrameStats {
        int vertices = 0;
        int triangles = 0;
    };

    // Draws the canvases of `world`.
    explicit UiRenderer(World& world);
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Builds the frame's list (the renderer calls it in the render phase).
    UiDrawData BuildDrawData(int width, int height) override;
    const FrameStats& LastFrameStats() const { return _stats; }
    const UiDrawList& LastDrawList() const { return _list; }

private:
    World& _world;
    UiDrawList _list;
    FrameStats _stats;
};

// Renders `root`'s subtree (see Canvas::BuildSubtreeDrawList) with the renderer of its world into a
// new width x height texture over transparent black, pixels read back (RenderService). Throws
// std::runtime_error when the world has no renderer.
std::shared_ptr<Texture2D> RenderUiSubtree(RectTransform& root, int width, int height);

// `root`'s subtree drawn as RenderUiSubtree draws it, a band of rows per Step() (RenderService::
// StartUiRender): the list is built once, at the start, so later changes to the subtree do not show.
// The render does not own the textures it draws from (their owners decide when they go); a band
// never draws from one that is gone: once a texture of the list is destroyed, or the glyph atlas is
// rebuilt (its old texels wiped), the render is lost and says why.
class UiSubtreeRender {
public:
    // Throws as RenderUiSubtree does.
    UiSubtreeRender(RectTransform& root, int width, int height);

    enum class State { Drawing, Finished, Lost };
    // Draws the next `rows` rows (see UiRenderJob::DrawRows) unless the render is lost.
    State Step(int rows);
    // Draws what is left and waits for the pixels (RGBA8, top row first); empty when lost.
    std::vector<std::uint8_t> TakePixels();
    // Why the render was lost; empty while it is not.
    const std::string& Problem() const { return _problem; }
    int Width() const { return _job->Width(); }
    int Height() const { return _job->Height(); }

private:
    bool Intact();

    std::unique_ptr<UiRenderJob> _job;
    std::vector<std::shared_ptr<Lifetime>> _textures;  // of every texture the list draws from
    std::uint64_t _glyphGeneration = 0;
    std::string _problem;
};

}  // namespace engine
