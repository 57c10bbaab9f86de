#pragma once
// The game scene as the app builds it, hosted headless in a test world with a real renderer: a data
// folder of its own for the SDK stand-ins, the GL surface, the renderer with its UI overlay and the
// built scene. Torn down in the reverse order, the data folder last. Covers are kept (in the data
// folder's covers/) only when asked for.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "app/game/GameScene.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/Renderer.h"
#include "game/sdk/AttributionSdk.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiRenderer.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake::App::test {

class GameSceneHost {
public:
    enum class Covers { Off, Kept };
    // `beforeBuild` runs on the world before the scene is built (to fill its save, say).
    GameSceneHost(int width, int height, Covers covers = Covers::Off,
                  const std::function<void(engine::test::TestWorld&)>& beforeBuild = {}) {
        namespace fs = std::filesystem;
        std::string folder = (fs::temp_directory_path() / "covertake-game-XXXXXX").string();
        _dataDir = ::mkdtemp(folder.data());
        _sdks = std::make_unique<Corvane::Covertake::Sdk::ScopedLocalSdks>(_dataDir);
        world = std::make_unique<engine::test::TestWorld>(
            engine::test::TestWorldOptions{.screenWidth = width, .screenHeight = height});
        _context = engine::GlContext::Create({.headless = true, .width = width, .height = height, .vsync = false});
        _renderer = std::make_unique<engine::Renderer>(world->GetWorld(), *_context);
        _renderer->UiOverlay(std::make_shared<engine::UiRenderer>(world->GetWorld()));
        const fs::path source = COVERTAKE_SOURCE_DIR;
        engine::Fonts::AddSearchPath(source / "assets" / "fonts");
        SceneContext context{world->GetWorld(), width, height, _context.get(), _renderer.get(), source / "content",
                             source / "assets", _dataDir, covers == Covers::Kept};
        if (beforeBuild) beforeBuild(*world);
        world->GetScene().BeginLoad();
        scene = BuildGameScene(context);
        world->GetScene().EndLoad();
    }
    ~GameSceneHost() {
        engine::RenderTarget::Active(nullptr);
        scene.reset();
        _renderer.reset();
        world.reset();
        _context.reset();
        _sdks.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
    }
    GameSceneHost(const GameSceneHost&) = delete;
    GameSceneHost& operator=(const GameSceneHost&) = delete;

    std::unique_ptr<engine::test::TestWorld> world;
    std::unique_ptr<GameScene> scene;
    const std::filesystem::path& DataDir() const { return _dataDir; }

private:
    std::filesystem::path _dataDir;
    std::unique_ptr<Corvane::Covertake::Sdk::ScopedLocalSdks> _sdks;
    std::unique_ptr<engine::GlContext> _context;
    std::unique_ptr<engine::Renderer> _renderer;
};

}  // namespace Corvane::Covertake::App::test
