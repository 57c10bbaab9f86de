// Frame cost of 200 UI elements (panels, labels, buttons with icons) at 1080x1920 on the headless
// surface, beside a bare frame (clear, present, finish) measured in the same run, and the heap
// allocations of an idle UI frame. Each frame is timed from the start of the world step to the end
// of a glFinish, so the GPU's work is counted.
// Goals: UI median <= 3 x the bare median; an idle UI frame makes no allocation.
//
// Usage: bench_ui [frames]   (default 400)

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

template <typename F>
std::vector<double> Time(int frames, F&& frame) {
    return bench::TimeFrames(frames, frame, [] { glFinish(); });
}

// 200 elements in a 10 x 20 grid over the whole screen: rounded panels, labels, and buttons (a disc
// with an icon on it), cycling, so every kind sits next to every other in drawing order.
int BuildGrid(engine::Scene& scene) {
    using namespace engine;
    Compose ui(scene);
    RectTransform* root = &ui.Canvas("Canvas")->Root();
    ui.Object<EventSystem>("EventSystem");
    using Corvane::Covertake::Icon;
    const Icon icons[] = {Icon::Camera, Icon::Magnifier, Icon::Palette, Icon::MagicWand, Icon::Text, Icon::User};
    int elements = 0;
    for (int row = 0; row < 20; ++row) {
        for (int col = 0; col < 10; ++col) {
            const int index = row * 10 + col;
            const std::string name = "Cell" + std::to_string(index);
            const RectPlacement cell = Anchored({0, 0}, {54.0f + 108.0f * col, 50.0f + 95.0f * row}, {100, 86});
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
    }
    return elements;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(20, std::atoi(argv[1])) : 400;
    constexpr int kWidth = 1080, kHeight = 1920;
    engine::LogToStderr(false);
    auto context = engine::GlContext::Create({.headless = true, .width = kWidth, .height = kHeight, .vsync = false});
    engine::Screen::SetSize(kWidth, kHeight);
    std::printf("bench_ui: %dx%d, %s, %d frames each\n", kWidth, kHeight, context->RendererName().c_str(), frames);

    // Floor: the shared bare frame (clear colour, depth and stencil, present with the same pacing), finish.
    auto bare = [&] { bench::BareFrame(*context, kWidth, kHeight); };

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
    const int elements = BuildGrid(world.GetScene());
    world.GetScene().EndLoad();

    // Bare and UI frames alternate, so both see the same machine conditions.
    for (int i = 0; i < 60; ++i) {
        bare();
        glFinish();
        world.Step();
        glFinish();
    }
    std::vector<double> bareMs, uiMs;
    for (int i = 0; i < frames; ++i) {
        const auto a = Time(1, bare);
        const auto b = Time(1, [&] { world.Step(); });
        bareMs.push_back(a[0]);
        uiMs.push_back(b[0]);
    }
    const Figures floor = Summarise(bareMs);
    const Figures scene = Summarise(uiMs);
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

    std::printf("bare frame   median %7.3f ms   p95 %7.3f ms\n", floor.median, floor.p95);
    std::printf("ui frame     median %7.3f ms   p95 %7.3f ms   (%d elements, %d draw calls, %d vertices, %d triangles)\n",
                scene.median, scene.p95, elements, renderer.LastFrameStats().uiDrawCalls, stats.vertices, stats.triangles);
    std::printf("ui build     median %7.3f ms   p95 %7.3f ms   (draw list from the hierarchy, CPU)\n", build.median,
                build.p95);
    std::printf("ratio        median %7.2f      p95 %7.2f      goal <= 3\n", scene.median / floor.median,
                scene.p95 / floor.p95);
    std::printf("idle frames  %d frames: %ld allocations with the UI, %ld in the same world without it\n", kIdleFrames,
                idleAllocations, emptyAllocations);
    std::printf("idle UI      %ld allocations per frame made by the UI   goal 0\n",
                (idleAllocations - emptyAllocations) / kIdleFrames);
    return 0;
}
