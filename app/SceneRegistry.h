#pragma once
// The scenes the app can build, by name (--scene NAME). Each scene file registers itself with a
// static SceneRegistration; the composition root looks the name up and calls the builder once,
// inside a scene load, before the first frame.
//
// The app sets up the engine before it calls a builder: the renderer and the UI overlay renderer
// (when there is a GL surface), the font search path (assets/fonts, when shipped) and, for a headless run without
// --fixed-dt, a fixed 60 Hz step. A builder only builds.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/World.h"

namespace engine {
class GlContext;
class Renderer;
}  // namespace engine

namespace Corvane::Covertake::App {

struct SceneContext {
    engine::World& world;
    int screenWidth;
    int screenHeight;
    engine::GlContext* gl = nullptr;     // the window or offscreen surface, when there is one
    engine::Renderer* renderer = nullptr;
    std::filesystem::path contentDir;    // content/ (JSON data)
    std::filesystem::path assetsDir;     // assets/ (fonts and art); empty when the game ships none
    std::filesystem::path dataDir;       // the data folder (saves, log, covers); empty: keep nothing on disk
    bool keepCovers = true;              // false with --no-covers
};

// What a builder hands back: whatever the scene owns besides its objects (the content it loaded,
// typed handles to the services, screens and cameras it built). Derive a scene's own value from it.
// The app keeps it while the scene runs and destroys it before the scene is torn down, so its
// handles may still be read in its destructor.
struct SceneValue {
    virtual ~SceneValue() = default;

    // What a scene may ask of the app host, read after each frame.
    struct Requests {
        bool quit = false;     // end the run (exit 0)
        bool restart = false;  // build the scene again from a fresh start
        std::optional<bool> fullscreen;  // the window's fullscreen setting, when the scene keeps one
    };
    // Escape went down: true when the scene uses it (its pause, say); otherwise the app quits.
    virtual bool UsesEscape() const { return false; }
    // The window lost the focus or was hidden.
    virtual void FocusLost() {}
    // The window's fullscreen state changed outside the scene (F11).
    virtual void FullscreenSwitched(bool on) {}
    virtual Requests TakeRequests() { return {}; }
};

// Returns the scene's value, or null for a scene with nothing to hand out. Throws to refuse the build.
using SceneBuilder = std::function<std::unique_ptr<SceneValue>(SceneContext&)>;

class SceneRegistry {
public:
    static std::map<std::string, SceneBuilder>& All();
    static const SceneBuilder* Find(const std::string& name);
};

struct SceneRegistration {
    SceneRegistration(std::string name, SceneBuilder builder) {
        SceneRegistry::All()[std::move(name)] = std::move(builder);
    }
};

}  // namespace Corvane::Covertake::App
