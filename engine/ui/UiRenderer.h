#pragma once
// UiRenderer: turns every live canvas of a world into the renderer's overlay draw data, drawn after
// all cameras in one batched pass.
//
// The composition root hands it to the renderer once (Renderer::UiOverlay); the renderer keeps it
// as long as it draws. Per frame it rebuilds the draw list from the hierarchy (the list keeps its
// capacity, so a steady UI allocates nothing); the backend uploads the atlas rows that changed and
// draws the list.

#include <memory>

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

}  // namespace engine
