// The framings the zoom stage offers, fitted to the posed model: every framing frames its body part
// inside the shot region for every model in every pose and window shape, and the target card (the
// reference capture cut to the shot region) shows the subject where the live view shows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/compose/Compose.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
#include "game/art/Mannequin.h"
#include "game/art/Roster.h"
#include "game/camera/CameraContent.h"
#include "game/studio/FramingFit.h"
#include "game/studio/PoseEntry.h"
#include "game/studio/ShotRegion.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

using Level = ZoomData::ZoomLevel;

const std::filesystem::path kContent = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
constexpr float kGameFieldOfView = 36.0f;  // the rig camera's lens
constexpr Level kLevels[] = {Level::FullHeight, Level::Waist, Level::Head};

struct Window {
    int width, height;
};
constexpr Window kWindows[] = {{1080, 1920}, {720, 1280}, {1280, 720}};

const char* LevelName(Level level) {
    return level == Level::FullHeight ? "FullHeight" : level == Level::Waist ? "Waist" : "Head";
}

// The framing the zoom stage uses for a level: fitted to the posed model, looking along the authored
// direction.
CameraPose GameFraming(const ZoomFramings& authored, const engine::AnimationController& animator, Level level,
                       const ShotLens& lens) {
    const ZoomFraming& framing = authored.framings[static_cast<int>(level)];
    return FitFraming(FramedPoints(animator, level), framing.rotation, lens, FramingFill(level));
}

engine::Camera* LensAt(engine::Compose& ui, const CameraPose& pose) {
    engine::Camera* camera = ui.Camera("Lens", nullptr, pose.position, pose.rotation, {._fieldOfView = kGameFieldOfView});
    return camera;
}

// The bounds of the points as the camera draws them, in pixels of its target (origin bottom left).
engine::Rect Drawn(const engine::Camera& camera, const std::vector<glm::vec3>& points) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& p : points) {
        const glm::vec3 s = camera.WorldToScreenPoint(p);
        lo = glm::min(lo, glm::vec2(s));
        hi = glm::max(hi, glm::vec2(s));
    }
    return engine::Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

class FramingFitTest : public ::testing::Test {
protected:
    engine::ClipLibrary clips = engine::LoadClipLibrary(kContent / "poses.json");
    std::vector<PoseEntry> poses = LoadPoseEntries(kContent / "poses.json", clips);
    std::vector<MannequinSpec> roster = LoadRoster(kContent / "roster.json");
    ZoomFramings authored = LoadZoomFramings(kContent / "framings.json");
    MannequinKit kit;

    // Idle (the stance of levels without a pose) and every pose at its key pose.
    std::vector<std::pair<std::string, float>> Stances() const {
        std::vector<std::pair<std::string, float>> stances{{"Idle", 0.0f}};
        for (const PoseEntry& pose : poses) stances.emplace_back(pose.state, pose.KeyPoseTime());
        return stances;
    }
};

// Every model x stance x framing x window: the framed part lies wholly inside the shot region, so
// none of it goes under a band or off the photo's sides, and each framing is as close as it should
// be (a head shot is a close-up, not a wide shot that happens to hold the head).
TEST_F(FramingFitTest, EveryFramingHoldsItsPartInsideTheShotRegion) {
    ASSERT_FALSE(roster.empty());
    ASSERT_GE(poses.size(), 6u);
    struct Expectation {
        Level level;
        float minFill;  // the part's height over the region's, at least
    };
    const Expectation expectations[] = {{Level::FullHeight, 0.4f}, {Level::Waist, 0.55f}, {Level::Head, 0.35f}};
    for (const Window& window : kWindows) {
        engine::test::TestWorld world({.screenWidth = window.width, .screenHeight = window.height});
        engine::Compose ui(world.GetScene());
        const ShotLens lens = ShotLensFor(kGameFieldOfView, window.width, window.height);
        const engine::Rect region = ShotRegionPixels(window.width, window.height);
        ASSERT_GT(region.height, 0.0f);
        for (const MannequinSpec& figure : roster) {
            engine::SceneObject* model = BuildMannequin(world.GetScene(), figure, clips, kit);
            auto* animator = model->GetComponent<engine::AnimationController>();
            for (const auto& [state, time] : Stances()) {
                animator->Play(state, 0, time);
                animator->Speed(0.0f);
                animator->Evaluate(0.0f);
                for (const Expectation& e : expectations) {
                    SCOPED_TRACE(::testing::Message() << window.width << "x" << window.height << " " << figure.name << " "
                                                      << state << " " << LevelName(e.level));
                    const std::vector<glm::vec3> part = FramedPoints(*animator, e.level);
                    ASSERT_FALSE(part.empty());
                    engine::Camera* camera = LensAt(ui, GameFraming(authored, *animator, e.level, lens));
                    const engine::Rect drawn = Drawn(*camera, part);
                    EXPECT_GE(drawn.XMin(), region.XMin() - 0.5f);
                    EXPECT_LE(drawn.XMax(), region.XMax() + 0.5f);
                    EXPECT_GE(drawn.YMin(), region.YMin() - 0.5f) << "under the control band";
                    EXPECT_LE(drawn.YMax(), region.YMax() + 0.5f) << "under the top band";
                    EXPECT_GE(drawn.height / region.height, e.minFill);
                    engine::Destroy(camera->GetSceneObject());
                }
                // A level without a zoom stage shoots from the rig's rest, the authored full-height
                // framing: it holds every stance of every model too.
                SCOPED_TRACE(::testing::Message() << window.width << "x" << window.height << " " << figure.name << " " << state << " rest");
                const ZoomFraming& rest = authored.framings[0];
                engine::Camera* camera = LensAt(ui, {rest.position, rest.rotation});
                const engine::Rect drawn = Drawn(*camera, FramedPoints(*animator, Level::FullHeight));
                EXPECT_GE(drawn.XMin(), region.XMin() - 0.5f);
                EXPECT_LE(drawn.XMax(), region.XMax() + 0.5f);
                EXPECT_GE(drawn.YMin(), region.YMin() - 0.5f) << "under the control band";
                EXPECT_LE(drawn.YMax(), region.YMax() + 0.5f) << "under the top band";
                engine::Destroy(camera->GetSceneObject());
            }
            engine::Destroy(model);
            world.Step();
        }
    }
}

// The target card against the live view, per framing and window: the reference capture (65 % of the
// window, as the capture takes it) cut to the shot region shows the subject at the same fractions of
// its height and width as the shot region of the live view does, within 3 % of the card's height.
TEST_F(FramingFitTest, TheCardShowsTheSubjectWhereTheLiveViewShowsIt) {
    const std::string stances[] = {"Idle", "Squat", "ArmsUp"};
    for (const Window& window : kWindows) {
        engine::test::TestWorld world({.screenWidth = window.width, .screenHeight = window.height});
        engine::Compose ui(world.GetScene());
        const ShotLens lens = ShotLensFor(kGameFieldOfView, window.width, window.height);
        const engine::Rect region = ShotRegionPixels(window.width, window.height);
        engine::SceneObject* model = BuildMannequin(world.GetScene(), roster.front(), clips, kit);
        auto* animator = model->GetComponent<engine::AnimationController>();
        for (const std::string& state : stances) {
            const PoseEntry* pose = nullptr;
            for (const PoseEntry& p : poses) pose = p.state == state ? &p : pose;
            animator->Play(state, 0, pose ? pose->KeyPoseTime() : 0.0f);
            animator->Speed(0.0f);
            animator->Evaluate(0.0f);
            const std::vector<glm::vec3> subject = FramedPoints(*animator, Level::FullHeight);
            for (Level level : kLevels) {
                SCOPED_TRACE(::testing::Message() << window.width << "x" << window.height << " " << state << " " << LevelName(level));
                const CameraPose pose3 = GameFraming(authored, *animator, level, lens);
                engine::Camera* live = LensAt(ui, pose3);
                engine::Camera* capture = LensAt(ui, pose3);
                const int tw = static_cast<int>(static_cast<float>(window.width) * 0.65f);
                const int th = static_cast<int>(static_cast<float>(window.height) * 0.65f);
                capture->TargetTexture(engine::RenderTarget::Create(tw, th, 20));
                const auto card = ShotPicture(engine::Texture2D::Create(tw, th));
                const engine::Rect cardRect = card->Rect();
                EXPECT_NEAR(cardRect.width / cardRect.height, kPhotoAspect, 0.01f);

                // Fractions of the region / of the card, clamped to it (what each shows of the subject).
                auto fractions = [](const engine::Rect& drawn, const engine::Rect& frame) {
                    auto f = [](float v, float lo, float size) { return std::clamp((v - lo) / size, 0.0f, 1.0f); };
                    return engine::Rect::MinMax(f(drawn.XMin(), frame.x, frame.width), f(drawn.YMin(), frame.y, frame.height),
                                                f(drawn.XMax(), frame.x, frame.width), f(drawn.YMax(), frame.y, frame.height));
                };
                const engine::Rect inView = fractions(Drawn(*live, subject), region);
                const engine::Rect inCard = fractions(Drawn(*capture, subject), cardRect);
                EXPECT_NEAR(inCard.YMin(), inView.YMin(), 0.03f);
                EXPECT_NEAR(inCard.YMax(), inView.YMax(), 0.03f);
                EXPECT_NEAR(inCard.XMin(), inView.XMin(), 0.03f * cardRect.height / cardRect.width);
                EXPECT_NEAR(inCard.XMax(), inView.XMax(), 0.03f * cardRect.height / cardRect.width);
                engine::Destroy(live->GetSceneObject());
                engine::Destroy(capture->GetSceneObject());
            }
        }
        engine::Destroy(model);
    }
}

// The shot region between the bands: the photo's portrait shape, centred, as tall as the room between
// the bands where the window is wide enough, and narrowed to the window's width where it is not.
TEST(ShotRegion, LiesBetweenTheBandsInThePhotoShape) {
    struct Case {
        int width, height;
        engine::Rect expected;
    };
    const Case cases[] = {
        {1080, 1920, {142.5f, 420.0f, 795.0f, 1060.0f}},
        {720, 1280, {95.0f, 280.0f, 530.0f, 706.6667f}},
        {1280, 720, {490.9375f, 157.5f, 298.125f, 397.5f}},
        // Narrower than the photo between the bands: the full width, 4:3 tall, centred in the band.
        {400, 1920, {0.0f, (1920.0f - 440.0f * 400.0f / 1080.0f + 420.0f * 400.0f / 1080.0f) * 0.5f - 266.6667f, 400.0f, 533.3333f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const engine::Rect r = ShotRegionPixels(c.width, c.height);
        EXPECT_NEAR(r.x, c.expected.x, 0.01f);
        EXPECT_NEAR(r.y, c.expected.y, 0.01f);
        EXPECT_NEAR(r.width, c.expected.width, 0.01f);
        EXPECT_NEAR(r.height, c.expected.height, 0.01f);
    }
}

}  // namespace
}  // namespace Corvane::Covertake
