// Frame cost of the benchmark set at 1080x1920 on the headless surface, beside a bare frame (clear,
// present, finish) measured in the same run. Each frame is timed from the start of the world step to
// the end of a glFinish, so the GPU's work is counted. Goal: scene median <= 3 x the bare median.

#include "bench/BenchFloor.h"
#include "bench/BenchTiming.h"
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/scenes/BenchSet.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/WorkerPool.h"
#include "engine/render/gl/GlContext.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::Figures;
using bench::Summarise;

template <typename F>
std::vector<double> Time(int frames, F&& frame) {
    return bench::TimeFrames(frames, frame, [] { glFinish(); });
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(20, std::atoi(argv[1])) : 400;
    constexpr int kWidth = 1080, kHeight = 1920;
    engine::LogToStderr(false);
    auto context = engine::GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
    engine::Screen::SetSize(kWidth, kHeight);
    std::printf("bench_frame: %dx%d, %s, %d usable cores, %d frames each\n", kWidth, kHeight,
                context->RendererName().c_str(), engine::UsableCoreCount(), frames);

    // Floor: the shared bare frame (clear colour, depth and stencil, present with the same pacing), finish.
    auto bare = [&] { bench::BareFrame(*context, kWidth, kHeight); };
    Time(60, bare);
    const Figures floor = Summarise(Time(frames, bare));

    engine::Time::Reset();
    engine::World world;
    world.FixedStep(1.0 / 60.0);
    engine::Renderer renderer(world, *context);
    world.GetScene().BeginLoad();
    Corvane::Covertake::App::BenchSet::Build(world.GetScene());
    world.GetScene().EndLoad();
    Time(60, [&] { world.Step(); });
    const Figures scene = Summarise(Time(frames, [&] { world.Step(); }));
    const auto& stats = renderer.LastFrameStats();

    std::printf("bare frame   median %7.3f ms   p95 %7.3f ms\n", floor.median, floor.p95);
    std::printf("bench-set    median %7.3f ms   p95 %7.3f ms   (%d cameras, %d draws, %d instances, last frame)\n",
                scene.median, scene.p95, stats.cameras, stats.drawCalls, stats.instances);
    std::printf("ratio        median %7.2f      p95 %7.2f      goal <= 3\n", scene.median / floor.median,
                scene.p95 / floor.p95);
    return 0;
}
