// The stage progress bar: icons per stage, in-progress and passed marks, the verdict routine's
// numbers and timing, clearing.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Fields.h"
#include "engine/platform/Time.h"
#include "tests/game/hud/StageElementTestScene.h"

namespace Corvane::Covertake {
namespace {

using test::IconService;
using test::MakeIcon;
using test::ProgressBarScene;
using Verdict = std::vector<std::pair<engine::Ref<ServiceBase>, bool>>;

std::vector<engine::Ref<ServiceBase>> List(std::initializer_list<ServiceBase*> services) {
    return {services.begin(), services.end()};
}

TEST(MainViewInitalize, BuildsIconsOnlyForStagesWithAnIconInListOrder) {
    ProgressBarScene bar;
    auto iconA = MakeIcon(), iconC = MakeIcon(), iconD = MakeIcon();
    IconService* a = bar.Service("A", iconA);
    IconService* b = bar.Service("B", nullptr);
    IconService* c = bar.Service("C", iconC);
    IconService* d = bar.Service("D", iconD);
    const auto services = List({a, b, c, d});
    bar.view->Initalize(services, 0, 250);

    EXPECT_EQ(bar.levelText->Text(), "LEVEL 1");
    EXPECT_EQ(bar.moneyText->Text(), "250");
    EXPECT_EQ(bar.view->ElementCount(), 3);
    EXPECT_EQ(bar.view->ElementOf(b), nullptr);
    ASSERT_EQ(bar.content->ChildCount(), 3);
    const std::shared_ptr<engine::Picture> expected[] = {iconA, iconC, iconD};
    for (int i = 0; i < 3; ++i) {
        auto* element = bar.content->GetChild(i)->GetSceneObject()->GetComponent<StageElement>();
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->StandartIcon(), expected[i]);
    }
    EXPECT_EQ(bar.view->ElementOf(c), bar.content->GetChild(1)->GetSceneObject()->GetComponent<StageElement>());
    // Each icon's main image shows its stage's picture.
    auto* mainImage = bar.content->GetChild(2)->Find("Icon")->GetSceneObject()->GetComponent<engine::Image>();
    EXPECT_EQ(mainImage->Picture(), iconD);
    // The row is laid out at the next layout phase: icons side by side, in order.
    bar.world.Step();
    const float x0 = bar.content->GetChild(0)->Position().x;
    const float x1 = bar.content->GetChild(1)->Position().x;
    const float x2 = bar.content->GetChild(2)->Position().x;
    EXPECT_LT(x0, x1);
    EXPECT_LT(x1, x2);
}

TEST(MainViewInitalize, ANewLevelReplacesTheIconsAndShowsItsNumber) {
    ProgressBarScene bar;
    IconService* a = bar.Service("A", MakeIcon());
    IconService* b = bar.Service("B", MakeIcon());
    bar.view->Initalize(List({a, b}), 4, 10);
    bar.world.Step();
    b->SetStandartIcon(nullptr);  // disabled in the next level
    bar.view->Initalize(List({a, b}), 5, 990);
    bar.world.Step();
    EXPECT_EQ(bar.levelText->Text(), "LEVEL 6");
    EXPECT_EQ(bar.moneyText->Text(), "990");
    EXPECT_EQ(bar.content->ChildCount(), 1);
    EXPECT_EQ(bar.view->ElementCount(), 1);
    EXPECT_FALSE(bar.progressBar->ActiveSelf());
}

// A stage's end stamps its icon at once: the right badge, or the wrong one with the reason on the
// reason line for 2.5 s; the badge pops from large to its size; a stage without an icon is ignored.
TEST(MainViewStamps, StampTheIconAtOnceAndSayWhyAWrongStageWentWrong) {
    struct Case {
        const char* name;
        bool hasIcon;
        bool right;
        bool success, wrong, reasonShown;
    };
    const Case cases[] = {
        {"right", true, true, true, false, false},
        {"wrong", true, false, false, true, true},
        {"no icon", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressBarScene bar;
        IconService* stage = bar.Service("Stage", c.hasIcon ? MakeIcon() : nullptr);
        IconService* other = bar.Service("Other", MakeIcon());
        bar.view->Initalize(List({stage, other}), 0, 0);
        bar.view->StampStage(stage, c.right, "Framing off");
        StageElement* element = bar.view->ElementOf(stage);
        EXPECT_EQ(element != nullptr, c.hasIcon);
        if (element) {
            EXPECT_EQ(element->IsSuccess(), c.success);
            EXPECT_EQ(element->IsWrong(), c.wrong);
            auto* badge = element->GetTransform().Find(c.right ? "Success" : "Wrong");
            ASSERT_NE(badge, nullptr);
            EXPECT_GT(badge->LocalScale().x, 1.5f) << "the pop starts large";
            bar.world.Step(20);
            EXPECT_FLOAT_EQ(badge->LocalScale().x, 1.0f) << "and settles within 0.25 s";
        }
        EXPECT_FALSE(bar.view->ElementOf(other)->IsSuccess() || bar.view->ElementOf(other)->IsWrong()) << "other icons untouched";
        EXPECT_EQ(bar.reasonLine->ActiveSelf(), c.reasonShown);
        if (c.reasonShown) {
            EXPECT_EQ(bar.reasonText->Text(), "Framing off");
        }
        bar.world.Step(150);  // 2.5 s and a little
        EXPECT_FALSE(bar.reasonLine->ActiveSelf());
    }
}

// A second wrong stage's reason replaces the first and stays its full time.
TEST(MainViewStamps, ANewerReasonKeepsItsOwnTime) {
    ProgressBarScene bar;
    IconService* a = bar.Service("A", MakeIcon());
    IconService* b = bar.Service("B", MakeIcon());
    bar.view->Initalize(List({a, b}), 0, 0);
    bar.view->StampStage(a, false, "Wrong model");
    bar.world.Step(120);  // 2 s
    bar.view->StampStage(b, false, "Framing off");
    bar.world.Step(60);   // 3 s after the first, 1 s after the second
    EXPECT_TRUE(bar.reasonLine->ActiveSelf());
    EXPECT_EQ(bar.reasonText->Text(), "Framing off");
    bar.world.Step(120);
    EXPECT_FALSE(bar.reasonLine->ActiveSelf());
}

TEST(MainViewMarks, InProgressLookMovesToTheGivenStage) {
    ProgressBarScene bar;
    IconService* a = bar.Service("A", MakeIcon());
    IconService* b = bar.Service("B", MakeIcon());
    IconService* none = bar.Service("NoIcon", nullptr);
    bar.view->Initalize(List({a, b, none}), 0, 0);
    StageElement* ea = bar.view->ElementOf(a);
    StageElement* eb = bar.view->ElementOf(b);
    auto backing = [](StageElement* e) { return e->GetComponent<engine::Image>()->Color(); };

    bar.view->SetServiceInProgress(a);
    EXPECT_TRUE(ea->IsInProgress());
    EXPECT_EQ(backing(ea), test::kSelectedBacking);
    EXPECT_EQ(ea->GetTransform().LocalScale(), glm::vec3(1.3f));
    bar.view->SetServiceInProgress(b);
    EXPECT_FALSE(ea->IsInProgress());
    EXPECT_EQ(backing(ea), test::kNormalBacking);
    EXPECT_EQ(ea->GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_TRUE(eb->IsInProgress());
    // A stage without an icon, or none at all, clears every in-progress look and sets none.
    for (const engine::Ref<ServiceBase>& stage : {engine::Ref<ServiceBase>(none), engine::Ref<ServiceBase>()}) {
        bar.view->SetServiceInProgress(b);
        bar.view->SetServiceInProgress(stage);
        EXPECT_FALSE(ea->IsInProgress());
        EXPECT_FALSE(eb->IsInProgress());
    }

    bar.view->SetServicePassed(a, true);
    bar.view->SetServicePassed(none, true);  // ignored
    EXPECT_TRUE(ea->IsPassed());
    EXPECT_FALSE(eb->IsPassed());
    bar.view->SetServicePassed(a, false);
    EXPECT_FALSE(ea->IsPassed());
}

// Runs the verdict routine on the view and records the number shown and the fill after each change,
// with the game time at which it changed.
struct VerdictRun {
    std::vector<std::string> numbers;
    std::vector<float> fills;
    std::vector<float> times;
    float duration = 0.0f;
};

VerdictRun RunVerdict(ProgressBarScene& bar, Verdict values, float percentage, int rightStages, int allStages) {
    VerdictRun run;
    const float start = engine::Time::TimeSinceStart();
    engine::RoutineRef routine =
        bar.view->StartRoutine(bar.view->SetServicesSuccess(std::move(values), percentage, rightStages, allStages));
    EXPECT_TRUE(bar.progressBar->ActiveSelf());
    std::string last = bar.progressText->Text();
    for (int frame = 0; frame < 600 && !routine.IsDone(); ++frame) {
        bar.world.Step();
        if (bar.progressText->Text() != last) {
            last = bar.progressText->Text();
            run.numbers.push_back(last);
            run.fills.push_back(bar.progressImage->FillAmount());
            run.times.push_back(engine::Time::TimeSinceStart() - start);
            EXPECT_EQ(bar.circleImage->FillAmount(), bar.progressImage->FillAmount());
        }
    }
    EXPECT_TRUE(routine.IsDone());
    run.duration = engine::Time::TimeSinceStart() - start;
    return run;
}

TEST(MainViewMarks, OnlyTheCaptionOfTheStageInProgressShows) {
    ProgressBarScene bar;
    IconService* a = bar.Service("A", MakeIcon());
    IconService* b = bar.Service("B", nullptr);  // a stage without an icon still has its caption
    IconService* c = bar.Service("C", MakeIcon());
    engine::SceneObject* captionA = bar.world.Create("Caption A");
    engine::SceneObject* captionB = bar.world.Create("Caption B");
    bar.view->AddStageCaption(a, captionA);
    bar.view->AddStageCaption(b, captionB);
    EXPECT_FALSE(captionA->ActiveSelf()) << "captions wait for their stage";
    bar.view->Initalize(List({a, b, c}), 0, 0);
    struct Case {
        ServiceBase* stage;
        bool a, b;
    } cases[] = {{a, true, false}, {b, false, true}, {c, false, false}, {nullptr, false, false}, {a, true, false}};
    for (const Case& step : cases) {
        bar.view->SetServiceInProgress(step.stage);
        EXPECT_EQ(captionA->ActiveSelf(), step.a) << (step.stage ? step.stage->GetSceneObject()->Name() : "none");
        EXPECT_EQ(captionB->ActiveSelf(), step.b) << (step.stage ? step.stage->GetSceneObject()->Name() : "none");
    }
    bar.view->ClearAll();
    bar.view->SetServiceInProgress(b);
    EXPECT_TRUE(captionB->ActiveSelf()) << "a new level keeps the captions";
}

TEST(MainViewVerdict, ShowsRoundedSharesAfterEachIcon) {
    ProgressBarScene bar;  // 60 frames a second
    IconService* s[4];
    for (int i = 0; i < 4; ++i) s[i] = bar.Service("S" + std::to_string(i), MakeIcon());
    bar.view->Initalize(List({s[0], s[1], s[2], s[3]}), 0, 0);
    for (IconService* service : s) bar.view->SetServicePassed(service, true);

    const VerdictRun run = RunVerdict(bar, {{s[0], true}, {s[1], true}, {s[2], false}, {s[3], false}}, 0.5f, 2, 4);
    EXPECT_EQ(run.numbers, (std::vector<std::string>{"25", "50", "62", "75"}));  // 62.5 rounds to the even 62
    const float expectedFills[] = {0.25f, 0.5f, 0.625f, 0.75f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(run.fills[static_cast<std::size_t>(i)], expectedFills[i]);
        // Each number comes 0.4 s into its icon's 0.6 s.
        EXPECT_NEAR(run.times[static_cast<std::size_t>(i)], 0.6f * i + 0.4f, 0.034f);
    }
    EXPECT_NEAR(run.duration, 2.4f, 0.05f);
    for (IconService* service : s) EXPECT_FALSE(bar.view->ElementOf(service)->IsPassed());
    // The pulses ran on the icons and set the right marks.
    EXPECT_TRUE(bar.view->ElementOf(s[0])->IsSuccess());
    EXPECT_TRUE(bar.view->ElementOf(s[1])->IsSuccess());
    EXPECT_FALSE(bar.view->ElementOf(s[2])->IsSuccess());
    // The bar keeps its final value until the next level clears it.
    bar.world.Step(10);
    EXPECT_EQ(bar.progressText->Text(), "75");
    EXPECT_TRUE(bar.progressBar->ActiveSelf());
}

TEST(MainViewVerdict, StagesWithoutAnIconCostNoTime) {
    ProgressBarScene bar;
    IconService* a = bar.Service("A", MakeIcon());
    IconService* hidden = bar.Service("Hidden", nullptr);
    IconService* b = bar.Service("B", MakeIcon());
    bar.view->Initalize(List({a, hidden, b}), 0, 0);
    const VerdictRun with = RunVerdict(bar, {{a, true}, {hidden, true}, {b, true}}, 1.0f, 2, 2);
    const VerdictRun without = RunVerdict(bar, {{a, true}, {b, true}}, 1.0f, 2, 2);
    EXPECT_EQ(with.numbers, (std::vector<std::string>{"50", "100"}));
    EXPECT_NEAR(with.duration, without.duration, 1e-4f);
    EXPECT_NEAR(with.duration, 1.2f, 0.05f);
}

TEST(MainViewVerdict, NoRightStageEndsHalfFull) {
    ProgressBarScene bar;
    IconService* s[3];
    for (int i = 0; i < 3; ++i) s[i] = bar.Service("S" + std::to_string(i), MakeIcon());
    bar.view->Initalize(List({s[0], s[1], s[2]}), 0, 0);
    const VerdictRun run = RunVerdict(bar, {{s[0], false}, {s[1], false}, {s[2], false}}, 0.0f, 0, 3);
    EXPECT_EQ(run.numbers, (std::vector<std::string>{"17", "33", "50"}));
    EXPECT_FLOAT_EQ(run.fills.back(), 0.5f);
}

TEST(MainViewClearAll, RemovesIconsAndResetsTheBar) {
    ProgressBarScene bar;
    IconService* a = bar.Service("A", MakeIcon());
    bar.view->Initalize(List({a}), 0, 0);
    RunVerdict(bar, {{a, true}}, 1.0f, 1, 1);
    EXPECT_EQ(bar.progressText->Text(), "100");
    bar.view->ClearAll();
    EXPECT_EQ(bar.view->ElementCount(), 0);
    EXPECT_FALSE(bar.progressBar->ActiveSelf());
    EXPECT_EQ(bar.progressText->Text(), "0");
    EXPECT_EQ(bar.progressImage->FillAmount(), 0.0f);
    EXPECT_EQ(bar.circleImage->FillAmount(), 0.0f);
    bar.world.Step();  // destruction happens at the end of the frame
    EXPECT_EQ(bar.content->ChildCount(), 0);
}

}  // namespace
}  // namespace Corvane::Covertake

namespace Corvane::Covertake {
namespace {

// A bar whose composition root forgot a reference: the check lists it by object and field, and the
// first use names it too.
TEST(MainViewReferences, AForgottenReferenceIsNamedByObjectAndField) {
    ProgressBarScene bar;
    MainView::Setup setup = bar.view->Settings();
    setup._progressBar = nullptr;
    bar.view->Configure(setup);
    const std::vector<engine::UnsetReference> unset = engine::FindUnsetReferences(bar.world.GetScene());
    ASSERT_EQ(unset.size(), 1u);
    EXPECT_EQ(unset[0].objectPath, "Canvas/MainView");
    EXPECT_EQ(unset[0].field, "_progressBar");
    try {
        bar.view->ClearAll();
        ADD_FAILURE() << "ClearAll used an unset reference without a MissingReference";
    } catch (const engine::MissingReference& error) {
        EXPECT_NE(std::string(error.what()).find("MainView._progressBar on 'Canvas/MainView'"), std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace Corvane::Covertake
