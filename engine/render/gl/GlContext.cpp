#include "engine/render/gl/GlContext.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <stdexcept>

#include "engine/render/gl/GlResources.h"

namespace engine {
namespace {
GlContext* gCurrent = nullptr;
uint64_t gGeneration = 0;

std::runtime_error SdlError(const std::string& step) {
    return std::runtime_error("GlContext: " + step + " failed: " + SDL_GetError());
}
// Keeps the GL driver's libraries loaded for the life of the process. SDL unloads them when its
// video subsystem shuts down; a driver's allocations would then show up under no module name in
// leak reports, where no suppression by library name can match them. Pinning them costs nothing
// (the process loads them again for the next context anyway).
void PinDriverLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            static const char* const kDriverParts[] = {"/dri/", "libGL", "libEGL", "libgallium", "libLLVM", "libglapi",
                                                       "libgbm", "libdrm", "libOpenGL"};
            for (const char* part : kDriverParts) {
                if (name.find(part) != std::string::npos) {
                    if (void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
                    break;
                }
            }
            return 0;
        },
        nullptr);
}

}  // namespace

std::unique_ptr<GlContext> GlContext::Create(const GlContextOptions& options) {
    if (gCurrent) throw std::runtime_error("GlContext: a context already exists in this process");
    if (options.width <= 0 || options.height <= 0) {
        throw std::runtime_error("GlContext: invalid size " + std::to_string(options.width) + "x" +
                                 std::to_string(options.height));
    }
    if (options.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw SdlError("SDL video init");
    // The GL library stays loaded for the rest of the process (SDL would unload it with the last GL
    // window). Drivers keep a few allocations for themselves until exit; while their library is
    // loaded, leak checkers can attribute those to it instead of to unknown code.
    static bool libraryPinned = false;
    if (!libraryPinned) libraryPinned = SDL_GL_LoadLibrary(nullptr) == 0;

    std::unique_ptr<GlContext> context(new GlContext());
    context->_options = options;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // No stencil: nothing draws with one, and a depth buffer without stencil bits clears and tests
    // faster in the software rasteriser.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.headless) flags |= SDL_WINDOW_HIDDEN;
    context->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!context->_window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw SdlError("window creation");
    }
    context->_context = SDL_GL_CreateContext(context->_window);
    if (!context->_context) {
        std::string message = SDL_GetError();
        SDL_DestroyWindow(context->_window);
        context->_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("GlContext: GL 3.3 core context creation failed: " + message);
    }
    SDL_GL_MakeCurrent(context->_window, context->_context);
    PinDriverLibraries();
    if (!options.headless && options.vsync) {
        // Adaptive vsync lets a late frame go out at once instead of waiting a whole refresh.
        if (SDL_GL_SetSwapInterval(-1) == 0) context->_sync = SwapSync::Adaptive;
        else if (SDL_GL_SetSwapInterval(1) == 0) context->_sync = SwapSync::Vsync;
        else context->_sync = SwapSync::Refused;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    if (!options.headless && options.minWidth > 0 && options.minHeight > 0) {
        SDL_SetWindowMinimumSize(context->_window, options.minWidth, options.minHeight);
    }

    context->_generation = ++gGeneration;
    gCurrent = context.get();
    gl::InstallBackend();

    glViewport(0, 0, context->Width(), context->Height());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return context;
}

GlContext::~GlContext() {
    if (_frameFence) {
        glDeleteSync(static_cast<GLsync>(_frameFence));
        _frameFence = nullptr;
    }
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (gCurrent == this) {
        gCurrent = nullptr;
        gl::RemoveBackend();
    }
}

GlContext* GlContext::Current() { return gCurrent; }

uint64_t GlContext::CurrentGeneration() { return gCurrent ? gCurrent->_generation : 0; }

int GlContext::Width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return w > 0 ? w : _options.width;
}

int GlContext::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return h > 0 ? h : _options.height;
}

void GlContext::Swap() {
    SDL_GL_SwapWindow(_window);
    GLsync submitted = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (_frameFence) {
        GLsync previous = static_cast<GLsync>(_frameFence);
        // Wait in slices so that a lost context cannot hang the loop forever.
        for (int i = 0; i < 100; ++i) {
            GLenum result = glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, 100'000'000);
            if (result != GL_TIMEOUT_EXPIRED) break;
        }
        glDeleteSync(previous);
    }
    _frameFence = submitted;
}

void GlContext::Finish() { glFinish(); }

int GlContext::DisplayRefreshRate() const {
    const int display = SDL_GetWindowDisplayIndex(_window);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

const char* SwapSyncName(SwapSync sync) {
    switch (sync) {
        case SwapSync::Adaptive: return "adaptive vsync";
        case SwapSync::Vsync: return "vsync";
        case SwapSync::Refused: return "vsync refused";
        case SwapSync::Off: break;
    }
    return "no vsync";
}

std::string GlContext::RendererName() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    const GLubyte* version = glGetString(GL_VERSION);
    std::string out = name ? reinterpret_cast<const char*>(name) : "unknown";
    if (version) out += std::string(" / ") + reinterpret_cast<const char*>(version);
    return out;
}

}  // namespace engine
