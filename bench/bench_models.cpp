// Twenty animated mannequins on the studio set at 1080x1920 on the headless surface, beside a bare frame
// (clear, present, finish) measured in the same run. Each frame is timed from the start of the world
// step to the end of a glFinish, so the GPU's work is counted. Bare and scene frames alternate in blocks
// of 25, so a busy machine slows both alike (blocks rather than single frames, so that one kind of frame
// does not pay for the caches the other emptied); the median of the block ratios is printed too.
// Also printed: the animation evaluation alone (the same line-up in a world without a renderer).
// Goal: scene median <= 4 x the bare median.

#include "bench/BenchFloor.h"
#include "bench/BenchTiming.h"
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "app/scenes/MannequinShowcase.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/GlContext.h"
#include "game/casting/PoseEntry.h"

namespace showcase = Corvane::Covertake::App;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kModels = 20;

using bench::Figures;
using bench::Summarise;

template <typename F>
std::vector<double> Time(int frames, F&& frame) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return ms;
}

std::filesystem::path ContentDir() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "content"; }

std::vector<showcase::ShowcasePose> KeyPoses(const engine::ClipLibrary& clips) {
    std::vector<showcase::ShowcasePose> poses;
    for (const auto& pose : Corvane::Covertake::LoadPoseEntries(ContentDir() / "poses.json", clips)) {
        poses.push_back({pose.state, pose.KeyPoseTime()});
    }
    return poses;
}

struct LineUp {
    engine::ClipLibrary clips = engine::LoadClipLibrary(ContentDir() / "poses.json");
    std::vector<showcase::ShowcasePose> poses = KeyPoses(clips);
    std::vector<engine::MannequinSpec> roster = engine::LoadRoster(ContentDir() / "roster.json");

    showcase::Showcase Build(engine::World& world, float aspect) {
        showcase::ShowcaseOptions options;
        options.count = kModels;
        options.aspect = aspect;
        options.pixelHeight = 1920.0f;
        world.GetScene().BeginLoad();
        showcase::Showcase show = showcase::BuildMannequinShowcase(world.GetScene(), roster, clips, poses, options);
        world.GetScene().EndLoad();
        return show;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(20, std::atoi(argv[1])) : 400;
    constexpr int kWidth = 1080, kHeight = 1920;
    engine::LogToStderr(false);
    LineUp lineUp;

    // Animation alone: the line-up in a world that draws nothing.
    Figures evaluation;
    {
        engine::Time::Reset();
        engine::World world;
        world.FixedStep(1.0 / 60.0);
        lineUp.Build(world, static_cast<float>(kWidth) / kHeight);
        Time(60, [&] { world.Step(); });
        const Figures withModels = Summarise(Time(frames * 5, [&] { world.Step(); }));
        engine::World empty;
        empty.FixedStep(1.0 / 60.0);
        const Figures emptyWorld = Summarise(Time(frames * 5, [&] { empty.Step(); }));
        evaluation = {withModels.median - emptyWorld.median, withModels.p95 - emptyWorld.p95};
    }

    auto context = engine::GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
    engine::Screen::SetSize(kWidth, kHeight);
    std::printf("bench_models: %d mannequins, %dx%d, %s, %d frames each\n", kModels, kWidth, kHeight,
                context->RendererName().c_str(), frames);

    // Floor: the shared bare frame (clear colour, depth and stencil, present with the same pacing), finish.
    auto bare = [&] {
        bench::BareFrame(*context, kWidth, kHeight);
        glFinish();
    };
    engine::Time::Reset();
    engine::World world;
    world.FixedStep(1.0 / 60.0);
    engine::Renderer renderer(world, *context);
    const showcase::Showcase show = lineUp.Build(world, static_cast<float>(kWidth) / kHeight);
    long triangles = 0;
    for (engine::SceneObject* model : show.models) {
        for (engine::MeshRenderer* part : model->GetComponentsInChildren<engine::MeshRenderer>()) {
            triangles += part->Mesh()->TriangleCount();
        }
    }
    auto step = [&] {
        world.Step();
        glFinish();
    };
    for (int i = 0; i < 60; ++i) {
        bare();
        step();
    }
    constexpr int kBlock = 25;
    std::vector<double> bareMs, sceneMs, blockRatios;
    for (int done = 0; done < frames; done += kBlock) {
        const Figures blockBare = Summarise(Time(kBlock, bare));
        std::vector<double> blockScene = Time(kBlock, step);
        blockRatios.push_back(Summarise(blockScene).median / blockBare.median);
        sceneMs.insert(sceneMs.end(), blockScene.begin(), blockScene.end());
        const std::vector<double> again = Time(kBlock, bare);
        bareMs.insert(bareMs.end(), again.begin(), again.end());
    }
    const Figures floor = Summarise(bareMs);
    const Figures scene = Summarise(sceneMs);
    const Figures blocks = Summarise(blockRatios);
    const auto& stats = renderer.LastFrameStats();

    std::printf("bare frame        median %7.3f ms   p95 %7.3f ms\n", floor.median, floor.p95);
    std::printf("mannequins        median %7.3f ms   p95 %7.3f ms   (%ld mannequin triangles, %d draws, %d instances)\n",
                scene.median, scene.p95, triangles, stats.drawCalls, stats.instances);
    std::printf("  of which poses  median %7.3f ms   p95 %7.3f ms   (evaluation alone, no renderer)\n",
                evaluation.median, evaluation.p95);
    std::printf("ratio             median %7.2f      p95 %7.2f      goal <= 4\n", scene.median / floor.median,
                scene.p95 / floor.p95);
    std::printf("block ratio       median %7.2f      p95 %7.2f\n", blocks.median, blocks.p95);
    return 0;
}
