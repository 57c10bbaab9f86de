#include "app/scenes/MannequinShowcase.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/anim/AnimationController.h"
#include "engine/compose/Compose.h"
#include "engine/content/ContentError.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Scalar.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace Corvane::Covertake::App {

using namespace engine;

namespace {

// A flat disc facing up, dark in the middle and white at the rim: multiplied onto what lies below it,
// a soft contact shadow.
std::shared_ptr<Mesh> ShadowDisc() {
    constexpr int kSegments = 8;
    std::vector<glm::vec3> positions{{0.0f, 0.0f, 0.0f}};
    std::vector<glm::vec3> normals{{0.0f, 1.0f, 0.0f}};
    std::vector<glm::vec4> colors{{0.58f, 0.58f, 0.62f, 1.0f}};
    std::vector<std::uint32_t> indices;
    for (int s = 0; s < kSegments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
        positions.emplace_back(std::cos(a), 0.0f, std::sin(a));
        normals.emplace_back(0.0f, 1.0f, 0.0f);
        colors.emplace_back(1.0f, 1.0f, 1.0f, 1.0f);
    }
    for (std::uint32_t s = 0; s < kSegments; ++s) indices.insert(indices.end(), {0, 1 + s, 1 + (s + 1) % kSegments});
    auto mesh = Mesh::Create("Contact Shadow");
    mesh->Positions(std::move(positions));
    mesh->Normals(std::move(normals));
    mesh->Colors(std::move(colors));
    mesh->Indices(std::move(indices));
    return mesh;
}

}  // namespace

Showcase BuildMannequinShowcase(Scene& scene, const std::vector<MannequinSpec>& roster, const ClipLibrary& clips,
                                std::span<const ShowcasePose> poses, const ShowcaseOptions& options) {
    if (roster.empty()) throw ContentError("Showcase: the roster has no models");
    for (const ShowcasePose& pose : poses) {
        if (!clips.FindClip(pose.state)) throw ContentError("Showcase: no clip plays the pose '" + pose.state + "'");
    }
    Showcase show;
    const int count = std::max(1, options.count);
    // Few columns for a portrait picture: rows step back and up the frame, each row in the gaps of
    // the one in front.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count) * 0.5f))));
    const int rows = (count + columns - 1) / columns;
    constexpr float kSpacing = 1.25f, kRowDepth = 1.2f, kRiserHeight = 0.8f;

    engine::Compose build(scene);
    SceneObject* set = build.Object("Studio");
    show.set = set;
    auto plinthMesh = Mesh::Box(glm::vec3(1.0f));
    auto plinthMaterial = Material::Create(ShaderKind::Lit, Color(0.74f, 0.75f, 0.80f, 1.0f), "Plinth");
    plinthMaterial->Smoothness(0.05f);
    auto shadowMesh = ShadowDisc();
    auto shadowMaterial = Material::Create(ShaderKind::Unlit, Color::kWhite, "Contact Shadow");
    shadowMaterial->Blend(BlendMode::Multiply);

    const float depthCentre = 0.5f * static_cast<float>(rows - 1) * kRowDepth;
    // Frame the rows from a little above, so that they stack up the picture.
    const float fov = 30.0f;
    const float halfHeight = std::tan(0.5f * fov * kDegToRad);
    const float halfWidth = halfHeight * options.aspect;
    const float frontWidth = static_cast<float>(columns) * kSpacing + 0.5f;
    const float distance = 0.5f * frontWidth / halfWidth;
    const float topRow = static_cast<float>(rows - 1) * kRiserHeight;
    const glm::vec3 target(0.0f, 0.5f * (topRow + 1.0f) + 0.45f, depthCentre);
    const glm::vec3 eye(0.0f, 1.2f + 0.45f * topRow, -distance);

    // One kit per detail level in use.
    std::optional<MannequinKit> kits[3];
    auto kitFor = [&](float distance, float height) -> MannequinKit& {
        const float pixels = height / (2.0f * distance * halfHeight) * options.pixelHeight;
        const MannequinDetail detail = PickDetail(pixels);
        auto& kit = kits[static_cast<int>(detail)];
        if (!kit) kit.emplace(detail);
        return *kit;
    };

    for (int i = 0; i < count; ++i) {
        const int row = i / columns, column = i % columns;
        const int inRow = std::min(columns, count - row * columns);
        const float x = (static_cast<float>(column) - 0.5f * static_cast<float>(inRow - 1) +
                         (row % 2 ? 0.25f : -0.25f) * (rows > 1 ? 1.0f : 0.0f)) * kSpacing;
        const float z = static_cast<float>(row) * kRowDepth;
        const float y = static_cast<float>(row) * kRiserHeight;
        const MannequinSpec& figure = roster[i % roster.size()];
        const float away = glm::distance(eye, glm::vec3(x, y + 0.5f * figure.height, z));
        SceneObject* model = BuildMannequin(scene, figure, clips, kitFor(away, figure.height), &set->GetTransform());
        model->GetTransform().LocalPosition({x, y, z});
        model->GetTransform().LocalRotation(Euler(0.0f, 180.0f - x * 6.0f, 0.0f));  // face the camera, a little inwards
        if (!poses.empty()) {
            const ShowcasePose& pose = poses[i % poses.size()];
            float start = pose.keyTime - options.cueSeconds / clips.FindClip(pose.state)->Length();
            start -= std::floor(start);
            model->GetComponent<AnimationController>()->Play(pose.state, 0, start);
        }
        show.models.push_back(model);

        if (row > 0) {
            build.Mesh(&set->GetTransform(), "Plinth " + std::to_string(i), plinthMesh, plinthMaterial, {x, 0.5f * y, z})
                ->GetTransform()
                .LocalScale({0.8f, y, 0.7f});
        }
        // A little towards the back right: the key light stands at the front left.
        build.Mesh(&set->GetTransform(), "Contact Shadow " + std::to_string(i), shadowMesh, shadowMaterial,
                   {x + 0.04f, y + 0.003f, z + 0.05f})
            ->GetTransform()
            .LocalScale({0.38f, 1.0f, 0.3f});
    }

    StudioLightSet::Default(glm::vec3(0.0f, 1.1f, depthCentre)).Build(scene, &set->GetTransform());
    show.camera = build.Camera("Camera", &set->GetTransform(), eye, LookRotation(target - eye),
                               {._fieldOfView = fov, ._nearClipPlane = 0.1f, ._farClipPlane = 100.0f, ._backgroundColor = kCoveColor});
    return show;
}

}  // namespace Corvane::Covertake::App
