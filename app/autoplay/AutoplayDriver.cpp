// The autoplay bot, in the order of a frame: observe the loop (levels ended, phase changes, stalls),
// let the shown stage's player decide the next gesture, play the script's frame.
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

constexpr double kSettleSeconds = 0.6;  // a stage's screen has come in and settled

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
        _player = MakeStagePlayer(phase, _scene, _world, WantRight());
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

std::size_t AutoplayDriver::Pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(_random);
}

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

void AutoplayDriver::Hold(glm::vec2 at, int frames, double pause) {
    _script.Hold(at, frames);
    _readyAt = _now + Pause(pause);
}

bool AutoplayDriver::TapButton(const engine::Button& button) {
    if (!Shown(button) || !button.Enabled() || !button.Interactable()) return false;
    const glm::vec2 at = CenterOf(button);
    Tap(at);
    // A double tap now and then: the second press lands on whatever the first one brought up.
    if (IsRandom() && Chance(0.12)) PressAgain(at);
    ++_stage.presses;
    return true;
}

void AutoplayDriver::Drag(glm::vec2 from, glm::vec2 to, int frames) {
    _script.Drag(from, to, frames);
    _readyAt = _now + Pause(kGestureGap);
}

void AutoplayDriver::PressAgain(glm::vec2 at) { _script.NextFrame(2).Hold(at, 2); }

void AutoplayDriver::SwipeAlong(glm::vec2 from, glm::vec2 to, int frames) { _script.Drag(from, to, frames); }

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
    if (_player) _player->Play(*this);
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
