// Engine overhead: one frame of a scene with 1,000 live components that do nothing and 1,000 routines
// waiting on delays, in microseconds (median and p95 over many frames), beside an empty world's frame.

#include <algorithm>
#include <chrono>
#include <cstdio>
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

}  // namespace

int main() {
    engine::SetLogToStderr(false);
    constexpr int kFrames = 3000;
    Figures bare;
    {
        engine::World world;
        world.SetFixedStep(1.0 / 60.0);
        bare = Measure(world, kFrames);
    }
    engine::World world;
    world.SetFixedStep(1.0 / 60.0);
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
    return 0;
}
