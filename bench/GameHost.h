#pragma once
// The game scene in a benchmark's own process, set up as the app does for a headless run: a save and
// the SDK stand-ins in a scratch data folder, an offscreen GL surface, the renderer with the UI
// overlay, a fixed step, the content and fonts of the source tree. Removes the scratch folder when done.
// With `keepCovers` the finished covers are kept in the scratch folder, as the game keeps them.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/SceneRegistry.h"
#include "app/game/GameScene.h"
#include "engine/core/World.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/Renderer.h"
#include "game/sdk/AttributionSdk.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiRenderer.h"

namespace bench {

struct ScratchFolder {
    explicit ScratchFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

class GameHost {
public:
    GameHost(const std::string& name, int width, int height, double step, bool keepCovers = false)
        : _folder(name),
          _store(engine::SqliteStore::Open(_folder.path)),
          _currentStore(*_store),
          _sdks(_folder.path),
          _gl(MakeSurface(width, height)),
          _renderer(world, *_gl) {
        world.Services().store = _store.get();
        engine::Random::Seed(1);
        engine::Screen::SetSize(_gl->Width(), _gl->Height());
        world.FixedStep(step);
        _renderer.UiOverlay(std::make_shared<engine::UiRenderer>(world));
        const std::filesystem::path root = COVERTAKE_SOURCE_DIR;
        if (std::filesystem::exists(root / "assets" / "fonts")) engine::Fonts::AddSearchPath(root / "assets" / "fonts");
        Corvane::Covertake::App::SceneContext context{world, _gl->Width(), _gl->Height(), _gl.get(), &_renderer,
                                                      root / "content", root / "assets",
                                                      keepCovers ? _folder.path : std::filesystem::path(), keepCovers};
        world.GetScene().BeginLoad();
        scene = Corvane::Covertake::App::BuildGameScene(context);
        world.GetScene().EndLoad();
    }
    ~GameHost() {
        world.Driver(nullptr);
        scene.reset();
    }

    engine::GlContext& Gl() { return *_gl; }
    engine::Renderer& Renderer() { return _renderer; }

private:
    static std::unique_ptr<engine::GlContext> MakeSurface(int width, int height) {
        engine::GlContextOptions options;
        options.headless = true;
        options.width = width;
        options.height = height;
        return engine::GlContext::Create(options);
    }

    ScratchFolder _folder;
    std::unique_ptr<engine::SqliteStore> _store;
    engine::ScopedCurrentStore _currentStore;
    Corvane::Covertake::Sdk::ScopedLocalSdks _sdks;
    std::unique_ptr<engine::GlContext> _gl;

public:
    engine::World world;

private:
    engine::Renderer _renderer;

public:
    std::unique_ptr<Corvane::Covertake::App::GameScene> scene;  // goes first: its handles point into the world
};

}  // namespace bench
