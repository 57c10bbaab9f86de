// Engine overhead: one frame of a scene with 1,000 live components that do nothing and 1,000 routines
// waiting on delays, in microseconds (median and p95 over many frames), beside an empty world's frame.
// Teardown: tearing down a world whose scene holds 8,000 and 16,000 objects (a transform, three
// components and a routine each, a quarter of them children of another), and destroying them all in
// one frame, beside a floor of freeing as many plain heap objects.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace {

class Idle : public engine::Component {
protected:
    void OnUpdate() override {}
    void OnLateUpdate() override {}
};

engine::Routine WaitLong() {
    for (;;) co_yield engine::Seconds(1000.0f);
}

struct Figures {
    double median, p95;
};

Figures Measure(engine::World& world, int frames) {
    std::vector<double> micros;
    micros.reserve(frames);
    for (int i = 0; i < frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        world.Step();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], micros[micros.size() * 95 / 100]};
}

class Other : public engine::Component {};
class Third : public engine::Component {};

double MillisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Objects with three components and a routine each; every fourth one is the child of the one before.
void Populate(engine::World& world, int objects) {
    engine::Scene& scene = world.GetScene();
    engine::SceneObject* previous = nullptr;
    for (int i = 0; i < objects; ++i) {
        engine::Transform* parent = i % 4 == 3 && previous ? &previous->GetTransform() : nullptr;
        engine::SceneObject* object = scene.CreateObject("entry", parent);
        object->AddComponent<Idle>()->StartRoutine(WaitLong());
        object->AddComponent<Other>();
        object->AddComponent<Third>();
        previous = object;
    }
    world.Step();
}

// Freeing as many polymorphic heap objects as the scene holds (objects and components), in order.
double FreeFloor(int objects) {
    std::vector<std::unique_ptr<engine::Object>> plain;
    plain.reserve(objects * 5);
    for (int i = 0; i < objects * 5; ++i) plain.push_back(std::make_unique<engine::Object>());
    auto start = std::chrono::steady_clock::now();
    plain.clear();
    return MillisSince(start);
}

void Teardown(int objects) {
    double worldTeardown;
    {
        auto world = std::make_unique<engine::World>();
        world->FixedStep(1.0 / 60.0);
        Populate(*world, objects);
        auto start = std::chrono::steady_clock::now();
        world.reset();
        worldTeardown = MillisSince(start);
    }
    double destroyFrame;
    {
        engine::World world;
        world.FixedStep(1.0 / 60.0);
        Populate(world, objects);
        std::vector<engine::Transform*> roots = world.GetScene().Roots();
        for (engine::Transform* root : roots) engine::Destroy(root->GetSceneObject());
        auto start = std::chrono::steady_clock::now();
        world.Step();
        destroyFrame = MillisSince(start);
    }
    const double floor = FreeFloor(objects);
    std::printf("free %d plain heap objects (floor):      %.2f ms\n", objects * 5, floor);
    std::printf("world teardown, %d objects:              %.2f ms  (%.0f x floor)\n", objects, worldTeardown,
                worldTeardown / floor);
    std::printf("destroy all %d objects in one frame:     %.2f ms  (%.0f x floor)\n", objects, destroyFrame,
                destroyFrame / floor);
}

}  // namespace

int main() {
    engine::LogToStderr(false);
    constexpr int kFrames = 3000;
    Figures bare;
    {
        engine::World world;
        world.FixedStep(1.0 / 60.0);
        bare = Measure(world, kFrames);
    }
    engine::World world;
    world.FixedStep(1.0 / 60.0);
    for (int i = 0; i < 1000; ++i) {
        engine::SceneObject* object = world.GetScene().CreateObject("idle");
        Idle* idle = object->AddComponent<Idle>();
        idle->StartRoutine(WaitLong());
    }
    Measure(world, 100);  // warm up
    Figures loaded = Measure(world, kFrames);
    std::printf("empty world frame:                         median %.2f us  p95 %.2f us\n", bare.median, bare.p95);
    std::printf("1000 idle components + 1000 waiting routines: median %.2f us  p95 %.2f us\n", loaded.median,
                loaded.p95);
    std::printf("per component+routine:                     %.1f ns\n", (loaded.median - bare.median) * 1000.0 / 1000.0);
    // Twice the objects should cost about twice the time: teardown is linear.
    Teardown(8000);
    Teardown(16000);
    return 0;
}
