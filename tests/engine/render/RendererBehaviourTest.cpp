#include "tests/engine/render/RenderFixture.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/Texture2D.h"

namespace engine::test {
namespace {

// Records the order of after-render calls and what the camera's target held at that moment.
class PostRenderProbe : public Component {
public:
    std::vector<std::string>* log = nullptr;
    Color32 seen{};

protected:
    void OnPostRender() override {
        log->push_back(GetSceneObject()->Name());
        auto* camera = GetComponent<Camera>();
        RenderTarget::Active(camera->TargetTexture());
        auto texture = Texture2D::Create(1, 1, TextureFormat::RGBA32, Mipmaps::None);
        const Rect pixel = camera->TargetTexture() ? Rect{8, 8, 1, 1} : Rect{32, 32, 1, 1};
        texture->ReadPixels(pixel, 0, 0);
        seen = texture->GetPixel(0, 0);
        RenderTarget::Active(nullptr);
    }
};

TEST_F(RenderTest, AfterRenderCallsFollowEachCameraTargetsFirstThenDepthThenOrderAdded) {
    std::vector<std::string> log;
    auto add = [&](const char* name, float depth, bool target) {
        Camera* camera = MakeCamera(name, Color::kGreen);
        camera->Depth(depth);
        camera->ClearFlags(ClearFlags::DepthOnly);
        if (target) camera->TargetTexture(RenderTarget::Create(16, 16));
        auto* probe = camera->GetSceneObject()->AddComponent<PostRenderProbe>();
        probe->log = &log;
        return probe;
    };
    add("Screen A", 1.0f, false);
    add("Screen B", 0.0f, false);
    add("Screen C", 1.0f, false);
    PostRenderProbe* offscreen = add("Target", 5.0f, true);
    MakeQuad("Red", Color::kRed);
    World().Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Target", "Screen B", "Screen A", "Screen C"}));
    // Each call comes after its camera finished drawing.
    EXPECT_EQ(offscreen->seen, (Color32{255, 0, 0, 255}));
}

TEST_F(RenderTest, OverlayDrawsLastOnTheDefaultFramebufferWithTheWholeViewport) {
    MakeCamera("Camera", Color::kBlue);
    int calls = 0;
    GLint framebuffer = -1, viewport[4] = {};
    GetRenderer().Overlay([&](int width, int height) {
        ++calls;
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 64);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 8, 8);
        glClearColor(1, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    World().Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 64);
    EXPECT_EQ(ScreenPixel(2, 2), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(ScreenPixel(40, 40), (Color32{0, 0, 255, 255}));
}

TEST_F(RenderTest, RenderersSharingMeshAndMaterialSettingsAreAFewInstancedDraws) {
    MakeCamera("Camera");
    // Twenty mannequins of seventeen parts from four meshes and two kinds of surface.
    const std::shared_ptr<Mesh> meshes[] = {Mesh::Capsule(0.05f, 0.3f), Mesh::Sphere(0.05f), Mesh::Box(glm::vec3(0.05f)),
                                            Mesh::Capsule(0.03f, 0.2f)};
    Scene& scene = World().GetScene();
    for (int figure = 0; figure < 20; ++figure) {
        SceneObject* root = scene.CreateObject("Mannequin");
        root->GetTransform().Position({-1.5f + 0.15f * figure, 0.0f, 0.0f});
        for (int part = 0; part < 17; ++part) {
            SceneObject* object = scene.CreateObject("Part", &root->GetTransform());
            object->GetTransform().LocalPosition({0.0f, -1.0f + 0.12f * part, 0.0f});
            auto* renderer = object->AddComponent<MeshRenderer>();
            renderer->Mesh(meshes[part % 4]);
            // Every part its own material and colour; only shader and smoothness decide the batch.
            auto material = Material::Create(part % 2 ? ShaderKind::Lit : ShaderKind::Unlit,
                                             Color(figure / 20.0f, part / 17.0f, 0.5f));
            renderer->SharedMaterial(material);
        }
    }
    World().Step();
    const auto& stats = GetRenderer().LastFrameStats();
    EXPECT_EQ(stats.instances, 340);
    EXPECT_EQ(stats.drawCalls, 4);  // each mesh is drawn with one shader only, so one draw per mesh
}

TEST_F(RenderTest, RenderersOutsideTheViewAreNotDrawnThoseAtTheEdgeAre) {
    Camera* camera = MakeCamera("Camera");
    MakeQuad("Inside", Color::kRed, {0, 0, 0}, 1.0f);
    MakeQuad("Edge", Color::kGreen, {3.2f, 0, 0}, 1.0f);      // half in view (the view ends near x = 2.9)
    MakeQuad("Left Out", Color::kBlue, {-9.0f, 0, 0}, 1.0f);
    MakeQuad("Behind", Color::kBlue, {0, 0, -9.0f}, 1.0f);
    MakeQuad("Too Far", Color::kBlue, {0, 0, 2000.0f}, 1.0f);
    World().Step();
    EXPECT_EQ(GetRenderer().LastFrameStats().instances, 2);
    EXPECT_EQ(ScreenPixel(63, 32), (Color32{0, 255, 0, 255}));
    camera->FarClipPlane(3000.0f);
    World().Step();
    EXPECT_EQ(GetRenderer().LastFrameStats().instances, 3);
}

TEST_F(RenderTest, OwnMaterialOfARendererChangesOnlyThatRenderer) {
    MakeCamera("Camera");
    MeshRenderer* left = MakeQuad("Left", Color::kRed, {-1.2f, 0, 0}, 2.0f);
    MeshRenderer* right = MakeQuad("Right", Color::kRed, {1.2f, 0, 0}, 2.0f);
    right->SharedMaterial(left->SharedMaterial());
    const auto shared = left->SharedMaterial();
    left->Material()->MainColor(Color::kBlue);
    EXPECT_NE(left->SharedMaterial(), shared);
    EXPECT_EQ(left->Material(), left->Material());  // one copy, kept
    EXPECT_EQ(shared->MainColor(), Color::kRed);

    // A clone shares its source's material until it asks for its own.
    SceneObject* copy = Instantiate(*left->GetSceneObject());
    auto* copied = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(copied->SharedMaterial(), left->SharedMaterial());
    copied->Material()->MainColor(Color::kGreen);
    EXPECT_EQ(left->SharedMaterial()->MainColor(), Color::kBlue);
    copy->SetActive(false);

    World().Step();
    EXPECT_EQ(ScreenPixel(16, 32), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(ScreenPixel(48, 32), (Color32{255, 0, 0, 255}));
}

TEST_F(RenderTest, LitSurfacesAreShadedByTheStudioLights) {
    Camera* camera = MakeCamera("Camera", Color::kBlack);
    camera->GetTransform().Position({0, 0, -3});
    SceneObject* ball = World().Create("Ball");
    auto* renderer = ball->AddComponent<MeshRenderer>();
    renderer->Mesh(Mesh::Sphere(1.0f, 48, 24));
    renderer->SharedMaterial(Material::Create(ShaderKind::Lit, Color(0.8f, 0.8f, 0.8f)));
    // A key light from the upper left, no ambient: the left of the ball is lit, the right is dark.
    SceneObject* key = World().Create("Key");
    key->GetTransform().Rotation(LookRotation({1.0f, -0.3f, 0.3f}));
    Light::Setup keySetup;
    keySetup._kind = LightKind::Directional;
    keySetup._intensity = 1.5f;
    key->AddComponent<Light>()->Configure(keySetup);
    World().Step();
    const Color32 lit = ScreenPixel(20, 34), unlit = ScreenPixel(46, 30);
    EXPECT_GT(lit.r, 150);
    EXPECT_LT(unlit.r, 40);
    EXPECT_EQ(lit.r, lit.g);  // white light on grey stays grey

    // Without any light the default studio set lights the ball, so it is never black.
    key->SetActive(false);
    World().Step();
    EXPECT_GT(ScreenPixel(32, 32).r, 60);
}

// Lit programs are built for the arrangement of lights (how many, which are spots): a spot lights only
// its cone and a directional light everything, wherever each stands in the list, and the renderer
// follows the arrangement when it changes from one frame to the next.
TEST_F(RenderTest, EachLightKeepsItsKindWhereverItStandsInTheList) {
    MakeCamera("Camera");
    MeshRenderer* wall = MakeQuad("Wall", Color(0.8f, 0.8f, 0.8f), glm::vec3(0.0f), 6.0f);
    auto paper = Material::Create(ShaderKind::Lit, Color(0.8f, 0.8f, 0.8f));
    paper->Smoothness(0.0f);
    wall->SharedMaterial(paper);
    wall->Mesh(Mesh::Plane(1.0f, 1.0f, 48));  // lit per vertex: fine enough for a narrow cone

    // 'L' and 'R': a narrow spot on the left or the right of the wall; 'd': a directional light with
    // no intensity (it takes a place in the list and adds nothing); 'D': a directional light.
    struct Case {
        const char* lights;
        bool left, middle, right;
    };
    const Case cases[] = {
        {"L", true, false, false},    {"dR", false, false, true}, {"dddL", true, false, false},
        {"LdR", true, false, true},   {"RL", true, false, true},  {"D", true, true, true},
        {"dDdL", true, true, true},   {"L", true, false, false},
    };
    std::vector<SceneObject*> lights;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lights);
        for (SceneObject* light : lights) {
            light->SetActive(false);
            Destroy(light);
        }
        lights.clear();
        for (const char* kind = c.lights; *kind; ++kind) {
            SceneObject* object = World().Create("Light");
            Light::Setup setup;
            if (*kind == 'L' || *kind == 'R') {
                setup._kind = LightKind::Spot;
                setup._innerAngle = 10.0f;
                setup._outerAngle = 16.0f;
                setup._intensity = 1.5f;
                object->GetTransform().Position({*kind == 'L' ? -1.0f : 1.0f, 0.0f, -2.0f});
            } else {
                setup._kind = LightKind::Directional;
                setup._intensity = *kind == 'D' ? 1.5f : 0.0f;
            }
            object->GetTransform().Rotation(LookRotation({0.0f, 0.0f, 1.0f}));
            object->AddComponent<Light>()->Configure(setup);
            lights.push_back(object);
        }
        World().Step();
        // World x = -1, 0, +1 on the wall; +X is to the right on screen.
        const int left = ScreenPixel(21, 32).r, middle = ScreenPixel(32, 32).r, right = ScreenPixel(43, 32).r;
        EXPECT_EQ(left > 150, c.left) << left;
        EXPECT_EQ(middle > 150, c.middle) << middle;
        EXPECT_EQ(right > 150, c.right) << right;
        if (!c.middle) {
            EXPECT_LT(middle, 20);
        }
    }
}

TEST_F(RenderTest, ReadPixelsReadsTheActiveTargetFromTheBottomLeft) {
    MakeCamera("Camera");
    MakeQuad("Corner", Color::kRed, {-2.0f, -2.0f, 0.0f}, 2.0f);
    World().Step();
    auto texture = Texture2D::Create(64, 64, TextureFormat::RGBA32, Mipmaps::None);
    texture->ReadPixels({0, 0, 64, 64}, 0, 0);
    EXPECT_EQ(texture->GetPixel(3, 3), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixel(60, 60), (Color32{0, 0, 0, 255}));
    // A part of the screen into an offset in the texture.
    auto part = Texture2D::Create(8, 8, TextureFormat::RGB24, Mipmaps::None);
    part->ReadPixels({0, 0, 4, 4}, 4, 4);
    EXPECT_EQ(part->GetPixel(5, 5), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(part->GetPixel(1, 1), (Color32{0, 0, 0, 255}));
    EXPECT_THROW(texture->ReadPixels({0, 0, 65, 64}, 0, 0), std::out_of_range);
    EXPECT_THROW(part->ReadPixels({0, 0, 8, 8}, 1, 0), std::out_of_range);
}

TEST_F(RenderTest, ScreenshotIsWrittenAtTheRequestedFrameTopRowFirst) {
    MakeCamera("Camera", Color::kBlue);
    MakeQuad("Top", Color::kRed, {0.0f, 2.0f, 0.0f}, 2.0f);
    const auto dir = std::filesystem::temp_directory_path() / ("shot-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    GetRenderer().RequestScreenshot(dir / "frame3.png", 3);
    GetRenderer().RequestScreenshot(dir / "no-such-folder" / "x.png", 1);
    World().Step(2);
    ASSERT_EQ(GetRenderer().ScreenshotResults().size(), 1u);
    EXPECT_FALSE(GetRenderer().ScreenshotResults()[0].ok);
    EXPECT_EQ(World().Logs().CountErrors("x.png"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "frame3.png"));
    World().Step();
    ASSERT_EQ(GetRenderer().ScreenshotResults().size(), 2u);
    EXPECT_TRUE(GetRenderer().ScreenshotResults()[1].ok);
    EXPECT_EQ(GetRenderer().ScreenshotResults()[1].frame, 3);

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load((dir / "frame3.png").string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    // The red quad is near the top of the picture, which is the first row of the file.
    const unsigned char* top = pixels + (8 * 64 + 32) * 4;
    const unsigned char* bottom = pixels + (56 * 64 + 32) * 4;
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[2], 0);
    EXPECT_EQ(bottom[2], 255);
    stbi_image_free(pixels);
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTest, CopyFromTakesEverySettingAndThePoseButNotTheEnabledFlag) {
    Camera* source = MakeCamera("Source");
    source->Configure({._fieldOfView = 33.0f, ._nearClipPlane = 0.5f, ._farClipPlane = 40.0f, ._orthographic = true,
                       ._orthographicSize = 2.5f, ._clearFlags = ClearFlags::DepthOnly, ._backgroundColor = Color::kCyan,
                       ._depth = 7.0f, ._cullingMask = 0x30u, ._viewport = Rect{0.1f, 0.2f, 0.5f, 0.6f},
                       ._targetTexture = RenderTarget::Create(8, 8)});
    source->GetTransform().Position({1, 2, 3});
    source->GetTransform().Rotation(AngleAxis(30.0f, {0, 1, 0}));
    Camera* copy = MakeCamera("Copy");
    copy->Enabled(false);
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->FieldOfView(), 33.0f);
    EXPECT_EQ(copy->NearClipPlane(), 0.5f);
    EXPECT_EQ(copy->FarClipPlane(), 40.0f);
    EXPECT_TRUE(copy->Orthographic());
    EXPECT_EQ(copy->OrthographicSize(), 2.5f);
    EXPECT_EQ(copy->ClearFlags(), ClearFlags::DepthOnly);
    EXPECT_EQ(copy->BackgroundColor(), Color::kCyan);
    EXPECT_EQ(copy->Depth(), 7.0f);
    EXPECT_EQ(copy->CullingMask(), 0x30u);
    EXPECT_EQ(copy->ViewportRect(), (Rect{0.1f, 0.2f, 0.5f, 0.6f}));
    EXPECT_EQ(copy->TargetTexture(), source->TargetTexture());
    EXPECT_EQ(copy->GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(SameRotation(copy->GetTransform().Rotation(), source->GetTransform().Rotation()));
    EXPECT_FALSE(copy->Enabled());
}

TEST(RenderTargetDepth, RequestsRoundUpToWhatTheGlOffers) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 16}, {16, 16}, {20, 24}, {24, 24}, {25, 32}, {32, 32}};
    for (auto [requested, granted] : cases) EXPECT_EQ(GrantedDepthBits(requested), granted) << requested;
    EXPECT_THROW(RenderTarget::Create(0, 4), std::invalid_argument);
    EXPECT_THROW(RenderTarget::Create(4, 4, -1), std::invalid_argument);
}

}  // namespace
}  // namespace engine::test
