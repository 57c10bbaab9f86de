/*
 * Builds the whole set in one pass: the models row by row, then the backdrop, the risers, the
 * lights and the camera, all placed from the same row and column counts. The front row stands at z
 * = 0, later rows go towards +Z and upwards, and the camera looks in from negative z. The pose
 * library serves twice, as the clips given to each mannequin and as the windows from which its
 * starting phase is worked out.
 */
#include "engine/anim/MannequinShowcase.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationController.h"
#include "engine/anim/ContentError.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Scalar.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

Showcase BuildMannequinShowcase(Scene& scene, const std::vector<MannequinSpec>& roster, const PoseLibrary& poses,
                                MannequinKit& kit, const ShowcaseOptions& options) {
    // Checked before anything is added to the scene; the model loop also takes an index modulo the
    // roster size, which must not be zero.
    if (roster.empty()) throw ContentError("Showcase: the roster has no models");
    Showcase show;
    const int count = std::max(1, options.count);
    // Few columns for a portrait picture: rows step back and up the frame, each row in the gaps of
    // the one in front.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count) * 0.5f))));
    // Rounds up so that a part-filled last row still counts: 8 models give 2 columns and 4 rows,
    // and so do 7.
    const int rows = (count + columns - 1) / columns;
    constexpr float kSpacing = 1.25f, kRowDepth = 1.2f, kRiserHeight = 0.8f;

    // States to loop: the poses first, then whatever else the library holds.
    std::vector<const PoseEntry*> cycle;
    for (const PoseEntry& pose : poses.poses) cycle.push_back(&pose);

    SceneObject* set = scene.CreateObject("Studio");
    for (int i = 0; i < count; ++i) {
        const int row = i / columns, column = i % columns;
        // A short last row is centred on its own number of models, not on the full column count.
        const int inRow = std::min(columns, count - row * columns);
        // Even rows shift a quarter of a spacing one way and odd rows the other, half a spacing
        // apart in all. With 2 columns, row 0 stands at x = -0.9375 and 0.3125, row 1 at -0.3125
        // and 0.9375. A single row gets no shift.
        const float x = (static_cast<float>(column) - 0.5f * static_cast<float>(inRow - 1) +
                         (row % 2 ? 0.25f : -0.25f) * (rows > 1 ? 1.0f : 0.0f)) * kSpacing;
        const float z = static_cast<float>(row) * kRowDepth;
        const float y = static_cast<float>(row) * kRiserHeight;
        // No default state is passed, so the library must hold a state named "Idle".
        SceneObject* model = BuildMannequin(scene, roster[i % roster.size()], poses, kit, &set->GetTransform());
        model->GetTransform().LocalPosition({x, y, z});
        model->GetTransform().LocalRotation(Euler(0.0f, 180.0f - x * 6.0f, 0.0f));  // face the camera, a little inwards
        auto* controller = model->GetComponent<AnimationController>();
        // Without poses the models stay in the state BuildMannequin started them in.
        if (!cycle.empty()) {
            const PoseEntry& pose = *cycle[i % cycle.size()];
            const auto clip = poses.FindState(pose.state);
            // Half the sum of two percentages, as a fraction of the loop: 40..60 gives 0.5. With a
            // 1.5 s clip and a cue at 2 s, the start is 0.5 - 1.333 = -0.833, which the floor step
            // wraps to 0.167; 2 s later the loop is at 0.5 again. The first window and the clip
            // must exist, as ParsePose ensures.
            const float centre = 0.005f * static_cast<float>(pose.windows.front().start + pose.windows.front().end);
            float start = centre - options.cueSeconds / clip->Length();
            start -= std::floor(start);
            controller->Play(pose.state, 0, start);
        }
        show.models.push_back(model);
    }

    // The sweep: floor under the rows, wall behind the last one; a riser under every row but the first.
    const float depthCentre = 0.5f * static_cast<float>(rows - 1) * kRowDepth;
    const float lastRow = static_cast<float>(rows - 1) * kRowDepth;
    constexpr float kSweepDepth = 14.0f;
    const Color setColor(0.80f, 0.82f, 0.86f, 1.0f);
    SceneObject* backdrop = scene.CreateObject("Backdrop", &set->GetTransform());
    // Puts the middle of the sweep's depth 7 m in front of the plane 2 m behind the last row. The
    // risers end at that same plane, so the 2.0 here and in their placement belong together.
    backdrop->GetTransform().LocalPosition({0.0f, 0.0f, lastRow + 2.0f - kSweepDepth * 0.5f});
    auto* sweep = backdrop->AddComponent<MeshRenderer>();
    sweep->SetMesh(Mesh::StudioSweep(16.0f, kSweepDepth, 12.0f, 2.5f, 24));
    auto sweepMaterial = Material::Create(ShaderKind::Lit, setColor, "Sweep");
    sweepMaterial->Smoothness(0.05f);
    sweep->SharedMaterial(sweepMaterial);
    show.backdrop = backdrop;
    const float riserWidth = static_cast<float>(columns) * kSpacing + 1.0f;
    auto riserMesh = Mesh::Box(glm::vec3(1.0f));
    auto riserMaterial = Material::Create(ShaderKind::Lit, Color(0.62f, 0.64f, 0.70f, 1.0f), "Riser");
    riserMaterial->Smoothness(0.05f);
    for (int row = 1; row < rows; ++row) {
        SceneObject* riser = scene.CreateObject("Riser " + std::to_string(row), &set->GetTransform());
        const float top = static_cast<float>(row) * kRiserHeight;
        // Each riser starts half a row in front of its models and runs to the back plane, so
        // higher ones stand partly inside lower ones. With 4 rows, riser 1 spans z = 0.6 to 5.6:
        // depth 5.0, centre 3.1. Its centre lies at half its height, which keeps its base on the
        // floor.
        const float front = static_cast<float>(row) * kRowDepth - 0.5f * kRowDepth;
        riser->GetTransform().LocalPosition({0.0f, 0.5f * top, 0.5f * (front + lastRow + 2.0f)});
        riser->GetTransform().LocalScale({riserWidth, top, lastRow + 2.0f - front});
        auto* renderer = riser->AddComponent<MeshRenderer>();
        renderer->SetMesh(riserMesh);
        renderer->SharedMaterial(riserMaterial);
    }

    StudioLightSet::Default(glm::vec3(0.0f, 1.1f, depthCentre)).Build(scene, &set->GetTransform());

    // Frame the rows from above and in front, so that they stack up the picture.
    const float fov = 30.0f;
    const float halfHeight = std::tan(0.5f * fov * kDegToRad);
    const float halfWidth = halfHeight * options.aspect;
    const float frontWidth = static_cast<float>(columns) * kSpacing + 0.5f;
    // The distance at which the front row, with a margin, just fills the picture's width. For 2
    // columns at 1080:1920 it is 1.5 / 0.151, about 10 m. The aspect must be above zero.
    const float distance = 0.5f * frontWidth / halfWidth;
    const float topRow = static_cast<float>(rows - 1) * kRiserHeight;
    const glm::vec3 target(0.0f, 0.5f * (topRow + 1.0f) + 0.45f, depthCentre);
    const glm::vec3 eye(0.0f, 1.2f + 0.45f * topRow, -distance);
    SceneObject* cameraObject = scene.CreateObject("Camera", &set->GetTransform());
    cameraObject->GetTransform().Position(eye);
    cameraObject->GetTransform().Rotation(LookRotation(target - eye));
    auto* camera = cameraObject->AddComponent<Camera>();
    Camera::Setup setup;
    setup.fieldOfView = fov;
    setup.nearClipPlane = 0.1f;
    setup.farClipPlane = 100.0f;
    // Same values as setColor, so change both together to keep the background matched to the
    // sweep.
    setup.backgroundColor = Color(0.80f, 0.82f, 0.86f, 1.0f);
    camera->Configure(setup);
    show.camera = camera;
    return show;
}

}  // namespace engine
