// A steady frame makes no heap allocation in the renderer: cameras, batches, lights and effect
// stacks reuse storage kept from earlier frames.

#include "tests/engine/render/RenderFixture.h"

#include <cstdlib>
#include <new>

#include "engine/render/PostEffect.h"
#include "engine/render/Texture2D.h"

namespace {
// Counts allocations made by the thread that switched counting on (worker threads are left out).
thread_local bool tCounting = false;
thread_local long tAllocations = 0;
}  // namespace

// Every form is replaced, so whatever a library allocates with (nothrow, array) is released by the
// matching function; mixing our delete with the runtime's new would be a mismatch. GCC cannot see that
// the replaced operators pair malloc with free and warns about each delete; the pairing is right.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (tCounting) ++tAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (tCounting) ++tAllocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace engine::test {
namespace {

long AllocationsOver(TestWorld& world, int frames) {
    tAllocations = 0;
    tCounting = true;
    world.Step(frames);
    tCounting = false;
    return tAllocations;
}

TEST_F(RenderTest, SteadyFramesAllocateNothing) {
    // Two screen cameras (the second with an effect stack), one into a texture, lit and unlit
    // batches, an alpha-blended one and no live light, so the studio fallback is used.
    Camera* main = MakeCamera("Main", Color::kBlue);
    Camera* effectCamera = MakeCamera("Effect");
    effectCamera->Depth(1.0f);
    effectCamera->ClearFlags(ClearFlags::DepthOnly);
    effectCamera->GetSceneObject()->AddComponent<PostEffect>()->Configure(PostEffect::Setup{});
    Camera* textureCamera = MakeCamera("Texture");
    textureCamera->TargetTexture(RenderTarget::Create(32, 32, 24));
    for (int i = 0; i < 6; ++i) MakeQuad("Unlit", Color::kRed, {i * 0.3f - 1.0f, 0.0f, i * 0.2f}, 0.5f);
    for (int i = 0; i < 3; ++i) {
        MeshRenderer* lit = MakeQuad("Lit", Color::kWhite, {0.0f, i * 0.4f - 0.5f, 1.0f}, 0.5f);
        lit->SharedMaterial(Material::Create(ShaderKind::Lit, Color::kWhite));
    }
    MeshRenderer* glass = MakeQuad("Glass", Color(1.0f, 1.0f, 1.0f, 0.5f), {0.0f, 0.0f, -1.0f}, 1.0f);
    glass->Material()->Blend(BlendMode::Alpha);

    World().Step(5);  // storage grows to its steady size
    ASSERT_GT(GetRenderer().LastFrameStats().drawCalls, 3);
    EXPECT_EQ(AllocationsOver(World(), 30), 0);
    (void)main;
}

}  // namespace
}  // namespace engine::test
