// The autoplay bot, in the order of a frame: observe the loop (levels ended, phase changes, stalls),
// decide the next gesture for the shown stage, play the script's frame. Each stage's player is below,
// in play order; every one acts only through gestures at the screen rects of the real controls.
#include "app/autoplay/AutoplayDriver.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/game/GameScene.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/math/FloatFormat.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"
#include "engine/render/gl/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/art/TutorialPointer.h"
#include "game/finishing/EffectView.h"
#include "game/finishing/TextItemView.h"

namespace Corvane::Covertake::App {
namespace {

constexpr double kSettleSeconds = 0.6;   // a stage's screen has come in and settled
constexpr double kGestureGap = 0.25;     // a player's pause between two gestures
constexpr int kTapFrames = 3;            // a tap is down for a few frames
constexpr int kDragFrames = 14;
constexpr double kShutterGiveUp = 20.0;  // the photograph's wanted moment never came: shoot anyway

bool Shown(const engine::SceneObject& object) { return object.ActiveInHierarchy() && !object.IsMarkedForDestroy(); }
bool Shown(const engine::Component& component) {
    const engine::SceneObject* object = component.GetSceneObject();
    return object && Shown(*object);
}

engine::RectTransform* RectOf(const engine::Component& component) {
    return engine::AsRectTransform(const_cast<engine::Component&>(component).GetTransform());
}

glm::vec2 CenterOf(const engine::Component& component) {
    engine::RectTransform* rect = RectOf(component);
    return rect ? rect->ScreenRect().Center() : glm::vec2(0.0f);
}

// A point of the portrait reference (1080x1920, origin top left) on the screen (pixels, origin
// bottom left), for the column centred on the screen.
glm::vec2 ReferencePoint(float x, float yFromTop) {
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    const float scale = std::min(width / 1080.0f, height / 1920.0f);
    return {width * 0.5f + (x - 540.0f) * scale, height * 0.5f - (yFromTop - 960.0f) * scale};
}

// The hand of an active tutorial hint under `root`, or null.
TutorialPointer* ActiveHand(const engine::Component& root) {
    for (TutorialPointer* hand : root.GetSceneObject()->GetComponentsInChildren<TutorialPointer>()) {
        if (Shown(*hand) && hand->Target()) return hand;
    }
    return nullptr;
}

// The model on the set: the one shooting model at the scene root.
ShootingModel* ModelOnSet(engine::World& world) {
    for (engine::Transform* root : world.GetScene().Roots()) {
        engine::SceneObject* object = root->GetSceneObject();
        if (object->IsMarkedForDestroy() || !object->ActiveInHierarchy()) continue;
        if (auto* model = object->GetComponent<ShootingModel>()) return model;
    }
    return nullptr;
}

std::string FileWord(std::string_view phase) {
    std::string word(phase);
    std::replace(word.begin(), word.end(), ' ', '-');
    return word;
}

}  // namespace

std::string SummaryLine(const LevelSummary& s) {
    return fmt::format("level {} (index {}, {}): stages {}, right {}, share {}, reward {}, money {}{}", s.number,
                       s.levelIndex, s.authored ? "authored" : "random", s.stagesEnabled, s.rightStages,
                       engine::FormatFloat(s.share), s.reward, s.moneyAfter, s.expectationMet ? "" : "  EXPECTATION MISSED");
}

AutoplayDriver::AutoplayDriver(engine::World& world, GameScene& scene, engine::Renderer* renderer, AutoplaySettings settings)
    : _world(world), _scene(scene), _renderer(renderer), _settings(std::move(settings)), _random(_settings.seed) {
    if (_settings.shots) std::filesystem::create_directories(*_settings.shots);
    // The scripted pointer is the only input: stray window events cannot disturb the run.
    _world.GetInput().Listen(engine::InputSource::Script);
}

void AutoplayDriver::Frame() {
    const double dt = engine::Time::UnscaledDeltaTime();
    if (!Finished()) {
        _now += dt;
        Observe();
        if (!Finished() && _script.Done() && _now >= _readyAt) Decide();
    }
    _script.Play(_world.GetInput(), dt);
}

// ---- Observing ---------------------------------------------------------------------------------------

void AutoplayDriver::Observe() {
    const GameService& game = *_scene.game;
    if (game.Phase() == GamePhase::Stopped) {
        _outcome = AutoplayOutcome::LoopFailed;
        _problem = fmt::format("the game loop stopped on a failure during level {} (see the log)", _summaries.size() + 1);
        return;
    }
    if (game.LevelsCompleted() != _levelsSeen) {
        _levelsSeen = game.LevelsCompleted();
        if (_pending) {
            _pending->moneyAfter = _scene.playerData->Money();
            _summaries.push_back(*_pending);
            engine::Log("Autoplay " + SummaryLine(*_pending));
            _pending.reset();
        }
        if (_settings.levels && static_cast<long>(_summaries.size()) >= *_settings.levels) {
            _outcome = AutoplayOutcome::Done;
            return;
        }
    }
    const GamePhase phase = game.Phase();
    if (phase != _phase) {
        if (phase == GamePhase::Ending) {
            // The verdict is in; the level and its stored index are still this level's.
            const LevelVerdict& verdict = game.LastVerdict();
            LevelSummary summary;
            summary.number = static_cast<int>(_summaries.size()) + 1;
            summary.levelIndex = _scene.playerData->LevelIndex();
            summary.authored = summary.levelIndex < static_cast<int>(_scene.levels.Levels().size()) - 1;
            summary.stagesEnabled = game.CurrentLevel().StagesCount();
            summary.rightStages = verdict.rightStages;
            summary.share = verdict.percentage;
            summary.reward = verdict.totalReward;
            if (_settings.policy == AutoplayPolicy::Perfect && summary.stagesEnabled > 0) {
                summary.expectationMet = summary.rightStages == summary.stagesEnabled && summary.share >= 1.0f;
            }
            _pending = summary;
        }
        _phase = phase;
        _phaseSince = _now;
        _stage = StageState{};
        _stage.wantRight = WantRight();
        return;
    }
    if (_now - _phaseSince > kStallSeconds) {
        _outcome = AutoplayOutcome::Stalled;
        _problem = fmt::format("level {} stalled in the {} phase: no stage progress for {} s of game time",
                               _summaries.size() + 1, GamePhaseName(phase), kStallSeconds);
        return;
    }
    if (!_stage.settled && _now - _phaseSince >= kSettleSeconds) _stage.settled = true;
}

bool AutoplayDriver::WantRight() {
    switch (_settings.policy) {
        case AutoplayPolicy::Perfect: return true;
        case AutoplayPolicy::Wrong: return false;
        case AutoplayPolicy::Random: return Chance(0.5);
        case AutoplayPolicy::Newcomer: return true;  // unused: the hints decide
    }
    return true;
}

bool AutoplayDriver::Chance(double probability) { return std::bernoulli_distribution(probability)(_random); }

double AutoplayDriver::Pause(double seconds) {
    if (!IsRandom()) return seconds;
    return seconds * std::uniform_real_distribution<double>(0.3, 2.5)(_random);
}

void AutoplayDriver::TakeShot(const std::string& stage) {
    if (!_settings.shots || !_renderer) return;
    const std::string name = fmt::format("level-{:04}-{:02}-{}.png", _summaries.size() + 1, static_cast<int>(_phase), stage);
    _renderer->Screenshot(*_settings.shots / name);
}

// ---- Gestures -----------------------------------------------------------------------------------------

void AutoplayDriver::Tap(glm::vec2 at) {
    _script.Hold(at, kTapFrames);
    _readyAt = _now + Pause(kGestureGap);
}

bool AutoplayDriver::TapButton(const engine::Button& button) {
    if (!Shown(button) || !button.Enabled() || !button.Interactable()) return false;
    const glm::vec2 at = CenterOf(button);
    Tap(at);
    // A double tap now and then: the second press lands on whatever the first one brought up.
    if (IsRandom() && Chance(0.12)) _script.NextFrame(2).Hold(at, 2);
    ++_stage.presses;
    return true;
}

void AutoplayDriver::Drag(glm::vec2 from, glm::vec2 to, int frames) {
    _script.Drag(from, to, frames);
    _readyAt = _now + Pause(kGestureGap);
}

bool AutoplayDriver::Noise() {
    if (!IsRandom() || !Chance(0.08)) return false;
    // A press on nothing: the clear set band between the progress bar and the controls.
    std::uniform_real_distribution<float> x(80.0f, 1000.0f);
    std::uniform_real_distribution<float> y(700.0f, 1350.0f);
    Tap(ReferencePoint(x(_random), y(_random)));
    return true;
}

// ---- Deciding ----------------------------------------------------------------------------------------

void AutoplayDriver::Decide() {
    static constexpr GamePhase kStages[] = {GamePhase::Introduction, GamePhase::CharacterSelection, GamePhase::Zoom,
                                            GamePhase::Photograph,   GamePhase::Background,         GamePhase::Retouch,
                                            GamePhase::Text};
    if (!_stage.settled) return;
    if (!_stage.shot && std::find(std::begin(kStages), std::end(kStages), _phase) != std::end(kStages)) {
        _stage.shot = true;
        TakeShot(FileWord(GamePhaseName(_phase)));
    }
    // The shutter is a press anywhere and the briefing ends on one: no stray presses there.
    if (_phase != GamePhase::Photograph && _phase != GamePhase::Introduction && Noise()) return;
    switch (_phase) {
        case GamePhase::Introduction: PlayIntroduction(); break;
        case GamePhase::CharacterSelection: PlayCharacterSelection(); break;
        case GamePhase::Zoom: PlayZoom(); break;
        case GamePhase::Photograph: PlayPhotograph(); break;
        case GamePhase::Background: PlayBackground(); break;
        case GamePhase::Retouch: PlayRetouch(); break;
        case GamePhase::Text: PlayText(); break;
        case GamePhase::Ending: PlayEnding(); break;
        default: break;  // captures and the reference shot play on their own
    }
}

void AutoplayDriver::PlayIntroduction() {
    if (!Shown(*_scene.boss.bossStart)) return;
    // The briefing goes on a press anywhere; a player taps the middle of it.
    Tap(ReferencePoint(540.0f, 1100.0f));
}

void AutoplayDriver::PlayCharacterSelection() {
    CharacterSelectionService& stage = *_scene.casting.characterSelection;
    if (!stage.IsRunning()) return;
    const CharacterSelector& selector = *stage.Selector();
    if (selector.IsBusy() || selector.ModelsInstances().empty()) return;  // a press during a slide is dropped
    const CharacterSelectionView& view = *stage.View();
    const engine::Button& next = *view.NextButton();
    const engine::Button& complete = *view.CompleteButton();

    if (IsNewcomer()) {
        if (Shown(*view.NextTutorial())) {
            TapButton(next);
        } else if (!TapButton(complete)) {
            TapButton(next);
        }
        return;
    }
    const bool targetMale = stage.Data().IsTargetMale;
    bool wantMale = _stage.wantRight ? targetMale : !targetMale;
    const auto& lineUp = selector.ModelsInstances();
    const bool offered = std::any_of(lineUp.begin(), lineUp.end(), [&](const auto& m) { return m && m->IsMale() == wantMale; });
    const bool shownMale = selector.SelectedCharacter()->IsMale();
    if (!offered) wantMale = shownMale;  // the line-up has no such model: any will do
    const bool cycledThrough = _stage.presses > 2 * static_cast<int>(lineUp.size()) + 2;
    if ((shownMale == wantMale || cycledThrough) && TapButton(complete)) return;
    // Not the one yet, or Complete is locked (a tutorial run waits for the wanted gender).
    if (TapButton(next)) {
        // A swipe across the set while the slide runs, now and then.
        if (IsRandom() && Chance(0.25)) _script.Drag(ReferencePoint(900.0f, 1000.0f), ReferencePoint(150.0f, 1000.0f), 6);
        return;
    }
    TapButton(complete);  // the tutorial locked the carousel on the wanted model
}

void AutoplayDriver::PlayZoom() {
    ZoomService& stage = *_scene.camera.zoom;
    if (!Shown(stage) || !stage.CurrentZoomData()) return;
    const ZoomView& view = *stage.View();
    const engine::Button& complete = *view.CompleteButton();
    const ZoomData::ZoomLevel target = stage.CurrentZoomData()->TargetZoomLevel();
    const float share = stage.ZoomPercentage();
    const float dt = std::max(1e-4f, engine::Time::UnscaledDeltaTime());

    if (IsNewcomer()) {
        if (view.CurrentTutorialState() == TutorialState::InProgress) {
            if (TutorialPointer* hand = ActiveHand(view)) {
                _script.Hold(hand->Target()->ScreenRect().Center(), 10);
                _readyAt = _now + Pause(0.1);
                return;
            }
        }
        TapButton(complete);
        return;
    }
    using Level = ZoomData::ZoomLevel;
    Level want = _stage.wantRight ? target : (target == Level::FullHeight ? Level::Head : Level::FullHeight);
    if (ZoomData::PercentageToZoomLevel(share) == want) {
        if (TapButton(complete)) return;
        // Complete is locked: the tutorial waits for the right framing.
        want = target;
        _stage.wantRight = true;
        if (ZoomData::PercentageToZoomLevel(share) == want) {
            // At the framing already, but the stage has not seen a zoom yet: a short press that stays in it.
            const engine::Button& nudge = want == Level::FullHeight ? *view.ZoomOutButton() : *view.ZoomInButton();
            _script.Hold(CenterOf(nudge), 2);
            _readyAt = _now + Pause(kGestureGap);
            return;
        }
    }
    const float goal = want == Level::Waist ? 0.45f : (want == Level::Head ? 1.0f : 0.0f);
    const bool zoomIn = goal > share;
    int frames = static_cast<int>(std::ceil(std::abs(goal - share) / dt));
    if (want != Level::Waist) frames += 4;  // past the end: the share is clamped
    frames = std::clamp(frames, 1, 600);
    const engine::Button& control = zoomIn ? *view.ZoomInButton() : *view.ZoomOutButton();
    if (!Shown(control) || !control.Interactable()) {
        TapButton(complete);
        return;
    }
    _script.Hold(CenterOf(control), frames);
    _readyAt = _now + Pause(kGestureGap);
}

void AutoplayDriver::PlayPhotograph() {
    PhotographService& stage = *_scene.casting.photograph;
    const engine::Ref<AnimationData> pose = stage.Data().AnimationData();
    if (!Shown(stage) || !pose || _stage.shutter) return;
    ShootingModel* model = ModelOnSet(_world);
    if (!model || !model->Animator()) return;
    const engine::AnimationController& animator = *model->Animator();
    const glm::vec2 shutter = ReferencePoint(540.0f, 1000.0f);
    auto press = [&] {
        _stage.shutter = true;
        Tap(shutter);
        if (IsRandom() && Chance(0.2)) _script.NextFrame(2).Hold(shutter, 2);  // a second, late press
    };
    if (_now - _phaseSince > kShutterGiveUp) {
        press();
        return;
    }
    if (IsNewcomer()) {
        // A tutorial run lights the markers while the pose is in its window; afterwards there is no hint.
        const bool tutorial = stage._isNeedShowTutorial();
        const auto& markers = _scene.casting.poseMarkers;
        const bool lit = std::any_of(markers.begin(), markers.end(), [](const auto& m) { return m && m->ActiveInHierarchy(); });
        if (lit || (!tutorial && _now - _phaseSince > 1.5)) press();
        return;
    }
    if (animator.CurrentStateName() != pose->TransitionTriggerName()) {
        _stage.lastFraction = -1.0f;
        return;
    }
    const float fraction = std::fmod(animator.CurrentStateSample(0).normalizedTime, 1.0f);
    if (_stage.lastFraction >= 0.0f && fraction > _stage.lastFraction) _stage.fractionStep = fraction - _stage.lastFraction;
    _stage.lastFraction = fraction;
    const float step = _stage.fractionStep;
    if (step <= 0.0f || fraction - 2.0f * step < 0.0f) return;
    // The stage judges the sample taken a frame before the press: the pose must be on the wanted side
    // of its windows now and for the two frames before.
    const bool in = pose->IsMatch(fraction) && pose->IsMatch(fraction - step) && pose->IsMatch(fraction - 2.0f * step);
    const bool out = !pose->IsMatch(fraction) && !pose->IsMatch(fraction - step) && !pose->IsMatch(fraction - 2.0f * step);
    if (_stage.wantRight ? in : out) press();
}

void AutoplayDriver::PlayBackground() {
    BackgroundService& stage = *_scene.camera.background;
    if (!Shown(stage) || !stage.CurrentBackgroundData()) return;
    const BackgroundView& view = *stage.View();
    const engine::Button& complete = *view.CompleteButton();
    const auto& elements = view.ColorElements();
    if (elements.empty()) {
        TapButton(complete);
        return;
    }
    if (IsNewcomer()) {
        for (const auto& element : elements) {
            if (element && element->IsTutorialEnabled() && view.SelectedColorElement() != element.Get() &&
                TapButton(*element->Button())) {
                return;
            }
        }
        if (!TapButton(complete)) TapButton(*elements.front()->Button());
        return;
    }
    const std::shared_ptr<engine::Material> right =
        stage.CurrentBackgroundData()->BackgroundModel()->Background().BackgroundMaterial;
    int rightIndex = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto& material = elements[i]->Background().BackgroundMaterial;
        if (material && right && BackgroundService::ColorsMatch(*material, *right)) rightIndex = static_cast<int>(i);
    }
    const int count = static_cast<int>(elements.size());
    const int want = _stage.wantRight || count < 2 ? rightIndex : (rightIndex + 1) % count;
    if (view.SelectedColorIndex() == want) {
        if (TapButton(complete)) return;
        _stage.wantRight = true;  // the tutorial keeps Complete locked until the right colour shows
        return;
    }
    const ColorElement& element = *elements[static_cast<std::size_t>(want)];
    if (IsRandom() && Chance(0.2)) {
        // A swipe across the screen moves the selection by one instead.
        const bool left = Chance(0.5);
        Drag(ReferencePoint(left ? 900.0f : 180.0f, 1000.0f), ReferencePoint(left ? 180.0f : 900.0f, 1000.0f), 8);
        return;
    }
    if (!element.IsInteractable() || !TapButton(*element.Button())) TapButton(complete);
}

void AutoplayDriver::PlayRetouch() {
    RetouchService& stage = *_scene.finishing.retouch;
    if (!Shown(stage) || !stage.Data().IsEnableService()) return;
    const auto& views = stage.EffectViews();
    const bool ready = !views.empty() && std::all_of(views.begin(), views.end(), [](const auto& v) {
        return v && Shown(*v) && v->Sprite && v->ButtonView();
    });
    if (!ready) return;  // the previews are still being captured
    const engine::Button& done = *_scene.finishing.retouchDone;
    if (IsNewcomer()) {
        for (std::size_t i = 0; i < views.size(); ++i) {
            if (views[i]->IsTutorialEnabled() && _stage.pickedIndex != static_cast<int>(i) && TapButton(*views[i]->ButtonView())) {
                _stage.pickedIndex = static_cast<int>(i);
                return;
            }
        }
        if (!TapButton(done)) TapButton(*views.front()->ButtonView());
        return;
    }
    const int count = static_cast<int>(views.size());
    const int right = std::clamp(stage.RightSpriteIndex(), 0, count - 1);
    const int want = _stage.wantRight || count < 2 ? right : (right + 1) % count;
    if (_stage.pickedIndex == want) {
        if (TapButton(done)) return;
        _stage.wantRight = true;  // the tutorial keeps Done locked until the right look is on the photo
        if (want == right) _stage.pickedIndex = -1;
        return;
    }
    const EffectView& view = *views[static_cast<std::size_t>(want)];
    if (view.IsInteractable() && TapButton(*view.ButtonView())) {
        _stage.pickedIndex = want;
        return;
    }
    TapButton(done);
}

void AutoplayDriver::PlayText() {
    TextService& stage = *_scene.finishing.text;
    if (!Shown(stage) || !stage.Data().IsEnabled()) return;
    engine::RectTransform& cover = stage.Cover();
    const int placed = cover.ChildCount();
    engine::Button& next = stage.NextStepButton();
    if (placed >= 3 && TapButton(next)) return;
    std::vector<TextItemView*> offered;
    for (TextItemView* item : stage.OfferedItems()) {
        if (Shown(*item) && RectOf(*item)) offered.push_back(item);
    }
    if (offered.empty()) return;
    TextItemView* item = offered.front();
    if (IsRandom()) item = offered[std::uniform_int_distribution<std::size_t>(0, offered.size() - 1)(_random)];
    const engine::Rect area = cover.ScreenRect();
    // The title near the top, the subtitles stacked below it.
    const float along = placed == 0 ? 0.82f : std::max(0.12f, 0.58f - 0.14f * static_cast<float>(placed - 1));
    glm::vec2 to{area.x + area.width * 0.5f, area.y + area.height * along};
    if (IsRandom() && Chance(0.2)) {
        // Dropped beside the cover: the item goes back to its slot.
        to = {std::max(4.0f, area.XMin() * 0.5f), area.y + area.height * 0.5f};
        if (area.XMin() < 8.0f) to = {area.x + area.width * 0.5f, std::max(4.0f, area.YMin() - 40.0f)};
    }
    Drag(CenterOf(*item), to, kDragFrames);
}

void AutoplayDriver::PlayEnding() {
    const engine::Button& take = *_scene.boss.take;
    if (_stage.taken || !Shown(take) || !take.Interactable()) return;
    TakeShot("verdict");
    _stage.taken = TapButton(take);
}

// ---- Report -------------------------------------------------------------------------------------------

int AutoplayDriver::ExitCode() const {
    if (_outcome == AutoplayOutcome::LoopFailed) return 1;
    if (_outcome == AutoplayOutcome::Stalled) return kExitStalled;
    for (const LevelSummary& summary : _summaries) {
        if (!summary.expectationMet) return kExitExpectationMissed;
    }
    return 0;
}

std::string AutoplayDriver::Report() const {
    std::string text;
    for (const LevelSummary& summary : _summaries) text += SummaryLine(summary) + "\n";
    const int missed = static_cast<int>(std::count_if(_summaries.begin(), _summaries.end(),
                                                      [](const LevelSummary& s) { return !s.expectationMet; }));
    text += fmt::format("autoplay {}: {} levels completed", AutoplayPolicyName(_settings.policy), _summaries.size());
    if (!_problem.empty()) text += "; " + _problem;
    if (missed > 0) text += fmt::format("; {} levels missed the policy's expectation", missed);
    return text + "\n";
}

}  // namespace Corvane::Covertake::App
