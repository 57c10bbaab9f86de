// The model sheet: every model of the roster in its rest pose, side by side in rows of four, seen
// straight on at eye height, so that each one's build, hair, face and clothes can be compared.

#include <algorithm>
#include <cmath>

#include "app/SceneRegistry.h"
#include "app/scenes/MannequinShowcase.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/compose/Compose.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Scalar.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/art/Mannequin.h"
#include "game/art/Roster.h"

namespace Corvane::Covertake::App {
namespace {

using namespace engine;

SceneRegistration modelSheet{"model-sheet", [](SceneContext& context) -> std::unique_ptr<SceneValue> {
    const ClipLibrary clips = LoadClipLibrary(context.contentDir / "poses.json");
    const std::vector<MannequinSpec> roster = LoadRoster(context.contentDir / "roster.json");
    Scene& scene = context.world.GetScene();
    Compose build(scene);
    SceneObject* set = build.Object("Model Sheet");

    constexpr int kColumns = 4;
    constexpr float kSpacing = 0.78f, kRowHeight = 2.25f;
    const int rows = std::max(1, (static_cast<int>(roster.size()) + kColumns - 1) / kColumns);
    MannequinKit kit(MannequinDetail::Full);
    auto shelfMesh = Mesh::Box(glm::vec3(1.0f));
    auto shelfMaterial = Material::Create(ShaderKind::Lit, Color(0.74f, 0.75f, 0.80f, 1.0f), "Shelf");
    auto value = std::make_unique<BenchModelsScene>();
    for (std::size_t i = 0; i < roster.size(); ++i) {
        const int row = static_cast<int>(i) / kColumns, column = static_cast<int>(i) % kColumns;
        // The first row stands on top, each row on a shelf of its own.
        const float y = static_cast<float>(rows - 1 - row) * kRowHeight;
        const float x = (static_cast<float>(column) - 0.5f * (kColumns - 1)) * kSpacing;
        SceneObject* model = BuildMannequin(scene, roster[i], clips, kit, &set->GetTransform());
        model->GetTransform().LocalPosition({x, y, 0.0f});
        model->GetTransform().LocalRotation(Euler(0.0f, 180.0f, 0.0f));  // face the camera
        auto* controller = model->GetComponent<AnimationController>();
        controller->Play("Idle", 0, 0.0f);
        controller->Speed(0.0f);
        value->models.emplace_back(model);
        if (column == 0) {
            build.Mesh(&set->GetTransform(), "Shelf " + std::to_string(row), shelfMesh, shelfMaterial, {0.0f, y - 0.05f, 0.0f})
                ->GetTransform()
                .LocalScale({kColumns * kSpacing + 0.3f, 0.1f, 0.8f});
        }
    }
    const float aspect = static_cast<float>(context.screenWidth) / static_cast<float>(context.screenHeight);
    const float fov = 30.0f;
    const float halfHeight = std::tan(0.5f * fov * kDegToRad);
    const float width = kColumns * kSpacing + 0.2f, height = rows * kRowHeight;
    const float distance = std::max(0.5f * width / (halfHeight * aspect), 0.5f * height / halfHeight);
    const glm::vec3 target(0.0f, 0.5f * height - 0.2f, 0.0f);
    const glm::vec3 eye = target + glm::vec3(0.0f, 0.0f, -distance);
    StudioLightSet::Default(glm::vec3(0.0f, 1.1f, 0.0f)).Build(scene, &set->GetTransform());
    value->camera = build.Camera("Camera", &set->GetTransform(), eye, LookRotation(target - eye),
                                 {._fieldOfView = fov, ._nearClipPlane = 0.1f, ._farClipPlane = 100.0f, ._backgroundColor = kCoveColor});
    return value;
}};

}  // namespace
}  // namespace Corvane::Covertake::App
