// The boss briefing and verdict as the game scene builds them, driven by scripted pointer input: the
// briefing's labels and icons and its fresh-tap rule; the verdict's reactions, the money stored
// before take, the take button locking after one tap, and the cover taken over and destroyed.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>

#include "app/game/BossScreens.h"
#include "engine/core/Fields.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/PointerGestures.h"
#include "game/records/ServiceBase.h"
#include "game/hud/StageElementTemplate.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake::App {
namespace {

std::filesystem::path SourceDir() { return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path(); }

std::shared_ptr<engine::Picture> MakePicture() {
    return engine::Picture::Create(engine::Texture2D::Create(8, 8), engine::Rect{0, 0, 8, 8}, {0.5f, 0.5f});
}

// A stage whose icon the test sets (none: the stage is left out this level).
class Stage final : public ServiceBase {
public:
    Stage() : ServiceBase("BossTestStage") {}
    std::shared_ptr<engine::Picture> StandartIcon() const override { return _standartIcon; }
};

struct BossScene {
    engine::test::TestWorld world;
    std::unique_ptr<GameArt> art;
    BossScreens screens;
    PlayerData playerData;
    std::vector<engine::Ref<Stage>> stages;

    // The player's progress is kept in `save` when given, else in the world's store.
    explicit BossScene(engine::PersistentStore* save = nullptr) : playerData(save ? *save : world.Store()) {
        engine::Fonts::AddSearchPath(SourceDir() / "assets" / "fonts");
        art = std::make_unique<GameArt>();
        engine::Compose ui(world.GetScene());
        engine::Compose templates(world.Templates());
        world.GetScene().BeginLoad();
        engine::RectTransform* root = &ui.Canvas("Canvas")->Root();
        ui.Object<engine::EventSystem>("EventSystem");
        ScreenContext context{world.GetWorld(), ui, templates, root, SourceDir() / "content", SourceDir() / "assets", *art};
        screens = BuildBossScreens(context, root, BuildStageElementTemplate(templates));
        for (int i = 0; i < 6; ++i) stages.emplace_back(ui.Object<Stage>("Stage", nullptr, {MakePicture()}));
        world.GetScene().EndLoad();
        world.Step();
    }

    std::vector<engine::Ref<ServiceBase>> StageList() const {
        std::vector<engine::Ref<ServiceBase>> list;
        for (const auto& stage : stages) list.emplace_back(stage.Get());
        return list;
    }

    // A cover like the text stage's: a top-level UI element with a picture.
    engine::Ref<engine::SceneObject> MakeCover() {
        engine::Compose ui(world.GetScene());
        engine::Image* cover = ui.Image(&ui.Canvas("CoverCanvas")->Root(), "Cover", engine::Centered({540, 960}), {._picture = MakePicture()});
        cover->GetTransform().SetParent(nullptr);
        return cover->GetSceneObject();
    }

    void Tap(engine::Button& button) {
        engine::TapOn(world.Pointer(), *button.GetComponent<engine::RectTransform>());
        world.Step(3);
    }
    // Steps until the take button can be tapped.
    void StepUntilTakeIsOffered() {
        ASSERT_GE(world.StepUntil([&] { return screens.take->GetSceneObject()->ActiveInHierarchy() && screens.take->Interactable(); }, 600), 0);
    }
};

TEST(BossBriefing, ShowsTheFirstLevelAndTheMoneyAndAnIconPerEnabledStageInOrder) {
    BossScene scene;
    scene.stages[4]->SetStandartIcon(nullptr);  // retouch left out
    scene.stages[5]->SetStandartIcon(nullptr);  // text left out
    auto task = scene.screens.bossStart->StartShowing(scene.StageList(), 0, 0);
    scene.world.Step();
    EXPECT_TRUE(scene.screens.bossStart->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(scene.screens.startLevel->Text(), "LEVEL 1");
    EXPECT_EQ(scene.screens.startMoney->Text(), "0");
    const auto& icons = scene.screens.bossStartView->Stages();
    ASSERT_EQ(icons.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(icons[static_cast<std::size_t>(i)]->StandartIcon(), scene.stages[static_cast<std::size_t>(i)]->StandartIcon());
    EXPECT_FALSE(task.IsDone());
}

TEST(BossBriefing, ASecondBriefingShowsOnlyTheNewLevelsIcons) {
    BossScene scene;
    auto first = scene.screens.bossStart->StartShowing(scene.StageList(), 120, 4);
    scene.world.Step();
    scene.world.Pointer().Tap({540, 960});
    ASSERT_GE(scene.world.StepUntilDone(first, 10), 0);
    for (int i = 2; i < 6; ++i) scene.stages[static_cast<std::size_t>(i)]->SetStandartIcon(nullptr);
    auto second = scene.screens.bossStart->StartShowing(scene.StageList(), 900, 5);
    scene.world.Step(2);
    EXPECT_EQ(scene.screens.startLevel->Text(), "LEVEL 6");
    EXPECT_EQ(scene.screens.startMoney->Text(), "900");
    EXPECT_EQ(scene.screens.bossStartView->Stages().size(), 2u);
    EXPECT_EQ(scene.screens.startIcons->ChildCount(), 2);
}

TEST(BossBriefing, NamesTheShootOrASurpriseForALevelWithoutAName) {
    struct Case {
        std::string name, shown;
    } cases[] = {{"First day", "First day"}, {"", "A surprise shoot"}, {"Close in", "Close in"}};
    BossScene scene;
    for (const Case& c : cases) {
        auto task = scene.screens.bossStart->StartShowing(scene.StageList(), 0, 0, c.name);
        scene.world.Step();
        EXPECT_EQ(scene.screens.startShootName->Text(), c.shown) << "'" << c.name << "'";
        scene.world.Pointer().Tap({540, 960});
        ASSERT_GE(scene.world.StepUntilDone(task, 10), 0);
    }
}

// The coin and the amount stand centred as one row, short amount or long.
TEST(BossBriefing, TheCoinAndTheAmountStayCentredWhateverTheAmount) {
    BossScene scene;
    for (const int money : {0, 1234567}) {
        auto task = scene.screens.bossStart->StartShowing(scene.StageList(), money, 0);
        scene.world.Step(2);
        engine::Label& text = *scene.screens.startMoney;
        auto* coin = engine::AsRectTransform(*text.GetTransform().Parent()->Find("Coin"));
        ASSERT_NE(coin, nullptr);
        const float coinLeft = coin->AnchoredPosition().x - coin->SizeDelta().x * 0.5f;
        engine::RectTransform& box = text.GetRectTransform();
        const float textRight = box.AnchoredPosition().x - box.SizeDelta().x * 0.5f + text.PreferredSize().x;
        EXPECT_NEAR(coinLeft, -textRight, 0.5f) << money;
        EXPECT_LT(coin->AnchoredPosition().x + coin->SizeDelta().x * 0.5f, box.AnchoredPosition().x - box.SizeDelta().x * 0.5f) << money;
        scene.world.Pointer().Tap({540, 960});
        ASSERT_GE(scene.world.StepUntilDone(task, 10), 0);
    }
}

TEST(BossBriefing, APressHeldFromBeforeTheBriefingDoesNotEndItAFreshTapDoes) {
    BossScene scene;
    scene.world.PointerDown({540, 960});
    scene.world.Step(3);
    auto task = scene.screens.bossStart->StartShowing(scene.StageList(), 0, 0);
    scene.world.Step(5);
    scene.world.PointerUp();
    scene.world.Step(5);
    EXPECT_FALSE(task.IsDone());
    EXPECT_TRUE(scene.screens.bossStart->GetSceneObject()->ActiveSelf());
    scene.world.Pointer().Tap({200, 300});
    ASSERT_GE(scene.world.StepUntilDone(task, 5), 0);
    EXPECT_FALSE(scene.screens.bossStart->GetSceneObject()->ActiveSelf());
}

TEST(BossVerdict, TheReactionFollowsTheShareWithStrictThresholds) {
    struct Case {
        float share;
        int reaction;
    };
    const Case cases[] = {{1.0f / 6, 0}, {2.0f / 6, 0}, {0.34f, 0}, {0.0f, 0},       {2.0f / 5, 1}, {3.0f / 6, 1},
                          {4.0f / 6, 1}, {0.72f, 1},    {0.75f, 2}, {5.0f / 6, 2}, {1.0f, 2}};
    BossScene scene;
    for (const Case& c : cases) {
        scene.screens.bossEnd->SetupBoss(c.share);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(scene.screens.reactions[static_cast<std::size_t>(i)]->ActiveSelf(), i == c.reaction) << "share " << c.share;
        }
    }
}

TEST(BossVerdict, TheRewardIsStoredBeforeTakeAndOneTakeCollectsOnce) {
    BossScene scene;
    scene.playerData.Money(500);
    engine::Ref<engine::SceneObject> cover = scene.MakeCover();
    auto task = scene.screens.bossEnd->ShowEnding(cover, MakePicture(), 700, 1.0f, &scene.playerData);
    scene.world.Step();
    EXPECT_FALSE(cover->ActiveSelf());  // hidden until placed
    scene.StepUntilTakeIsOffered();
    EXPECT_EQ(scene.screens.winMoney->Text(), "700");
    EXPECT_EQ(scene.screens.currentMoney->Text(), "500");
    EXPECT_EQ(scene.world.Store().GetInt("Money"), 1200);
    EXPECT_EQ(&cover->GetTransform().Parent()->GetSceneObject()->GetTransform(), &*scene.screens.magazinePlaceholder);
    EXPECT_TRUE(cover->ActiveSelf());
    EXPECT_NE(cover->GetComponent<engine::Mask>(), nullptr);
    EXPECT_TRUE(scene.screens.reactions[2]->ActiveSelf());

    scene.Tap(*scene.screens.take);
    EXPECT_FALSE(scene.screens.take->Interactable());
    EXPECT_TRUE(scene.screens.coins->GetSceneObject()->ActiveSelf());
    scene.Tap(*scene.screens.take);  // locked: nothing more
    EXPECT_EQ(scene.world.Store().GetInt("Money"), 1200);
    EXPECT_EQ(scene.screens.currentMoney->Text(), "500");  // the labels keep the money before the reward
    EXPECT_FALSE(task.IsDone());
    ASSERT_GE(scene.world.StepUntilDone(task, 200), 0);
    EXPECT_FALSE(cover);  // destroyed with the ending
    EXPECT_FALSE(scene.screens.bossEnd->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(scene.screens.bossEndView->GetSceneObject()->ActiveSelf());
}

// The verdict shows the level's recap, stamped as each stage went, and the money counter: the old
// money until the take, then counted up to the new money within two seconds while the coins fly to
// it; the reward panel's label keeps the money before the reward.
TEST(BossVerdict, TheRecapIsStampedAndTheCounterCountsTheRewardIn) {
    BossScene scene;
    scene.playerData.Money(500);
    const bool rights[] = {true, false, true, false};
    std::vector<std::pair<std::shared_ptr<engine::Picture>, bool>> recap;
    for (bool right : rights) recap.emplace_back(MakePicture(), right);
    scene.screens.bossEnd->SetRecap(recap);
    scene.screens.bossEnd->SetRecap(recap);  // a second level's recap replaces the first
    auto task = scene.screens.bossEnd->ShowEnding(scene.MakeCover(), MakePicture(), 700, 0.5f, &scene.playerData);
    scene.StepUntilTakeIsOffered();
    const auto& icons = scene.screens.bossEnd->Recap();
    ASSERT_EQ(icons.size(), 4u);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(icons[i]->GetSceneObject()->ActiveInHierarchy());
        EXPECT_EQ(icons[i]->IsSuccess(), rights[i]);
        EXPECT_EQ(icons[i]->IsWrong(), !rights[i]);
    }
    EXPECT_EQ(icons[0]->GetTransform().Parent()->ChildCount(), 4);
    const engine::Label& counter = *scene.screens.moneyCounter->Amount();
    EXPECT_EQ(counter.Text(), "500");
    scene.Tap(*scene.screens.take);
    scene.world.Step(60);
    const int midway = std::stoi(counter.Text());
    EXPECT_GT(midway, 500);
    EXPECT_LT(midway, 1200);
    scene.world.Step(60);
    EXPECT_EQ(counter.Text(), "1200");
    EXPECT_EQ(scene.screens.currentMoney->Text(), "500");
    ASSERT_GE(scene.world.StepUntilDone(task, 200), 0);
}

// The game closed on the reward screen: the money is stored, the level index is not, so the level
// plays again. Its second ending shows the money already paid and pays nothing more; once the
// level index has moved on, the next ending pays.
TEST(BossVerdict, AnEndingCutShortAndPlayedAgainDoesNotPayTwice) {
    engine::MemoryStore save;
    {
        BossScene scene(&save);
        scene.playerData.Money(500);
        auto task = scene.screens.bossEnd->ShowEnding(scene.MakeCover(), MakePicture(), 700, 1.0f, &scene.playerData);
        scene.StepUntilTakeIsOffered();
        EXPECT_EQ(save.GetInt("Money"), 1200);
    }  // closed before take
    BossScene scene(&save);
    auto replay = scene.screens.bossEnd->ShowEnding(scene.MakeCover(), MakePicture(), 900, 1.0f, &scene.playerData);
    scene.StepUntilTakeIsOffered();
    EXPECT_EQ(save.GetInt("Money"), 1200);
    EXPECT_EQ(scene.screens.winMoney->Text(), "0");
    EXPECT_EQ(scene.screens.currentMoney->Text(), "1200");
    scene.Tap(*scene.screens.take);
    ASSERT_GE(scene.world.StepUntilDone(replay, 200), 0);
    EXPECT_EQ(save.GetInt("Money"), 1200);

    scene.playerData.CompleteLevel();
    auto next = scene.screens.bossEnd->ShowEnding(scene.MakeCover(), MakePicture(), 300, 1.0f, &scene.playerData);
    scene.StepUntilTakeIsOffered();
    EXPECT_EQ(scene.screens.winMoney->Text(), "300");
    EXPECT_EQ(save.GetInt("Money"), 1500);
}

TEST(BossVerdict, ARewardOfZeroStillWaitsForTake) {
    BossScene scene;
    auto task = scene.screens.bossEnd->ShowEnding(scene.MakeCover(), MakePicture(), 0, 0.0f, &scene.playerData);
    scene.StepUntilTakeIsOffered();
    scene.world.Step(300);
    EXPECT_FALSE(task.IsDone());
    EXPECT_EQ(scene.screens.winMoney->Text(), "0");
    EXPECT_TRUE(scene.screens.reactions[0]->ActiveSelf());
    scene.Tap(*scene.screens.take);
    EXPECT_GE(scene.world.StepUntilDone(task, 200), 0);
}

TEST(BossVerdict, MoneyNearTheLargestValueSaturatesInsteadOfOverflowing) {
    BossScene scene;
    scene.playerData.Money(INT_MAX - 10);
    auto task = scene.screens.bossEnd->ShowEnding(scene.MakeCover(), MakePicture(), 700, 0.5f, &scene.playerData);
    scene.StepUntilTakeIsOffered();
    EXPECT_EQ(scene.world.Store().GetInt("Money"), INT_MAX);
}

// The verdict's portraits are painted after the first frame, on a loading thread, yet they are the
// boss's portraits whenever the verdict first opens: before that paint began (frame 1), and long after.
TEST(BossVerdict, ThePortraitsAreCompleteWhenTheVerdictFirstOpens) {
    const BossMood moods[3] = {BossMood::Angry, BossMood::SoSo, BossMood::Delighted};
    for (const int framesBeforeOpening : {0, 30}) {
        SCOPED_TRACE("opened after " + std::to_string(framesBeforeOpening + 1) + " frames");
        BossScene scene;  // built and stepped once
        scene.world.Step(framesBeforeOpening);
        scene.screens.bossEnd->GetSceneObject()->SetActive(true);
        for (int i = 0; i < 3; ++i) {
            const auto& reaction = scene.screens.reactions[static_cast<std::size_t>(i)];
            const auto& picture = reaction->GetComponentInChildren<engine::Image>(engine::InactiveObjects::Include)->Picture();
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->Texture()->GetPixelsRGBA(), BossPortrait(moods[i])->Texture()->GetPixelsRGBA()) << "reaction " << i;
        }
    }
}

}  // namespace
}  // namespace Corvane::Covertake::App
