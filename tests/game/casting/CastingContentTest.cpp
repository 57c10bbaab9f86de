#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentError.h"
#include "engine/content/ContentPicture.h"
#include "engine/core/Scene.h"
#include "engine/render/Picture.h"
#include "game/casting/CastingContent.h"
#include "tests/engine/content/ScratchDir.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

std::filesystem::path ContentDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
}

class CastingContentTest : public ::testing::Test {
protected:
    // A copy of the shipped content in a scratch folder, to break one file at a time.
    std::filesystem::path CopyContent() {
        const std::filesystem::path& dir = scratch.Path();
        for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
        for (const char* file : {"poses.json", "roster.json"}) std::filesystem::copy(ContentDir() / file, dir / file);
        std::filesystem::copy(ContentDir() / "poses", dir / "poses");
        return dir;
    }
    static void Replace(const std::filesystem::path& file, const std::string& from, const std::string& to) {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(file) << text;
    }
    std::string LoadError(const std::filesystem::path& dir) {
        try {
            LoadCastingContent(dir, world.Templates());
        } catch (const engine::ContentError& e) {
            return e.what();
        }
        return "";
    }
    engine::test::TestWorld world;
    engine::test::ScratchDir scratch;
};

TEST_F(CastingContentTest, ShippedContentGivesPosesWithPicturesAndPosableModelTemplates) {
    const CastingContent content = LoadCastingContent(ContentDir(), world.Templates());
    ASSERT_GE(content.poses.size(), 6u);
    for (const auto& pose : content.Poses()) {
        ASSERT_TRUE(pose);
        ASSERT_TRUE(pose->Icon()) << pose->TransitionTriggerName();
        EXPECT_GT(pose->Icon()->WorldSize().x, 0.0f);
        EXPECT_FALSE(pose->Diapasones().empty());
        EXPECT_EQ(content.FindPose(pose->TransitionTriggerName()), pose);
    }
    EXPECT_FALSE(content.FindPose("Idle")) << "Idle is a state, not a pose";

    const auto& models = content.roster.AllModels();
    ASSERT_GE(models.size(), 8u);
    int males = 0;
    for (const auto& model : models) {
        males += model->IsMale();
        EXPECT_FALSE(model->GetSceneObject()->GetScene().IsLive()) << "templates stay out of the live scene";
        const auto& animator = model->Animator();
        ASSERT_TRUE(animator);
        EXPECT_TRUE(animator->HasState("Idle"));
        for (const auto& pose : content.Poses()) EXPECT_TRUE(animator->HasState(pose->TransitionTriggerName()));
    }
    EXPECT_EQ(males, 4);
}

TEST_F(CastingContentTest, PoseHandlesGoUnsetWithTheirContent) {
    engine::Ref<AnimationData> kept;
    {
        const CastingContent content = LoadCastingContent(ContentDir(), world.Templates());
        kept = content.Poses().front();
        EXPECT_TRUE(kept);
    }
    EXPECT_FALSE(kept) << "the engine's object test: a pose of unloaded content counts as unset";
    EXPECT_THROW((void)kept->TransitionTriggerName(), engine::MissingReference);
}

TEST_F(CastingContentTest, AClonedModelCatchesItsPoseAtTheKeyPose) {
    const CastingContent content = LoadCastingContent(ContentDir(), world.Templates());
    const engine::Ref<AnimationData> pose = content.Poses().front();
    ShootingModel* model = engine::Instantiate(*content.roster.AllModels().front().Get());
    ASSERT_TRUE(model->Animator());
    EXPECT_NE(model->Animator().Get(), content.roster.AllModels().front()->Animator().Get()) << "the clone has its own controller";
    engine::RoutineRef routine = model->StartRoutine(model->PlayAnimations(pose, content.Poses(), std::nullopt, 1.0f));
    const float centre = pose->Diapasones()[0].CenterValue() / 100.0f;
    ASSERT_GE(world.StepUntil(
                  [&] {
                      return model->Animator()->CurrentStateName() == pose->TransitionTriggerName() &&
                             model->Animator()->CurrentStateSample().normalizedTime >= centre;
                  },
                  600),
              0);
    // The shutter's tap, given in the update phase as the photograph screen's trigger does.
    struct Tapper final : engine::Component {
        ShootingModel* model = nullptr;
        void OnUpdate() override {
            if (model) std::exchange(model, nullptr)->Tap();
        }
    };
    model->GetSceneObject()->AddComponent<Tapper>()->model = model;
    world.Step();
    EXPECT_EQ(routine.LastValue(), std::optional<bool>(true));
}

TEST_F(CastingContentTest, BadContentIsRefusedNamingTheFileAndTheEntry) {
    struct Case {
        const char* name;
        const char* file;
        std::string from, to;
        std::vector<std::string> fragments;
    } cases[] = {
        {"pose naming no state", "poses.json", R"("state": "Squat")", R"("state": "Sqaut")",
         {"poses.json", "('Sqaut')", "names no state"}},
        {"window start above end", "poses.json", R"({"start": 40, "end": 60})", R"({"start": 60, "end": 40})",
         {"poses.json", "poses[0] ('ArmsUp') windows[0]", "above its end"}},
        {"model without a gender", "roster.json", R"("gender": "female", )", "", {"roster.json", "('Ana')", "has no gender"}},
        {"missing picture", "poses.json", R"("picture": "poses/Jump.png")", R"("picture": "poses/Jumpp.png")",
         {"poses.json", "('Jump')", "Jumpp.png", "cannot be read"}},
        {"no Idle state", "poses.json", R"("name": "Idle")", R"("name": "Rest")", {"poses.json", "\"Idle\""}},
        {"a number past a double", "roster.json", R"("legs": 1.0,)", R"("legs": 1e400,)",
         {"roster.json", "models[0].legs", "out of range"}},
        {"two models of one name", "roster.json", R"("name": "Ana")", R"("name": "Leo")",
         {"roster.json", "('Leo')", "repeats the name of an earlier model"}},
        {"two poses of one state", "poses.json", R"("state": "Squat")", R"("state": "ArmsUp")",
         {"poses.json", "('ArmsUp')", "repeats the state of an earlier pose"}},
        {"a key written twice", "poses.json", R"("picture": "poses/Jump.png")",
         R"("picture": "poses/Jump.png", "picture": "poses/Wave.png")", {"poses.json", "poses[", "repeats the key 'picture'"}},
    };
    for (const Case& c : cases) {
        const auto dir = CopyContent();
        Replace(dir / c.file, c.from, c.to);
        const std::string error = LoadError(dir);
        ASSERT_FALSE(error.empty()) << c.name << ": accepted";
        for (const auto& fragment : c.fragments) EXPECT_NE(error.find(fragment), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(CastingContentTest, APosePictureLargerThanTheCapIsRefusedBeforeDecoding) {
    const auto dir = CopyContent();
    const int width = engine::kMaxPictureSide + 1;
    const std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4, 200);
    ASSERT_TRUE(stbi_write_png((dir / "poses" / "Jump.png").c_str(), width, 1, 4, row.data(), width * 4));
    const std::string error = LoadError(dir);
    for (const std::string fragment : {"poses.json", "('Jump')", "Jump.png", "4097 x 1", "limit of 4096 per side"}) {
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Corvane::Covertake
