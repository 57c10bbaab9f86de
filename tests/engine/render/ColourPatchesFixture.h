#pragma once
// The screen filled by an unlit picture of four colour patches (warm, green, blue, mid grey) seen
// through a camera that carries the post effect under test.

#include "tests/engine/render/RenderFixture.h"

#include "engine/render/PostEffect.h"
#include "engine/render/Texture2D.h"

namespace engine::test {

class ColourPatchesTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        camera = MakeCamera("Effect Camera");
        auto patches = Texture2D::Create(2, 2, TextureFormat::RGBA32, Mipmaps::None);
        patches->Filter(FilterMode::Point);
        patches->SetPixel(0, 0, {200, 90, 60, 255});
        patches->SetPixel(1, 0, {70, 170, 80, 255});
        patches->SetPixel(0, 1, {60, 90, 190, 255});
        patches->SetPixel(1, 1, {128, 128, 128, 255});
        patches->Apply();
        MeshRenderer* quad = MakeQuad("Patches", Color::kWhite, {0, 0, 0}, 8.0f);
        quad->Material()->MainTexture(patches);
    }

    // The image through an effect of the given setup, or without an effect for null.
    ScreenImage Render(const PostEffect::Setup* setup) {
        for (PostEffect* old : camera->GetSceneObject()->GetComponents<PostEffect>()) old->Enabled(false);
        if (setup) camera->GetSceneObject()->AddComponent<PostEffect>()->Configure(*setup);
        World().Step();
        return GetRenderer().ReadScreen();
    }
    // Centres of the four patches on the 64 x 64 screen.
    static Color32 Patch(const ScreenImage& image, int index) {
        const int x = index % 2 == 0 ? 16 : 48, y = index < 2 ? 16 : 48;
        return image.Pixel(x, y);
    }

    Camera* camera = nullptr;
};

}  // namespace engine::test
