#pragma once
// RenderTarget: an off-screen image a camera can draw into: RGBA8 colour plus a depth buffer.
//
// A depth request is rounded up to what the GL offers: 0 = none, 1..16 -> 16, 17..24 -> 24
// (so 20 becomes 24), above 24 -> 32. The GPU objects are the backend's, made on first use.
//
// The active render target is the one that read-back (Texture2D::ReadPixels) reads from; none
// means the screen. It is engine state, independent of what a camera currently draws into.

#include <cstdint>
#include <memory>

#include "engine/core/Object.h"
#include "engine/render/GpuResource.h"

namespace engine {

class RenderTarget final : public Object {
public:
    // Throws std::invalid_argument for a size below 1 or a negative depth request.
    static std::shared_ptr<RenderTarget> Create(int width, int height, int depthBits = 24);
    ~RenderTarget() override;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    // The depth precision granted (see the rounding above).
    int DepthBits() const { return _depthBits; }
    int RequestedDepthBits() const { return _requestedDepthBits; }

    // ---- Active target for reading ------------------------------------------------------------
    static std::shared_ptr<RenderTarget> Active();
    static void Active(std::shared_ptr<RenderTarget> target);  // nullptr = the screen

    // ---- For the graphics backend --------------------------------------------------------------
    // The backend's framebuffer (null until first drawn into or read).
    GpuResource* GpuHalf() const { return _gpu.get(); }
    void GpuHalf(std::unique_ptr<GpuResource> half) { _gpu = std::move(half); }
    // The backend reports the depth precision it really made (it may exceed the rounding above).
    void GrantDepthBits(int bits) { _depthBits = bits; }

private:
    RenderTarget(int width, int height, int requestedDepth, int depthBits);

    int _width;
    int _height;
    int _requestedDepthBits;
    int _depthBits;
    std::unique_ptr<GpuResource> _gpu;
};

// Depth bits granted for a request (the rounding described above).
int GrantedDepthBits(int requested);

}  // namespace engine
