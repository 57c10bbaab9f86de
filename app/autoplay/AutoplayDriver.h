#pragma once
// AutoplayDriver: the bot behind covertake --autoplay. It plays the game scene through the scripted
// pointer only (presses, moves, releases and drags at screen points of the real UI, with a tap lasting
// a few frames and a drag spread over several), reading the scene only to decide what to do.
//
// Install it as the world's driver: every frame it looks at the loop's phase, hands the shown stage
// to that stage's player (StagePlayers.h) when the last gesture has played out, and plays the
// script's frame into the world's input (which listens to the script only). The driver keeps the
// policy, the pointer script, the presses on nothing, the shots and the report; what to press in a
// stage is the stage player's decision.
//
// It keeps one summary per completed level and ends the run (Finished) after the asked number of
// levels, when the loop stopped on a failure, or when a level stalled: no change of phase for
// kStallSeconds of game time.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/autoplay/AutoplayPolicy.h"
#include "app/autoplay/StagePlayer.h"
#include "engine/platform/PointerScript.h"
#include "game/flow/GameService.h"

namespace engine {
class Button;
class Renderer;
class RectTransform;
class World;
}  // namespace engine

namespace Corvane::Covertake::App {

struct GameScene;

struct AutoplaySettings {
    AutoplayPolicy policy = AutoplayPolicy::Perfect;
    std::optional<long> levels;              // finish after this many completed levels
    std::optional<std::filesystem::path> shots;  // folder for the stage and verdict shots
    std::uint64_t seed = 1;                  // the random policy's own generator (the game's is untouched)
};

// One completed level, as printed at exit.
struct LevelSummary {
    int number = 0;          // 1 for the first level this run completed
    int levelIndex = 0;      // the stored level index it was played at
    bool authored = false;   // an authored level (else a random one)
    int stagesEnabled = 0;
    int rightStages = 0;
    float share = 0.0f;
    int reward = 0;
    int moneyAfter = 0;
    bool expectationMet = true;  // the policy's promise (perfect: every enabled stage right)
};
std::string SummaryLine(const LevelSummary& summary);

enum class AutoplayOutcome { Playing, Done, LoopFailed, Stalled };

class AutoplayDriver : private PlayerHand {
public:
    static constexpr double kStallSeconds = 60.0;
    static constexpr int kExitStalled = 3;
    static constexpr int kExitExpectationMissed = 4;

    // `renderer` may be null (no shots then).
    AutoplayDriver(engine::World& world, GameScene& scene, engine::Renderer* renderer, AutoplaySettings settings);

    // The world's driver: decide, then play this frame of the script into the world's input.
    void Frame();

    // Switches the policy from the next stage on (the soak alternates policies level by level).
    void Policy(AutoplayPolicy policy) { _settings.policy = policy; }
    AutoplayPolicy Policy() const { return _settings.policy; }

    bool Finished() const { return _outcome != AutoplayOutcome::Playing; }
    AutoplayOutcome Outcome() const { return _outcome; }
    const std::vector<LevelSummary>& Summaries() const { return _summaries; }
    // Why the run ended early (stall or failure), empty otherwise.
    const std::string& Problem() const { return _problem; }
    // The summary lines, the outcome and the policy's verdict, one line each.
    std::string Report() const;
    // 0 fine; 1 the loop failed; kExitStalled; kExitExpectationMissed.
    int ExitCode() const;

private:
    struct StageState {
        bool settled = false;
        bool shot = false;
        int presses = 0;  // presses given in this stage (guards against endless cycling)
    };

    void Observe();
    void Decide();
    void TakeShot(const std::string& stage);

    // The policy's choice for the current stage: play it right?
    bool WantRight();
    // Seconds to wait after a gesture, human-like (jittered for the random policy).
    double Pause(double seconds);
    // Random noise before a move: a press on nothing in the set band, now and then.
    bool Noise();

    // ---- The hand the stage players use -------------------------------------------------------------
    void Hold(glm::vec2 at, int frames, double pause) override;
    bool TapButton(const engine::Button& button) override;
    void Drag(glm::vec2 from, glm::vec2 to, int frames) override;
    void PressAgain(glm::vec2 at) override;
    void SwipeAlong(glm::vec2 from, glm::vec2 to, int frames) override;
    bool IsNewcomer() const override { return _settings.policy == AutoplayPolicy::Newcomer; }
    bool IsRandom() const override { return _settings.policy == AutoplayPolicy::Random; }
    bool Chance(double probability) override;
    std::size_t Pick(std::size_t count) override;
    double StageSeconds() const override { return _now - _phaseSince; }
    int Presses() const override { return _stage.presses; }
    void Shot(const std::string& name) override { TakeShot(name); }

    engine::World& _world;
    GameScene& _scene;
    engine::Renderer* _renderer;
    AutoplaySettings _settings;
    engine::PointerScript _script;
    std::mt19937_64 _random;

    AutoplayOutcome _outcome = AutoplayOutcome::Playing;
    std::string _problem;
    double _now = 0.0;           // game seconds (unscaled) since the driver began
    double _readyAt = 0.0;       // no new gesture before this
    double _phaseSince = 0.0;
    GamePhase _phase = GamePhase::NotStarted;
    int _levelsSeen = 0;
    StageState _stage;
    std::unique_ptr<StagePlayer> _player;  // the shown stage's player, null where the phase plays itself
    std::optional<LevelSummary> _pending;  // the level being ended, until its money is stored
    std::vector<LevelSummary> _summaries;
};

}  // namespace Corvane::Covertake::App
