#pragma once
// A headless world for tests: fixed-step time, scripted pointer input, an in-memory store, a seeded
// random generator and helpers that step frames until something happens. Construct one per test;
// it resets the process-wide time and random state so tests do not leak into each other.
//
// The world's input listens to the pointer script only. Each Step plays the script's next frame
// (engine::PointerScript) before the frame runs; the Pointer* calls below write to that script.

#include <functional>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/async/Task.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/PointerScript.h"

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

    // ---- Scripted pointer ----------------------------------------------------------------------
    // The script the world plays; gestures written to it (Tap, Hold, Drag, engine::TapOn) play over
    // the next Steps.
    PointerScript& Pointer() { return _pointer; }
    // Events for the next Step (calls between two Steps land in the same frame).
    void PointerMove(glm::vec2 position);
    void PointerDown(glm::vec2 position);
    void PointerUp();
    void PointerUp(glm::vec2 position);
    // Steps the press frame; the release comes with the next Step.
    void Click(glm::vec2 position);

    // ---- Scripted keys ---------------------------------------------------------------------------
    // A key going down or coming up in the next Step.
    void KeyDown(Key key) { _world->GetInput().QueueKey(InputSource::Script, key, ButtonChange::Press); }
    void KeyUp(Key key) { _world->GetInput().QueueKey(InputSource::Script, key, ButtonChange::Release); }
    // Steps the frame the key goes down; it comes up with the next Step.
    void PressKey(Key key) {
        KeyDown(key);
        Step();
        KeyUp(key);
    }

private:
    void StepOne();

    std::unique_ptr<World> _world;
    double _fixedStep;
    PointerScript _pointer;
    MemoryStore _store;
    ScopedCurrentStore _scopedStore;
    LogCapture _log;
};

}  // namespace engine::test
