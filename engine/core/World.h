#pragma once
// World: the live scene, the scheduler and the frame loop.
//
// One frame, in order:
//   1 time step          2 driver slot, then input latched               3 pending OnStart calls
//   4 task continuations (next frame, delays)    5 OnUpdate (the UI event system runs here)
//   6 routines           7 animation            8 OnLateUpdate (camera smoothing)
//   9 destruction        10 UI layout           11 rendering (cameras, post-render, overlay UI)
//   12 end-of-frame waits                       13 present
// Phases 7, 10, 11 and 13 belong to other engine modules, which hook into them; the world runs with
// or without a renderer, so logic tests need no GL context.
//
// Clock: real time measured between frames, or a fixed step (tests, benchmarks, the autoplay bot),
// where every frame advances game and real time by the same amount.
//
// Contents: hooks (HookHandle); per-world systems; the frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/Scheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/WorldServices.h"
#include "engine/platform/Input.h"

namespace engine {

class Component;
class World;
struct WorldHooks;

// Removes a hook from its world when reset or destroyed. Move-only; an empty handle does nothing.
// Removal is safe at any time: while hooks of any phase run (even from inside the hook itself, which
// then finishes its call and never runs again) and after the world is gone.
class [[nodiscard]] HookHandle {
public:
    HookHandle() = default;
    HookHandle(HookHandle&& other) noexcept;
    HookHandle& operator=(HookHandle&& other) noexcept;
    HookHandle(const HookHandle&) = delete;
    HookHandle& operator=(const HookHandle&) = delete;
    ~HookHandle() { Reset(); }

    // Removes the hook now (no effect when empty or when the world is gone).
    void Reset();
    // True while the handle holds a hook of a world that still exists.
    explicit operator bool() const;

private:
    friend class World;
    HookHandle(std::weak_ptr<WorldHooks> hooks, std::uint64_t id) : _hooks(std::move(hooks)), _id(id) {}

    std::weak_ptr<WorldHooks> _hooks;
    std::uint64_t _id = 0;
};

class World {
public:
    enum class Phase { Animation, Layout, Render, Present, BeforeUpdate };

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    Scene& GetScene() { return *_scene; }
    Scheduler& GetScheduler() { return *_scheduler; }
    // A scene for object templates (never updated or drawn).
    Scene& Templates() { return *_templates; }

    // Every frame advances time by exactly `seconds` (nullopt: measure real time).
    void FixedStep(std::optional<double> seconds) { _fixedStep = seconds; }
    std::optional<double> FixedStep() const { return _fixedStep; }

    // The world whose live scene or template scene `scene` is, or nullptr (a scene of its own).
    static World* Of(const Scene& scene);

    // ---- Hooks -------------------------------------------------------------------------------
    // Adds a hook for one of the phases other modules own; hooks of a phase run in the order added.
    // The hook runs until the returned handle is reset or destroyed. A hook added while hooks run
    // first runs at that phase's next turn. An exception from a hook is logged; the frame goes on.
    HookHandle AddHook(Phase phase, std::function<void()> hook);

    // ---- Per-world systems -----------------------------------------------------------------
    // The one T of this world (live lists, the animation system, the canvas registry), made on first
    // use with T(World&) when T has that constructor, else T(). Systems are destroyed with the world,
    // after its scenes, in reverse order of creation, so components can still leave them while the
    // scene is torn down.
    template <typename T>
    T& System();
    // The T of this world if one was made, else nullptr.
    template <typename T>
    T* FindSystem() const;

    // The world's pointer input; Input's static readers read it while this world is current.
    Input& GetInput() { return _input; }
    // The services record of this world (WorldServices.h); its input is GetInput(), its store is
    // none until the program or a scene puts one in.
    WorldServices& Services() { return _services; }
    const WorldServices& Services() const { return _services; }
    // The driver slot: called once per frame after the time step and before input is latched, so a
    // driver (the autoplay bot, a test) can feed a PointerScript into GetInput(); such a driver also
    // makes the input listen to InputSource::Script, so stray window events cannot disturb it.
    // Empty: no driver. An exception from the driver is logged as an error and the frame goes on.
    void Driver(std::function<void()> driver) { _driver = std::move(driver); }

    // Runs one whole frame.
    void Step();
    // Frames run so far by this world.
    int FramesRun() const { return _framesRun; }

private:
    void RunHooks(Phase phase);

    Input _input;  // first in, last out: components may read it while the scene is torn down
    WorldServices _services;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<Scene> _templates;
    std::unique_ptr<Scene> _scene;
    void* FindSystem(std::type_index type) const;
    void AddSystem(std::type_index type, std::shared_ptr<void> system);

    std::shared_ptr<WorldHooks> _hooks;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> _systems;
    std::function<void()> _driver;
    std::optional<double> _fixedStep;
    double _lastFrameTime = -1.0;
    int _framesRun = 0;
    World* _previous = nullptr;
};

template <typename T>
T& World::System() {
    if (void* found = FindSystem(std::type_index(typeid(T)))) return *static_cast<T*>(found);
    std::shared_ptr<T> system;
    if constexpr (std::is_constructible_v<T, World&>) system = std::make_shared<T>(*this);
    else system = std::make_shared<T>();
    T& result = *system;
    AddSystem(std::type_index(typeid(T)), std::move(system));
    return result;
}

template <typename T>
T* World::FindSystem() const {
    return static_cast<T*>(FindSystem(std::type_index(typeid(T))));
}

// The store of the world `component` lives in (its live or template scene's); throws
// std::logic_error naming `user` when the component is in no world or its world has no store.
PersistentStore& StoreOf(const Component& component, std::string_view user);

}  // namespace engine
