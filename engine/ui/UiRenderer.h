#pragma once
// UiRenderer: draws every live canvas as the renderer's overlay, after all cameras, in one batched
// pass (see UiBatch).
//
// Install it on a renderer once (the composition root does, when it has one). The renderer then owns
// it through its overlay callback, so it lives exactly as long as the renderer (and its GL objects
// go before the context); keep the returned pointer only to read the frame statistics.
//
// Per frame it rebuilds the draw list from the hierarchy (the list keeps its capacity, so a steady
// UI allocates nothing) and submits it.

#include <memory>

#include "engine/render/gl/UiDrawData.h"

namespace engine {

class Renderer;
class World;
class UiBatch;

class UiRenderer {
public:
    struct FrameStats {
        int drawCalls = 0;
        int vertices = 0;
        int triangles = 0;
    };

    // Makes a UiRenderer the renderer's overlay (replacing any overlay set before).
    static std::shared_ptr<UiRenderer> Install(Renderer& renderer);

    // Draws the canvases of `world`.
    explicit UiRenderer(World& world);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Builds and draws the UI onto the bound framebuffer of width x height pixels (the overlay
    // calls it; a GL context must be current).
    void Draw(int width, int height);
    const FrameStats& LastFrameStats() const { return _stats; }
    const UiDrawList& LastDrawList() const { return _list; }

private:
    World& _world;
    std::unique_ptr<UiBatch> _batch;
    UiDrawList _list;
    FrameStats _stats;
};

}  // namespace engine
