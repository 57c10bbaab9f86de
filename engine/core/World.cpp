#include "engine/core/World.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Time.h"

namespace engine {

// The hook table. Entries are boxed so that a hook added while hooks run cannot move the one that
// is running; removed entries are only marked while a run is under way and swept after it.
struct WorldHooks {
    struct Entry {
        std::uint64_t id;
        World::Phase phase;
        std::function<void()> hook;
        bool removed = false;
    };
    std::vector<std::unique_ptr<Entry>> entries;
    std::uint64_t nextId = 1;
    int running = 0;
    bool anyRemoved = false;

    void Remove(std::uint64_t id) {
        for (auto& entry : entries) {
            if (entry->id != id || entry->removed) continue;
            entry->removed = true;
            anyRemoved = true;
            break;
        }
        Sweep();
    }
    bool Contains(std::uint64_t id) const {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const auto& entry) { return entry->id == id && !entry->removed; });
    }
    void Sweep() {
        if (running > 0 || !anyRemoved) return;
        std::erase_if(entries, [](const auto& entry) { return entry->removed; });
        anyRemoved = false;
    }
    void Run(World::Phase phase) {
        ++running;
        const std::size_t count = entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& entry = *entries[i];
            if (entry.phase != phase || entry.removed) continue;
            try {
                entry.hook();
            } catch (const std::exception& e) {
                LogError(std::string("Exception in a frame hook: ") + e.what());
            }
        }
        --running;
        Sweep();
    }
};

HookHandle::HookHandle(HookHandle&& other) noexcept
    : _hooks(std::move(other._hooks)), _id(std::exchange(other._id, 0)) {
    other._hooks.reset();
}

HookHandle& HookHandle::operator=(HookHandle&& other) noexcept {
    if (this != &other) {
        Reset();
        _hooks = std::move(other._hooks);
        other._hooks.reset();
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void HookHandle::Reset() {
    if (std::shared_ptr<WorldHooks> hooks = _hooks.lock()) hooks->Remove(_id);
    _hooks.reset();
    _id = 0;
}

HookHandle::operator bool() const {
    const std::shared_ptr<WorldHooks> hooks = _hooks.lock();
    return hooks && hooks->Contains(_id);
}

namespace {
World* gCurrent = nullptr;
// Every world alive, so that a component can find the world of its scene.
std::vector<World*> gWorlds;

double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

World::World()
    : _scheduler(std::make_unique<Scheduler>()),
      _templates(std::make_unique<Scene>(Scene::Kind::Templates)),
      _scene(std::make_unique<Scene>(Scene::Kind::Live)),
      _hooks(std::make_shared<WorldHooks>()),
      _previous(gCurrent) {
    _services.input = &_input;
    gCurrent = this;
    gWorlds.push_back(this);
    Input::MakeCurrent(&_input);
}

World::~World() {
    // Objects go first (their routines stop), then operations that will never resume, then the
    // scheduler they were registered with. Nothing resumes during the teardown.
    _scheduler->BeginShutdown();
    _scene.reset();
    _templates.reset();
    DestroyDetachedTasks();
    // Systems after the scenes (components leave them on the way out), newest first.
    while (!_systems.empty()) _systems.pop_back();
    _scheduler.reset();
    std::erase(gWorlds, this);
    if (gCurrent == this) gCurrent = _previous;
    if (Input::Current() == &_input) Input::MakeCurrent(gCurrent ? &gCurrent->_input : nullptr);
}

World* World::Of(const Scene& scene) {
    for (World* world : gWorlds) {
        if (world->_scene.get() == &scene || world->_templates.get() == &scene) return world;
    }
    return nullptr;
}

void* World::FindSystem(std::type_index type) const {
    for (const auto& [key, system] : _systems) {
        if (key == type) return system.get();
    }
    return nullptr;
}

void World::AddSystem(std::type_index type, std::shared_ptr<void> system) { _systems.emplace_back(type, std::move(system)); }

World& World::Current() {
    if (!gCurrent) throw std::logic_error("No world is running.");
    return *gCurrent;
}

bool World::HasCurrent() { return gCurrent != nullptr; }

HookHandle World::AddHook(Phase phase, std::function<void()> hook) {
    const std::uint64_t id = _hooks->nextId++;
    _hooks->entries.push_back(std::make_unique<WorldHooks::Entry>(WorldHooks::Entry{id, phase, std::move(hook)}));
    return HookHandle(_hooks, id);
}

void World::RunHooks(Phase phase) { _hooks->Run(phase); }

void World::Step() {
    // 1. Time.
    double delta;
    if (_fixedStep) {
        delta = *_fixedStep;
    } else {
        const double now = MonotonicSeconds();
        delta = _lastFrameTime < 0.0 ? 1.0 / 60.0 : now - _lastFrameTime;
        _lastFrameTime = now;
    }
    Time::BeginFrame(delta);
    // 2. Driver, then input.
    if (_driver) {
        try {
            _driver();
        } catch (const std::exception& e) {
            LogError(std::string("Exception in the frame driver: ") + e.what());
        }
    }
    _input.BeginFrame();
    // 3. Pending starts.
    _scene->RunPendingStarts();
    // 4. Task continuations.
    _scheduler->RunTaskContinuations();
    // 5. Updates.
    RunHooks(Phase::BeforeUpdate);
    _scene->RunUpdates();
    // 6. Routines.
    _scheduler->RunRoutines();
    // 7. Animation.
    RunHooks(Phase::Animation);
    // 8. Late updates.
    _scene->RunLateUpdates();
    // 9. Destruction.
    _scene->RunDestruction();
    // 10. Layout.
    RunHooks(Phase::Layout);
    // 11. Rendering.
    RunHooks(Phase::Render);
    // 12. End of frame.
    _scheduler->RunEndOfFrame();
    // 13. Present.
    RunHooks(Phase::Present);
    ++_framesRun;
}

PersistentStore& StoreOf(const WorldServices& services, std::string_view user) {
    if (!services.store) {
        throw std::logic_error(std::string(user) + " keeps its state in the save, but this world has no store: put one "
                                                   "into World::Services() (or hold a ScopedServicesStore) first.");
    }
    return *services.store;
}

PersistentStore& StoreOf(const Component& component, std::string_view user) {
    const World* world = component.GetSceneObject() ? World::Of(component.GetSceneObject()->GetScene()) : nullptr;
    if (!world) throw std::logic_error(std::string(user) + " keeps its state in the save, but it is in no world.");
    return StoreOf(world->Services(), user);
}

}  // namespace engine
