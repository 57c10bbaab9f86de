// Frame cost of N UI elements (panels, labels, buttons with icons; 200 unless --count says) at
// 1080x1920 on the headless surface, beside a bare frame (clear, present, finish) measured in the same
// run, the two in interleaved blocks, the cost per element, and the heap allocations of an idle UI
// frame. Each frame is timed from the start of the world step to the end of a glFinish, so the GPU's
// work is counted. The cost per element is (UI median - bare median) / N: it includes the UI pass's
// fixed cost, so it falls a little as N grows; compare two counts for the true slope.
// Goals: 200 elements median <= 3 x the bare median; an idle UI frame makes no allocation.
//
// Usage: bench_ui [frames] [--count N] [--block B]   (default 400 frames each, 200 elements, blocks of 25)

#include "bench/BenchFloor.h"
#include "bench/BenchTiming.h"
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/compose/Compose.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/GlContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiRenderer.h"
#include "game/art/Icon.h"

// ---- Counting every heap allocation of the program ----------------------------------------------

namespace {
std::atomic<long> gAllocations{0};

void* Allocate(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

using bench::Figures;
using bench::Summarise;

// `count` elements in a 10 x 20 grid over the whole screen: rounded panels, labels, and buttons (a disc
// with an icon on it), cycling, so every kind sits next to every other in drawing order. Past 200 the
// grid starts again on top, a few pixels along, so every element covers the same area whatever N.
int BuildGrid(engine::Scene& scene, int count) {
    using namespace engine;
    Compose ui(scene);
    RectTransform* root = &ui.Canvas("Canvas")->Root();
    ui.Object<EventSystem>("EventSystem");
    using Corvane::Covertake::Icon;
    const Icon icons[] = {Icon::Camera, Icon::Magnifier, Icon::Palette, Icon::MagicWand, Icon::Text, Icon::User};
    int elements = 0;
    for (int index = 0; index < count; ++index) {
        const int col = index % 10, row = index / 10 % 20, layer = index / 200;
        const std::string name = "Cell" + std::to_string(index);
        const float shift = static_cast<float>(layer % 4) * 3.0f;
        const RectPlacement cell = Anchored({0, 0}, {54.0f + 108.0f * col + shift, 50.0f + 95.0f * row + shift}, {100, 86});
        switch (index % 3) {
            case 0:
                ui.Image(root, name, cell,
                         {._picture = UiArt::RoundedRect(20), ._color = Color(0.25f + 0.03f * (col % 5), 0.45f, 0.85f, 0.9f),
                          ._type = Image::Type::Sliced, ._border = UiArt::RoundedBorder(20)});
                break;
            case 1:
                ui.Label(root, name, cell,
                         {._text = std::to_string(index * 7), ._fontSize = 36, ._color = Color(0.95f, 0.95f, 0.97f, 1.0f)});
                break;
            default: {
                Button* button =
                    ui.Button(root, name, cell, {._picture = UiArt::Disc(96), ._color = Color(1.0f, 0.7f, 0.25f, 0.95f)});
                ui.Image(button, "Icon", Centered({56, 56}),
                         {._picture = Corvane::Covertake::IconPicture(icons[index % 6], 64), ._color = Color(0.1f, 0.1f, 0.15f, 1.0f),
                          ._raycastTarget = false});
                break;
            }
        }
        ++elements;
    }
    return elements;
}

}  // namespace

int main(int argc, char** argv) {
    bench::Options options = bench::ParseOptions(argc, argv);
    if (options.count == 0) options.count = 200;
    const int frames = options.frames;
    constexpr int kWidth = 1080, kHeight = 1920;
    engine::LogToStderr(false);
    auto context = engine::GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
    engine::Screen::SetSize(kWidth, kHeight);
    std::printf("bench_ui: %dx%d, %s, %d elements, %d frames each in blocks of %d\n", kWidth, kHeight,
                context->RendererName().c_str(), options.count, frames, options.block);

    engine::Time::Reset();
    engine::World world;
    world.FixedStep(1.0 / 60.0);
    engine::Renderer renderer(world, *context);
    const auto ui = std::make_shared<engine::UiRenderer>(world);
    renderer.UiOverlay(ui);

    // Allocations of an idle frame of the same world before any UI exists: the renderer's own.
    for (int i = 0; i < 10; ++i) world.Step();
    constexpr int kIdleFrames = 120;
    long mark = gAllocations.load();
    for (int i = 0; i < kIdleFrames; ++i) world.Step();
    const long emptyAllocations = gAllocations.load() - mark;

    world.GetScene().BeginLoad();
    const int elements = BuildGrid(world.GetScene(), options.count);
    world.GetScene().EndLoad();

    // Floor: the shared bare frame (clear colour, depth and stencil, present with the same pacing).
    std::vector<bench::Kind> kinds(2);
    kinds[0].name = "bare frame";
    kinds[0].frame = [&] { bench::BareFrame(*context, kWidth, kHeight); };
    kinds[1].name = "ui frame";
    kinds[1].frame = [&] { world.Step(); };
    bench::TimeInterleaved(kinds, frames, options.block, 60, [] { glFinish(); });
    const Figures floor = kinds[0].All();
    const Figures scene = kinds[1].All();
    const auto stats = ui->LastFrameStats();

    // The UI's own share of a frame, CPU only: building the draw list from the hierarchy.
    std::vector<double> buildMs;
    engine::UiDrawList list;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        list.Clear();
        engine::Canvas::BuildDrawList(world, list);
        buildMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const Figures build = Summarise(buildMs);

    // Idle UI frames: nothing changes and nobody touches the pointer.
    mark = gAllocations.load();
    for (int i = 0; i < kIdleFrames; ++i) world.Step();
    const long idleAllocations = gAllocations.load() - mark;

    bench::PrintFigures("bare frame", floor);
    bench::PrintFigures("ui frame", scene,
                        "(" + std::to_string(elements) + " elements, " + std::to_string(renderer.LastFrameStats().uiDrawCalls) +
                            " draw calls, " + std::to_string(stats.vertices) + " vertices, " + std::to_string(stats.triangles) +
                            " triangles)");
    bench::PrintFigures("ui build", build, "(draw list from the hierarchy, CPU)");
    bench::PrintRatios("ratio", kinds[1], kinds[0], elements == 200 ? "median <= 3" : "");
    bench::PrintPacing("ui frame", kinds[1]);
    std::printf("per element      %8.2f us of the median frame   %.2f us of the draw-list build\n",
                1000.0 * (scene.median - floor.median) / elements, 1000.0 * build.median / elements);
    std::printf("idle frames      %d frames: %ld allocations with the UI, %ld in the same world without it\n", kIdleFrames,
                idleAllocations, emptyAllocations);
    std::printf("idle UI          %ld allocations per frame made by the UI   goal 0\n",
                (idleAllocations - emptyAllocations) / kIdleFrames);
    return 0;
}
