#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/render/PostEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/finishing/FinishingContent.h"
#include "game/finishing/MagazineGameObject.h"
#include "game/finishing/TitleItem.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace Corvane::Covertake;

// tests/game/finishing/ -> the source tree.
const std::filesystem::path kContent =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";

TEST(ShippedFinishingContent, EffectsNameDistinctLooksInPreviewOrder) {
    const auto effects = LoadEffects(kContent / "effects.json");
    ASSERT_GE(effects.size(), 6u);
    EXPECT_EQ(effects.front().name, "Neutral");
    std::set<std::string> names;
    for (const auto& effect : effects) names.insert(effect.name);
    EXPECT_EQ(names.size(), effects.size());

    engine::test::TestWorld world;
    const auto templates = BuildEffectTemplates(world.Templates(), effects);
    ASSERT_EQ(templates.size(), effects.size());
    for (std::size_t i = 0; i < effects.size(); ++i) {
        SCOPED_TRACE(effects[i].name);
        EXPECT_NE(templates[i]->Camera(), nullptr);
        ASSERT_NE(templates[i]->GetComponent<engine::PostEffect>(), nullptr);
        EXPECT_EQ(templates[i]->GetSceneObject()->Name(), "Effect " + effects[i].name);
    }
}

// Every effect a shipped level asks for is on offer (a missing one would leave the level unwinnable).
void CollectEffects(const nlohmann::json& value, std::vector<std::string>& out) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            if (key == "effect" && member.is_string()) out.push_back(member.get<std::string>());
            CollectEffects(member, out);
        }
    } else if (value.is_array()) {
        for (const auto& member : value) CollectEffects(member, out);
    }
}

TEST(ShippedFinishingContent, EveryLevelsEffectIsOnOffer) {
    const auto effects = LoadEffects(kContent / "effects.json");
    std::vector<std::string> asked;
    CollectEffects(engine::content::ReadJsonFile(kContent / "levels.json"), asked);
    ASSERT_FALSE(asked.empty());
    for (const std::string& name : asked) {
        EXPECT_TRUE(std::any_of(effects.begin(), effects.end(), [&](const auto& e) { return e.name == name; })) << name;
    }
}

TEST(ShippedFinishingContent, CoverTextsAreDrawnAndEnoughForEveryCover) {
    const CoverTexts texts = LoadCoverTexts(kContent / "cover-texts.json");
    EXPECT_GE(texts.titles.size(), 8u);
    EXPECT_GE(texts.subtitles.size(), 12u);
    EXPECT_GE(texts.placeholders.size(), 4u);
    for (const auto* lines : {&texts.titles, &texts.subtitles}) {
        for (const CoverLine& line : *lines) {
            SCOPED_TRACE(line.text);
            ASSERT_NE(line.picture, nullptr);
            // A drawn line: wider than tall for a masthead, and never an empty 1x1 picture.
            EXPECT_GT(line.picture->Rect().width, 40.0f);
            EXPECT_GT(line.picture->Rect().height, 30.0f);
        }
    }
}

struct BadFile {
    const char* name;
    const char* json;
    const char* message;  // a fragment the error must hold
};

class BadEffects : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadEffects, AreRefusedNamingFileAndEntry) {
    try {
        ParseEffects(GetParam().json, "effects.json", kContent);
        FAIL() << "accepted";
    } catch (const engine::ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("effects.json"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadEffects,
    ::testing::Values(BadFile{"none", R"({"looks": "looks.json", "effects": []})", "at least one effect"},
                      BadFile{"unknown look", R"({"looks": "looks.json", "effects": [{"name": "A", "look": "Sunset"}]})",
                              "effects[0] ('A'): names the look 'Sunset'"},
                      BadFile{"twice", R"({"looks": "looks.json", "effects": [{"name": "A", "look": "Mono"}, {"name": "A", "look": "Noir"}]})",
                              "effects[1] ('A'): has the name of an earlier effect"},
                      BadFile{"misspelt", R"({"looks": "looks.json", "effects": [{"name": "A", "lok": "Mono"}]})",
                              "unknown member 'lok'"},
                      BadFile{"missing looks file", R"({"looks": "no-such-looks.json", "effects": [{"name": "A", "look": "Mono"}]})",
                              "\"looks\": "}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) if (c == ' ') c = '_';
        return name;
    });

std::string CoverFile(const std::string& titles, const std::string& subtitles, const std::string& placeholders,
                      const std::string& titleFont = "DejaVuSans-Bold.ttf") {
    return R"({"title": {"font": ")" + titleFont + R"(", "size": 40}, "subtitle": {"font": "DejaVuSans.ttf", "size": 30},
               "titles": [)" + titles + R"(], "subtitles": [)" + subtitles + R"(], "titlePosition": [0.5, 0.9],
               "placeholders": [)" + placeholders + "]}";
}

const std::string kFour = R"("A", "B", "C", "D")";
const std::string kPlaces = "[0.2, 0.6], [0.2, 0.5], [0.8, 0.3], [0.5, 0.1]";

class BadCoverTexts : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(BadCoverTexts, AreRefusedNamingFileAndEntry) {
    try {
        ParseCoverTexts(GetParam().first, "cover-texts.json");
        FAIL() << "accepted";
    } catch (const engine::ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("cover-texts.json"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().second), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCoverTexts,
    ::testing::Values(std::pair{CoverFile(R"("ONE")", kFour, kPlaces), std::string("\"titles\": has 1 entries; at least 2")},
                      std::pair{CoverFile(R"("ONE", "TWO")", R"("A", "B", "C")", kPlaces), std::string("\"subtitles\": has 3 entries; at least 4")},
                      std::pair{CoverFile(R"("ONE", "TWO")", kFour, "[0.2, 0.6], [0.2, 0.5], [0.8, 0.3]"),
                                std::string("automatic cover needs at least 4")},
                      std::pair{CoverFile(R"("ONE", "TWO")", kFour, "[0.2, 0.6], [0.2, 0.5], [0.8, 0.3], [1.5, 0.1]"),
                                std::string("placeholders[3]: lies outside the cover")},
                      std::pair{CoverFile(R"("ONE", "ONE")", kFour, kPlaces), std::string("titles[1] ('ONE'): repeats")},
                      std::pair{CoverFile(R"("ONE", "  ")", kFour, kPlaces), std::string("titles[1]")},
                      std::pair{CoverFile(R"("ONE", "TWO")", kFour, kPlaces, "NoSuchFace.otf"),
                                std::string("\"title\": font 'NoSuchFace.otf' not found")},
                      // Too long to draw: refused as this entry's fault, not as a failure of the game.
                      std::pair{CoverFile(R"("ONE", ")" + std::string(400, 'W') + R"(")", kFour, kPlaces),
                                std::string("titles[1]")},
                      // The lines are drawn after all are read, yet the first faulty entry in the file is
                      // the one named: a line too long to draw before a later entry that repeats ...
                      std::pair{CoverFile(R"("ONE", ")" + std::string(400, 'W') + R"(")", R"("A", "B", "A", "D")", kPlaces),
                                std::string("titles[1]")},
                      // ... and the earlier of two lines too long to draw.
                      std::pair{CoverFile(R"("ONE", "TWO", ")" + std::string(400, 'M') + R"(")",
                                          R"(")" + std::string(500, 'W') + R"(", "B", "C", "D")", kPlaces),
                                std::string("titles[2]")}));

TEST(TitleItem, AClickRaisesSubtitleClickedWithTheItem) {
    engine::test::TestWorld world;
    engine::SceneObject* object = world.Create("Title");
    auto* image = object->AddComponent<engine::Image>();
    auto* button = object->AddComponent<engine::Button>();
    world.GetScene().BeginLoad();
    auto* item = world.Create("Item")->AddComponent<TitleItem>();
    item->Configure({button, image});
    world.GetScene().EndLoad();
    TitleItem* clicked = nullptr;
    item->SubtitleClicked.Add([&](TitleItem& from) { clicked = &from; });
    button->OnClick.Invoke();
    EXPECT_EQ(clicked, item);
    EXPECT_EQ(item->TitleImage(), image);
}

TEST(MagazineGameObject, WidensItsMeshToTheScreensAspect) {
    for (const auto& [width, height] : {std::pair{1080, 1920}, {1280, 720}}) {
        engine::test::TestWorld world({.screenWidth = width, .screenHeight = height});
        engine::SceneObject* mesh = world.Create("Mesh");
        mesh->GetTransform().LocalScale({7.0f, 2.0f, 3.0f});
        world.GetScene().BeginLoad();
        world.Create("Magazine")->AddComponent<MagazineGameObject>()->Configure({mesh});
        world.GetScene().EndLoad();
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        EXPECT_EQ(mesh->GetTransform().LocalScale(), glm::vec3(3.0f * aspect, 2.0f, 3.0f));
    }
}

}  // namespace
