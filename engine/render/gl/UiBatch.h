#pragma once
// UiBatch: draws a UiDrawList over the default framebuffer with one GL draw per command, alpha
// blended, in list order. It owns its program and buffers; buffers grow to the largest frame seen and
// are reused, so a steady UI allocates nothing per frame.
//
// What cannot change a pixel is not drawn: triangles of alpha 0 (an invisible tap area), and all that
// lies under the last plain opaque rectangle covering the whole framebuffer (a screen's background),
// which becomes a clear to its colour. The pixels are exactly those of drawing everything.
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
