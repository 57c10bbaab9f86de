// The start-up glue of the two SDKs: the install event once per installation (and again after an
// event that could not be written), the outbox line and what it must never hold, the settings, and
// the social SDK's activation on success, on a late callback and not on failure.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/PersistentStore.h"
#include "game/sdk/AttributionSdk.h"
#include "game/sdk/SocialSdk.h"
#include "game/support/AttributionObject.h"
#include "game/support/SocialSdkWrapper.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Quillrun {
namespace {

namespace fs = std::filesystem;
using Corvane::Covertake::Sdk::AttributionSettings;

// A fresh folder for one test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "covertake-sdk-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path, ignored);
    }
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<nlohmann::json> OutboxLines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// One start of the game's attribution glue against the outbox in `dataDir`, on the test's store.
void StartAttribution(engine::test::TestWorld& world, const fs::path& dataDir) {
    Corvane::Covertake::Sdk::OutboxAttributionSdk sdk(dataDir);
    Corvane::Covertake::Sdk::AttributionSdk* previous = Corvane::Covertake::Sdk::SetCurrentAttributionSdk(&sdk);
    world.Create("Sdk")->AddComponent<AttributionObject>();
    world.Step();
    Corvane::Covertake::Sdk::SetCurrentAttributionSdk(previous);
}

TEST(AttributionGlue, TheInstallEventIsSentOnceOverTwoStarts) {
    TempDir data;
    engine::test::TestWorld world;
    StartAttribution(world, data.path);
    EXPECT_EQ(world.Store().GetInt("Install"), 1);
    EXPECT_EQ(world.Logs().Count("Start AttributionObject"), 1);
    {
        engine::test::TestWorld second;  // the same store carries over to the next start
        second.Store().SetInt("Install", world.Store().GetInt("Install"));
        StartAttribution(second, data.path);
    }
    const auto lines = OutboxLines(data.path / Corvane::Covertake::Sdk::OutboxAttributionSdk::kOutboxFileName);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "install");
    EXPECT_TRUE(lines[0]["parameters"].empty());
    EXPECT_EQ(lines[0]["receiver"], AttributionSettings::kDefaultReceiverName);
}

// The mark goes to the save of the glue's world, whatever store the process has made current.
TEST(AttributionGlue, TheInstallMarkIsKeptInTheWorldsSave) {
    TempDir data;
    engine::test::TestWorld world;
    engine::MemoryStore elsewhere;
    engine::ScopedCurrentStore current(elsewhere);
    StartAttribution(world, data.path);
    EXPECT_EQ(world.Store().GetInt("Install"), 1);
    EXPECT_FALSE(elsewhere.HasKey("Install"));
}

TEST(AttributionGlue, AnEventThatCannotBeWrittenIsNotMarkedSentAndGoesOutAtTheNextStart) {
    TempDir data;
    const fs::path folder = data.path / "gone";  // the outbox's folder is missing at the first start
    engine::test::TestWorld world;
    StartAttribution(world, folder);
    EXPECT_FALSE(world.Store().HasKey("Install"));
    EXPECT_GE(world.Logs().CountErrors("install"), 1);
    fs::create_directory(folder);
    StartAttribution(world, folder);
    EXPECT_EQ(world.Store().GetInt("Install"), 1);
    EXPECT_EQ(OutboxLines(folder / Corvane::Covertake::Sdk::OutboxAttributionSdk::kOutboxFileName).size(), 1u);
}

TEST(AttributionGlue, TheDeveloperKeyIsNeverLoggedNorWrittenToTheOutbox) {
    TempDir data;
    engine::test::TestWorld world;
    const std::string key = "SecretKey22LettersAnd9";
    AttributionSettings settings;
    settings.developerKey = key;
    settings.receiverName = "Receiver";
    const AttributionSettings previous = Corvane::Covertake::Sdk::CurrentAttributionSettings();
    Corvane::Covertake::Sdk::SetCurrentAttributionSettings(settings);
    StartAttribution(world, data.path);
    Corvane::Covertake::Sdk::SetCurrentAttributionSettings(previous);
    const std::string outbox = ReadAll(data.path / Corvane::Covertake::Sdk::OutboxAttributionSdk::kOutboxFileName);
    EXPECT_NE(outbox.find("Receiver"), std::string::npos);
    EXPECT_EQ(outbox.find(key), std::string::npos);
    for (const auto& line : world.Logs().Lines()) EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
}

TEST(AttributionSettingsLoad, EnvironmentBeatsTheSettingsFileWhichBeatsTheBuildDefault) {
    TempDir data;
    ::unsetenv(AttributionSettings::kKeyVariable);
    ::unsetenv(AttributionSettings::kReceiverVariable);
    EXPECT_EQ(AttributionSettings::Load(data.path).developerKey, AttributionSettings::kDefaultDeveloperKey);
    std::ofstream(data.path / AttributionSettings::kSettingsFileName) << R"({"developerKey": "FromFile", "receiverName": "FileReceiver"})";
    AttributionSettings fromFile = AttributionSettings::Load(data.path);
    EXPECT_EQ(fromFile.developerKey, "FromFile");
    EXPECT_EQ(fromFile.receiverName, "FileReceiver");
    ::setenv(AttributionSettings::kKeyVariable, "FromEnvironment", 1);
    EXPECT_EQ(AttributionSettings::Load(data.path).developerKey, "FromEnvironment");
    EXPECT_EQ(AttributionSettings::Load(data.path).receiverName, "FileReceiver");
    ::unsetenv(AttributionSettings::kKeyVariable);
    // A damaged file is ignored (and named), never quoted.
    std::ofstream(data.path / AttributionSettings::kSettingsFileName) << "{\"developerKey\": \"Half";
    engine::LogCapture logs;
    EXPECT_EQ(AttributionSettings::Load(data.path).developerKey, AttributionSettings::kDefaultDeveloperKey);
    EXPECT_EQ(logs.CountErrors("attribution.json"), 1);
    EXPECT_EQ(logs.Count("Half"), 0);
}

// A social SDK whose initialisation the test scripts: success or failure, answered at once or later.
class ScriptedSocialSdk final : public Corvane::Covertake::Sdk::SocialSdk {
public:
    bool initialized = false;
    bool succeeds = true;
    bool answersAtOnce = true;
    int activations = 0;
    int inits = 0;
    std::function<void()> pending;

    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void()> onInitComplete) override {
        ++inits;
        pending = std::move(onInitComplete);
        if (answersAtOnce) Answer();
    }
    void Answer() {
        initialized = succeeds;
        if (auto callback = std::exchange(pending, nullptr)) callback();
    }
    void ActivateApp() override { ++activations; }
    std::string ProductName() const override { return "Scripted"; }
};

TEST(SocialGlue, ActivatesAtOnceWhenInitialisedAndAfterASuccessfulInitOtherwise) {
    struct Case {
        const char* name;
        bool initialized;
        bool succeeds;
        bool answersAtOnce;
        int inits;
        int activations;
        int failureLines;
    };
    const Case cases[] = {
        {"already initialised", true, true, true, 0, 1, 0},
        {"init succeeds at once", false, true, true, 1, 1, 0},
        {"init succeeds later", false, true, false, 1, 1, 0},
        {"init fails", false, false, true, 1, 0, 1},
    };
    for (const Case& c : cases) {
        engine::test::TestWorld world;
        ScriptedSocialSdk sdk;
        sdk.initialized = c.initialized;
        sdk.succeeds = c.succeeds;
        sdk.answersAtOnce = c.answersAtOnce;
        Corvane::Covertake::Sdk::SocialSdk* previous = Corvane::Covertake::Sdk::SetCurrentSocialSdk(&sdk);
        world.Create("Sdk")->AddComponent<SocialSdkWrapper>();
        world.Step(2);
        if (!c.answersAtOnce) {
            EXPECT_EQ(sdk.activations, 0) << c.name;
            sdk.Answer();
        }
        EXPECT_EQ(sdk.inits, c.inits) << c.name;
        EXPECT_EQ(sdk.activations, c.activations) << c.name;
        EXPECT_EQ(world.Logs().Count("Failled to initialize Scripted SDK"), c.failureLines) << c.name;
        Corvane::Covertake::Sdk::SetCurrentSocialSdk(previous);
    }
}

TEST(SocialGlue, ALateCallbackAfterTheWrapperIsGoneDoesNothing) {
    engine::test::TestWorld world;
    ScriptedSocialSdk sdk;
    sdk.answersAtOnce = false;
    Corvane::Covertake::Sdk::SocialSdk* previous = Corvane::Covertake::Sdk::SetCurrentSocialSdk(&sdk);
    engine::SceneObject* object = world.Create("Sdk");
    object->AddComponent<SocialSdkWrapper>();
    world.Step();
    engine::Destroy(object);
    world.Step();
    sdk.Answer();
    EXPECT_EQ(sdk.activations, 0);
    Corvane::Covertake::Sdk::SetCurrentSocialSdk(previous);
}

}  // namespace
}  // namespace Corvane::Quillrun
