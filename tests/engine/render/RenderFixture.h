/*
 * Sets up the three objects before each test and takes them down after it, with helpers that place
 * cameras and quads and read the screen back. SetUp opens a 64 by 64 screen; after another Open,
 * cameras and quads have to be made again in the new world.
 */
#pragma once
// A headless world with a real GL context and renderer, for the GL tests.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Layers.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/GlContext.h"
#include "tests/support/TestWorld.h"

namespace engine::test {

class RenderTest : public ::testing::Test {
protected:
    // Replaces the world, context and renderer with ones of another screen size.
    void Open(int width, int height) {
        // The old renderer was built from the old world and context, so it has to go before they
        // are replaced.
        Close();
        _world = std::make_unique<TestWorld>(TestWorldOptions{.screenWidth = width, .screenHeight = height});
        _context = GlContext::Create({.headless = true, .width = width, .height = height, .vsync = false});
        _renderer = std::make_unique<Renderer>(_world->GetWorld(), *_context);
    }
    void SetUp() override { Open(64, 64); }
    void TearDown() override { Close(); }
    void Close() {
        // The renderer goes before the world and context it was built from, and the context goes
        // last, so it still exists while the world's objects are released. Resetting empty
        // pointers does nothing, so the first Open may come through here too.
        RenderTarget::Active(nullptr);
        _renderer.reset();
        _world.reset();
        _context.reset();
    }

    TestWorld& World() { return *_world; }
    Renderer& GetRenderer() { return *_renderer; }
    GlContext& Context() { return *_context; }

    // A camera at (0, 0, -5) looking along +Z at the origin.
    Camera* MakeCamera(const char* name, Color background = Color::kBlack) {
        SceneObject* object = _world->Create(name);
        object->GetTransform().Position({0.0f, 0.0f, -5.0f});
        Camera* camera = object->AddComponent<Camera>();
        camera->BackgroundColor(background);
        return camera;
    }

    // A square of `size` at `position`, facing the camera, unlit in `color`.
    MeshRenderer* MakeQuad(const char* name, Color color, glm::vec3 position = glm::vec3(0.0f), float size = 2.0f,
                           int layer = 0) {
        // One mesh serves the quads of the whole process, across contexts too.
        static std::shared_ptr<Mesh> plane;
        if (!plane) plane = Mesh::Plane(1.0f, 1.0f);
        SceneObject* object = _world->Create(name);
        object->Layer(layer);
        object->GetTransform().Position(position);
        // Turns the plane's +Y face to -Z, toward the camera of MakeCamera. The plane is 1 by 1,
        // so size 2 at the origin spans -1 to 1 in x and y.
        object->GetTransform().Rotation(FromToRotation({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}));
        object->GetTransform().LocalScale(glm::vec3(size));
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->Mesh(plane);
        renderer->SharedMaterial(Material::Create(ShaderKind::Unlit, color));
        return renderer;
    }

    Color32 ScreenPixel(int x, int y) { return _renderer->ReadScreen().Pixel(x, y); }

private:
    std::unique_ptr<TestWorld> _world;
    std::unique_ptr<GlContext> _context;
    std::unique_ptr<Renderer> _renderer;
};

// Judges by the largest difference in red, green or blue; alpha is ignored. By default 253 against
// 255 passes and 252 fails.
inline ::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance = 2) {
    const int d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g), std::abs(actual.b - expected.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ") expected (" << int(expected.r) << ", " << int(expected.g) << ", "
                                         << int(expected.b) << ")";
}

}  // namespace engine::test
