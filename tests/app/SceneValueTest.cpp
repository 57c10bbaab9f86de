#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

#include "app/App.h"
#include "app/SceneRegistry.h"
#include "engine/async/Awaiters.h"
#include "engine/async/Task.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Font.h"

namespace Corvane::Covertake::App {
namespace {

// What the probe scene saw while it was built, run and torn down.
struct Probe {
    bool built = false;
    std::optional<double> fixedStep;
    bool hadRenderer = false;
    bool fontFolderSearched = false;
    std::filesystem::path contentDir;
    std::filesystem::path assetsDir;
    int framesWhenValueDied = -1;
    bool objectAliveWhenValueDied = false;
    bool valueDestroyed = false;
};
Probe gProbe;

struct ProbeValue final : SceneValue {
    engine::World* world = nullptr;
    engine::Ref<engine::SceneObject> marker;
    ~ProbeValue() override {
        gProbe.valueDestroyed = true;
        gProbe.objectAliveWhenValueDied = static_cast<bool>(marker);
        gProbe.framesWhenValueDied = world->FramesRun();
    }
};

SceneRegistration probeScene{"test-scene-value", [](SceneContext& context) -> std::unique_ptr<SceneValue> {
    gProbe.built = true;
    gProbe.fixedStep = context.world.FixedStep();
    gProbe.hadRenderer = context.renderer != nullptr;
    gProbe.contentDir = context.contentDir;
    gProbe.assetsDir = context.assetsDir;
    for (const auto& folder : engine::Fonts::SearchPaths()) {
        if (folder == context.assetsDir / "fonts") gProbe.fontFolderSearched = true;
    }
    auto value = std::make_unique<ProbeValue>();
    value->world = &context.world;
    value->marker = context.world.GetScene().CreateObject("Marker");
    return value;
}};

std::filesystem::path TempFolder(const char* name) {
    auto folder = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    return folder;
}

// The app sets up the engine before the builder runs, keeps the value the builder returned for the
// whole run and destroys it while the scene's objects still exist.
TEST(SceneValueTest, AppSetsUpTheEngineAndKeepsTheValueUntilTheSceneGoes) {
    gProbe = {};
    const auto dataDir = TempFolder("covertake-scene-value");
    Options options;
    options.headless = true;
    options.width = 64;
    options.height = 64;
    options.frames = 3;
    options.scene = "test-scene-value";
    options.dataDir = dataDir;
    ASSERT_EQ(RunApp(options), 0);
    std::filesystem::remove_all(dataDir);

    EXPECT_TRUE(gProbe.built);
    ASSERT_TRUE(gProbe.fixedStep.has_value()) << "a headless run without --fixed-dt steps at a fixed rate";
    EXPECT_DOUBLE_EQ(*gProbe.fixedStep, 1.0 / 60.0);
    EXPECT_TRUE(gProbe.hadRenderer);
    EXPECT_EQ(gProbe.fontFolderSearched, !gProbe.assetsDir.empty()) << "shipped fonts are searched when there are any";
    EXPECT_EQ(gProbe.contentDir, std::filesystem::path(COVERTAKE_SOURCE_DIR) / "content")
        << "a program in the build tree reads the source tree's content";
    EXPECT_TRUE(gProbe.valueDestroyed);
    EXPECT_EQ(gProbe.framesWhenValueDied, 3) << "the value lives through every frame";
    EXPECT_TRUE(gProbe.objectAliveWhenValueDied) << "the value goes before the scene it points into";
}

TEST(SceneValueTest, FixedDtFromTheCommandLineWins) {
    gProbe = {};
    const auto dataDir = TempFolder("covertake-scene-value-dt");
    Options options;
    options.headless = true;
    options.width = 64;
    options.height = 64;
    options.frames = 1;
    options.fixedDt = 0.05;
    options.scene = "test-scene-value";
    options.dataDir = dataDir;
    ASSERT_EQ(RunApp(options), 0);
    std::filesystem::remove_all(dataDir);
    ASSERT_TRUE(gProbe.fixedStep.has_value());
    EXPECT_DOUBLE_EQ(*gProbe.fixedStep, 0.05);
}

// A scene whose forgotten operation fails in its second frame.
engine::Task<> FailLater() {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    throw std::runtime_error("the backdrop went missing");
}
SceneRegistration failingScene{"test-unobserved-failure", [](SceneContext&) -> std::unique_ptr<SceneValue> {
    FailLater().Forget();
    return nullptr;
}};

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HeadlessRun, AnUnobservedFailureStopsTheRunWithExitOneAfterLoggingIt) {
    const auto dataDir = TempFolder("covertake-unobserved");
    Options options;
    options.headless = true;
    options.width = 64;
    options.height = 64;
    options.frames = 50;
    options.scene = "test-unobserved-failure";
    options.dataDir = dataDir;
    EXPECT_EQ(RunApp(options), 1);
    const std::string log = ReadFile(dataDir / "covertake.log");
    std::filesystem::remove_all(dataDir);
    EXPECT_NE(log.find("[error] Unobserved failure of an asynchronous operation: the backdrop went missing"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Stopping after frame 2"), std::string::npos) << log;
}

}  // namespace
}  // namespace Corvane::Covertake::App
