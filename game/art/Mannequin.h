#pragma once
// Mannequins: posable people built from a roster entry, a skeleton of rigid smooth-shaded parts.
//
// A mannequin is one object tree: the root (named after the model, standing on the floor at its
// origin, facing +Z) carries an AnimationController holding every clip of the clip library; below it
// hang the nineteen joints of HumanoidSkeleton.h (objects named after the joints), and below each joint
// the parts that move with it (objects named "<joint>:<part>", each with a MeshRenderer).
//
// Drawing cost: every part of every mannequin uses one of a handful of unit meshes, shaped by its
// transform, and the same shader and smoothness, so the renderer draws all mannequins of a frame in a
// few instanced draws whatever their number, sizes and colours. The kit owns those meshes and the
// materials (one per colour); build every mannequin of a scene from one kit (or one kit per detail).
//
// Detail: Full for models seen large (a close-up fills the screen); Crowd for models a few hundred
// pixels tall (about 450 triangles each, against 5000 at Full), Far for smaller still (about 280). The
// software rasteriser's cost grows with triangles; the coarse levels keep the silhouette, drop the
// nose and mouth, and let sleeves and shorts cover their limb whole. PickDetail chooses by size.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/anim/ClipLibrary.h"
#include "engine/anim/HumanoidSkeleton.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/art/Roster.h"

namespace engine {
class AnimationController;
}

namespace Corvane::Covertake {

enum class MannequinDetail { Full, Crowd, Far };

// The level for a model that stands `pixelHeight` pixels tall on screen.
constexpr MannequinDetail PickDetail(float pixelHeight) {
    return pixelHeight >= 600.0f ? MannequinDetail::Full
                                 : (pixelHeight >= 320.0f ? MannequinDetail::Crowd : MannequinDetail::Far);
}

class MannequinKit {
public:
    explicit MannequinKit(MannequinDetail detail = MannequinDetail::Full);
    MannequinDetail Detail() const { return _detail; }

    // The shared unit meshes.
    enum class Shape { Limb, Sphere, Blob, Small, Chest, Hips, Dome, Skirt, Count };
    const std::shared_ptr<engine::Mesh>& GetMesh(Shape shape) const { return _meshes[static_cast<int>(shape)]; }
    // The lit material of that colour, made on first use and shared after.
    const std::shared_ptr<engine::Material>& MaterialFor(const engine::Color& color);

private:
    MannequinDetail _detail;
    std::shared_ptr<engine::Mesh> _meshes[static_cast<int>(Shape::Count)];
    std::map<std::tuple<float, float, float, float>, std::shared_ptr<engine::Material>> _materials;
};

// Where the joints of a mannequin sit at rest, from its roster entry (metres, parent space).
struct MannequinProportions {
    glm::vec3 jointOffset[engine::kHumanoidJointCount];
    float hipHeight;
    float headRadius;  // half the head's width
};
MannequinProportions ComputeProportions(const MannequinSpec& figure);

// Builds the mannequin in `scene` (a live scene or the template scene) under `parent`, with one
// controller state per clip of `clips`, starting in `defaultState`. Throws ContentError when the
// library has no clip of that name.
engine::SceneObject* BuildMannequin(engine::Scene& scene, const MannequinSpec& figure, const engine::ClipLibrary& clips,
                                    MannequinKit& kit, engine::Transform* parent = nullptr, std::string_view defaultState = "Idle");

}  // namespace Corvane::Covertake
