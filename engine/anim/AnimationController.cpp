#include "engine/anim/AnimationController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Time.h"

namespace engine {

// ---- Set-up ---------------------------------------------------------------------------------------

AnimationController::~AnimationController() { Unregister(); }

void AnimationController::AfterConfigure() {
    std::vector<BoundState> states;
    for (const State& state : _states) {
        if (state.name.empty()) throw std::invalid_argument("AnimationController: a state has no name");
        if (!state.clip) throw std::invalid_argument("AnimationController: state '" + state.name + "' has no clip");
        for (const BoundState& earlier : states) {
            if (earlier.name == state.name) {
                throw std::invalid_argument("AnimationController: state '" + state.name + "' is listed twice");
            }
        }
        BoundState bound{state.name, StateHash(state.name), state.clip, {}};
        for (const ClipChannel& channel : state.clip->Channels()) {
            int joint = -1;
            for (std::size_t j = 0; j < _joints.size(); ++j) {
                if (_joints[j] && _joints[j]->GetSceneObject()->Name() == channel.joint) {
                    joint = static_cast<int>(j);
                    break;
                }
            }
            bound.channelJoint.push_back(joint);
        }
        states.push_back(std::move(bound));
    }
    int defaultState = states.empty() ? -1 : 0;
    if (!_defaultState.empty()) {
        defaultState = -1;
        for (std::size_t i = 0; i < states.size(); ++i) {
            if (states[i].name == _defaultState) defaultState = static_cast<int>(i);
        }
        if (defaultState < 0) {
            throw std::invalid_argument("AnimationController: the default state '" + _defaultState +
                                        "' is not among the states");
        }
    }

    _joints = _joints;
    _rest.clear();
    for (const Ref<Transform>& joint : _joints) {
        _rest.push_back(joint ? RestPose{joint->LocalPosition(), joint->LocalRotation()} : RestPose{});
    }
    _bound = std::move(states);
    _defaultIndex = defaultState;
    ResetToDefault();
}

std::int32_t AnimationController::StateHash(std::string_view stateName) {
    std::uint32_t hash = 2166136261u;
    auto mix = [&hash](std::string_view text) {
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 16777619u;
        }
    };
    mix(kBaseLayerName);
    mix(".");
    mix(stateName);
    if (hash == 0) hash = 1;  // 0 is what an unconfigured controller reports
    return static_cast<std::int32_t>(hash);
}

// ---- Commands -----------------------------------------------------------------------------------

int AnimationController::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < _bound.size(); ++i) {
        if (_bound[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

int AnimationController::RequireState(std::string_view stateName, const char* what) const {
    const int index = FindState(stateName);
    if (index < 0) {
        throw std::invalid_argument(std::string(what) + ": the controller on '" + GetSceneObject()->Name() +
                                    "' has no state '" + std::string(stateName) + "'");
    }
    return index;
}

void AnimationController::SetTrigger(std::string_view stateName) {
    const int state = RequireState(stateName, "SetTrigger");
    if (std::find(_triggers.begin(), _triggers.end(), state) == _triggers.end()) _triggers.push_back(state);
}

void AnimationController::ResetTrigger(std::string_view stateName) {
    const int state = RequireState(stateName, "ResetTrigger");
    std::erase(_triggers, state);
}

void AnimationController::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (layer != kBaseLayer) {
        throw std::out_of_range("Play: the controller on '" + GetSceneObject()->Name() + "' has no layer " +
                                std::to_string(layer));
    }
    _queuedPlay = PlayCommand{RequireState(stateName, "Play"), normalizedTime};
}

// ---- Reading ------------------------------------------------------------------------------------

StateSample AnimationController::CurrentStateSample(int layer) const {
    if (layer != kBaseLayer) {
        throw std::out_of_range("CurrentStateSample: the controller on '" + GetSceneObject()->Name() +
                                "' has no layer " + std::to_string(layer));
    }
    if (_current < 0) return {};
    return StateSample{_bound[_current].hash, static_cast<float>(_normalizedTime)};
}

const std::string& AnimationController::CurrentStateName() const {
    static const std::string kNone;
    return _current < 0 ? kNone : _bound[_current].name;
}

bool AnimationController::HasState(std::string_view stateName) const { return FindState(stateName) >= 0; }

bool AnimationController::IsTriggerSet(std::string_view stateName) const {
    const int state = FindState(stateName);
    return state >= 0 && std::find(_triggers.begin(), _triggers.end(), state) != _triggers.end();
}

std::vector<std::string> AnimationController::StateNames() const {
    std::vector<std::string> names;
    for (const BoundState& state : _bound) names.push_back(state.name);
    return names;
}

// ---- Evaluation ---------------------------------------------------------------------------------

void AnimationController::Evaluate(float deltaTime) {
    if (_current < 0) return;
    bool entered = false;
    if (_queuedPlay) {
        _current = _queuedPlay->state;
        _normalizedTime = _queuedPlay->normalizedTime;
        _queuedPlay.reset();
        entered = true;
    }
    // One move per evaluation: the oldest trigger that leads somewhere else.
    for (auto it = _triggers.begin(); it != _triggers.end(); ++it) {
        if (*it == _current) continue;
        _current = *it;
        _normalizedTime = 0.0;
        _triggers.erase(it);
        entered = true;
        break;
    }
    if (!entered) {
        const float length = _bound[_current].clip->Length();
        _normalizedTime += static_cast<double>(deltaTime) * _speed / length;
    }
    WritePose();
}

void AnimationController::WritePose() {
    const BoundState& state = _bound[_current];
    const AnimationClip& clip = *state.clip;
    // Joints without a channel go back to rest, so nothing of the previous state lingers.
    for (std::size_t j = 0; j < _joints.size(); ++j) {
        if (Transform* joint = _joints[j].Get()) joint->LocalRotation(_rest[j].rotation);
    }
    for (std::size_t c = 0; c < state.channelJoint.size(); ++c) {
        const int j = state.channelJoint[c];
        if (j < 0) continue;
        if (Transform* joint = _joints[j].Get()) {
            joint->LocalRotation(_rest[j].rotation * clip.SampleRotation(static_cast<int>(c), _normalizedTime));
        }
    }
    if (!_joints.empty()) {
        if (Transform* root = _joints[0].Get()) {
            root->LocalPosition(_rest[0].position + clip.SampleRootOffset(_normalizedTime) * _rootOffsetScale);
        }
    }
}

void AnimationController::ResetToDefault() {
    _current = _defaultIndex;
    _normalizedTime = 0.0;
    _triggers.clear();
    _queuedPlay.reset();
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void AnimationController::OnEnable() {
    if (const SceneObject* object = GetSceneObject()) {
        if (World* world = World::Of(object->GetScene())) world->System<AnimationSystem>();
    }
    _live.Join(this);
}

void AnimationController::OnDisable() {
    Unregister();
    ResetToDefault();
}

void AnimationController::Unregister() { _live.Leave(this); }

// ---- AnimationSystem ----------------------------------------------------------------------------

AnimationSystem::AnimationSystem(World& world)
    : _world(world), _hook(world.AddHook(World::Phase::Animation, [this] { EvaluateAll(Time::DeltaTime()); })) {}

int AnimationSystem::ControllerCount() const {
    return static_cast<int>(LiveList<AnimationController>::All(_world).size());
}

void AnimationSystem::EvaluateAll(float deltaTime) {
    const auto& controllers = LiveList<AnimationController>::All(_world);
    for (std::size_t i = 0; i < controllers.size(); ++i) controllers[i]->Evaluate(deltaTime);
}

}  // namespace engine
