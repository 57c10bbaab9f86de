#pragma once
// The graphics backend's side of the render assets, seen from the assets.
//
// GpuResource: the backend's half of one asset (a GL texture, framebuffer or buffer set). The asset
// owns it without knowing what it is: the backend makes it on first use, and its destructor frees the
// GPU objects when the context they were made in still exists.
//
// GraphicsBackend: what an asset asks of the backend at run time (read-back). The backend installs
// one while its context exists; without one, such calls throw and name the operation.

#include <cstdint>

namespace engine {

class RenderTarget;

class GpuResource {
public:
    virtual ~GpuResource() = default;
};

class GraphicsBackend {
public:
    virtual ~GraphicsBackend() = default;

    // The backend installed now, or nullptr.
    static GraphicsBackend* Current();
    // The backend installed now; throws std::runtime_error "<what> needs a GL context, ..." without one.
    static GraphicsBackend& Require(const char* what);
    // Installs `backend` (nullptr: none). The backend calls it when its context opens and closes.
    static void Install(GraphicsBackend* backend);

    // Pixel size of the screen surface.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // Copies the w x h rectangle at (x, y) of `source` (nullptr: the screen) into `dest`, rows from
    // the bottom up, `bytesPerPixel` 3 or 4, destination rows `rowLength` pixels apart. The caller
    // has checked the rectangle.
    virtual void ReadPixels(RenderTarget* source, int x, int y, int width, int height, int bytesPerPixel, int rowLength,
                            std::uint8_t* dest) = 0;
};

}  // namespace engine
