/*
 * Plays the game scene on its own, as a coroutine that reads the scene's state but acts on it only
 * through gestures written to a pointer script. A main loop looks at the game's phase and awaits
 * the routine for it; each routine waits for its screen to be ready, works towards the right
 * answer and normally returns once the phase has moved on. The scene registered at the end builds
 * the game, adds the player and installs a world driver that plays the script into the input.
 * Without that driver the gestures would never finish and the routines would wait forever.
 */
#include "app/game/AutoPlayer.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/async/Awaiters.h"
#include "engine/compose/Compose.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"
#include "engine/ui/PointerGestures.h"
#include "game/camera/ColorElement.h"
#include "game/finishing/EffectView.h"
#include "game/finishing/TextItemView.h"

namespace Corvane::Covertake::App {
namespace {

// The cast is unchecked, so pass only components that sit on a UI object with a RectTransform.
engine::RectTransform& RectOf(const engine::Component& component) {
    return static_cast<engine::RectTransform&>(component.GetTransform());
}

// A point of the screen, as fractions of its size (origin bottom left).
glm::vec2 ScreenPoint(float x, float y) {
    return {static_cast<float>(engine::Screen::Width()) * x, static_cast<float>(engine::Screen::Height()) * y};
}

bool Shown(const engine::Component& component) { return component.GetSceneObject()->ActiveInHierarchy(); }

// Frames a hold takes to move the zoom share by `share` (one per second), with a few to spare.
int HoldFrames(float share) {
    // A zero delta would divide by zero, so a 60 Hz frame stands in for it. With a step of 0.1 s,
    // a share of 0.25 gives ceil(2.5) + 2 = 5 frames.
    const float step = engine::Time::UnscaledDeltaTime() > 0.0f ? engine::Time::UnscaledDeltaTime() : 1.0f / 60.0f;
    return static_cast<int>(std::ceil(share / step)) + 2;
}

}  // namespace

void AutoPlayer::OnStart() { Play().Forget(); }

engine::Task<void> AutoPlayer::Frames(int count) {
    for (int i = 0; i < count; ++i) co_await engine::NextFrame();
}

// Lets the gestures already written play out first, then gives the game `count` more frames to
// react, so that the next decision reads the state after the gesture and not during it.
engine::Task<void> AutoPlayer::Settle(int count) {
    while (!_script->Done()) co_await engine::NextFrame();
    co_await Frames(count);
}

// Returns at once when the phase has already changed. Routines that tap only once end with it, so
// the main loop does not enter them again for the same phase and tap twice.
engine::Task<void> AutoPlayer::WaitUntilPhaseLeaves(GamePhase phase) {
    while (_scene->game->Phase() == phase) co_await engine::NextFrame();
}

void AutoPlayer::Tap(engine::RectTransform& element) { engine::TapOn(*_script, element); }

// The phase is read afresh on each pass, so no order of phases is assumed here. Only Stopped ends
// the coroutine.
engine::Task<void> AutoPlayer::Play() {
    GamePhase logged = GamePhase::NotStarted;
    for (;;) {
        if (_scene->game->Phase() != logged) {
            logged = _scene->game->Phase();
            engine::Log(fmt::format("autoplay: {0} from frame {1}", GamePhaseName(logged), engine::Time::FrameCount()));
        }
        switch (_scene->game->Phase()) {
            case GamePhase::Introduction: co_await Briefing(); break;
            case GamePhase::CharacterSelection: co_await Casting(); break;
            case GamePhase::Zoom: co_await Zoom(); break;
            case GamePhase::Photograph: co_await Photograph(); break;
            case GamePhase::Background: co_await Backdrop(); break;
            case GamePhase::Retouch: co_await Retouch(); break;
            case GamePhase::Text: co_await Cover(); break;
            case GamePhase::Ending: co_await Verdict(); break;
            case GamePhase::Stopped: co_return;
            // Phases without a routine must still give up the frame here, or the loop would spin
            // without the game ever advancing.
            default: co_await engine::NextFrame(); break;
        }
    }
}

engine::Task<void> AutoPlayer::Briefing() {
    while (!Shown(*_scene->boss.bossStart)) co_await engine::NextFrame();
    co_await Frames(45);  // a moment to read the briefing
    _script->Tap(ScreenPoint(0.5f, 0.3f));
    co_await Settle(2);
    co_await WaitUntilPhaseLeaves(GamePhase::Introduction);
}

engine::Task<void> AutoPlayer::Casting() {
    // Steps through the models with the next button until the selected one has the gender the
    // record asks for, then completes. Each pass makes one tap and judges the selection again
    // after it.
    CastingStages& casting = _scene->casting;
    // A record without models completes without the player.
    while (_scene->game->Phase() == GamePhase::CharacterSelection && !casting.characterSelection->IsRunning()) {
        co_await engine::NextFrame();
    }
    co_await Frames(20);
    while (_scene->game->Phase() == GamePhase::CharacterSelection) {
        const CharacterSelector& selector = *casting.selector;
        // While the selector is busy the selection is not judged and nothing is tapped.
        if (selector.IsBusy()) {
            co_await engine::NextFrame();
            continue;
        }
        const bool wanted = selector.SelectedCharacter()->IsMale() == casting.characterSelection->Data().IsTargetMale;
        if (wanted && casting.completeButton->Interactable()) {
            Tap(RectOf(*casting.completeButton));
        } else {
            Tap(RectOf(*casting.nextButton));
        }
        // The 25 frames let the selector take up the tap before it is asked again.
        co_await Settle(25);
    }
}

engine::Task<void> AutoPlayer::Zoom() {
    // Holds a zoom button until the share falls in the wanted level, then presses complete until
    // the phase leaves. The phase is checked again after the wait because it may have ended before
    // the view was shown.
    ZoomService& zoom = *_scene->camera.zoom;
    while (_scene->game->Phase() == GamePhase::Zoom && !Shown(zoom)) co_await engine::NextFrame();
    if (_scene->game->Phase() != GamePhase::Zoom) co_return;
    co_await Frames(20);
    const ZoomData::ZoomLevel target = zoom.CurrentZoomData()->TargetZoomLevel();
    const float wanted = ZoomData::ZoomLevelToPercentage(target);
    // The direction and distance are worked out anew on each pass, so a hold that stops short or
    // overshoots is corrected by the next one. From a share of 0.2 to a wanted 0.5 the distance is
    // 0.3 + 0.1 = 0.4, about 26 frames at 60 Hz; Waist gets the smaller addition.
    while (ZoomData::PercentageToZoomLevel(zoom.ZoomPercentage()) != target) {
        const bool zoomIn = wanted > zoom.ZoomPercentage();
        engine::Button& control = zoomIn ? *zoom.View()->ZoomInButton() : *zoom.View()->ZoomOutButton();
        // Aim for the middle of the wanted level's range: a little past the framing's own share.
        const float distance = std::abs(wanted - zoom.ZoomPercentage()) + (target == ZoomData::ZoomLevel::Waist ? 0.05f : 0.1f);
        engine::HoldOn(*_script, RectOf(control), HoldFrames(std::min(distance, 1.0f)));
        co_await Settle(5);
    }
    co_await Frames(20);
    while (_scene->game->Phase() == GamePhase::Zoom) {
        if (zoom.View()->CompleteButton()->Interactable()) {
            Tap(RectOf(*zoom.View()->CompleteButton()));
        } else {
            // Framed already, but the hint still points at a control: a short press on it (toward
            // the framing, so the share stays in its level) is what the hint asks for.
            const bool zoomIn = wanted > zoom.ZoomPercentage();
            engine::Button& control = zoomIn ? *zoom.View()->ZoomInButton() : *zoom.View()->ZoomOutButton();
            engine::HoldOn(*_script, RectOf(control), 3);
        }
        co_await Settle(10);
    }
}

engine::Task<void> AutoPlayer::Photograph() {
    PhotographService& photograph = *_scene->casting.photograph;
    while (_scene->game->Phase() == GamePhase::Photograph && !Shown(photograph)) co_await engine::NextFrame();
    if (_scene->game->Phase() != GamePhase::Photograph) co_return;
    co_await Frames(30);
    // Watches the model's animation and taps the middle of the screen when the pose is well inside
    // one of its windows.
    const engine::Ref<AnimationData> pose = photograph.Data().AnimationData();
    const engine::Ref<ShootingModel> model = _scene->game->SelectedModel();
    // Wait for the pose to enter a window (the hint markers light then in tutorial runs), then shoot.
    for (int guard = 0; guard < 1200 && _scene->game->Phase() == GamePhase::Photograph; ++guard) {
        const engine::StateSample sample = model->Animator()->CurrentStateSample();
        bool inside = false;
        // The whole loops are dropped and the rest becomes a percentage: a normalized time of 2.48
        // is 48. For a window from 40 to 60 the margin is 5, so 45 to 55 counts as inside and 48
        // shoots.
        const float percent = (sample.normalizedTime - std::floor(sample.normalizedTime)) * 100.0f;
        for (const Diapasone& window : pose->Diapasones()) {
            // The middle of a window, so the shutter frame is still inside it.
            const float margin = static_cast<float>(window.EndValue() - window.StartValue()) * 0.25f;
            inside = inside || (percent >= window.StartValue() + margin && percent <= window.EndValue() - margin);
        }
        if (inside) break;
        co_await engine::NextFrame();
    }
    _script->Tap(ScreenPoint(0.5f, 0.5f));
    co_await Settle(2);
    co_await WaitUntilPhaseLeaves(GamePhase::Photograph);
}

engine::Task<void> AutoPlayer::Backdrop() {
    BackgroundService& background = *_scene->camera.background;
    while (_scene->game->Phase() == GamePhase::Background && !Shown(background)) co_await engine::NextFrame();
    if (_scene->game->Phase() != GamePhase::Background) co_return;
    co_await Frames(30);
    const BackgroundView& view = *background.View();
    // The wanted backdrop is found by comparing material colours, not by position in the list.
    // Elements without a material are passed over, and the first match is tapped, once.
    const engine::Ref<BackgroundModel> wanted = background.CurrentBackgroundData()->BackgroundModel();
    for (const engine::Ref<ColorElement>& element : view.ColorElements()) {
        if (element->Background().BackgroundMaterial && wanted &&
            BackgroundService::ColorsMatch(*element->Background().BackgroundMaterial, *wanted->Background().BackgroundMaterial)) {
            Tap(RectOf(*element));
            break;
        }
    }
    co_await Settle(30);
    // The complete button is tried every few frames until the phase leaves, so one that becomes
    // pressable late, or a tap without effect, does not hold up the run.
    while (_scene->game->Phase() == GamePhase::Background) {
        if (view.CompleteButton()->Interactable()) Tap(RectOf(*view.CompleteButton()));
        co_await Settle(10);
    }
}

engine::Task<void> AutoPlayer::Retouch() {
    RetouchService& retouch = *_scene->finishing.retouch;
    // The empty check has to come before front(), which is undefined on an empty list.
    while (_scene->game->Phase() == GamePhase::Retouch &&
           (!Shown(retouch) || retouch.EffectViews().empty() || !retouch.EffectViews().front()->IsInteractable())) {
        co_await engine::NextFrame();
    }
    if (_scene->game->Phase() != GamePhase::Retouch) co_return;
    co_await Frames(30);
    const auto& views = retouch.EffectViews();
    // A negative index turns into a huge unsigned value here, so the bounds check below rejects it
    // along with one past the end.
    const auto right = static_cast<std::size_t>(retouch.RightSpriteIndex());
    if (right < views.size()) Tap(RectOf(*views[right]));
    co_await Settle(30);
    while (_scene->game->Phase() == GamePhase::Retouch) {
        if (_scene->finishing.retouchDone->Interactable()) Tap(RectOf(*_scene->finishing.retouchDone));
        co_await Settle(10);
    }
}

engine::Task<void> AutoPlayer::Cover() {
    TextService& text = *_scene->finishing.text;
    while (_scene->game->Phase() == GamePhase::Text && !Shown(text)) co_await engine::NextFrame();
    if (_scene->game->Phase() != GamePhase::Text) co_return;
    co_await Frames(30);
    const engine::Rect cover = text.Cover().ScreenRect();
    // Maps fractions of the cover to screen points. For a cover at x 100 with width 200, 0.27
    // lands at 154.
    const auto at = [&](float x, float y) { return glm::vec2(cover.x + cover.width * x, cover.y + cover.height * y); };
    // The title at the top, then subtitles down the left side and at the foot.
    const glm::vec2 spots[] = {at(0.5f, 0.885f), at(0.27f, 0.63f), at(0.27f, 0.49f), at(0.5f, 0.09f)};
    for (const glm::vec2& spot : spots) {
        if (_scene->game->Phase() != GamePhase::Text) co_return;
        // The offered items are read again before each drag because placing one can change the
        // list. The first is always taken, and the drags end early when nothing is left to offer.
        const std::vector<TextItemView*> items = text.OfferedItems();
        if (items.empty()) break;
        _script->Drag(engine::ScreenCenter(items.front()->InnerImage()->GetRectTransform()), spot, 30);
        co_await Settle(30);
    }
    while (_scene->game->Phase() == GamePhase::Text) {
        if (text.NextStepButton().Interactable()) Tap(RectOf(text.NextStepButton()));
        co_await Settle(10);
    }
}

engine::Task<void> AutoPlayer::Verdict() {
    // The button must be both shown and pressable before the tap, since the reward is tapped only
    // once.
    engine::Button& take = *_scene->boss.take;
    while (_scene->game->Phase() == GamePhase::Ending && !(Shown(take) && take.Interactable())) co_await engine::NextFrame();
    if (_scene->game->Phase() != GamePhase::Ending) co_return;
    co_await Frames(45);  // a moment to enjoy the verdict
    Tap(RectOf(take));
    co_await Settle(2);
    // Counted once the tap has played out, before the phase leaves Ending.
    ++_levelsPlayed;
    engine::Log(fmt::format("autoplay: level {0} collected", _levelsPlayed));
    co_await WaitUntilPhaseLeaves(GamePhase::Ending);
}

// The driver installed below keeps a raw pointer to this object's script, so it is removed from
// the world before the script is destroyed.
AutoPlayScene::~AutoPlayScene() {
    if (world) world->Driver({});
}

AutoPlayer* AddAutoPlayer(engine::Compose& ui, GameScene& scene, engine::PointerScript& script) {
    AutoPlayer* player = ui.Object("AutoPlayer")->AddComponent<AutoPlayer>();
    // Attach has to come before OnStart, because the coroutine started there uses both pointers.
    // The player owns neither, so scene and script must outlive it.
    player->Attach(&scene, &script);
    return player;
}

namespace {

SceneRegistration registration{"autoplay", [](SceneContext& context) -> std::unique_ptr<SceneValue> {
    auto value = std::make_unique<AutoPlayScene>();
    value->world = &context.world;
    value->game = BuildGameScene(context);
    engine::Compose ui(context.world.GetScene());
    value->player = AddAutoPlayer(ui, *value->game, value->script);
    // From here the input listens to the script alone, so a real pointer cannot disturb the run.
    context.world.GetInput().Listen(engine::InputSource::Script);
    // The script lives inside the heap-allocated value, so the captured pointer stays valid when
    // the unique_ptr is moved out to the caller.
    context.world.Driver([script = &value->script, world = &context.world] {
        script->Play(world->GetInput(), engine::Time::UnscaledDeltaTime());
    });
    return value;
}};

}  // namespace
}  // namespace Corvane::Covertake::App
