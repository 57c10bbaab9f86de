#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/platform/Screen.h"
#include "tests/app/CameraStagesFixture.h"

namespace Corvane::Covertake::App::test {
namespace {

const engine::Color kPaletteColors[] = {
    {0.9f, 0.2f, 0.2f, 1.0f}, {0.2f, 0.9f, 0.2f, 1.0f}, {0.2f, 0.2f, 0.9f, 1.0f},
    {0.9f, 0.9f, 0.2f, 1.0f}, {0.9f, 0.2f, 0.9f, 1.0f}, {0.2f, 0.9f, 0.9f, 1.0f},
};

class BackgroundStage : public ::testing::Test {
protected:
    BackgroundService& Service() { return *set.stages.background; }
    BackgroundView& View() { return *set.stages.backgroundView; }
    BG& Backdrop() { return *set.stages.backdrop; }
    bool ScreenShown() const { return set.stages.background->GetSceneObject()->ActiveInHierarchy(); }
    void SetCounter(int count) { set.world.Store().SetInt("BackgroundService_showedtutorialsCount", count); }
    int Counter() { return set.world.Store().GetInt("BackgroundService_showedtutorialsCount", 0); }

    // Replaces the shipped palette with `count` plain colours.
    void UsePalette(int count) {
        models.clear();
        std::vector<engine::Ref<BackgroundModel>> refs;
        for (int i = 0; i < count; ++i) {
            const engine::Color color = kPaletteColors[i];
            models.push_back(std::make_unique<BackgroundModel>(
                Background{color, engine::Material::Create(engine::ShaderKind::Lit, color), nullptr}));
            refs.emplace_back(models.back().get());
        }
        Service().Configure({refs, set.stages.backgroundView});
    }
    engine::Ref<BackgroundModel> Entry(int index) { return Service().Backgrounds()[static_cast<std::size_t>(index)]; }

    engine::Task<BackgroundResult> Start(int rightIndex, bool enabled = true) {
        Service().Initialize(enabled ? BackgroundData(200, 100, Entry(rightIndex)) : BackgroundData());
        auto task = Service().StartBackgroundService(set.stages.backdrop, nullptr);
        set.world.Step();  // lays the row out
        return task;
    }

    // A horizontal drag across the set band by `widths` screen widths, from x = `fromShare` of the width.
    void Swipe(float widths, float fromShare = 0.5f) {
        const float w = static_cast<float>(engine::Screen::Width());
        const float y = static_cast<float>(engine::Screen::Height()) * 0.5f;
        set.Pointer().Drag({w * fromShare, y}, {w * fromShare + widths * w, y}, 6);
        set.PlayScript();
    }
    int Selected() { return View().SelectedColorIndex(); }
    ColorElement& Button(int index) { return *View().ColorElements()[static_cast<std::size_t>(index)]; }

    CameraStagesWorld set;
    std::vector<std::unique_ptr<BackgroundModel>> models;
};

// Swipes walk the row: left for the next button, right for the previous, wrapping; with nothing
// selected either one selects the middle button.
TEST_F(BackgroundStage, SwipesWalkTheRowFromTheMiddle) {
    SetCounter(3);  // no tutorial: nothing locks
    UsePalette(5);
    auto task = Start(0);
    EXPECT_EQ(Selected(), -1) << "nothing is selected at the start";
    for (int expected : {2, 3, 4, 0}) {
        Swipe(-0.3f, 0.7f);
        EXPECT_EQ(Selected(), expected);
    }
    Swipe(+0.3f, 0.3f);
    EXPECT_EQ(Selected(), 4);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Button(i).IsSelected(), i == 4) << i;
        EXPECT_FLOAT_EQ(Button(i).GetTransform().LocalScale().x, i == 4 ? 1.3f : 1.0f) << i;
    }
    EXPECT_EQ(Backdrop().Material()->MainColor(), kPaletteColors[4]) << "the backdrop shows the pick at once";
    EXPECT_FALSE(task.IsDone());
}

TEST_F(BackgroundStage, FourColoursStartAtTheThirdFromEitherSide) {
    for (float widths : {-0.3f, 0.3f}) {
        SetCounter(3);
        UsePalette(4);
        auto task = Start(0);
        Swipe(widths, 0.5f - widths * 0.5f);
        EXPECT_EQ(Selected(), 2) << widths;
    }
}

// A fifth of the screen width is a swipe, a little less is not.
struct SwipeCase {
    float pixels;  // on a 1000-pixel-wide screen
    int selected;
};
void PrintTo(const SwipeCase& c, std::ostream* out) { *out << c.pixels << " px"; }
class SwipeThreshold : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(SwipeThreshold, CountsFromAFifthOfTheWidth) {
    CameraStagesWorld set({.screenWidth = 1000, .screenHeight = 1800});
    set.world.Store().SetInt("BackgroundService_showedtutorialsCount", 3);
    BackgroundService& service = *set.stages.background;
    service.Initialize(BackgroundData(200, 100, service.Backgrounds()[0]));
    auto task = service.StartBackgroundService(set.stages.backdrop, nullptr);
    set.world.Step();
    set.Pointer().Drag({500.0f, 900.0f}, {500.0f + GetParam().pixels, 900.0f}, 5);
    set.PlayScript();
    EXPECT_EQ(set.stages.backgroundView->SelectedColorIndex(), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Widths, SwipeThreshold,
                         ::testing::Values(SwipeCase{-200.0f, 3}, SwipeCase{200.0f, 3}, SwipeCase{-190.0f, -1},
                                           SwipeCase{190.0f, -1}, SwipeCase{-450.0f, 3}, SwipeCase{0.0f, -1}));

TEST_F(BackgroundStage, TappingAButtonSelectsItAndTappingItAgainRaisesNothing) {
    SetCounter(3);
    auto task = Start(1);
    int changes = 0;
    View().SelectedColorElementChanged.Add([&](ColorElement*) { ++changes; });
    set.Tap(&Button(3));
    set.PlayScript();
    EXPECT_EQ(Selected(), 3);
    EXPECT_EQ(changes, 1);
    const auto material = Backdrop().Material();
    set.Tap(&Button(3));
    set.PlayScript();
    EXPECT_EQ(Selected(), 3);
    EXPECT_EQ(changes, 1) << "re-selecting the selected button is no change";
    EXPECT_EQ(Backdrop().Material(), material);
}

// The card names the wanted colour and the line under the row the picked one, by the palette's names.
TEST_F(BackgroundStage, TheCardAndTheRowNameTheColours) {
    SetCounter(3);
    const auto label = [&](const char* name) {
        return View().GetTransform().Find(name) ? View().GetTransform().Find(name)->GetSceneObject()->GetComponent<engine::Label>() : nullptr;
    };
    engine::Label* picked = label("PickedName");
    ASSERT_NE(picked, nullptr);
    struct Case {
        int right, tapped;
        const char *wanted, *shown;
    } cases[] = {{3, 6, "Sunflower", "Charcoal"}, {6, 1, "Charcoal", "Sky"}, {0, 0, "Blush", "Blush"}};
    for (const Case& c : cases) {
        auto task = Start(c.right);
        EXPECT_EQ(picked->Text(), "") << "nothing is picked at the start";
        engine::Label* target = nullptr;
        for (engine::Label* l : View().GetSceneObject()->GetComponentsInChildren<engine::Label>()) {
            if (l->GetSceneObject()->Name() == "TargetName") target = l;
        }
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->Text(), c.wanted);
        set.Tap(&Button(c.tapped));
        set.PlayScript();
        EXPECT_EQ(picked->Text(), c.shown);
        set.Tap(View().CompleteButton().Get());
        set.PlayScript();
    }
}

// The tutorial: complete locked and the hand on the right colour only; the first pick of the right
// colour turns it Done (colours and swipes locked, complete free), and complete pays the right reward.
TEST_F(BackgroundStage, TutorialEndsOnTheRightColourAndLocksTheRow) {
    SetCounter(0);
    auto task = Start(4);
    EXPECT_EQ(Counter(), 1);
    EXPECT_EQ(View().CurrentTutorialState(), TutorialState::InProgress);
    EXPECT_FALSE(View().CompleteButton()->Interactable());
    for (int i = 0; i < static_cast<int>(View().ColorElements().size()); ++i) EXPECT_EQ(Button(i).IsTutorialEnabled(), i == 4) << i;

    set.Tap(&Button(1));
    set.PlayScript();
    EXPECT_EQ(View().CurrentTutorialState(), TutorialState::InProgress) << "a wrong colour keeps the hints";
    set.Tap(&Button(4));
    set.PlayScript();
    EXPECT_EQ(View().CurrentTutorialState(), TutorialState::Done);
    EXPECT_TRUE(View().CompleteButton()->Interactable());
    for (int i = 0; i < static_cast<int>(View().ColorElements().size()); ++i) {
        EXPECT_FALSE(Button(i).IsInteractable()) << i;
        EXPECT_FALSE(Button(i).IsTutorialEnabled()) << i;
    }

    Swipe(-0.4f, 0.8f);
    EXPECT_EQ(Selected(), 4) << "swipes are locked once done";
    set.Tap(&Button(2));
    set.PlayScript();
    EXPECT_EQ(Selected(), 4) << "buttons are locked once done";

    set.Tap(View().CompleteButton().Get());
    set.PlayScript();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result().Reward(), 200);
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(Backdrop().Material()->MainColor(), Entry(4)->Background().BackgroundMaterial->MainColor())
        << "the backdrop keeps the pick for the rest of the level";
}

TEST_F(BackgroundStage, CompletePaysByTheBackdropColour) {
    SetCounter(3);
    auto task = Start(2);
    set.Tap(View().CompleteButton().Get());
    set.PlayScript();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result().Reward(), 100) << "the initial colour is none of the palette";

    // A second run replaces the first run's handler: one click completes only the current run.
    task = Start(2);
    EXPECT_EQ(View().ColorElements().size(), Service().Backgrounds().size()) << "a fresh row, the old one destroyed";
    EXPECT_EQ(Selected(), -1);
    set.Tap(&Button(5));
    set.Tap(View().CompleteButton().Get());
    set.PlayScript();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result().Reward(), 100);
    task = Start(2);
    set.Tap(&Button(2));
    set.Tap(View().CompleteButton().Get());
    set.PlayScript();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result().Reward(), 200);
}

// Two entries of the same colour with different materials: either pays, only the right object has
// the hand.
TEST_F(BackgroundStage, SameColourDifferentMaterialPaysAndEndsTheTutorial) {
    UsePalette(3);
    models.push_back(std::make_unique<BackgroundModel>(
        Background{kPaletteColors[0], engine::Material::Create(engine::ShaderKind::Lit, kPaletteColors[0]), nullptr}));
    std::vector<engine::Ref<BackgroundModel>> refs = Service().Backgrounds();
    refs.emplace_back(models.back().get());
    Service().Configure({refs, set.stages.backgroundView});
    SetCounter(0);
    auto task = Start(0);
    EXPECT_TRUE(Button(0).IsTutorialEnabled());
    EXPECT_FALSE(Button(3).IsTutorialEnabled());
    set.Tap(&Button(3));
    set.PlayScript();
    EXPECT_EQ(View().CurrentTutorialState(), TutorialState::Done);
    set.Tap(View().CompleteButton().Get());
    set.PlayScript();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result().Reward(), 200);
}

// A press that the view did not see (made before the stage, or cached from an earlier run) never
// turns into a swipe when it is released in the stage's first frames.
TEST_F(BackgroundStage, AReleaseWhosePressTheViewDidNotSeeSelectsNothing) {
    SetCounter(3);
    const float w = static_cast<float>(engine::Screen::Width());
    const float y = static_cast<float>(engine::Screen::Height()) * 0.5f;

    // An earlier run ends with a press and release at the right edge.
    auto first = Start(0);
    set.Pointer().Tap({0.95f * w, y});
    set.PlayScript();
    set.Tap(View().CompleteButton().Get());
    set.PlayScript();
    ASSERT_TRUE(first.IsDone());

    // Between the stages the player presses at the left and holds.
    set.world.PointerDown({0.1f * w, y});
    set.world.Step(3);
    Service().Initialize(BackgroundData(200, 100, Entry(0)));
    auto task = Service().StartBackgroundService(set.stages.backdrop, nullptr);
    set.world.PointerMove({0.7f * w, y});
    set.world.Step();
    set.world.PointerUp();
    set.world.Step(2);
    EXPECT_EQ(Selected(), -1);

    // A swipe the view sees counts.
    Swipe(-0.3f, 0.6f);
    EXPECT_EQ(Selected(), static_cast<int>(View().ColorElements().size()) / 2);
}

TEST_F(BackgroundStage, DisabledStageCompletesAtOnceAndLeavesTheBackdrop) {
    SetCounter(1);
    const auto before = Backdrop().Material()->MainColor();
    auto task = Start(0, false);
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result().Reward(), 0);
    EXPECT_EQ(Counter(), 1);
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(Backdrop().Material()->MainColor(), before);
    EXPECT_EQ(Service().StandartIcon(), nullptr);

    // SetupRightBG leaves a backdrop alone when the stage is disabled, and colours it otherwise.
    Service().SetupRightBG(set.stages.backdrop);
    EXPECT_EQ(Backdrop().Material()->MainColor(), before);
    Service().Initialize(BackgroundData(200, 100, Entry(3)));
    Service().SetupRightBG(set.stages.backdrop);
    EXPECT_EQ(Backdrop().Material()->MainColor(), Entry(3)->Background().BackgroundMaterial->MainColor());
    EXPECT_NE(Service().StandartIcon(), nullptr);
}

TEST_F(BackgroundStage, CounterAtThreeRunsWithoutTutorial) {
    SetCounter(3);
    auto task = Start(0);
    EXPECT_EQ(Counter(), 4);
    EXPECT_EQ(View().CurrentTutorialState(), TutorialState::Disabled);
    EXPECT_TRUE(View().CompleteButton()->Interactable());
    for (int i = 0; i < static_cast<int>(View().ColorElements().size()); ++i) EXPECT_FALSE(Button(i).IsTutorialEnabled());
}

TEST_F(BackgroundStage, BackdropResetsToItsInitialMaterial) {
    const auto initial = Backdrop().Material()->MainColor();
    EXPECT_EQ(initial, set.stages.palette->initialColor);
    Backdrop().Material(Entry(1)->Background().BackgroundMaterial);
    EXPECT_EQ(Backdrop().Material()->MainColor(), Entry(1)->Background().BackgroundMaterial->MainColor());
    Backdrop().ResetToDefault();
    EXPECT_EQ(Backdrop().Material()->MainColor(), initial);
}

TEST_F(BackgroundStage, RandomRecordsDrawEveryEntryAndAnEmptyPaletteFails) {
    std::map<const BackgroundModel*, int> seen;
    for (int i = 0; i < 700; ++i) {
        const BackgroundData data = Service().GenerateRandomData();
        EXPECT_TRUE(data.IsEnableService());
        EXPECT_EQ(data.MinReward(), 100);
        EXPECT_EQ(data.MaxReward(), 200);
        ++seen[data.BackgroundModel().Get()];
    }
    EXPECT_EQ(seen.size(), Service().Backgrounds().size());
    EXPECT_THROW(Service().StartBackgroundService(set.stages.backdrop, nullptr).Result(), std::logic_error)
        << "no record yet";
    Service().Configure({{}, set.stages.backgroundView});
    EXPECT_THROW(Service().GenerateRandomData(), std::out_of_range);
}

}  // namespace
}  // namespace Corvane::Covertake::App::test
