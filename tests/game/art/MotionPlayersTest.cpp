// The components that play the shared motion: the button press, the staggered row, the camera kick,
// the confetti and the boss's idle. Each is driven through the world's frames (fixed step), the
// button through real pointer and key events.

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/platform/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/UiTween.h"
#include "game/art/BossIdle.h"
#include "game/art/CameraKick.h"
#include "game/art/ConfettiBurst.h"
#include "game/art/Motion.h"
#include "game/art/PressSpring.h"
#include "game/art/SiblingStagger.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Corvane::Covertake {
namespace {

using engine::test::UiTestScene;

constexpr glm::vec2 kButtonAt{100.0f, 100.0f};
constexpr glm::vec2 kButtonSize{200.0f, 100.0f};
constexpr glm::vec2 kButtonCentre = kButtonAt + kButtonSize * 0.5f;

struct PressScene {
    UiTestScene ui;
    engine::Image* image = ui.ImageAt("Button", kButtonAt, kButtonSize);
    engine::Button* button = image->GetSceneObject()->AddComponent<engine::Button>();
    PressSpring* spring = image->GetSceneObject()->AddComponent<PressSpring>();

    PressScene() {
        button->Configure({._targetGraphic = image});
        spring->Configure({button});
        image->GetSceneObject()->AddComponent<engine::KeyShortcut>()->Configure({._keys = {engine::Key::Space}});
    }
    float Scale() const { return image->GetTransform().LocalScale().x; }
};

TEST(PressSpring, PressesDownWhileHeldAndSpringsBackToTheScaleItStartedFrom) {
    struct Case {
        const char* name;
        float restScale;  // set by someone else before the press
        float timeScale;
        bool byKey;
    } const cases[] = {
        {"a pointer press", 1.0f, 1.0f, false},
        {"a key press", 1.0f, 1.0f, true},
        {"a button drawn larger keeps its size", 1.3f, 1.0f, false},
        {"the paused game's buttons still move", 1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PressScene scene;
        engine::Time::TimeScale(c.timeScale);
        scene.image->GetTransform().LocalScale(glm::vec3(c.restScale));
        scene.ui.world.Step();
        EXPECT_EQ(scene.Scale(), c.restScale) << "at rest nothing is written";

        if (c.byKey) {
            scene.ui.world.KeyDown(engine::Key::Space);
        } else {
            scene.ui.world.PointerDown(kButtonCentre);
        }
        scene.ui.world.Step(10);
        EXPECT_NEAR(scene.Scale(), c.restScale * Motion::kPressedScale, 0.002f) << "held down";

        if (c.byKey) {
            scene.ui.world.KeyUp(engine::Key::Space);
        } else {
            scene.ui.world.PointerUp(kButtonCentre);
        }
        float highest = 0.0f;
        int frames = 0;
        while (scene.spring->CurrentPhase() != PressSpring::Phase::Rest && frames < 120) {
            scene.ui.world.Step();
            ++frames;
            highest = std::max(highest, scene.Scale());
        }
        EXPECT_GT(highest, c.restScale * 1.004f) << "springs a touch past its size";
        EXPECT_EQ(scene.Scale(), c.restScale) << "and settles exactly on it";
        EXPECT_NEAR(frames, Motion::kSpringSettle * 60.0f, 2.0f);
    }
}

TEST(PressSpring, AOneFrameTapStillPressesDownAndADisabledButtonDoesNot) {
    {
        PressScene scene;
        scene.ui.world.Click(kButtonCentre);  // down in one frame, up in the next
        float lowest = 1.0f;
        for (int i = 0; i < 30; ++i) {
            scene.ui.world.Step();
            lowest = std::min(lowest, scene.Scale());
        }
        EXPECT_LT(lowest, 0.95f);
    }
    {
        PressScene scene;
        scene.button->Interactable(false);
        scene.ui.world.PointerDown(kButtonCentre);
        scene.ui.world.Step(10);
        EXPECT_EQ(scene.Scale(), 1.0f);
    }
}

TEST(PressSpring, HiddenMidPressItIsBackAtItsSizeWhenItShowsAgain) {
    PressScene scene;
    scene.ui.world.PointerDown(kButtonCentre);
    scene.ui.world.Step(5);
    ASSERT_LT(scene.Scale(), 0.97f);
    scene.image->GetSceneObject()->SetActive(false);
    EXPECT_EQ(scene.Scale(), 1.0f);
    scene.ui.world.PointerUp(kButtonCentre);
    scene.ui.world.Step();
    scene.image->GetSceneObject()->SetActive(true);
    scene.ui.world.Step(3);
    EXPECT_EQ(scene.Scale(), 1.0f);
    EXPECT_EQ(scene.spring->CurrentPhase(), PressSpring::Phase::Rest);
}

// A row whose items enter one after another, as the progress bar fills it at each level.
struct RowScene {
    UiTestScene ui;
    engine::RectTransform* row = ui.Rect("Row", {0, 0}, {1000, 200});
    std::vector<engine::UiTween*> tweens;

    void Fill(int items) {
        tweens.clear();
        for (int i = 0; i < items; ++i) {
            engine::Image* item = ui.ImageAt("Item", {static_cast<float>(i) * 150.0f, 0}, {100, 100}, row);
            auto* tween = engine::Add<engine::UiTween>(item, Motion::kIconFade);
            engine::Add<SiblingStagger>(item, {{tween}, 0.1f});
            tweens.push_back(tween);
        }
    }
};

TEST(SiblingStagger, ItemsEnterInTurnCountingOnlyTheItemsThatStay) {
    RowScene scene;
    scene.Fill(3);
    scene.ui.world.Step(60);
    // Cleared and filled again in one frame: the old items are still there until the frame ends.
    for (engine::Transform* old : scene.row->Children()) engine::Destroy(old->GetSceneObject());
    scene.Fill(3);
    scene.ui.world.Step(3);  // 0.05 s: only the first has begun
    EXPECT_GT(scene.tweens[0]->CurrentAlpha(), 0.0f);
    EXPECT_EQ(scene.tweens[1]->CurrentAlpha(), 0.0f);
    scene.ui.world.Step(6);  // 0.15 s: the second has begun, the third not yet
    EXPECT_GT(scene.tweens[1]->CurrentAlpha(), 0.0f);
    EXPECT_EQ(scene.tweens[2]->CurrentAlpha(), 0.0f);
    scene.ui.world.Step(30);
    for (engine::UiTween* tween : scene.tweens) EXPECT_EQ(tween->CurrentAlpha(), 1.0f);
}

struct KickScene {
    engine::test::TestWorld world;
    engine::Camera* camera = world.Create("Camera")->AddComponent<engine::Camera>();
    CameraKick* kick = camera->GetSceneObject()->AddComponent<CameraKick>();
    KickScene() {
        camera->FieldOfView(40.0f);
        kick->Configure({camera});
    }
};

TEST(CameraKick, NarrowsTheViewSharplyAndIsBackExactlyWhereItWas) {
    KickScene scene;
    scene.kick->Kick();
    float narrowest = 40.0f;
    int frames = 0;
    while (scene.kick->IsKicking() && frames < 60) {
        scene.world.Step();
        ++frames;
        narrowest = std::min(narrowest, scene.camera->FieldOfView());
    }
    EXPECT_NEAR(narrowest, 40.0f * 0.95f, 0.15f);
    EXPECT_EQ(scene.camera->FieldOfView(), 40.0f);
    EXPECT_NEAR(frames, Motion::kKickLength * 60.0f, 1.5f);
}

TEST(CameraKick, APauseHoldsItAndHidingTheCameraPutsTheViewBack) {
    KickScene scene;
    scene.kick->Kick();
    scene.world.Step(2);
    engine::Time::TimeScale(0.0f);
    scene.world.Step();
    const float held = scene.camera->FieldOfView();
    ASSERT_LT(held, 40.0f);
    scene.world.Step(60);
    EXPECT_EQ(scene.camera->FieldOfView(), held);
    EXPECT_TRUE(scene.kick->IsKicking());
    scene.camera->GetSceneObject()->SetActive(false);
    EXPECT_EQ(scene.camera->FieldOfView(), 40.0f);
    EXPECT_FALSE(scene.kick->IsKicking());
}

struct ConfettiScene {
    UiTestScene ui;
    engine::RectTransform* burst = ui.Rect("Burst", {500, 500}, {10, 10});
    std::vector<engine::Ref<engine::Image>> pieces;
    ConfettiBurst* confetti = nullptr;

    explicit ConfettiScene(float delay) {
        burst->GetSceneObject()->SetActive(false);
        for (int i = 0; i < 12; ++i) pieces.emplace_back(ui.ImageAt("Piece", {0, 0}, {16, 30}, burst));
        confetti = engine::Add<ConfettiBurst>(burst, {._pieces = pieces, ._delay = delay});
    }
};

TEST(ConfettiBurst, EachShowingThrowsTheSameBurstAndTheBurstIsGoneAtItsEnd) {
    ConfettiScene scene(0.1f);
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        scene.burst->GetSceneObject()->SetActive(true);
        scene.ui.world.Step(3);  // within the delay: nothing shows yet
        for (const auto& piece : scene.pieces) EXPECT_EQ(piece->Color().a, 0.0f);
        scene.ui.world.Step(27);  // 0.5 s in, 0.4 s after the burst
        for (std::size_t i = 0; i < scene.pieces.size(); ++i) {
            const Motion::ConfettiPiece expected = Motion::ConfettiAt(static_cast<int>(i), 0.4f);
            const glm::vec2 at = scene.pieces[i]->GetRectTransform().AnchoredPosition();
            EXPECT_NEAR(at.x, expected.offset.x, 1.0f) << i;
            EXPECT_NEAR(at.y, expected.offset.y, 1.0f) << i;
            EXPECT_GT(scene.pieces[i]->Color().a, 0.0f) << i;
        }
        scene.ui.world.Step(static_cast<int>(Motion::kConfettiLength * 60.0f) + 2);
        EXPECT_FALSE(scene.confetti->IsBursting());
        for (const auto& piece : scene.pieces) EXPECT_FALSE(piece->GetSceneObject()->ActiveSelf()) << "gone, nothing left to draw";
        scene.burst->GetSceneObject()->SetActive(false);
    }
}

std::shared_ptr<engine::Picture> Blank(const char* name) {
    auto texture = engine::Texture2D::Create(4, 4);
    texture->Name(name);
    return engine::Picture::Create(texture, engine::Rect{0, 0, 4, 4}, {0.5f, 0.5f});
}

struct BossScene {
    UiTestScene ui;
    engine::RectTransform* boss = ui.Rect("Boss", {200, 200}, {600, 600});
    engine::Image* torso = ui.ImageAt("Torso", {0, 0}, {600, 600}, boss);
    engine::Image* head = ui.ImageAt("Head", {0, 0}, {600, 600}, boss);
    std::shared_ptr<engine::Picture> open = Blank("open"), shut = Blank("shut");
    BossIdle* idle = nullptr;

    BossScene() {
        boss->GetSceneObject()->SetActive(false);
        torso->GetRectTransform().Pivot({0.5f, 0.0f});
        head->Picture(open);
        idle = engine::Add<BossIdle>(boss, {._torso = &torso->GetRectTransform(), ._head = head, ._eyesShut = shut,
                                            ._breathScale = {0.01f, 0.03f}, ._shoulders = 0.3f});
        boss->GetSceneObject()->SetActive(true);
    }
    float HeadY() const { return head->GetRectTransform().AnchoredPosition().y; }
};

TEST(BossIdle, BreathesAndBlinksOnScheduleAndRestsWhenHidden) {
    BossScene scene;
    const float headRest = scene.HeadY();
    int shutFrames = 0;
    float tallest = 1.0f, highestHead = headRest;
    float time = 0.0f;  // summed as the idle sums it, step by step
    for (int frame = 1; frame <= 480; ++frame) {
        scene.ui.world.Step();
        time += engine::Time::DeltaTime();
        const bool shut = Motion::EyesShutAt(time);
        EXPECT_EQ(scene.idle->EyesShut(), shut) << frame;
        EXPECT_EQ(scene.head->Picture(), shut ? scene.shut : scene.open) << frame;
        shutFrames += shut ? 1 : 0;
        const float growth = scene.torso->GetTransform().LocalScale().y;
        EXPECT_NEAR(growth, 1.0f + 0.03f * Motion::BreathAt(time), 1e-4f) << frame;
        // The head rides on the shoulders: as far up as the torso grows at 0.3 of its height.
        EXPECT_NEAR(scene.HeadY() - headRest, 600.0f * (growth - 1.0f) * 0.3f, 0.01f) << frame;
        tallest = std::max(tallest, growth);
        highestHead = std::max(highestHead, scene.HeadY());
    }
    EXPECT_GT(shutFrames, 0);
    EXPECT_NEAR(tallest, 1.03f, 1e-3f);
    EXPECT_GT(highestHead, headRest + 5.0f);

    // A pause holds him as he is.
    engine::Time::TimeScale(0.0f);
    scene.ui.world.Step();
    const glm::vec3 held = scene.torso->GetTransform().LocalScale();
    scene.ui.world.Step(100);
    EXPECT_EQ(scene.torso->GetTransform().LocalScale(), held);

    scene.boss->GetSceneObject()->SetActive(false);
    EXPECT_EQ(scene.torso->GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(scene.HeadY(), headRest);
    EXPECT_EQ(scene.head->Picture(), scene.open);
}

}  // namespace
}  // namespace Corvane::Covertake
