// Animated mannequins at 1080x1920 on the headless surface, in the two views the game has, each beside
// a bare frame (clear, present, finish) measured in the same run:
//   closeup  full-detail figures (1 unless --count says) in the drawn studio cove, framed as the
//            photo stages frame their model; goal: one figure <= 2.5 x bare
//   lineup   the showcase line-up (20 unless --count says) on plinths, each at the detail its size on
//            screen calls for; goal: 20 figures <= 4 x bare
// Each view is measured as three kinds of frame in interleaved blocks: the bare frame, the set with its
// figures hidden, and the set with them shown, so the cost per figure ((shown - hidden) / N, median)
// is printed beside the ratios. Each frame is timed from the start of the world step to the end of a
// glFinish, so the GPU's work is counted. Also printed: the animation evaluation alone (the same
// figures in a world without a renderer).
//
// Usage: bench_models [frames] [--scene closeup|lineup] [--count N] [--block B]
//        (default both views, 400 frames of each kind in blocks of 25)

#include "bench/BenchFloor.h"
#include "bench/BenchTiming.h"
#include <epoxy/gl.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scenes/MannequinShowcase.h"
#include "engine/anim/AnimationController.h"
#include "engine/compose/Compose.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/Renderer.h"
#include "game/studio/PoseEntry.h"

namespace showcase = Corvane::Covertake::App;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

std::filesystem::path ContentDir() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "content"; }

struct Content {
    engine::ClipLibrary clips = engine::LoadClipLibrary(ContentDir() / "poses.json");
    std::vector<showcase::ShowcasePose> poses;
    std::vector<Corvane::Covertake::MannequinSpec> roster = Corvane::Covertake::LoadRoster(ContentDir() / "roster.json");

    Content() {
        for (const auto& pose : Corvane::Covertake::LoadPoseEntries(ContentDir() / "poses.json", clips)) {
            poses.push_back({pose.state, pose.KeyPoseTime()});
        }
    }
};

enum class View { CloseUp, LineUp };

// The close-up: the photo stages' studio (a lit paper sweep, the default lights) and camera, with
// `count` full-detail figures standing side by side where the stages put their model.
std::vector<engine::SceneObject*> BuildCloseUp(engine::Scene& scene, Content& content, int count) {
    engine::Compose build(scene);
    auto paper = engine::Material::Create(engine::ShaderKind::Lit, engine::Color(0.72f, 0.70f, 0.68f, 1.0f), "Backdrop Paper");
    paper->Smoothness(0.0f);
    paper->Queue(engine::DrawQueue::Backdrop);  // as the game's backdrop: drawn first, without depth
    build.Mesh(nullptr, "Studio Sweep", engine::Mesh::StudioSweep(18.0f, 22.0f, 9.0f, 2.6f, 8), paper, {0.0f, 0.0f, -3.4f});
    engine::StudioLightSet::Default({0.0f, 1.1f, 0.0f}).Build(scene);
    const glm::vec3 eye(0.0f, 1.25f, -8.2f);
    build.Camera("Main Camera", nullptr, eye, engine::LookRotation(glm::vec3(0.0f, 1.08f, 0.0f) - eye),
                 {._fieldOfView = 36.0f, ._nearClipPlane = 0.1f, ._farClipPlane = 60.0f,
                  ._backgroundColor = engine::Color(0.1f, 0.1f, 0.11f)});
    Corvane::Covertake::MannequinKit kit(Corvane::Covertake::MannequinDetail::Full);
    std::vector<engine::SceneObject*> figures;
    for (int i = 0; i < count; ++i) {
        const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * 0.9f;
        engine::SceneObject* model =
            Corvane::Covertake::BuildMannequin(scene, content.roster[i % content.roster.size()], content.clips, kit);
        model->GetTransform().LocalPosition({x, 0.0f, 0.0f});
        model->GetTransform().LocalRotation(engine::Euler(0.0f, 180.0f, 0.0f));
        if (!content.poses.empty()) {
            model->GetComponent<engine::AnimationController>()->Play(content.poses[i % content.poses.size()].state);
        }
        figures.push_back(model);
    }
    return figures;
}

std::vector<engine::SceneObject*> Build(engine::World& world, Content& content, View view, int count) {
    world.GetScene().BeginLoad();
    std::vector<engine::SceneObject*> figures;
    if (view == View::CloseUp) {
        figures = BuildCloseUp(world.GetScene(), content, count);
    } else {
        showcase::ShowcaseOptions options;
        options.count = count;
        options.aspect = static_cast<float>(kWidth) / kHeight;
        options.pixelHeight = static_cast<float>(kHeight);
        const showcase::Showcase show =
            showcase::BuildMannequinShowcase(world.GetScene(), content.roster, content.clips, content.poses, options);
        figures = show.models;
    }
    world.GetScene().EndLoad();
    return figures;
}

long Triangles(const std::vector<engine::SceneObject*>& figures) {
    long triangles = 0;
    for (engine::SceneObject* model : figures) {
        for (engine::MeshRenderer* part : model->GetComponentsInChildren<engine::MeshRenderer>()) {
            triangles += part->Mesh()->TriangleCount();
        }
    }
    return triangles;
}

void Measure(engine::GlContext& context, Content& content, View view, int count, const bench::Options& options) {
    const char* name = view == View::CloseUp ? "closeup" : "lineup";

    // Animation alone: the figures in a world that draws nothing, beside an empty world.
    bench::Figures evaluation;
    {
        engine::Time::Reset();
        engine::World world;
        world.FixedStep(1.0 / 60.0);
        Build(world, content, view, count);
        engine::World empty;
        empty.FixedStep(1.0 / 60.0);
        std::vector<bench::Kind> kinds(2);
        kinds[0].frame = [&] { empty.Step(); };
        kinds[1].frame = [&] { world.Step(); };
        bench::TimeInterleaved(kinds, options.frames * 2, options.block, 60, [] {});
        const bench::Figures withFigures = kinds[1].All(), emptyWorld = kinds[0].All();
        evaluation = {withFigures.median - emptyWorld.median, withFigures.p95 - emptyWorld.p95,
                      withFigures.p99 - emptyWorld.p99};
    }

    engine::Time::Reset();
    engine::World world;
    world.FixedStep(1.0 / 60.0);
    engine::Renderer renderer(world, context);
    const std::vector<engine::SceneObject*> figures = Build(world, content, view, count);
    auto show = [&](bool shown) {
        for (engine::SceneObject* model : figures) model->SetActive(shown);
    };

    std::vector<bench::Kind> kinds(3);
    kinds[0].name = "bare frame";
    kinds[0].frame = [&] { bench::BareFrame(context, kWidth, kHeight); };
    kinds[1].name = "set alone";
    kinds[1].frame = [&] { world.Step(); };
    kinds[1].enter = [&] { show(false); };
    kinds[2].name = "with figures";
    kinds[2].frame = [&] { world.Step(); };
    kinds[2].enter = [&] { show(true); };
    bench::TimeInterleaved(kinds, options.frames, options.block, 60, [] { glFinish(); });
    show(true);
    const double faults = bench::FaultsPerFrame(options.frames, [&] {
        world.Step();
        glFinish();
    });
    const auto& stats = renderer.LastFrameStats();

    const bench::Figures bare = kinds[0].All(), alone = kinds[1].All(), shown = kinds[2].All();
    std::printf("\n%s: %d figures, %ld figure triangles, %d draws, %d instances (with figures)\n", name, count,
                Triangles(figures), stats.drawCalls, stats.instances);
    bench::PrintFigures("bare frame", bare);
    bench::PrintFigures("set alone", alone, view == View::CloseUp ? "(the cove, figures hidden)" : "(plinths and shadows, figures hidden)");
    bench::PrintFigures("with figures", shown);
    bench::PrintFigures("  poses alone", evaluation, "(evaluation, no renderer)");
    bench::PrintRatios("ratio", kinds[2], kinds[0],
                       view == View::CloseUp ? (count == 1 ? "median <= 2.5" : "") : (count == 20 ? "median <= 4" : ""));
    bench::PrintRatios("set alone ratio", kinds[1], kinds[0]);
    bench::PrintPacing("with figures", kinds[2]);
    std::printf("page faults      %.1f minor faults per frame with figures\n", faults);
    std::printf("per figure       %8.3f ms of the median frame (%.2f x bare)   %.3f ms of it poses\n",
                (shown.median - alone.median) / count, (shown.median - alone.median) / count / bare.median,
                evaluation.median / count);
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::ParseOptions(argc, argv);
    if (!options.scene.empty() && options.scene != "closeup" && options.scene != "lineup") {
        std::fprintf(stderr, "bench_models: --scene is closeup or lineup, not '%s'\n", options.scene.c_str());
        return 2;
    }
    engine::LogToStderr(false);
    Content content;
    auto context = engine::GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
    engine::Screen::SetSize(kWidth, kHeight);
    std::printf("bench_models: %dx%d, %s, %d frames each in blocks of %d\n", kWidth, kHeight,
                context->RendererName().c_str(), options.frames, options.block);
    if (options.scene.empty() || options.scene == "closeup") {
        Measure(*context, content, View::CloseUp, options.count ? options.count : 1, options);
    }
    if (options.scene.empty() || options.scene == "lineup") {
        Measure(*context, content, View::LineUp, options.count ? options.count : 20, options);
    }
    return 0;
}
