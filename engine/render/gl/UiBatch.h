#pragma once
// UiBatch: draws a UiDrawList over the default framebuffer, alpha blended, in list order. It owns
// its programs and buffers; buffers grow to the largest frame seen and are reused, so a steady UI
// allocates nothing per frame.
//
// What cannot change a pixel is not drawn: triangles of alpha 0 (an invisible tap area), and all that
// lies under the last plain opaque rectangle covering the whole framebuffer (a screen's background),
// which becomes a clear to its colour. Triangles that sample only opaque white texels (plain colour,
// the inside of a panel) are drawn in their colour without a texel fetch, and without blending when
// opaque; runs of them and of textured triangles are drawn in list order. The pixels are exactly
// those of drawing everything.
//
// Needs a current GL context for Draw. GPU objects belong to the context they were made in and are
// made again if the context changes.

#include <cstdint>
#include <memory>

#include "engine/render/UiDrawData.h"

namespace engine {

class UiBatch {
public:
    UiBatch();
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    // Uploads the changed rows of `update` (if any), then draws the list onto a framebuffer of
    // width x height pixels (already bound, viewport set). Returns the number of draw calls made.
    int Draw(const UiDrawList& list, const UiTextureUpdate& update, int width, int height);

private:
    struct Gpu;
    std::unique_ptr<Gpu> _gpu;
};

}  // namespace engine
