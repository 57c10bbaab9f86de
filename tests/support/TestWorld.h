#pragma once
// A headless world for tests: fixed-step time, scripted pointer input, an in-memory store, a seeded
// random generator and helpers that step frames until something happens. Construct one per test;
// it resets the process-wide time, input and random state so tests do not leak into each other.

#include <functional>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/async/Task.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/PersistentStore.h"

namespace engine::test {

struct TestWorldOptions {
    double fixedStep = 1.0 / 60.0;
    std::uint64_t seed = 1;
    int screenWidth = 1080;
    int screenHeight = 1920;
};

class TestWorld {
public:
    explicit TestWorld(TestWorldOptions options = {});
    ~TestWorld();

    World& GetWorld() { return *_world; }
    Scene& GetScene() { return _world->GetScene(); }
    Scene& Templates() { return _world->Templates(); }
    MemoryStore& Store() { return _store; }
    LogCapture& Logs() { return _log; }

    // Creates an object in the live scene (or under parent).
    SceneObject* Create(std::string name, Transform* parent = nullptr) {
        return GetScene().CreateObject(std::move(name), parent);
    }

    void Step(int frames = 1);
    // Steps until the predicate holds (checked before each frame); returns the frames stepped, or -1
    // when it still does not hold after maxFrames.
    int StepUntil(const std::function<bool()>& done, int maxFrames);
    template <typename T>
    int StepUntilDone(const Task<T>& task, int maxFrames) {
        return StepUntil([&] { return task.IsDone(); }, maxFrames);
    }

    // ---- Scripted pointer (takes effect at the next Step) ------------------------------------
    void PointerMove(glm::vec2 position);
    void PointerDown(glm::vec2 position);
    void PointerUp();
    void PointerUp(glm::vec2 position);
    // Press in one frame, release in the next.
    void Click(glm::vec2 position);

private:
    std::unique_ptr<World> _world;
    MemoryStore _store;
    ScopedCurrentStore _scopedStore;
    LogCapture _log;
};

}  // namespace engine::test
