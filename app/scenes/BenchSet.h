#pragma once
// The benchmark set: a photo studio with a seamless sweep, a few lit figures built from primitives,
// the camera rig gliding between two framings, and a second camera that captures the set every few
// frames and shows the latest capture on a small monitor. The app registers it as "bench-set"; the
// frame benchmark builds it directly.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "app/SceneRegistry.h"
#include "engine/async/Task.h"
#include "engine/compose/Compose.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
#include "game/studio/CameraScrenCapture.h"
#include "game/studio/MainCamera.h"
#include "game/studio/SmoothDampTransform.h"

namespace Corvane::Covertake::App::BenchSet {

using engine::Color;
using engine::Material;
using engine::Mesh;
using engine::SceneObject;
using engine::ShaderKind;

// Switches the rig's smoothing targets between two framings every few seconds.
class RigGlide : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<Stagecraft::Common::SmoothDampTransform>, _smoothing),
                  (Optional, glm::vec3, _otherPosition, 0.0f),
                  (Optional, glm::quat, _otherRotation, 1.0f, 0.0f, 0.0f, 0.0f),
                  (Optional, float, _interval, 2.5f))

protected:
    void OnStart() override {
        _restPosition = _smoothing->TargetPosition();
        _restRotation = _smoothing->TargetRotation();
    }
    void OnUpdate() override {
        _clock += engine::Time::DeltaTime();
        if (_clock < _interval) return;
        _clock = 0.0f;
        _atOther = !_atOther;
        _smoothing->TargetPosition(_atOther ? _otherPosition : _restPosition);
        _smoothing->TargetRotation(_atOther ? _otherRotation : _restRotation);
    }

private:
    glm::vec3 _restPosition{0.0f};
    glm::quat _restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _clock = 0.0f;
    bool _atOther = false;
};

// Every `everyFrames` frames captures its camera (which is off otherwise, and draws only the frame
// each capture reads) and puts the picture on the monitor's screen.
class PeriodicCapture : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<Stagecraft::Common::CameraScrenCapture>, _capture),
                  (Required, engine::Ref<engine::MeshRenderer>, _monitor),
                  (Optional, int, _everyFrames, 30))

public:
    void EveryFrames(int frames) { _everyFrames = frames; }

protected:
    void OnCreate() override { _capture->Camera()->Enabled(false); }
    void OnUpdate() override {
        if (_running.IsValid()) {
            if (!_running.IsDone()) return;
            _arrived = _running.Result();
            _running = {};
            return;
        }
        // The picture goes on the monitor a frame after the capture: its blocks are encoded meanwhile,
        // so the frame that first draws it rarely waits for the encoder.
        if (_arrived) {
            _monitor->Material()->MainTexture(std::move(_arrived));
            _monitor->Material()->MainColor(Color::kWhite);
            _arrived.reset();
        }
        if (++_frames < _everyFrames) return;
        _frames = 0;
        _running = _capture->CaptureTextureOnceAsync();
    }

private:
    engine::Task<std::shared_ptr<engine::Texture2D>> _running;
    std::shared_ptr<engine::Texture2D> _arrived;
    int _frames = 0;
};

struct FigureMeshes {
    // Tessellation is kept modest: a software rasteriser pays per triangle, and smooth shading
    // hides the facets everywhere but the silhouettes.
    std::shared_ptr<Mesh> head = Mesh::Sphere(0.11f, 16, 10);
    std::shared_ptr<Mesh> neck = Mesh::Capsule(0.045f, 0.16f, 6, 1);
    std::shared_ptr<Mesh> torso = Mesh::Capsule(0.16f, 0.58f, 16, 3);
    std::shared_ptr<Mesh> pelvis = Mesh::Box({0.32f, 0.16f, 0.2f});
    std::shared_ptr<Mesh> upperArm = Mesh::Capsule(0.05f, 0.32f, 8, 2);
    std::shared_ptr<Mesh> forearm = Mesh::Capsule(0.043f, 0.3f, 8, 2);
    std::shared_ptr<Mesh> hand = Mesh::Sphere(0.05f, 8, 5);
    std::shared_ptr<Mesh> thigh = Mesh::Capsule(0.075f, 0.46f, 10, 2);
    std::shared_ptr<Mesh> shin = Mesh::Capsule(0.058f, 0.46f, 10, 2);
    std::shared_ptr<Mesh> foot = Mesh::Box({0.09f, 0.06f, 0.22f});
    std::shared_ptr<Mesh> shadow = Mesh::Plane(1.0f, 1.0f);
    std::shared_ptr<engine::Material> shadowMaterial = ShadowMaterial();

    // A soft round contact shadow, multiplied onto the floor.
    static std::shared_ptr<engine::Material> ShadowMaterial() {
        constexpr int kSize = 64;
        auto texture = engine::Texture2D::Create(kSize, kSize, engine::TextureFormat::RGBA32, engine::Mipmaps::Full);
        texture->Name("Contact Shadow");
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f, dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
                const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                const float darkness = 0.55f * (1.0f - r * r) * (1.0f - r * r);
                const auto v = static_cast<std::uint8_t>(255.0f * (1.0f - darkness) + 0.5f);
                texture->SetPixel(x, y, {v, v, static_cast<std::uint8_t>(std::min(255, v + 6)), 255});
            }
        }
        texture->Apply();
        auto material = engine::Material::Create(ShaderKind::Unlit, Color::kWhite, "Contact Shadow");
        material->MainTexture(texture);
        material->Blend(engine::BlendMode::Multiply);
        return material;
    }
};

struct Outfit {
    Color top;
    Color bottom;
    Color skin;
    Color shoes;
};

// A standing mannequin of 15 parts, about 1.8 units tall, feet at y = 0, facing -Z (the camera).
inline SceneObject* Figure(engine::Compose& build, const FigureMeshes& m, const Outfit& outfit, glm::vec3 position,
                           float turn, float armLift, float armBend) {
    SceneObject* root = build.Object("Figure");
    root->GetTransform().Position(position);
    root->GetTransform().Rotation(engine::AngleAxis(turn, {0, 1, 0}));
    auto cloth = [](Color c) {
        auto material = Material::Create(ShaderKind::Lit, c, "Cloth");
        material->Smoothness(0.15f);
        return material;
    };
    auto top = cloth(outfit.top), bottom = cloth(outfit.bottom), shoes = cloth(outfit.shoes);
    auto skin = Material::Create(ShaderKind::Lit, outfit.skin, "Skin");
    skin->Smoothness(0.4f);
    const engine::Transform* body = &root->GetTransform();

    // The shadow leans away from the key light (front left, high).
    build.Mesh(body, "Contact Shadow", m.shadow, m.shadowMaterial, {0.1f, 0.004f, 0.07f})->GetTransform().LocalScale({0.75f, 1.0f, 0.6f});
    build.Mesh(body, "Pelvis", m.pelvis, bottom, {0.0f, 0.95f, 0.0f});
    build.Mesh(body, "Torso", m.torso, top, {0.0f, 1.27f, 0.0f});
    build.Mesh(body, "Neck", m.neck, skin, {0.0f, 1.55f, 0.0f});
    build.Mesh(body, "Head", m.head, skin, {0.0f, 1.69f, -0.01f});
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        // Arms hang from the shoulder and swing outward by armLift; the forearm bends forward.
        SceneObject* shoulder = build.Object(side < 0 ? "Left Shoulder" : "Right Shoulder", body, {0.21f * s, 1.47f, 0.0f},
                                             engine::AngleAxis(-armLift * s, {0, 0, 1}));
        build.Mesh(&shoulder->GetTransform(), "Upper Arm", m.upperArm, top, {0.0f, -0.15f, 0.0f});
        SceneObject* elbow = build.Object("Elbow", &shoulder->GetTransform(), {0.0f, -0.3f, 0.0f}, engine::AngleAxis(armBend, {1, 0, 0}));
        build.Mesh(&elbow->GetTransform(), "Forearm", m.forearm, skin, {0.0f, -0.14f, 0.0f});
        build.Mesh(&elbow->GetTransform(), "Hand", m.hand, skin, {0.0f, -0.31f, 0.0f});
        build.Mesh(body, "Thigh", m.thigh, bottom, {0.095f * s, 0.67f, 0.0f});
        build.Mesh(body, "Shin", m.shin, bottom, {0.095f * s, 0.25f, 0.0f});
        build.Mesh(body, "Foot", m.foot, shoes, {0.095f * s, 0.03f, -0.05f});
    }
    return root;
}

// What the set hands back: the rig, the capture camera and the monitor it feeds.
struct Handles {
    engine::Ref<MainCamera> rig;
    engine::Ref<engine::Camera> captureCamera;
    engine::Ref<PeriodicCapture> periodicCapture;
    engine::Ref<engine::MeshRenderer> monitor;
};

// The scene value of "--scene bench-set".
struct BenchSetScene final : SceneValue {
    Handles handles;
};

// Builds the set into `scene` (call inside a scene load so the references are set before OnCreate).
inline Handles Build(engine::Scene& scene) {
    engine::Compose build(scene);
    // The sweep: floor toward the camera, curving up into the wall behind the figures.
    auto paper = Material::Create(ShaderKind::Lit, Color(0.66f, 0.63f, 0.6f, 1.0f), "Backdrop Paper");
    paper->Smoothness(0.0f);
    paper->Queue(engine::DrawQueue::Backdrop);  // behind everything: drawn first, without depth
    build.Mesh(nullptr, "Studio Sweep", Mesh::StudioSweep(12.0f, 10.0f, 8.0f, 2.6f, 8), paper, {0.0f, 0.0f, 1.0f});

    engine::StudioLightSet lights = engine::StudioLightSet::Default({0.0f, 1.1f, 1.0f});
    lights.lights[0].setup._range = 7.5f;
    lights.Build(scene);

    // A plinth at the back for one figure to stand on.
    auto plaster = Material::Create(ShaderKind::Lit, Color(0.93f, 0.92f, 0.9f), "Plaster");
    plaster->Smoothness(0.1f);
    build.Mesh(nullptr, "Plinth", Mesh::Box({1.0f, 0.5f, 0.8f}), plaster, {0.35f, 0.25f, 2.3f}, engine::AngleAxis(-15.0f, {0, 1, 0}));

    FigureMeshes meshes;
    const std::array<Outfit, 4> outfits = {{
        {Color(0.78f, 0.16f, 0.2f), Color(0.15f, 0.16f, 0.22f), Color(0.92f, 0.72f, 0.6f), Color(0.1f, 0.1f, 0.1f)},
        {Color(0.95f, 0.74f, 0.2f), Color(0.25f, 0.35f, 0.6f), Color(0.62f, 0.43f, 0.32f), Color(0.85f, 0.85f, 0.85f)},
        {Color(0.2f, 0.55f, 0.48f), Color(0.9f, 0.88f, 0.82f), Color(0.85f, 0.65f, 0.52f), Color(0.35f, 0.2f, 0.12f)},
        {Color(0.42f, 0.34f, 0.72f), Color(0.2f, 0.2f, 0.22f), Color(0.45f, 0.3f, 0.22f), Color(0.7f, 0.15f, 0.15f)},
    }};
    const std::array<glm::vec3, 4> spots = {{{0.0f, 0.0f, 0.0f}, {-0.75f, 0.0f, 0.9f}, {0.85f, 0.0f, 0.8f},
                                             {0.35f, 0.5f, 2.3f}}};
    const std::array<float, 4> turns = {-8.0f, 22.0f, -25.0f, 10.0f};
    const std::array<float, 4> lifts = {14.0f, 38.0f, 9.0f, 62.0f};
    const std::array<float, 4> bends = {25.0f, 70.0f, 10.0f, 95.0f};
    for (std::size_t i = 0; i < outfits.size(); ++i) {
        Figure(build, meshes, outfits[i], spots[i], turns[i], lifts[i], bends[i]);
    }

    // The preview monitor on a stand at the right, showing the second camera's latest capture.
    engine::MeshRenderer* stand = build.Mesh(nullptr, "Monitor Stand", Mesh::Capsule(0.035f, 1.1f, 8, 2),
                                             Material::Create(ShaderKind::Lit, Color(0.12f, 0.12f, 0.13f), "Stand"),
                                             {-1.25f, 0.55f, 2.7f});
    engine::MeshRenderer* bezel = build.Mesh(stand, "Monitor", Mesh::Box({0.48f, 0.8f, 0.04f}),
                                             Material::Create(ShaderKind::Lit, Color(0.1f, 0.1f, 0.1f), "Bezel"), {0.0f, 0.95f, -0.05f});
    bezel->GetTransform().Rotation(engine::AngleAxis(20.0f, {0, 1, 0}));
    engine::MeshRenderer* screen = build.Mesh(bezel, "Monitor Screen", Mesh::Plane(),
                                              Material::Create(ShaderKind::Unlit, Color(0.2f, 0.2f, 0.22f), "Monitor Picture"),
                                              {0.0f, 0.0f, -0.022f}, engine::FromToRotation({0, 1, 0}, {0, 0, -1}));
    screen->GetTransform().LocalScale({0.42f, 1.0f, 0.74f});

    // The camera rig.
    const engine::Camera::Setup view{._fieldOfView = 36.0f, ._nearClipPlane = 0.1f, ._farClipPlane = 60.0f,
                                     ._backgroundColor = Color(0.1f, 0.1f, 0.11f)};
    engine::Camera* camera = build.Camera("Main Camera", nullptr, {0.0f, 1.3f, -5.6f}, engine::Euler(4.0f, 0.0f, 0.0f), view);
    auto* smoothing = engine::Add<Stagecraft::Common::SmoothDampTransform>(camera);
    auto* rigCapture = engine::Add<Stagecraft::Common::CameraScrenCapture>(camera);
    Handles handles;
    handles.rig = engine::Add<MainCamera>(camera, {._camera = camera,
                                                   ._smoothDamp = smoothing,
                                                   ._cameraScrenCapture = rigCapture});
    engine::Add<RigGlide>(camera, {._smoothing = smoothing,
                                   ._otherPosition = {0.5f, 1.45f, -3.4f},
                                   ._otherRotation = engine::Euler(6.0f, -6.0f, 0.0f)});

    // The second camera: a high three-quarter view into its own small target, captured every few frames.
    const glm::vec3 sidePosition(-2.4f, 2.3f, -3.6f);
    engine::Camera::Setup sideView = view;
    sideView._fieldOfView = 30.0f;
    sideView._depth = -1.0f;
    sideView._targetTexture = engine::RenderTarget::Create(180, 320, 24);
    engine::Camera* side = build.Camera("Capture Camera", nullptr, sidePosition,
                                        engine::LookRotation(glm::vec3(0.1f, 0.95f, 0.9f) - sidePosition), sideView);
    auto* sideCapture = engine::Add<Stagecraft::Common::CameraScrenCapture>(side);
    handles.periodicCapture = engine::Add<PeriodicCapture>(side, {._capture = sideCapture,
                                                                  ._monitor = screen,
                                                                  ._everyFrames = 30});
    handles.captureCamera = side;
    handles.monitor = screen;
    engine::CheckReferences(scene);  // throws naming object and field when a required reference was left out
    return handles;
}

}  // namespace Corvane::Covertake::App::BenchSet
