#pragma once
// GlContext: the window (or the headless offscreen surface) and its OpenGL 3.3 core context.
//
// Headless mode uses SDL's offscreen video driver: nothing is shown, the default framebuffer is an
// offscreen surface of the requested size and a buffer swap returns at once. Because such a swap
// never blocks, the GL would queue frame after frame (seconds of latency); Swap() therefore keeps at
// most one frame in flight: it fences the frame just submitted and waits for the previous frame's
// fence. In a window, vsync is asked for (adaptive first, then plain) when the options say so; whether
// the driver honours it shows only in how long presenting takes, which the frame loop measures.
//
// The default framebuffer is RGBA8 with a 24-bit depth buffer and no stencil.
//
// One context per process at a time; it is made current on the creating thread and stays current.
// GPU objects made by the engine remember the context generation they were created in and are
// simply forgotten (not deleted) when that context is gone.

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct GlContextOptions {
    bool headless = false;
    int width = 1080;
    int height = 1920;
    std::string title{};  // the window's title, which the program names
    bool vsync = true;
    bool resizable = false;
    // The smallest size a window manager lets the player give the window (0: no minimum).
    int minWidth = 0;
    int minHeight = 0;
};

// What the driver agreed to when vsync was asked for.
enum class SwapSync { Off, Adaptive, Vsync, Refused };

class GlContext {
public:
    // Opens the window and the context; throws std::runtime_error naming the failing step.
    static std::unique_ptr<GlContext> Create(const GlContextOptions& options);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // The context alive now, or nullptr.
    static GlContext* Current();
    // Increases with every context created; 0 means none was ever created.
    static uint64_t CurrentGeneration();

    // Drawable size in pixels (follows window resizes).
    int Width() const;
    int Height() const;
    bool Headless() const { return _options.headless; }
    const GlContextOptions& Options() const { return _options; }

    // Presents the default framebuffer, then paces: at most one frame in flight.
    void Swap();
    // Blocks until every submitted GL command has finished.
    void Finish();

    SDL_Window* Window() const { return _window; }
    SwapSync Sync() const { return _sync; }
    // The refresh rate of the display the window is on, in Hz; 0 when the display does not say.
    int DisplayRefreshRate() const;
    // The GL_RENDERER string, for logs and benchmark headers.
    std::string RendererName() const;

private:
    GlContext() = default;

    GlContextOptions _options;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;  // SDL_GLContext
    void* _frameFence = nullptr;  // GLsync of the frame in flight
    uint64_t _generation = 0;
    SwapSync _sync = SwapSync::Off;
};

// "adaptive vsync", "vsync", "vsync refused" or "no vsync", for the log.
const char* SwapSyncName(SwapSync sync);

}  // namespace engine
