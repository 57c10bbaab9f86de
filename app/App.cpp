#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/SceneRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"

namespace Corvane::Covertake::App {
namespace {

constexpr const char* kGameScene = "game";

// Until the game's own scene is registered, the default scene is an empty one.
SceneRegistration emptyScene{"empty", [](SceneContext&) {}};

std::filesystem::path DefaultContentDir() { return std::filesystem::path(COVERTAKE_SOURCE_DIR) / "content"; }
std::filesystem::path DefaultAssetsDir() { return std::filesystem::path(COVERTAKE_SOURCE_DIR) / "assets"; }

int Fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "covertake: %s\n", message.c_str());
    return code;
}

}  // namespace

std::string SceneListText() {
    std::string text = "Scenes:";
    for (const auto& [name, builder] : SceneRegistry::All()) text += " " + name;
    return text + "\n";
}

int RunApp(const Options& options) {
    // Everything that can be refused is checked before a window opens.
    std::string sceneName = options.scene;
    if (sceneName.empty()) sceneName = SceneRegistry::Find(kGameScene) ? kGameScene : "empty";
    const SceneBuilder* builder = SceneRegistry::Find(sceneName);
    if (!builder) return Fail("there is no scene named '" + sceneName + "'. " + SceneListText(), 2);

    std::filesystem::path dataDir;
    try {
        dataDir = options.dataDir ? *options.dataDir : engine::DefaultDataDir();
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    // The log opens first so that whatever the save reports lands in the file too.
    std::error_code folderError;
    std::filesystem::create_directories(dataDir, folderError);
    if (!folderError) engine::OpenLogFile(dataDir / "covertake.log");
    std::unique_ptr<engine::SqliteStore> store;
    try {
        store = engine::SqliteStore::Open(dataDir);
    } catch (const std::exception& e) {
        return Fail(std::string("cannot open the save: ") + e.what());
    }
    if (options.resetProgress) {
        store->DeleteAll();
        engine::Log("Progress reset by --reset-progress");
    }
    engine::ScopedCurrentStore currentStore(*store);

    const std::uint64_t seed =
        options.seed ? *options.seed
                     : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::Seed(seed);

    const int width = options.width ? options.width : (options.headless ? 1080 : 540);
    const int height = options.height ? options.height : (options.headless ? 1920 : 960);
    engine::Screen::SetSize(width, height);

    engine::World world;
    if (options.fixedDt) world.SetFixedStep(*options.fixedDt);
    SceneContext context{world, width, height, false, options.contentDir ? *options.contentDir : DefaultContentDir(),
                         DefaultAssetsDir()};
    try {
        world.GetScene().BeginLoad();
        (*builder)(context);
        world.GetScene().EndLoad();
    } catch (const std::exception& e) {
        return Fail("cannot build the scene '" + sceneName + "': " + e.what());
    }

    long frame = 0;
    while (!options.frames || frame < *options.frames) {
        world.Step();
        ++frame;
    }
    engine::Log("Exited after " + std::to_string(frame) + " frames");
    engine::CloseLogFile();
    return 0;
}

}  // namespace Corvane::Covertake::App
