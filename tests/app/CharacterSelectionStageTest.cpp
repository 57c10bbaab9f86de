// The character selection stage on its real screen and carousel, driven by taps on its buttons:
// disabled records, tutorial runs, slides and wrap-around, dropped presses, confirming, and a
// confirm that lands while a slide runs.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Fields.h"
#include "engine/platform/Random.h"
#include "tests/app/CastingTestScene.h"

namespace Corvane::Covertake::App {
namespace {

using test::CastingTestScene;

constexpr int kSlideFrames = 19;  // 0.3 s at 60 frames a second, and the frame that ends it

bool Near(glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < 1e-4f; }

// True when the model faces the camera, turned about the vertical only.
bool FacesCamera(const ShootingModel& model, const engine::Camera& camera) {
    const glm::vec3 forward = model.GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec3 toCamera = camera.GetTransform().Position() - model.GetTransform().Position();
    toCamera.y = 0.0f;
    return std::abs(forward.y) < 1e-4f && glm::dot(glm::normalize(toCamera), forward) > 0.999f;
}

// Starts a run with the record (counts of males and females, wanted gender) after presetting the
// tutorial counter.
engine::Task<CharacterSelectionResult> Start(CastingTestScene& scene, int males, int females, bool targetMale,
                                             int counterBefore = 10) {
    scene.Selection()._showedtutorialsCount(counterBefore);
    scene.Selection().Initiazlie(CharacterSelectionData(200, 100, males, females, targetMale));
    return scene.Selection().SelectCharacter(scene.Camera());
}

struct DisabledCase {
    const char* name;
    int males, females;
};

TEST(CharacterSelectionStage, ARecordWithoutModelsCompletesAtOnceWithOneModelAtTheCentre) {
    for (const DisabledCase& c : {DisabledCase{"no models", 0, 0}, DisabledCase{"counts below one", -2, 1}}) {
        SCOPED_TRACE(c.name);
        CastingTestScene scene;
        auto task = Start(scene, c.males, c.females, true, 2);
        ASSERT_TRUE(task.IsDone()) << "completes within the call";
        const CharacterSelectionResult result = task.Result();
        EXPECT_EQ(result.Reward, 0);
        ASSERT_TRUE(result.SelectedModel);
        EXPECT_EQ(result.SelectedModel->GetTransform().Parent(), nullptr);
        EXPECT_TRUE(result.SelectedModel->GetSceneObject()->GetScene().IsLive()) << "a clone, not the template";
        EXPECT_TRUE(Near(result.SelectedModel->GetTransform().Position(), scene.Selector().CharacterPosition()->Position()));
        EXPECT_TRUE(FacesCamera(*result.SelectedModel, *scene.Camera()));
        EXPECT_EQ(scene.SelectionCounter(), 2) << "the counter is untouched";
        EXPECT_FALSE(scene.Selection().GetSceneObject()->ActiveSelf());
        EXPECT_EQ(scene.Selection().StandartIcon(), nullptr) << "no stage icon for a stage that does not take place";
    }
}

TEST(CharacterSelectionStage, TheFirstThreeRunsAreTutorialsThatShowTheWrongGenderFirst) {
    for (int before = 0; before <= 4; ++before) {
        SCOPED_TRACE("counter before the run: " + std::to_string(before));
        CastingTestScene scene;
        auto task = Start(scene, 2, 2, /*targetMale*/ true, before);
        const bool tutorial = before + 1 < 4;
        EXPECT_EQ(scene.SelectionCounter(), before + 1);
        EXPECT_TRUE(scene.Selection().GetSceneObject()->ActiveSelf());
        const engine::Ref<ShootingModel> first = scene.Selector().SelectedCharacter();
        // A man is wanted: the tutorial puts the roster's first woman first; a normal run lists the
        // men first.
        if (tutorial) {
            EXPECT_FALSE(first->IsMale());
            EXPECT_EQ(first->GetSceneObject()->Name(), scene.Shipped(false).front()->GetSceneObject()->Name() + "(Clone)");
        } else {
            EXPECT_TRUE(first->IsMale());
        }
        CharacterSelectionView& view = *scene.stages.selectionView;
        EXPECT_EQ(view.CompleteButton()->Interactable(), !tutorial);
        EXPECT_TRUE(view.NextButton()->Interactable());
        EXPECT_TRUE(view.PreviousButton()->Interactable());
        EXPECT_EQ(view.NextTutorial()->ActiveSelf(), tutorial);
        EXPECT_FALSE(view.DoneTutorials().front()->ActiveSelf());
        EXPECT_EQ(view.Instruction()->Picture(), scene.Selection().Settings()._male);
        EXPECT_EQ(scene.stages.selectionPointer->GetSceneObject()->ActiveSelf(), tutorial);
        EXPECT_NE(scene.Selection().StandartIcon(), nullptr);
        EXPECT_FALSE(task.IsDone());
    }
}

TEST(CharacterSelectionStage, ATutorialRunLocksDoneUntilAWomanIsShownThenLocksTheArrows) {
    CastingTestScene scene;
    scene.UseRoster(3, 2);
    auto task = Start(scene, 2, 2, /*targetMale*/ false, 0);
    CharacterSelectionView& view = *scene.stages.selectionView;
    const engine::Ref<ShootingModel> first = scene.Selector().SelectedCharacter();
    EXPECT_EQ(first->GetSceneObject()->Name(), scene.Shipped(true).front()->GetSceneObject()->Name() + "(Clone)");
    EXPECT_EQ(view.Instruction()->Picture(), scene.Selection().Settings()._female);
    EXPECT_EQ(scene.stages.selectionPointer->Target()->GetSceneObject(), view.NextButton()->GetSceneObject());

    scene.Tap(scene.stages.completeButton);  // locked: nothing happens
    scene.Step(kSlideFrames);
    EXPECT_FALSE(task.IsDone());

    // The line-up is the first man, one more man, then two women: two slides reach a woman.
    scene.Tap(scene.stages.nextButton);
    scene.Step(kSlideFrames);
    EXPECT_TRUE(scene.Selector().SelectedCharacter()->IsMale());
    EXPECT_FALSE(view.CompleteButton()->Interactable()) << "still a man";
    scene.Tap(scene.stages.nextButton);
    scene.Step(kSlideFrames);
    const engine::Ref<ShootingModel> woman = scene.Selector().SelectedCharacter();
    ASSERT_FALSE(woman->IsMale());
    EXPECT_TRUE(view.CompleteButton()->Interactable());
    EXPECT_FALSE(view.NextButton()->Interactable());
    EXPECT_FALSE(view.PreviousButton()->Interactable());
    EXPECT_FALSE(view.NextTutorial()->ActiveSelf());
    EXPECT_TRUE(view.DoneTutorials().front()->ActiveSelf());
    EXPECT_EQ(scene.stages.selectionPointer->Target()->GetSceneObject(), view.CompleteButton()->GetSceneObject());

    scene.Tap(scene.stages.nextButton);  // locked now
    scene.Step(kSlideFrames);
    EXPECT_EQ(scene.Selector().SelectedCharacter(), woman);

    scene.Tap(scene.stages.completeButton);
    ASSERT_TRUE(task.IsDone());
    const CharacterSelectionResult result = task.Result();
    EXPECT_EQ(result.Reward, 200);
    EXPECT_EQ(result.SelectedModel, woman);
    EXPECT_EQ(woman->GetTransform().Parent(), nullptr);
    EXPECT_FALSE(scene.Selection().GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(scene.stages.selectionPointer->GetSceneObject()->ActiveSelf()) << "the hint goes with the screen";
    EXPECT_EQ(scene.SelectionCounter(), 1);
    scene.Step();
    for (const auto& instance : scene.Selector().ModelsInstances()) {
        if (!(instance == woman)) {
            EXPECT_FALSE(instance) << "the models not chosen are destroyed";
        }
    }
}

struct FailureCase {
    const char* name;
    int rosterMales, rosterFemales;
    int counterBefore;
    int males, females;
    bool targetMale;
};

// A roster that cannot make the line-up fails the run; the error reaches the caller after the
// counter has grown and the stage object has been shown.
TEST(CharacterSelectionStage, ALineUpTheRosterCannotMakeFailsTheRun) {
    for (const FailureCase& c : {FailureCase{"a tutorial with no model of the wrong gender", 0, 2, 0, 1, 1, false},
                                 FailureCase{"an empty line-up", 0, 2, 10, 2, 0, true}}) {
        SCOPED_TRACE(c.name);
        CastingTestScene scene;
        scene.UseRoster(c.rosterMales, c.rosterFemales);
        auto task = Start(scene, c.males, c.females, c.targetMale, c.counterBefore);
        ASSERT_TRUE(task.IsDone());
        EXPECT_THROW(task.Result(), std::out_of_range);
        EXPECT_EQ(scene.SelectionCounter(), c.counterBefore + 1);
        EXPECT_TRUE(scene.Selection().GetSceneObject()->ActiveSelf());
    }
}

TEST(CharacterSelectionStage, TheCarouselWrapsAroundBothWays) {
    CastingTestScene scene;
    auto task = Start(scene, 2, 2, true);
    CharacterSelector& selector = scene.Selector();
    const auto instances = selector.ModelsInstances();
    ASSERT_EQ(instances.size(), 4u);
    const glm::vec3 center = selector.CharacterPosition()->Position();

    scene.Tap(scene.stages.previousButton);
    EXPECT_TRUE(selector.IsBusy());
    // Previous: the incoming model enters from the right and the shown one leaves to the left.
    scene.Step(5);
    EXPECT_GT(instances[3]->GetTransform().Position().x, center.x);
    EXPECT_LT(instances[0]->GetTransform().Position().x, center.x);
    scene.Step(kSlideFrames);
    EXPECT_FALSE(selector.IsBusy());
    EXPECT_EQ(selector.SelectedModelIndex(), 3);
    EXPECT_TRUE(Near(instances[3]->GetTransform().Position(), center));

    scene.Tap(scene.stages.nextButton);
    scene.Step(kSlideFrames);
    EXPECT_EQ(selector.SelectedModelIndex(), 0);
    EXPECT_TRUE(Near(instances[0]->GetTransform().Position(), center));
    EXPECT_TRUE(instances[0]->GetSceneObject()->ActiveSelf());
}

TEST(CharacterSelectionStage, ASlideTakesThreeTenthsOfASecondAndPressesDuringItAreDropped) {
    CastingTestScene scene;
    auto task = Start(scene, 2, 2, true);
    CharacterSelector& selector = scene.Selector();
    scene.Tap(scene.stages.nextButton);
    int busyFrames = 0;
    bool pressedAgain = false;
    while (selector.IsBusy() && busyFrames < 100) {
        if (busyFrames == 6 && !pressedAgain) {  // 0.1 s into the slide
            engine::TapOn(scene.World().Pointer(), *scene.stages.nextButton->GetSceneObject()->GetComponent<engine::RectTransform>());
            pressedAgain = true;
        }
        scene.Step();
        ++busyFrames;
    }
    EXPECT_NEAR(busyFrames, 18, 1);
    scene.Step(kSlideFrames);
    EXPECT_FALSE(selector.IsBusy());
    EXPECT_EQ(selector.SelectedModelIndex(), 1) << "one slide for two presses";
}

TEST(CharacterSelectionStage, TheWrongGenderOutsideATutorialPaysTheLowerReward) {
    CastingTestScene scene;
    auto task = Start(scene, 2, 2, /*targetMale*/ false);
    const engine::Ref<ShootingModel> shown = scene.Selector().SelectedCharacter();
    ASSERT_TRUE(shown->IsMale()) << "a normal run lists the men first";
    scene.Tap(scene.stages.completeButton);
    ASSERT_TRUE(task.IsDone());
    const CharacterSelectionResult result = task.Result();
    EXPECT_EQ(result.Reward, 100);
    EXPECT_EQ(result.SelectedModel, shown);
    EXPECT_EQ(shown->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(Near(shown->GetTransform().Position(), scene.Selector().CharacterPosition()->Position()));
}

struct WantedCase {
    bool targetMale;
    int nextPresses;  // slides before confirming
};

// The rule the stage answers with (IsWantedModel) is the rule it pays by: confirming a model pays
// the higher reward exactly when the stage called it wanted, for both genders at every place of
// the line-up.
TEST(CharacterSelectionStage, TheWantedModelRuleIsTheRuleTheStagePaysBy) {
    const WantedCase cases[] = {{true, 0}, {true, 1}, {true, 2}, {true, 3}, {false, 0}, {false, 1}, {false, 2}, {false, 3}};
    int wantedSeen = 0;
    for (const WantedCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.targetMale ? "man" : "woman") << " wanted, " << c.nextPresses << " slides");
        CastingTestScene scene;
        auto task = Start(scene, 2, 2, c.targetMale);
        for (int i = 0; i < c.nextPresses; ++i) {
            scene.Tap(scene.stages.nextButton);
            scene.Step(kSlideFrames);
        }
        const engine::Ref<ShootingModel> shown = scene.Selector().SelectedCharacter();
        const bool wanted = scene.Selection().IsWantedModel(*shown);
        wantedSeen += wanted ? 1 : 0;
        scene.Tap(scene.stages.completeButton);
        ASSERT_TRUE(task.IsDone());
        EXPECT_EQ(task.Result().Reward, wanted ? 200 : 100);
    }
    EXPECT_EQ(wantedSeen, 4) << "two of the four models are of each gender";
}

// Complete while a slide runs: the slide is finished at once, the incoming model is the one
// confirmed, at the centre; nothing touches the destroyed models and the next run slides normally.
TEST(CharacterSelectionStage, DoneDuringASlideConfirmsTheIncomingModelAndFreesTheCarousel) {
    CastingTestScene scene;
    auto task = Start(scene, 2, 2, true);
    CharacterSelector& selector = scene.Selector();
    const engine::Ref<ShootingModel> incoming = selector.ModelsInstances()[1];
    scene.Tap(scene.stages.nextButton);
    scene.Step(4);
    ASSERT_TRUE(selector.IsBusy());
    scene.Tap(scene.stages.completeButton);
    ASSERT_TRUE(task.IsDone());
    const CharacterSelectionResult result = task.Result();
    EXPECT_EQ(result.SelectedModel, incoming);
    EXPECT_TRUE(Near(incoming->GetTransform().Position(), selector.CharacterPosition()->Position()));
    EXPECT_FALSE(selector.IsBusy());
    scene.Step(kSlideFrames * 2);
    EXPECT_TRUE(Near(incoming->GetTransform().Position(), selector.CharacterPosition()->Position())) << "stays put";
    EXPECT_EQ(scene.World().Logs().CountErrors(), 0);
    engine::Destroy(incoming->GetSceneObject());

    auto second = Start(scene, 2, 2, true);
    scene.Tap(scene.stages.nextButton);
    EXPECT_TRUE(selector.IsBusy()) << "the press of the next run is not dropped";
    scene.Step(kSlideFrames);
    EXPECT_EQ(selector.SelectedModelIndex(), 1);
}

TEST(CharacterSelectionStage, ALineUpOfOneModelDoesNotSlide) {
    CastingTestScene scene;
    auto task = Start(scene, 1, 0, true);
    const engine::Ref<ShootingModel> only = scene.Selector().SelectedCharacter();
    for (const auto& button : {scene.stages.nextButton, scene.stages.previousButton}) {
        scene.Tap(button);
        EXPECT_FALSE(scene.Selector().IsBusy());
        scene.Step(kSlideFrames);
        EXPECT_EQ(scene.Selector().SelectedModelIndex(), 0);
        EXPECT_TRUE(Near(only->GetTransform().Position(), scene.Selector().CharacterPosition()->Position()));
    }
    scene.Tap(scene.stages.completeButton);
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result().Reward, 200);
}

TEST(CharacterSelectionStage, ModelsEnterAndLeaveJustOutsideTheCameraView) {
    CastingTestScene scene;
    auto task = Start(scene, 2, 2, true);
    const auto instances = scene.Selector().ModelsInstances();
    scene.Tap(scene.stages.nextButton);
    scene.Step(kSlideFrames);
    // The model that left stands at the right exit point: outside the picture, level with the centre.
    const glm::vec3 out = instances[0]->GetTransform().Position();
    const glm::vec3 viewport = scene.Camera()->WorldToScreenPoint(out);
    EXPECT_GT(viewport.x, static_cast<float>(CastingTestScene::kWidth));
    EXPECT_NEAR(out.y, scene.Selector().CharacterPosition()->Position().y, 1e-4f);
}

TEST(CharacterSelectionStage, RandomRecordsOfferTheWholeRosterAndEitherGender) {
    CastingTestScene scene;
    scene.UseRoster(3, 2);
    int maleWanted = 0;
    for (int i = 0; i < 200; ++i) {
        const CharacterSelectionData data = scene.Selection().GenerateRandomData();
        ASSERT_EQ(data.MaleModelCount(), 3);
        ASSERT_EQ(data.FemaleModelCount(), 2);
        ASSERT_EQ(data.MaxReward(), 200);
        ASSERT_EQ(data.MinReward(), 100);
        maleWanted += data.IsTargetMale ? 1 : 0;
    }
    EXPECT_GT(maleWanted, 70);
    EXPECT_LT(maleWanted, 130);
}

TEST(CharacterSelectionStage, TheBuiltScreensHaveEveryReferenceAndStartHidden) {
    CastingTestScene scene;
    EXPECT_NO_THROW(engine::CheckReferences(scene.World().GetScene()));
    EXPECT_FALSE(scene.Selection().GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(scene.Photograph().GetSceneObject()->ActiveSelf());
    // Each screen sits under its service's object, so activating the service shows it.
    for (engine::Transform* t = &scene.stages.completeButton->GetTransform(); t; t = t->Parent()) {
        if (t == &scene.Selection().GetTransform()) return;
    }
    ADD_FAILURE() << "the Done button is not under the selection service";
}

}  // namespace
}  // namespace Corvane::Covertake::App
