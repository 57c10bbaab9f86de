#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/platform/Random.h"
#include "tests/app/CameraStagesFixture.h"

namespace Corvane::Covertake::App::test {
namespace {

using Level = ZoomData::ZoomLevel;

class ZoomStage : public ::testing::Test {
protected:
    explicit ZoomStage(engine::test::TestWorldOptions options = {}) : set(options) {}

    ZoomService& Zoom() { return *set.stages.zoom; }
    ZoomView& View() { return *set.stages.zoomView; }
    bool ScreenShown() const { return set.stages.zoom->GetSceneObject()->ActiveInHierarchy(); }
    void SetCounter(int count) { set.world.Store().SetInt("ZoomService_showedtutorialsCount", count); }
    int Counter() { return set.world.Store().GetInt("ZoomService_showedtutorialsCount", 0); }

    engine::Task<ZoomResult> Start(ZoomData data) {
        Zoom().Initialize(data);
        auto task = Zoom().StartZooming(set.rig, nullptr);
        set.world.Step();
        return task;
    }
    engine::SceneObject* Hint(const char* name) {
        for (engine::Transform* child : View().GetTransform().Children()) {
            if (child->GetSceneObject()->Name() == name) return child->GetSceneObject();
        }
        ADD_FAILURE() << "no hint " << name;
        return nullptr;
    }
    bool HintsActive(const char* name) {
        engine::SceneObject* hint = Hint(name);
        return hint && hint->ActiveSelf();
    }

    CameraStagesWorld set;
};

// The zoom path through the three framings: 0 to 1 over shares 0 to 0.5, 1 to 2 above.
glm::vec3 PathPosition(const std::vector<ZoomFraming>& f, float share) {
    return share <= 0.5f ? engine::Lerp(f[0].position, f[1].position, share * 2.0f)
                         : engine::Lerp(f[1].position, f[2].position, (share - 0.5f) * 2.0f);
}
glm::quat PathRotation(const std::vector<ZoomFraming>& f, float share) {
    return share <= 0.5f ? engine::Nlerp(f[0].rotation, f[1].rotation, share * 2.0f)
                         : engine::Nlerp(f[1].rotation, f[2].rotation, (share - 0.5f) * 2.0f);
}

// Holding a control moves the share by the frame time in every frame it is held and stops on release;
// the rig's smoothing targets follow the zoom path through the three framings.
TEST_F(ZoomStage, HoldingMovesTheShareByFrameTimeAndReleaseStopsIt) {
    SetCounter(3);  // no tutorial: both directions stay free
    auto task = Start(ZoomData(200, 100, false, Level::Head));
    ASSERT_TRUE(ScreenShown());

    set.Hold(View().ZoomInButton().Get(), 39);
    set.PlayScript(10);
    EXPECT_NEAR(Zoom().ZoomPercentage(), 39.0f / 60.0f, 1e-4f) << "one step per held frame, none after the release";

    const auto& framings = set.stages.framings.framings;
    const glm::vec3 expected = PathPosition(framings, Zoom().ZoomPercentage());
    EXPECT_LT(engine::AngleBetween(set.rig->SmoothDamp()->TargetRotation(), PathRotation(framings, Zoom().ZoomPercentage())), 1e-3f);
    EXPECT_TRUE(engine::Equal(set.rig->SmoothDamp()->TargetPosition(), expected));
    EXPECT_GT(engine::AngleBetween(set.rig->SmoothDamp()->TargetRotation(), framings[0].rotation), 0.1f);
    // The camera glides there.
    set.world.Step(90);
    EXPECT_LT(glm::distance(set.camera->GetTransform().Position(), expected), 1e-2f);

    set.Hold(View().ZoomOutButton().Get(), 21);
    set.PlayScript(5);
    EXPECT_NEAR(Zoom().ZoomPercentage(), 18.0f / 60.0f, 1e-4f);
    EXPECT_TRUE(engine::Equal(set.rig->SmoothDamp()->TargetPosition(), PathPosition(framings, 18.0f / 60.0f)));
    EXPECT_FALSE(task.IsDone());
}

TEST_F(ZoomStage, ShareIsClampedToTheRange) {
    SetCounter(3);
    auto task = Start(ZoomData(200, 100, false, Level::Head));
    set.Hold(View().ZoomOutButton().Get(), 20);
    set.PlayScript();
    EXPECT_EQ(Zoom().ZoomPercentage(), 0.0f);
    set.Hold(View().ZoomInButton().Get(), 90);
    set.PlayScript();
    EXPECT_EQ(Zoom().ZoomPercentage(), 1.0f) << "a second and a half of zoom in stops at the head framing";
    EXPECT_TRUE(engine::Equal(set.rig->SmoothDamp()->TargetPosition(), set.stages.framings.framings[2].position));
}

// The reward goes by the share's zoom level: bounds belong to the lower level.
struct ThresholdCase {
    const char* name;
    double firstStep;   // the frame time of the first held frame
    double secondStep;  // of the second held frame (0: held for one frame only)
    Level target;
    int reward;
};
void PrintTo(const ThresholdCase& c, std::ostream* out) { *out << c.name; }

class ZoomThreshold : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(ZoomThreshold, CompletePaysByTheShareLevel) {
    const ThresholdCase& c = GetParam();
    CameraStagesWorld set;
    set.world.Store().SetInt("ZoomService_showedtutorialsCount", 3);
    ZoomService& zoom = *set.stages.zoom;
    zoom.Initialize(ZoomData(200, 100, false, c.target));
    auto task = zoom.StartZooming(set.rig, nullptr);
    set.world.Step();

    // Press on zoom in, then hold through frames of the chosen lengths, then release.
    engine::test::TestWorld& world = set.world;
    const glm::vec2 at = engine::ScreenCenter(RectOf(set.stages.zoomView->ZoomInButton().Get()));
    world.GetWorld().FixedStep(c.firstStep);
    world.PointerDown(at);
    world.Step();
    if (c.secondStep > 0.0) {
        world.GetWorld().FixedStep(c.secondStep);
        world.Step();
    }
    world.GetWorld().FixedStep(1.0 / 60.0);
    world.PointerUp();
    world.Step(2);

    set.Tap(set.stages.zoomView->CompleteButton().Get());
    set.PlayScript();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result().Reward, c.reward) << "share " << zoom.ZoomPercentage();
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, ZoomThreshold,
    ::testing::Values(ThresholdCase{"Waist_at_0_3_is_full_height", 0.3, 0.0, Level::Waist, 100},
                      ThresholdCase{"Waist_at_0_31_matches", 0.31, 0.0, Level::Waist, 200},
                      ThresholdCase{"FullHeight_at_0_3_matches", 0.3, 0.0, Level::FullHeight, 200},
                      ThresholdCase{"Head_at_0_6_is_waist", 0.3, 0.3, Level::Head, 100},
                      ThresholdCase{"Waist_at_0_6_matches", 0.3, 0.3, Level::Waist, 200},
                      ThresholdCase{"Head_above_0_6_matches", 0.3, 0.31, Level::Head, 200}),
    [](const auto& info) { return std::string(info.param.name); });

// The tutorial: complete locked and the hand on the control that reaches the target; the moment the
// share enters the target level it turns Done (zoom locked, complete free, hand on complete).
TEST_F(ZoomStage, TutorialTurnsDoneTheMomentTheLevelMatches) {
    SetCounter(0);
    auto task = Start(ZoomData(200, 100, false, Level::Waist));
    EXPECT_EQ(Counter(), 1);
    EXPECT_EQ(View().CurrentTutorialState(), TutorialState::InProgress);
    EXPECT_FALSE(View().CompleteButton()->Interactable());
    EXPECT_TRUE(HintsActive("ZoomHand"));
    EXPECT_FALSE(HintsActive("DoneHand"));
    set.world.Step(2);
    auto& hand = static_cast<engine::RectTransform&>(Hint("ZoomHand")->GetTransform());
    EXPECT_LT(glm::distance(engine::ScreenCenter(hand), engine::ScreenCenter(RectOf(View().ZoomInButton().Get()))), 1.0f)
        << "the hand points at zoom in for a closer target";

    // Tapping complete while locked does nothing.
    set.Tap(View().CompleteButton().Get());
    set.PlayScript();
    EXPECT_FALSE(task.IsDone());

    set.Hold(View().ZoomInButton().Get(), 60);
    set.PlayScript();
    EXPECT_EQ(View().CurrentTutorialState(), TutorialState::Done);
    EXPECT_EQ(ZoomData::PercentageToZoomLevel(Zoom().ZoomPercentage()), Level::Waist)
        << "zoom stops inside the target level: share " << Zoom().ZoomPercentage();
    EXPECT_LE(Zoom().ZoomPercentage(), 0.3f + 1.0f / 60.0f + 1e-5f) << "locked on the first frame past 0.3";
    EXPECT_FALSE(View().ZoomInButton()->Interactable());
    EXPECT_FALSE(View().ZoomOutButton()->Interactable());
    EXPECT_TRUE(View().CompleteButton()->Interactable());
    EXPECT_FALSE(HintsActive("ZoomHand"));
    EXPECT_TRUE(HintsActive("DoneHand"));

    set.Tap(View().CompleteButton().Get());
    set.PlayScript();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result().Reward, 200);
    EXPECT_FALSE(ScreenShown());
}

// A tutorial never asks for a zoom that changes nothing: with the target already framed (full height
// at share 0) it starts Done, the hand on DONE, the zoom locked, and DONE pays.
TEST_F(ZoomStage, TutorialForAFramingAlreadyReachedPointsAtDone) {
    SetCounter(1);
    auto task = Start(ZoomData(200, 100, false, Level::FullHeight));
    EXPECT_EQ(View().CurrentTutorialState(), TutorialState::Done);
    EXPECT_TRUE(View().CompleteButton()->Interactable());
    EXPECT_TRUE(HintsActive("DoneHand"));
    EXPECT_FALSE(HintsActive("ZoomHand"));
    set.Hold(View().ZoomInButton().Get(), 20);
    set.PlayScript();
    EXPECT_FLOAT_EQ(Zoom().ZoomPercentage(), 0.0f) << "the zoom stays locked";
    set.Tap(View().CompleteButton().Get());
    set.PlayScript();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result().Reward, 200);
}

// The counter is raised before it is compared: plays 1 to 3 show hints, the fourth on none.
struct CounterCase {
    int before;
    TutorialState state;
};
class ZoomCounter : public ::testing::TestWithParam<CounterCase> {};

TEST_P(ZoomCounter, RaisesTheCounterThenDecides) {
    CameraStagesWorld set;
    set.world.Store().SetInt("ZoomService_showedtutorialsCount", GetParam().before);
    set.stages.zoom->Initialize(ZoomData(200, 100, false, Level::Head));
    auto task = set.stages.zoom->StartZooming(set.rig, nullptr);
    EXPECT_EQ(set.world.Store().GetInt("ZoomService_showedtutorialsCount", 0), GetParam().before + 1);
    EXPECT_EQ(set.stages.zoomView->CurrentTutorialState(), GetParam().state);
    EXPECT_EQ(set.stages.zoomView->CompleteButton()->Interactable(), GetParam().state == TutorialState::Disabled);
}

INSTANTIATE_TEST_SUITE_P(Plays, ZoomCounter,
                         ::testing::Values(CounterCase{0, TutorialState::InProgress}, CounterCase{2, TutorialState::InProgress},
                                           CounterCase{3, TutorialState::Disabled}, CounterCase{7, TutorialState::Disabled}));

// Without the tutorial, completing at once pays by the rest framing: it is framing 0 (full height).
TEST_F(ZoomStage, CompletingAtOncePaysOnlyTheFullHeightTarget) {
    for (Level target : {Level::FullHeight, Level::Waist, Level::Head}) {
        SetCounter(5);
        auto task = Start(ZoomData(200, 100, false, target));
        set.Tap(View().CompleteButton().Get());
        set.PlayScript();
        ASSERT_TRUE(task.IsDone());
        EXPECT_EQ(task.Result().Reward, target == Level::FullHeight ? 200 : 100) << static_cast<int>(target);
    }
    EXPECT_TRUE(engine::Equal(set.camera->GetTransform().Position(), set.stages.framings.framings[0].position))
        << "the rig never moved";
}

TEST_F(ZoomStage, AutomaticZoomCompletesAtOnceWithNothingShown) {
    SetCounter(1);
    const glm::vec3 target = set.rig->SmoothDamp()->TargetPosition();
    Zoom().Initialize(ZoomData(200, 100, true, Level::Head));
    auto task = Zoom().StartZooming(set.rig, nullptr);
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result().Reward, 0);
    EXPECT_EQ(Counter(), 1);
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(Zoom().StandartIcon(), nullptr);
    EXPECT_TRUE(engine::Equal(set.rig->SmoothDamp()->TargetPosition(), target));

    // The reference camera keeps where it is.
    auto capture = set.rig->CameraScrenCapture();
    capture->GetTransform().Position({1.0f, 2.0f, 3.0f});
    Zoom().SetRightCameraPositionAndRotation(capture);
    EXPECT_TRUE(engine::Equal(capture->GetTransform().Position(), glm::vec3(1.0f, 2.0f, 3.0f)));
}

TEST_F(ZoomStage, RightFramingIsTheShareOfTheTargetLevel) {
    const auto& f = set.stages.framings.framings;
    auto capture = set.rig->CameraScrenCapture();
    // Each target level's share lands exactly on its own framing.
    for (Level level : {Level::FullHeight, Level::Waist, Level::Head}) {
        Zoom().Initialize(ZoomData(200, 100, false, level));
        Zoom().SetRightCameraPositionAndRotation(capture);
        const ZoomFraming& framing = f[static_cast<int>(level)];
        EXPECT_TRUE(engine::Equal(capture->GetTransform().Position(), framing.position)) << framing.name;
        EXPECT_LT(engine::AngleBetween(capture->GetTransform().Rotation(), framing.rotation), 1e-3f) << framing.name;
    }
    EXPECT_NE(Zoom().StandartIcon(), nullptr);
}

TEST_F(ZoomStage, InitializeResetsTheShareAndStartingWithoutARecordFails) {
    EXPECT_THROW(Zoom().StartZooming(set.rig, nullptr).Result(), std::logic_error);
    EXPECT_EQ(Zoom().StandartIcon(), nullptr);
    SetCounter(3);
    auto task = Start(ZoomData(200, 100, false, Level::Head));
    set.Hold(View().ZoomInButton().Get(), 20);
    set.PlayScript();
    EXPECT_GT(Zoom().ZoomPercentage(), 0.3f);
    Zoom().Initialize(ZoomData(200, 100, false, Level::Head));
    EXPECT_EQ(Zoom().ZoomPercentage(), 0.0f);
}

TEST_F(ZoomStage, FewerThanThreeZoomPointsFailNamingTheService) {
    auto settings = Zoom().Settings();
    settings._zoomPoints.resize(2);
    Zoom().Configure(settings);
    Zoom().Initialize(ZoomData(200, 100, false, Level::Waist));
    try {
        Zoom().SetRightCameraPositionAndRotation(set.rig->CameraScrenCapture());
        FAIL() << "accepted two zoom points";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("ZoomService"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("_zoomPoints"), std::string::npos) << e.what();
    }
}

TEST_F(ZoomStage, RandomRecordsPayTheRandomRewardsAndCoverEveryLevel) {
    std::map<Level, int> seen;
    for (int i = 0; i < 300; ++i) {
        const ZoomData data = Zoom().GenerateRandomZoomData();
        EXPECT_EQ(data.MinReward(), 100);
        EXPECT_EQ(data.MaxReward(), 200);
        EXPECT_FALSE(data.IsAuto());
        ++seen[data.TargetZoomLevel()];
    }
    ASSERT_EQ(seen.size(), 3u);
    for (auto [level, count] : seen) EXPECT_GT(count, 60) << static_cast<int>(level);
}

}  // namespace
}  // namespace Corvane::Covertake::App::test
