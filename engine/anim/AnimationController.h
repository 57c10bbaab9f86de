#pragma once
// AnimationController: plays looping clips on a skeleton of joint transforms.
//
// Contents: the state sample; set-up (Configure); commands (SetTrigger, Play, Speed); reading the
// current state; evaluation.
//
// Model: one layer (layer 0) holding named states, each a looping clip. The controller is always in
// exactly one state, starting in the default state at normalised time 0. Every state has a trigger of
// the same name: setting it moves the controller to that state (from time 0) at the next evaluation,
// and the move uses the trigger up. A trigger that names the current state stays set until the
// controller is in another state and the move can be taken; setting a trigger twice equals once.
// Moves are cuts: clips are authored to start and end in a shared stance, so no cross-fade is needed.
//
// Timing: Play, SetTrigger and Speed are applied at the controller's next evaluation, which the
// animation phase of the frame runs for every live controller (after the routines, before the late
// updates). A sample read in the same update as a Play still shows the old state; one read in the late
// update shows the new state. A state entered by Play or a trigger starts at its given time in that
// evaluation and advances from the next one. Advancing adds delta time x speed / clip length to the
// normalised time, whose integer part counts completed loops. Speed 0 freezes the pose; it is still
// written every frame.
//
// Lifecycle: deactivating the object resets the controller to its default state at time 0, clears
// triggers and queued commands (the speed is kept). A clone copies the whole run-time state: current
// state, time, speed, triggers and queued commands; its joint references point at the clone's joints.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/LiveList.h"
#include "engine/core/Transform.h"

namespace engine {

// What the controller reports for layer 0 at one moment.
struct StateSample {
    std::int32_t fullPathHash = 0;  // AnimationController::StateHash of the state; 0 only when unconfigured
    float normalizedTime = 0.0f;    // completed loops + position in the current loop
};

class AnimationController final : public Component {
public:
    static constexpr int kBaseLayer = 0;
    static constexpr std::string_view kBaseLayerName = "Base";

    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
    };

    // ---- Set-up --------------------------------------------------------------------------------
    // Configure replaces the states and joints and goes to the default state at time 0. It throws
    // std::invalid_argument for an empty or repeated state name, a state without a clip, or a default
    // state that is not among the states. Channels naming no joint are ignored.
    //   _joints           the joints a clip's channels bind to, by object name. The first one is the
    //                     root: a clip's root offset moves it. Their current local pose is the rest pose.
    //   _defaultState     empty: the first state
    //   _rootOffsetScale  clips' root offsets are multiplied by this. A mannequin passes its hip
    //                     height, so clips authored in hip heights fit tall and short bodies alike.
    ENGINE_FIELDS((Optional, std::vector<Ref<Transform>>, _joints),
                  (Optional, std::vector<State>, _states),
                  (Optional, std::string, _defaultState),
                  (Optional, float, _rootOffsetScale, 1.0f))

public:
    AnimationController() = default;
    AnimationController(const AnimationController& other) = default;
    ~AnimationController() override;

    // The stable full-path hash of a state of layer 0: FNV-1a of "Base.<stateName>", never 0.
    static std::int32_t StateHash(std::string_view stateName);

    // ---- Commands (applied at the next evaluation) ---------------------------------------------
    // Throw std::invalid_argument naming the object when there is no such state.
    void SetTrigger(std::string_view stateName);
    void ResetTrigger(std::string_view stateName);
    // Jumps to the state at the normalised time (its fraction is the position in the loop, its integer
    // part the loops counted). Only layer 0 exists: another layer throws std::out_of_range.
    void Play(std::string_view stateName, int layer = kBaseLayer, float normalizedTime = 0.0f);
    float Speed() const { return _speed; }
    void Speed(float speed) { _speed = speed; }

    // ---- Reading -------------------------------------------------------------------------------
    // The current state of layer 0 as of the last evaluation (or set-up). Another layer throws
    // std::out_of_range.
    StateSample CurrentStateSample(int layer = kBaseLayer) const;
    // Name of the current state; empty when unconfigured.
    const std::string& CurrentStateName() const;
    bool HasState(std::string_view stateName) const;
    bool IsTriggerSet(std::string_view stateName) const;
    std::vector<std::string> StateNames() const;
    const std::vector<Ref<Transform>>& Joints() const { return _joints; }

    // ---- Evaluation ----------------------------------------------------------------------------
    // Applies the queued commands, advances by deltaTime x speed and writes the pose. The animation
    // phase calls it with the frame's scaled delta; tools may call it directly.
    void Evaluate(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct BoundState {
        std::string name;
        std::int32_t hash = 0;
        std::shared_ptr<const AnimationClip> clip;
        std::vector<int> channelJoint;  // per clip channel: joint index, or -1
    };
    struct RestPose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    void AfterConfigure();
    int RequireState(std::string_view stateName, const char* what) const;
    int FindState(std::string_view stateName) const;
    void ResetToDefault();
    void WritePose();
    void Unregister();

    std::vector<RestPose> _rest;
    std::vector<BoundState> _bound;  // the states with their channels bound to joints
    int _defaultIndex = -1;

    int _current = -1;
    double _normalizedTime = 0.0;
    float _speed = 1.0f;
    std::vector<int> _triggers;  // set triggers, in the order they were set
    struct PlayCommand {
        int state;
        double normalizedTime;
    };
    std::optional<PlayCommand> _queuedPlay;

    LiveList<AnimationController> _live;  // the world's live controllers, which its animation phase evaluates
};

// Evaluates the live controllers of one world in its animation phase. Made (a system of the world)
// the first time a controller there becomes live; its hook goes with the world.
class AnimationSystem {
public:
    explicit AnimationSystem(World& world);

    int ControllerCount() const;
    // Evaluates every live controller of the world with the frame's scaled delta.
    void EvaluateAll(float deltaTime);

private:
    World& _world;
    HookHandle _hook;
};

}  // namespace engine
