#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game/FinishingStages.h"
#include "app/scenes/BenchSet.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerGestures.h"
#include "game/finishing/CoverLayout.h"
#include "game/finishing/TextItemView.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace Corvane::Covertake;
using Corvane::Covertake::App::FinishingStages;

// The studio set with its rig, a canvas with an event system and both finishing stages built as the
// game builds them, in a headless world with a real renderer (the stages capture through cameras).
class Finishing : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<engine::test::TestWorld>();
        _context = engine::GlContext::Create({.headless = true, .width = 1080, .height = 1920, .vsync = false});
        _renderer = std::make_unique<engine::Renderer>(world->GetWorld(), *_context);
        engine::Scene& scene = world->GetScene();
        scene.BeginLoad();
        set = App::BenchSet::Build(scene);
        set.rig->GetComponent<App::BenchSet::RigGlide>()->Enabled(false);
        set.periodicCapture->Enabled(false);
        _art = std::make_unique<App::GameArt>();
        engine::Compose ui(scene);
        engine::Compose templates(world->Templates());
        canvasRoot = &ui.Canvas("Canvas")->Root();
        ui.Object<engine::EventSystem>("EventSystem");
        App::ScreenContext context{world->GetWorld(), ui, templates, canvasRoot,
                                   std::filesystem::path(COVERTAKE_SOURCE_DIR) / "content", {}, *_art};
        stages = App::BuildFinishingStages(context);
        scene.EndLoad();
        world->Step();
    }
    void TearDown() override {
        engine::RenderTarget::Active(nullptr);
        stages = {};
        _renderer.reset();
        world.reset();
        _context.reset();
    }

    engine::test::TestWorld& W() { return *world; }
    const engine::Renderer::FrameStats& LastFrame() const { return _renderer->LastFrameStats(); }
    RetouchService& Retouch() { return *stages.retouch; }
    TextService& Text() { return *stages.text; }

    // Starts a retouch stage asking for the named effect and steps until every preview shows.
    engine::Task<RetouchResult> StartRetouch(const std::string& effect, bool enabled = true) {
        Retouch().Initialize(enabled ? RetouchData(200, 100, stages.FindEffect(effect)) : RetouchData());
        engine::Task<RetouchResult> task = Retouch().StartRetouch(set.rig);
        if (enabled) {
            const int frames = W().StepUntil([&] {
                for (const auto& view : Retouch().EffectViews()) {
                    if (!view->GetSceneObject()->ActiveSelf()) return false;
                }
                return stages.retouchDone->GetSceneObject()->ActiveSelf();
            }, 40);
            EXPECT_GE(frames, 0) << "the previews never showed";
            W().Step();  // the row lays the previews out in the frame after they show
        }
        return task;
    }
    void Tap(const engine::Component& element) {
        engine::TapOn(W().Pointer(), *engine::AsRectTransform(element.GetTransform()));
        W().Step(3);
    }
    void TapPreview(int index) { Tap(*Retouch().EffectViews().at(static_cast<std::size_t>(index))); }
    void SetCounter(const std::string& service, int value) { W().Store().SetInt(service + "_showedtutorialsCount", value); }

    // Drags the offered item to a point (pixels) and lets the drop land.
    void DragItem(std::size_t index, glm::vec2 to) {
        TextItemView* item = Text().OfferedItems().at(index);
        W().Pointer().Drag(engine::ScreenCenter(item->InnerImage()->GetRectTransform()), to, 8);
        W().Step(12);
    }
    glm::vec2 OnCover(float x, float y) {
        const engine::Rect r = Text().Cover().ScreenRect();
        return {r.x + r.width * x, r.y + r.height * y};
    }
    engine::Task<TextResult> StartText(bool enabled) {
        Text().Initialize(TextData(enabled, 200, 100));
        auto picture = Stagecraft::Common::CameraScrenCapture::TextureToSprite(
            engine::Texture2D::Create(64, 114, engine::TextureFormat::RGBA32, engine::Mipmaps::None));
        engine::Task<TextResult> task = Text().StartTextService(picture);
        W().Step(2);
        return task;
    }

    std::unique_ptr<engine::test::TestWorld> world;
    App::BenchSet::Handles set;
    engine::RectTransform* canvasRoot = nullptr;
    FinishingStages stages;

private:
    std::unique_ptr<engine::GlContext> _context;
    std::unique_ptr<engine::Renderer> _renderer;
    std::unique_ptr<App::GameArt> _art;
};

glm::vec3 MeanColor(const engine::Picture& picture) {
    const auto pixels = picture.Texture()->GetPixelsRGBA();
    glm::dvec3 sum(0.0);
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) sum += glm::dvec3(pixels[i], pixels[i + 1], pixels[i + 2]);
    return glm::vec3(sum / static_cast<double>(pixels.size() / 4) / 255.0);
}

// ---- Retouch ------------------------------------------------------------------------------------

TEST_F(Finishing, DisabledRetouchCompletesOneCaptureLaterWithTheMainCamerasPictureAndNoPay) {
    engine::Task<RetouchResult> task = StartRetouch("", false);
    EXPECT_FALSE(task.IsDone());
    EXPECT_GE(W().StepUntilDone(task, 10), 1);
    const RetouchResult result = task.Result();
    ASSERT_NE(result.Sprite, nullptr);
    EXPECT_EQ(result.Reward, 0);
    EXPECT_FALSE(Retouch().GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(Retouch().EffectViews().empty());
    EXPECT_EQ(W().Store().GetInt("RetouchService_showedtutorialsCount", 0), 0);
    EXPECT_EQ(Retouch().StandartIcon(), nullptr);
}

TEST_F(Finishing, TheLevelsEffectIsTheReferenceAmongPreviewsInTemplateOrder) {
    for (const auto& [effect, k] : {std::pair{"Neutral", 0}, {"Sepia", 4}, {"Noir", 7}}) {
        SCOPED_TRACE(effect);
        W().Logs().Clear();
        engine::Task<RetouchResult> task = StartRetouch(effect);
        const auto& views = Retouch().EffectViews();
        ASSERT_EQ(views.size(), stages.effects.size());
        EXPECT_EQ(Retouch().RightSpriteIndex(), k);
        EXPECT_EQ(stages.retouchReference->ReferenceImage()->Picture(), views[static_cast<std::size_t>(k)]->Sprite);
        EXPECT_TRUE(stages.retouchReference->GetSceneObject()->ActiveSelf());
        EXPECT_EQ(W().Logs().Count("Right index reference is " + std::to_string(k) + " ."), 1);
        EXPECT_EQ(W().Logs().Count("Right index reference is"), 1);
        // The previews sit in the row in template order.
        for (std::size_t i = 0; i < views.size(); ++i) EXPECT_EQ(views[i]->GetTransform().SiblingIndex(), static_cast<int>(i));
        TapPreview(k);  // the tutorial unlocks DONE with the right look
        Tap(*stages.retouchDone);
        ASSERT_TRUE(task.IsDone());
        EXPECT_EQ(task.Result().Reward, 200);
    }
}

TEST_F(Finishing, TheLastTapDecidesThePay) {
    struct Case {
        const char* name;
        std::vector<int> taps;  // preview indices; Sepia (4) is right
        int reward;
    };
    for (const Case& c : {Case{"right", {4}, 200}, Case{"right then wrong", {4, 1}, 100}, Case{"wrong then right", {2, 4}, 200},
                          Case{"no tap", {}, 100}}) {
        SCOPED_TRACE(c.name);
        SetCounter("RetouchService", 10);  // outside the tutorial
        engine::Task<RetouchResult> task = StartRetouch("Sepia");
        const auto unretouched = stages.retouchPhoto->Picture();
        for (int tap : c.taps) TapPreview(tap);
        Tap(*stages.retouchDone);
        ASSERT_TRUE(task.IsDone());
        const RetouchResult result = task.Result();
        EXPECT_EQ(result.Reward, c.reward);
        if (c.taps.empty()) {
            EXPECT_EQ(result.Sprite, unretouched) << "no tap returns the capture of the main camera";
        } else {
            EXPECT_EQ(result.Sprite, Retouch().EffectViews()[static_cast<std::size_t>(c.taps.back())]->Sprite);
        }
        EXPECT_FALSE(Retouch().GetSceneObject()->ActiveSelf());
    }
}

TEST_F(Finishing, AnEarlierRightTapDoesNotPayALaterStage) {
    engine::Task<RetouchResult> first = StartRetouch("Sepia");
    TapPreview(4);
    Tap(*stages.retouchDone);
    ASSERT_TRUE(first.IsDone());
    EXPECT_EQ(first.Result().Reward, 200);
    const std::vector<engine::Ref<EffectView>> earlier = Retouch().EffectViews();

    SetCounter("RetouchService", 10);  // DONE works without a tap from now on
    engine::Task<RetouchResult> second = StartRetouch("Sepia");
    EXPECT_FALSE(Retouch().IsRight());
    for (const auto& view : earlier) EXPECT_FALSE(view) << "a preview of the earlier stage is left";
    EXPECT_EQ(Retouch().EffectViews().size(), stages.effects.size());
    EXPECT_EQ(canvasRoot->GetSceneObject()->GetComponentsInChildren<EffectView>(engine::InactiveObjects::Include).size(), stages.effects.size());
    Tap(*stages.retouchDone);  // no tap in this stage
    ASSERT_TRUE(second.IsDone());
    EXPECT_EQ(second.Result().Reward, 100);
}

TEST_F(Finishing, TheTutorialLocksDoneUntilTheRightLookAndThenLocksThePreviews) {
    engine::Task<RetouchResult> task = StartRetouch("Sepia");
    const auto& views = Retouch().EffectViews();
    EXPECT_EQ(W().Store().GetInt("RetouchService_showedtutorialsCount", 0), 1);
    EXPECT_FALSE(stages.retouchDone->Interactable());
    EXPECT_TRUE(views[4]->IsTutorialEnabled());
    EXPECT_FALSE(views[3]->IsTutorialEnabled());
    EXPECT_TRUE(stages.retouchPointer->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(stages.retouchPointer->Target().Get(), engine::AsRectTransform(views[4]->GetTransform()));

    TapPreview(1);  // wrong: only the big photo changes
    EXPECT_EQ(stages.retouchPhoto->Picture(), views[1]->Sprite);
    EXPECT_FALSE(stages.retouchDone->Interactable());
    Tap(*stages.retouchDone);
    EXPECT_FALSE(task.IsDone());

    TapPreview(4);
    EXPECT_TRUE(stages.retouchDone->Interactable());
    for (const auto& view : views) {
        EXPECT_FALSE(view->IsInteractable());
        EXPECT_FALSE(view->IsTutorialEnabled());
    }
    // The hint points at DONE's right end, clear of its label.
    const engine::Ref<engine::RectTransform> spot = stages.retouchPointer->Target();
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->Parent(), &stages.retouchDone->GetTransform());
    const engine::Rect button = engine::AsRectTransform(stages.retouchDone->GetTransform())->ScreenRect();
    EXPECT_GT(spot->ScreenRect().Center().x, button.Center().x + button.width * 0.3f);
    EXPECT_TRUE(button.Contains(spot->ScreenRect().Center()));
    TapPreview(1);  // locked now
    EXPECT_EQ(stages.retouchPhoto->Picture(), views[4]->Sprite);
    Tap(*stages.retouchDone);
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result().Reward, 200);
}

TEST_F(Finishing, FromTheFourthStageOnDoneWorksAtOnceAndNoHandShows) {
    SetCounter("RetouchService", 3);
    engine::Task<RetouchResult> task = StartRetouch("Pop");
    EXPECT_TRUE(stages.retouchDone->Interactable());
    for (const auto& view : Retouch().EffectViews()) {
        EXPECT_FALSE(view->IsTutorialEnabled());
        EXPECT_TRUE(view->IsInteractable());
    }
    EXPECT_FALSE(stages.retouchPointer->GetSceneObject()->ActiveSelf());
    Tap(*stages.retouchDone);
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result().Reward, 100);
}

TEST_F(Finishing, EffectCamerasTakeTurnsAndLeaveAfterTheirCapture) {
    Retouch().Initialize(RetouchData(200, 100, stages.FindEffect("Mono")));
    engine::Task<RetouchResult> task = Retouch().StartRetouch(set.rig);
    engine::Transform& rig = set.rig->GetTransform();
    EXPECT_EQ(rig.ChildCount(), static_cast<int>(stages.effects.size())) << "one clone per effect, under the main camera";
    int shown = 0;
    // Each clone draws one frame, the one its capture reads: its post effect's pass counts it.
    int clonePasses = 0;
    for (int frame = 0; frame < 40 && shown < static_cast<int>(stages.effects.size()); ++frame) {
        int drawing = 0;
        for (engine::Transform* child : rig.Children()) {
            auto* camera = child->GetSceneObject()->GetComponent<engine::Camera>();
            if (camera && camera->Enabled() && !child->GetSceneObject()->IsMarkedForDestroy()) ++drawing;
        }
        EXPECT_LE(drawing, 1) << "frame " << frame << ": effect captures overlap";
        W().Step();
        clonePasses += LastFrame().postPasses;
        shown = static_cast<int>(std::count_if(Retouch().EffectViews().begin(), Retouch().EffectViews().end(),
                                               [](const auto& view) { return view->GetSceneObject()->ActiveSelf(); }));
    }
    EXPECT_EQ(shown, static_cast<int>(stages.effects.size()));
    EXPECT_EQ(clonePasses, static_cast<int>(stages.effects.size())) << "a clone drew a frame that no capture read";
    W().Step();
    EXPECT_EQ(rig.ChildCount(), 0) << "every clone is destroyed after its capture";
}

TEST_F(Finishing, EveryPreviewLooksDifferentFromTheNeutralOne) {
    engine::Task<RetouchResult> task = StartRetouch("Neutral");
    const auto& views = Retouch().EffectViews();
    const glm::vec3 neutral = MeanColor(*views[0]->Sprite);
    for (std::size_t i = 1; i < views.size(); ++i) {
        SCOPED_TRACE(stages.effects[i].first);
        const glm::vec3 mean = MeanColor(*views[i]->Sprite);
        // A look shifts the mean colour or its balance between channels visibly.
        const glm::vec3 d = mean - neutral;
        const float balance = std::abs((mean.r - mean.b) - (neutral.r - neutral.b));
        EXPECT_GT(std::max({std::abs(d.r), std::abs(d.g), std::abs(d.b), balance}), 0.02f);
    }
}

TEST_F(Finishing, RandomRetouchRecordsPickAnEffectOnOffer) {
    std::set<const Stagecraft::Common::CameraScrenCapture*> seen;
    for (int i = 0; i < 60; ++i) {
        const RetouchData data = Retouch().GenerateRandomData();
        EXPECT_TRUE(data.IsEnableService());
        EXPECT_EQ(data.MinReward(), 100);
        EXPECT_EQ(data.MaxReward(), 200);
        seen.insert(data.CameraEffect().Get());
    }
    for (const auto* effect : seen) EXPECT_NE(stages.FindEffect(effect->GetSceneObject()->Name().substr(7)).Get(), nullptr);
    EXPECT_GT(seen.size(), 4u);

    RetouchService::Setup none = Retouch().Settings();
    none._prefabEffects.clear();
    Retouch().Configure(none);
    EXPECT_THROW(Retouch().GenerateRandomData(), std::out_of_range);
}

// ---- Magazine text --------------------------------------------------------------------------------

TEST_F(Finishing, HalfTheTitlesAreOffered) {
    for (const auto& [titles, offered] : {std::pair{6u, 3u}, {5u, 2u}, {8u, 4u}}) {
        SCOPED_TRACE(titles);
        TextService::Setup setup = Text().Settings();
        setup._titles.resize(titles);
        Text().Configure(setup);
        engine::Task<TextResult> task = StartText(true);
        EXPECT_EQ(Text().OfferedItems().size(), offered);
    }
}

TEST_F(Finishing, ADropOutsideTheCoverSnapsBack) {
    engine::Task<TextResult> task = StartText(true);
    TextItemView* item = Text().OfferedItems().at(0);
    engine::Transform* slot = item->InnerImage()->GetTransform().Parent();
    DragItem(0, {60.0f, 1700.0f});
    EXPECT_EQ(item->InnerImage()->GetTransform().Parent(), slot);
    EXPECT_EQ(item->InnerImage()->GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(Text().Cover().ChildCount(), 0);
    EXPECT_EQ(Text().OfferedItems().size(), 4u);
    EXPECT_EQ(W().Logs().Count("childs count"), 0);
}

TEST_F(Finishing, ATitleThenCoverLinesMakeTheCoverAndNextCopiesIt) {
    engine::Task<TextResult> task = StartText(true);
    EXPECT_FALSE(stages.textNext->Interactable());
    EXPECT_TRUE(stages.textTutorials[0]->ActiveSelf());

    DragItem(0, OnCover(0.5f, 0.88f));
    EXPECT_EQ(W().Logs().Count("childs count 1"), 1);
    EXPECT_EQ(Text().OfferedItems().size(), std::min<std::size_t>(stages.coverTexts->subtitles.size(), 4))
        << "the subtitles replace the titles, a few at a time";
    EXPECT_TRUE(stages.textTutorials[1]->ActiveSelf());
    EXPECT_FALSE(stages.textTutorials[0]->ActiveSelf());
    EXPECT_FALSE(stages.textNext->Interactable());

    DragItem(0, OnCover(0.27f, 0.62f));
    EXPECT_EQ(W().Logs().Count("childs count 2"), 1);
    EXPECT_FALSE(stages.textNext->Interactable());
    DragItem(1, OnCover(0.27f, 0.45f));
    EXPECT_TRUE(stages.textNext->Interactable()) << "the third item enables next-step";
    EXPECT_TRUE(stages.textTutorials[3]->ActiveSelf());
    EXPECT_FALSE(task.IsDone());

    Tap(*stages.textNext);
    ASSERT_TRUE(task.IsDone());
    const TextResult result = task.Result();
    EXPECT_EQ(result.Result, ResultBase::ServiceResult::Passed);
    EXPECT_EQ(result.Reward, 200);
    ASSERT_TRUE(result.Magazine);
    EXPECT_EQ(result.Magazine->GetTransform().Parent(), nullptr);
    EXPECT_EQ(result.Magazine->GetComponent<engine::Image>()->Picture(), Text().Cover().GetComponent<engine::Image>()->Picture());
    EXPECT_EQ(result.Magazine->GetTransform().ChildCount(), 3);
    EXPECT_FALSE(Text().GetSceneObject()->ActiveSelf());
}

TEST_F(Finishing, ATakenLineMakesRoomForTheNextAndAPlacedLineCanBeMovedOrPutBack) {
    engine::Task<TextResult> task = StartText(true);
    DragItem(0, OnCover(0.5f, 0.88f));
    const std::vector<std::shared_ptr<engine::Picture>> lines = Text().Settings()._subtitles;
    ASSERT_GT(lines.size(), 5u);
    const auto trayPictures = [&] {
        std::vector<std::shared_ptr<engine::Picture>> shown;
        for (TextItemView* item : Text().OfferedItems()) shown.push_back(item->InnerImage()->Picture());
        return shown;
    };
    EXPECT_EQ(trayPictures(), std::vector(lines.begin(), lines.begin() + 4)) << "the first four lines, in offer order";
    const glm::vec3 firstSlot = Text().OfferedItems().at(0)->InnerImage()->GetTransform().Position();
    TextItemView* line = Text().OfferedItems().at(0);
    DragItem(0, OnCover(0.27f, 0.62f));
    EXPECT_EQ(trayPictures(), std::vector(lines.begin() + 1, lines.begin() + 5)) << "the next waiting line joins the tray";
    // The next line moves up into the taken line's place.
    const glm::vec3 moved = Text().OfferedItems().at(0)->InnerImage()->GetTransform().Position();
    EXPECT_NEAR(moved.x, firstSlot.x, 0.5f);
    EXPECT_NEAR(moved.y, firstSlot.y, 0.5f);
    EXPECT_TRUE(line->IsPlaced());

    const auto dragPlaced = [&](glm::vec2 to) {
        W().Pointer().Drag(engine::ScreenCenter(line->InnerImage()->GetRectTransform()), to, 8);
        W().Step(12);
    };
    // Moved on the cover near the right column: it takes the column's edge at the height it was dropped.
    W().Logs().Clear();
    const glm::vec2 to = OnCover(0.75f, 0.3f);
    dragPlaced(to);
    EXPECT_EQ(line->InnerImage()->GetTransform().Parent(), &Text().Cover());
    const engine::Rect cover = Text().Cover().ScreenRect();
    const engine::Rect placed = line->InnerImage()->GetRectTransform().ScreenRect();
    EXPECT_NEAR(placed.XMax(), cover.XMax() - CoverLayout::kMargin * cover.width, 1.0f);
    EXPECT_NEAR(placed.Center().y, to.y, 1.0f);
    EXPECT_EQ(W().Logs().Count("childs count"), 0) << "a second drop is no new placement";
    EXPECT_EQ(Text().Cover().ChildCount(), 2);

    // Dropped off the cover: back at the tray's front; the tray's last line waits again.
    dragPlaced({60.0f, 1800.0f});
    W().Step(2);
    EXPECT_EQ(Text().Cover().ChildCount(), 1);
    std::vector<std::shared_ptr<engine::Picture>> expected{lines[0]};
    expected.insert(expected.end(), lines.begin() + 1, lines.begin() + 4);
    EXPECT_EQ(trayPictures(), expected);
    EXPECT_FALSE(stages.textNext->Interactable());

    // Taken again and one more: the third item still enables next-step.
    DragItem(0, OnCover(0.25f, 0.6f));
    EXPECT_FALSE(stages.textNext->Interactable());
    DragItem(0, OnCover(0.75f, 0.5f));
    EXPECT_TRUE(stages.textNext->Interactable());
    EXPECT_EQ(Text().OfferedItems().size(), 4u);
}

// The guides for the item in hand show while it is dragged: the bands for a title, the columns for a
// line; none once it is dropped.
TEST_F(Finishing, TheGuidesOfTheItemInHandShowWhileItIsDragged) {
    engine::Task<TextResult> task = StartText(true);
    const engine::Ref<engine::RectTransform> guides = Text().Settings()._guides;
    ASSERT_TRUE(guides);
    ASSERT_EQ(guides->ChildCount(), 4);
    const auto shown = [&] {
        std::vector<bool> active;
        for (int i = 0; i < 4; ++i) active.push_back(guides->GetSceneObject()->ActiveInHierarchy() && guides->GetChild(i)->GetSceneObject()->ActiveSelf());
        return active;
    };
    EXPECT_EQ(shown(), std::vector<bool>(4, false));
    struct Case {
        const char* what;
        glm::vec2 to;
        std::vector<bool> whileDragged;
    } cases[] = {{"a title", OnCover(0.5f, 0.9f), {true, true, false, false}},
                 {"a line", OnCover(0.25f, 0.5f), {false, false, true, true}}};
    for (const Case& c : cases) {
        TextItemView* item = Text().OfferedItems().at(0);
        W().Pointer().Drag(engine::ScreenCenter(item->InnerImage()->GetRectTransform()), c.to, 10);
        W().Step(5);
        EXPECT_EQ(shown(), c.whileDragged) << c.what;
        W().Step(10);
        EXPECT_TRUE(item->IsPlaced()) << c.what;
        EXPECT_EQ(shown(), std::vector<bool>(4, false)) << c.what << ": dropped";
    }
}

// Titles stand at one height in the tray and on the cover, the widest fitting the cover; a title
// dropped where the model's head is goes to the band clear of it.
TEST_F(Finishing, TitlesShareOneHeightAndKeepClearOfTheHead) {
    const auto heightsOf = [](const std::vector<TextItemView*>& items) {
        std::vector<float> heights;
        for (TextItemView* item : items) heights.push_back(item->InnerImage()->GetRectTransform().Size().y);
        return heights;
    };
    struct Case {
        const char* what;
        std::optional<engine::Rect> head;
        bool up;
    } cases[] = {{"no head known", std::nullopt, true},
                 {"the head at the top of the photo", engine::Rect{0.35f, 0.7f, 0.3f, 0.28f}, false},
                 {"the head in the middle", engine::Rect{0.35f, 0.4f, 0.3f, 0.3f}, true}};
    for (const Case& c : cases) {
        Text().KeepClear(c.head);
        engine::Task<TextResult> task = StartText(true);
        const std::vector<float> tray = heightsOf(Text().OfferedItems());
        ASSERT_GE(tray.size(), 2u);
        for (float h : tray) EXPECT_NEAR(h, tray.front(), 0.5f) << c.what << ": one cap height in the tray";
        TextItemView* title = Text().OfferedItems().at(0);
        DragItem(0, OnCover(0.5f, 0.9f));
        ASSERT_TRUE(title->IsPlaced()) << c.what;
        const engine::Rect cover = Text().Cover().ScreenRect();
        const engine::Rect placed = title->InnerImage()->GetRectTransform().ScreenRect();
        EXPECT_LE(placed.width, cover.width * (1.0f - 2.0f * CoverLayout::kMargin) + 1.0f) << c.what;
        EXPECT_NEAR(placed.Center().x, cover.Center().x, 1.0f) << c.what;
        EXPECT_EQ(placed.Center().y > cover.Center().y, c.up) << c.what;
        if (c.head) {
            const engine::Rect head = CoverLayout::FromFraction(*c.head, cover);
            EXPECT_FALSE(placed.Overlaps(head)) << c.what;
        }
        // Every title would stand at the same height on this cover.
        const float scale = placed.height / title->InnerImage()->Picture()->Rect().height;
        for (const auto& picture : Text().Settings()._titles) {
            EXPECT_LE(picture->Rect().width * scale, cover.width * (1.0f - 2.0f * CoverLayout::kMargin) + 1.0f) << c.what;
        }
    }
}

TEST_F(Finishing, TheCoverCopyIsInert) {
    engine::Task<TextResult> task = StartText(true);
    DragItem(0, OnCover(0.5f, 0.88f));
    DragItem(0, OnCover(0.27f, 0.62f));
    DragItem(0, OnCover(0.27f, 0.45f));
    Tap(*stages.textNext);
    ASSERT_TRUE(task.IsDone());
    engine::Ref<engine::SceneObject> magazine = task.Result().Magazine;
    W().Step();
    // Shown on a screen the way the boss ending shows it.
    auto* holder = engine::Compose(W().GetScene()).Rect(canvasRoot, "Boss", engine::Centered({540.0f, 960.0f}));
    magazine->GetTransform().SetParent(holder, engine::Transform::Keep::LocalPose);
    W().Step();
    EXPECT_TRUE(magazine->GetComponentsInChildren<TextItemView>(engine::InactiveObjects::Include).empty());
    engine::Transform* line = magazine->GetTransform().GetChild(1);
    const glm::vec3 before = line->Position();
    W().Logs().Clear();
    W().Pointer().Drag(glm::vec2(before), glm::vec2(before) + glm::vec2(200.0f, -300.0f), 8);
    W().Step(12);
    EXPECT_EQ(line->Position(), before);
    EXPECT_EQ(line->Parent(), &magazine->GetTransform());
    EXPECT_EQ(W().Logs().Count("childs count"), 0);
}

TEST_F(Finishing, TheAutomaticCoverHasOneTitleAndFourDistinctLinesAtTheirPlaces) {
    Text().Initialize(TextData(false, 200, 100));
    auto picture = Stagecraft::Common::CameraScrenCapture::TextureToSprite(
        engine::Texture2D::Create(64, 114, engine::TextureFormat::RGBA32, engine::Mipmaps::None));
    engine::Task<TextResult> task = Text().StartTextService(picture);
    EXPECT_FALSE(task.IsDone());
    EXPECT_EQ(W().StepUntilDone(task, 5), 1);
    const TextResult result = task.Result();
    EXPECT_EQ(result.Result, ResultBase::ServiceResult::Faked);
    EXPECT_EQ(result.Reward, 0);
    ASSERT_TRUE(result.Magazine);
    ASSERT_EQ(result.Magazine->GetTransform().ChildCount(), 5);
    const auto titles = stages.coverTexts->TitlePictures();
    const auto subtitles = stages.coverTexts->SubtitlePictures();
    const auto pictureOf = [&](int i) {
        return result.Magazine->GetTransform().GetChild(i)->GetSceneObject()->GetComponent<engine::Image>()->Picture();
    };
    EXPECT_NE(std::find(titles.begin(), titles.end(), pictureOf(0)), titles.end());
    std::set<std::shared_ptr<engine::Picture>> lines;
    for (int i = 1; i < 5; ++i) {
        EXPECT_NE(std::find(subtitles.begin(), subtitles.end(), pictureOf(i)), subtitles.end());
        lines.insert(pictureOf(i));
    }
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(W().Store().GetInt("TextService_showedtutorialsCount", 0), 0);
    EXPECT_FALSE(Text().GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(result.Magazine->GetComponentsInChildren<TextItemView>(engine::InactiveObjects::Include).empty());
}

TEST_F(Finishing, BothCoversLandInAPlaceholderTheSameWay) {
    engine::Task<TextResult> laid = StartText(true);
    DragItem(0, OnCover(0.5f, 0.88f));
    DragItem(0, OnCover(0.27f, 0.62f));
    DragItem(0, OnCover(0.27f, 0.45f));
    Tap(*stages.textNext);
    ASSERT_TRUE(laid.IsDone());
    Text().Initialize(TextData(false, 200, 100));
    engine::Task<TextResult> automatic = Text().StartTextService(stages.coverFrame->ReferenceImage()->Picture());
    W().StepUntilDone(automatic, 5);
    ASSERT_TRUE(automatic.IsDone());

    engine::Compose ui(W().GetScene());
    for (const TextResult& result : {laid.Result(), automatic.Result()}) {
        auto* placeholder = ui.Rect(canvasRoot, "Placeholder", engine::Anchored({0.5f, 0.5f}, {100.0f, -200.0f}, {400.0f, 700.0f}));
        engine::RectTransform* cover = engine::AsRectTransform(result.Magazine->GetTransform());
        cover->SetParent(placeholder, engine::Transform::Keep::LocalPose);
        cover->SyncSubtree();
        EXPECT_EQ(cover->AnchoredPosition(), glm::vec2(0.0f));
        EXPECT_EQ(cover->LocalScale(), glm::vec3(1.0f));
        // Centred on the placeholder, at the cover's size.
        EXPECT_NEAR(cover->ScreenRect().Center().x, placeholder->ScreenRect().Center().x, 0.5f);
        EXPECT_NEAR(cover->ScreenRect().Center().y, placeholder->ScreenRect().Center().y, 0.5f);
        EXPECT_NEAR(cover->Size().x, Text().Cover().Size().x, 0.5f);
        EXPECT_NEAR(cover->Size().y, Text().Cover().Size().y, 0.5f);
    }
}

TEST_F(Finishing, TheFourthTextStageShowsNoMarker) {
    SetCounter("TextService", 3);
    engine::Task<TextResult> task = StartText(true);
    EXPECT_EQ(W().Store().GetInt("TextService_showedtutorialsCount", 0), 4);
    for (const auto& marker : stages.textTutorials) EXPECT_FALSE(marker->ActiveSelf());
    DragItem(0, OnCover(0.5f, 0.88f));
    for (const auto& marker : stages.textTutorials) EXPECT_FALSE(marker->ActiveSelf());
    EXPECT_FALSE(stages.textPointer->GetSceneObject()->ActiveSelf());
}

}  // namespace
