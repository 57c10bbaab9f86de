#include "game/art/Mannequin.h"

// Sections: unit meshes (a lathe for surfaces of revolution, the cuts per detail level), the
// assembler that hangs parts under joints, the kit, proportions, and BuildMannequin (trunk, head and
// face, hair, arms, legs, controller).

#include <cmath>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/content/ContentError.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Scalar.h"
#include "engine/render/MeshRenderer.h"

namespace Corvane::Covertake {

using namespace engine;

namespace {

using Shape = MannequinKit::Shape;

// ---- Unit meshes ------------------------------------------------------------------------------------

// A closed (or open-ended) surface of revolution about Y through profile points (radius, y), listed from
// the bottom up. A point with radius 0 is a pole. Normals come from the profile's slope, so the surface
// is smooth everywhere except where the profile itself has a corner.
std::shared_ptr<Mesh> Lathe(const std::vector<glm::vec2>& profile, int segments, const char* name) {
    std::vector<glm::vec3> positions, normals;
    std::vector<int> ringStart;  // first vertex of each profile point's ring
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const glm::vec2 prev = profile[i == 0 ? 0 : i - 1];
        const glm::vec2 next = profile[i + 1 < profile.size() ? i + 1 : i];
        const glm::vec2 tangent = next - prev;
        glm::vec2 n2 = glm::normalize(glm::vec2(tangent.y, -tangent.x));
        ringStart.push_back(static_cast<int>(positions.size()));
        if (profile[i].x <= 0.0f) {
            positions.emplace_back(0.0f, profile[i].y, 0.0f);
            normals.emplace_back(0.0f, i == 0 ? -1.0f : 1.0f, 0.0f);
            continue;
        }
        for (int s = 0; s < segments; ++s) {
            const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(phi), sn = std::sin(phi);
            positions.emplace_back(profile[i].x * c, profile[i].y, profile[i].x * sn);
            normals.emplace_back(n2.x * c, n2.y, n2.x * sn);
        }
    }
    std::vector<std::uint32_t> indices;
    auto ringSize = [&](std::size_t i) { return profile[i].x <= 0.0f ? 1 : segments; };
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const int a = ringStart[i], b = ringStart[i + 1];
        const int na = ringSize(i), nb = ringSize(i + 1);
        for (int s = 0; s < segments; ++s) {
            const int s1 = (s + 1) % segments;
            const auto A0 = static_cast<std::uint32_t>(a + (na == 1 ? 0 : s));
            const auto A1 = static_cast<std::uint32_t>(a + (na == 1 ? 0 : s1));
            const auto B0 = static_cast<std::uint32_t>(b + (nb == 1 ? 0 : s));
            const auto B1 = static_cast<std::uint32_t>(b + (nb == 1 ? 0 : s1));
            if (na != 1) indices.insert(indices.end(), {A0, A1, B1});
            if (nb != 1) indices.insert(indices.end(), {A0, B1, B0});
        }
    }
    auto mesh = Mesh::Create(name);
    mesh->Positions(std::move(positions));
    mesh->Normals(std::move(normals));
    mesh->Indices(std::move(indices));  // oriented by the normals
    return mesh;
}

// Quarter circle of points from angle a0 to a1 (degrees) around centre (0, cy) with radius r.
void Arc(std::vector<glm::vec2>& out, float cy, float r, float a0, float a1, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float a = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps)) * kDegToRad;
        out.emplace_back(r * std::cos(a), cy + r * std::sin(a));
    }
}

// How finely the unit meshes are cut: segments around and rings along each shape.
struct Resolution {
    int limbSegments, limbCapRings;  // limbCapRings < 0: the top is a point as well
    int sphereSegments, sphereRings;
    int blobSegments, blobRings;
    int smallSegments, smallRings;
    int torsoSegments;
    int skirtSegments;
};

// Full: smooth at close-up sizes (a model up to a full screen tall), and no finer: a close-up
// figure's cost is its triangles, and limbs, head and skirt cut finer than this look the same at
// 1080 x 1920. The small round parts and the torso keep their cut, where fewer facets show.
// Crowd and Far: for models a few hundred pixels tall, where a triangle costs more than the eye can
// tell (the software rasteriser is bound by triangle set-up).
constexpr Resolution kFull{10, 3, 16, 8, 12, 6, 8, 4, 16, 16};
constexpr Resolution kCrowd{5, 1, 6, 3, 4, 2, 4, 1, 6, 6};
constexpr Resolution kFar{4, -1, 5, 2, 4, 1, 3, 1, 5, 5};

const Resolution& ResolutionOf(MannequinDetail detail) {
    switch (detail) {
        case MannequinDetail::Full: return kFull;
        case MannequinDetail::Crowd: return kCrowd;
        case MannequinDetail::Far: return kFar;
    }
    return kFull;
}

// A limb of length 1 hanging from its joint at the origin down to -1, round at both ends; the top is
// a little thicker than the bottom. Its radius is about a sixth of its length, like an arm or a leg,
// so scaling it to a real limb keeps the rounded ends close to round.
std::shared_ptr<Mesh> LimbMesh(const Resolution& r, bool full) {
    constexpr float kTop = 1.0f / 6.0f, kBottom = 0.8f / 6.0f;
    std::vector<glm::vec2> profile;
    if (full) {
        Arc(profile, -1.0f, kBottom, -90.0f, 0.0f, r.limbCapRings + 1);
    } else {
        // The lower end always sits inside the next part (a hand, a shoe, the next limb's round top),
        // so the crowd cut closes it with a point.
        profile.emplace_back(0.0f, -1.0f - kBottom);
        profile.emplace_back(kBottom, -1.0f);
    }
    if (r.limbCapRings >= 0) {
        Arc(profile, 0.0f, kTop, 0.0f, 90.0f, r.limbCapRings + 1);
    } else {
        profile.emplace_back(kTop, 0.0f);
        profile.emplace_back(0.0f, kTop);
    }
    return Lathe(profile, r.limbSegments, "Mannequin Limb");
}

std::shared_ptr<Mesh> SphereMesh(int segments, int rings, const char* name) {
    std::vector<glm::vec2> profile;
    Arc(profile, 0.0f, 1.0f, -90.0f, 90.0f, rings + 1);
    return Lathe(profile, segments, name);
}

// Torso pieces: radius 1 and half-height 1 at most; the chest is broad at the top, the hips at the
// bottom. The crowd cut keeps the outline's main turns.
std::shared_ptr<Mesh> ChestMesh(const Resolution& r, bool full) {
    if (full) {
        return Lathe({{0.0f, -1.0f}, {0.55f, -0.97f}, {0.8f, -0.8f}, {0.86f, -0.4f}, {0.95f, 0.1f}, {1.0f, 0.45f},
                      {0.93f, 0.75f}, {0.68f, 0.95f}, {0.0f, 1.02f}},
                     r.torsoSegments, "Mannequin Chest");
    }
    return Lathe({{0.0f, -1.0f}, {0.82f, -0.7f}, {1.0f, 0.35f}, {0.8f, 0.88f}, {0.0f, 1.02f}}, r.torsoSegments,
                 "Mannequin Chest");
}

std::shared_ptr<Mesh> HipsMesh(const Resolution& r, bool full) {
    if (full) {
        return Lathe({{0.0f, -1.0f}, {0.6f, -0.92f}, {0.9f, -0.6f}, {1.0f, -0.15f}, {0.95f, 0.35f}, {0.8f, 0.8f},
                      {0.5f, 0.98f}, {0.0f, 1.0f}},
                     r.torsoSegments, "Mannequin Hips");
    }
    return Lathe({{0.0f, -1.0f}, {0.95f, -0.45f}, {0.9f, 0.55f}, {0.0f, 1.0f}}, r.torsoSegments, "Mannequin Hips");
}

// A cap: the top half of a unit sphere continued straight down to y = -0.35, open at the bottom. It
// is cut like the sphere mesh (the same rings above the middle, the same segments), so a cap grown
// over a skull of that mesh covers it at every detail.
std::shared_ptr<Mesh> DomeMesh(const Resolution& r) {
    std::vector<glm::vec2> sphere;
    Arc(sphere, 0.0f, 1.0f, -90.0f, 90.0f, r.sphereRings + 1);
    std::vector<glm::vec2> profile{{1.0f, -0.35f}, {1.0f, 0.0f}};
    for (const glm::vec2& point : sphere) {
        if (point.y > 1e-4f) profile.push_back(point);
    }
    return Lathe(profile, r.sphereSegments, "Mannequin Dome");
}

// A flared skirt from radius 1 at y = 0 down to radius 1.35 at y = -1, open at both ends.
std::shared_ptr<Mesh> SkirtMesh(const Resolution& r) {
    return Lathe({{1.35f, -1.0f}, {1.2f, -0.5f}, {1.0f, 0.0f}}, r.skirtSegments, "Mannequin Skirt");
}

// ---- Building -------------------------------------------------------------------------------------

struct Part {
    Shape shape;
    glm::vec3 position;  // in the joint's space
    glm::vec3 scale;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class Assembler {
public:
    Assembler(Scene& scene, MannequinKit& kit) : _scene(scene), _kit(kit) {}

    void Add(Transform& joint, const char* name, const Color& color, const Part& part) {
        SceneObject* object = _scene.CreateObject(joint.GetSceneObject()->Name() + ":" + name, &joint);
        Transform& t = object->GetTransform();
        t.LocalPosition(part.position);
        t.LocalRotation(part.rotation);
        t.LocalScale(part.scale);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->Mesh(_kit.GetMesh(part.shape));
        renderer->SharedMaterial(_kit.MaterialFor(color));
    }

    // A limb part from the joint down `length`, `radius` thick at the top.
    void Limb(Transform& joint, const char* name, const Color& color, float length, float radius) {
        const float s = radius * 6.0f;  // the unit limb is a sixth of its length thick
        Add(joint, name, color, {Shape::Limb, glm::vec3(0.0f), glm::vec3(s, length, s)});
    }

private:
    Scene& _scene;
    MannequinKit& _kit;
};

Color Scaled(const Color& c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }
Color Mixed(const Color& a, const Color& b, float t) { return Lerp(a, b, t); }

}  // namespace

MannequinKit::MannequinKit(MannequinDetail detail) : _detail(detail) {
    const bool full = detail == MannequinDetail::Full;
    const Resolution& r = ResolutionOf(detail);
    _meshes[static_cast<int>(Shape::Limb)] = LimbMesh(r, full);
    _meshes[static_cast<int>(Shape::Sphere)] = SphereMesh(r.sphereSegments, r.sphereRings, "Mannequin Sphere");
    _meshes[static_cast<int>(Shape::Blob)] = SphereMesh(r.blobSegments, r.blobRings, "Mannequin Blob");
    _meshes[static_cast<int>(Shape::Small)] = SphereMesh(r.smallSegments, r.smallRings, "Mannequin Small Sphere");
    _meshes[static_cast<int>(Shape::Chest)] = ChestMesh(r, full);
    _meshes[static_cast<int>(Shape::Hips)] = HipsMesh(r, full);
    _meshes[static_cast<int>(Shape::Dome)] = DomeMesh(r);
    _meshes[static_cast<int>(Shape::Skirt)] = SkirtMesh(r);
}

const std::shared_ptr<Material>& MannequinKit::MaterialFor(const Color& color) {
    auto key = std::make_tuple(color.r, color.g, color.b, color.a);
    auto it = _materials.find(key);
    if (it == _materials.end()) {
        auto material = Material::Create(ShaderKind::Lit, color, "Mannequin");
        material->Smoothness(0.25f);
        it = _materials.emplace(key, std::move(material)).first;
    }
    return it->second;
}

// Proportions in fractions of the height, for an average build; the build widens the shoulders, chest
// and limbs, the legs factor lengthens the legs and shortens the trunk so the height stays as given.
MannequinProportions ComputeProportions(const MannequinSpec& figure) {
    const float h = figure.height;
    const bool male = figure.gender == MannequinGender::Male;
    const float b = figure.build;
    MannequinProportions p{};
    auto at = [&](HumanoidJoint j) -> glm::vec3& { return p.jointOffset[static_cast<int>(j)]; };

    const float upperLeg = 0.245f * h * figure.legs;
    const float lowerLeg = 0.235f * h * figure.legs;
    const float ankle = 0.045f * h;
    const float hipDrop = 0.01f * h;
    p.hipHeight = ankle + lowerLeg + upperLeg + hipDrop;
    // Pelvis to the top of the head, nominally 0.463 of the height.
    const float trunk = (0.998f * h - p.hipHeight) / 0.463f;

    const float hipHalf = (male ? 0.045f : 0.057f) * h * std::sqrt(b);
    const float shoulderHalf = (male ? 0.118f : 0.094f) * h * b;

    at(HumanoidJoint::Pelvis) = {0.0f, p.hipHeight, 0.0f};
    at(HumanoidJoint::Spine) = {0.0f, 0.055f * trunk, 0.0f};
    at(HumanoidJoint::Chest) = {0.0f, 0.125f * trunk, 0.0f};
    at(HumanoidJoint::Neck) = {0.0f, 0.13f * trunk, -0.004f * h};
    at(HumanoidJoint::Head) = {0.0f, 0.045f * trunk, 0.004f * h};
    at(HumanoidJoint::ShoulderL) = {-0.02f * h, 0.105f * trunk, 0.0f};
    at(HumanoidJoint::ShoulderR) = {0.02f * h, 0.105f * trunk, 0.0f};
    at(HumanoidJoint::UpperArmL) = {-(shoulderHalf - 0.02f * h), -0.008f * h, 0.0f};
    at(HumanoidJoint::UpperArmR) = {shoulderHalf - 0.02f * h, -0.008f * h, 0.0f};
    at(HumanoidJoint::LowerArmL) = at(HumanoidJoint::LowerArmR) = {0.0f, -0.172f * h, 0.0f};
    at(HumanoidJoint::HandL) = at(HumanoidJoint::HandR) = {0.0f, -0.148f * h, 0.0f};
    at(HumanoidJoint::UpperLegL) = {-hipHalf, -hipDrop, 0.0f};
    at(HumanoidJoint::UpperLegR) = {hipHalf, -hipDrop, 0.0f};
    at(HumanoidJoint::LowerLegL) = at(HumanoidJoint::LowerLegR) = {0.0f, -upperLeg, 0.0f};
    at(HumanoidJoint::FootL) = at(HumanoidJoint::FootR) = {0.0f, -lowerLeg, 0.0f};
    p.headRadius = (male ? 0.046f : 0.044f) * h;
    return p;
}

SceneObject* BuildMannequin(Scene& scene, const MannequinSpec& figure, const ClipLibrary& clips, MannequinKit& kit,
                            Transform* parent, std::string_view defaultState) {
    if (!clips.FindClip(defaultState)) {
        throw ContentError("Mannequin '" + figure.name + "': the clip library has no state '" + std::string(defaultState) +
                           "' to start in");
    }
    const float h = figure.height;
    const float b = figure.build;
    const bool male = figure.gender == MannequinGender::Male;
    const MannequinProportions p = ComputeProportions(figure);
    const bool full = kit.Detail() == MannequinDetail::Full;
    const bool far = kit.Detail() == MannequinDetail::Far;

    SceneObject* root = scene.CreateObject(figure.name, parent);
    Transform* joints[kHumanoidJointCount];
    for (int i = 0; i < kHumanoidJointCount; ++i) {
        Transform* jointParent = i == 0 ? &root->GetTransform() : joints[static_cast<int>(kHumanoidJoints[i].parent)];
        SceneObject* joint = scene.CreateObject(std::string(kHumanoidJoints[i].name), jointParent);
        joint->GetTransform().LocalPosition(p.jointOffset[i]);
        joints[i] = &joint->GetTransform();
    }
    auto J = [&](HumanoidJoint j) -> Transform& { return *joints[static_cast<int>(j)]; };

    Assembler a(scene, kit);
    const Color skin = figure.skin;
    const Color top = figure.top;
    const Color bottom = figure.bottom;
    const Color eyes(0.07f, 0.05f, 0.05f, 1.0f);
    const Color lips = Mixed(Scaled(skin, 0.8f), Color(0.55f, 0.15f, 0.18f, 1.0f), male ? 0.2f : 0.55f);

    // Trunk.
    // Men: broad chest over narrow hips; women: a narrow waist between the bust and wider hips.
    const float hipsHalf = (male ? 0.078f : 0.102f) * h * std::sqrt(b);
    a.Add(J(HumanoidJoint::Pelvis), "hips", bottom,
          {Shape::Hips, {0.0f, 0.005f * h, 0.0f}, {hipsHalf, 0.055f * h, 0.058f * h}});
    if (!far) a.Add(J(HumanoidJoint::Spine), "waist", top,
          {Shape::Blob, {0.0f, 0.055f * h, 0.0f}, {(male ? 0.068f : 0.052f) * h * b, 0.08f * h, (male ? 0.05f : 0.045f) * h}});
    const float chestHalf = (male ? 0.107f : 0.08f) * h * b;
    a.Add(J(HumanoidJoint::Chest), "chest", top,
          {Shape::Chest, {0.0f, 0.032f * h, 0.0f}, {chestHalf, 0.108f * h, (male ? 0.06f : 0.054f) * h}});
    if (!male) {
        for (float side : {-1.0f, 1.0f}) {
            a.Add(J(HumanoidJoint::Chest), side < 0 ? "bustL" : "bustR", top,
                  {Shape::Blob, {side * 0.036f * h, 0.042f * h, 0.036f * h}, {0.032f * h, 0.029f * h, 0.025f * h}});
        }
    }
    // The neck runs up from its joint into the head.
    a.Add(J(HumanoidJoint::Neck), "neck", skin,
          {Shape::Blob, {0.0f, 0.03f * h, 0.0f}, {(male ? 0.027f : 0.021f) * h, 0.05f * h, (male ? 0.026f : 0.021f) * h}});
    // Men's tops have a collar round the neck.
    if (!far && male) {
        a.Add(J(HumanoidJoint::Neck), "collar", Scaled(top, 0.92f),
              {Shape::Blob, {0.0f, 0.004f * h, 0.0f}, {0.034f * h, 0.014f * h, 0.032f * h}});
    }

    // Head and face.
    Transform& head = J(HumanoidJoint::Head);
    const float hr = p.headRadius;
    const glm::vec3 headCentre(0.0f, 0.055f * h, 0.004f * h);
    const glm::vec3 headSize(hr, hr * 1.33f, hr * 1.17f);
    a.Add(head, "skull", skin, {Shape::Sphere, headCentre, headSize});
    const Color brows = Mixed(figure.hair, eyes, 0.35f);
    for (float side : {-1.0f, 1.0f}) {
        if (far) break;  // a few pixels at that size
        const glm::vec3 eye = headCentre + glm::vec3(side * 0.37f * hr, 0.1f * hr, 1.0f * hr);
        if (full) {
            // A white almond with a dark iris a little in front of it.
            a.Add(head, side < 0 ? "eyeWhiteL" : "eyeWhiteR", Color(0.93f, 0.92f, 0.9f, 1.0f),
                  {Shape::Small, eye, {0.2f * hr, 0.12f * hr, 0.1f * hr}});
            a.Add(head, side < 0 ? "eyeL" : "eyeR", eyes,
                  {Shape::Small, eye + glm::vec3(0.0f, -0.005f * hr, 0.06f * hr), {0.1f * hr, 0.11f * hr, 0.06f * hr}});
        } else {
            a.Add(head, side < 0 ? "eyeL" : "eyeR", eyes, {Shape::Small, eye, glm::vec3(0.16f * hr)});
        }
        // Brows: straight and heavy for men, thin and arched (tilted down at the outer end) for women.
        if (full) a.Add(head, side < 0 ? "browL" : "browR", brows,
              {Shape::Small, eye + glm::vec3(side * 0.02f * hr, (male ? 0.25f : 0.28f) * hr, 0.02f * hr),
               {0.27f * hr, (male ? 0.075f : 0.045f) * hr, 0.08f * hr}, Euler(0.0f, 0.0f, side * (male ? -4.0f : -14.0f))});
    }
    if (full) {
        a.Add(head, "nose", Scaled(skin, 0.88f),
              {Shape::Small, headCentre + glm::vec3(0.0f, -0.2f * hr, 1.12f * hr), {0.15f * hr, 0.3f * hr, 0.2f * hr},
               Euler(-18.0f, 0.0f, 0.0f)});
        // In front of a beard, where there is one.
        a.Add(head, "mouth", lips,
              {Shape::Small, headCentre + glm::vec3(0.0f, -0.6f * hr, (figure.beard == Beard::Full ? 1.14f : 1.02f) * hr),
               {(male ? 0.3f : 0.32f) * hr, (male ? 0.06f : 0.1f) * hr, 0.1f * hr}});
        for (float side : {-1.0f, 1.0f}) {
            a.Add(head, side < 0 ? "earL" : "earR", Scaled(skin, 0.95f),
                  {Shape::Small, headCentre + glm::vec3(side * 0.98f * hr, -0.02f * hr, -0.05f * hr), {0.14f * hr, 0.3f * hr, 0.2f * hr}});
        }
    }

    // Hair.
    const Color hair = figure.hair;
    // A cap is round in its own y-z plane (radius of the head's height), so tilting it back to bare
    // the face keeps the whole top of the head inside it.
    auto cap = [&](float grow, float tiltBack, float lift, float back) {
        a.Add(head, "hair", hair,
              {Shape::Dome, headCentre + glm::vec3(0.0f, lift * hr, -back * hr),
               glm::vec3(headSize.x, headSize.y, headSize.y) * grow, Euler(-tiltBack, 0.0f, 0.0f)});
    };
    switch (figure.hairStyle) {
        case HairStyle::Buzz:
            cap(1.04f, 38.0f, 0.0f, 0.02f);
            break;
        case HairStyle::Short:
            cap(1.08f, 30.0f, 0.06f, 0.03f);
            break;
        case HairStyle::SidePart:
            // Short back and sides, the top combed over from a parting on the model's left.
            cap(1.07f, 32.0f, 0.04f, 0.03f);
            a.Add(head, "sweep", hair,
                  {Shape::Blob, headCentre + glm::vec3(0.12f * hr, 0.8f * hr, 0.45f * hr), {0.95f * hr, 0.2f * hr, 0.78f * hr},
                   Euler(-14.0f, 0.0f, -10.0f)});
            break;
        case HairStyle::Quiff:
            // Short sides and a crest brushed up and forward over the forehead.
            cap(1.06f, 34.0f, 0.03f, 0.03f);
            a.Add(head, "quiff", hair,
                  {Shape::Blob, headCentre + glm::vec3(0.0f, 1.02f * hr, 0.52f * hr), {0.72f * hr, 0.3f * hr, 0.62f * hr},
                   Euler(18.0f, 0.0f, 0.0f)});
            break;
        case HairStyle::Afro:
            a.Add(head, "hair", hair,
                  {Shape::Sphere, headCentre + glm::vec3(0.0f, 0.55f * hr, -0.38f * hr), {1.55f * hr, 1.5f * hr, 1.45f * hr}});
            break;
        case HairStyle::Bob:
            // A helmet to the jaw with a straight fringe.
            a.Add(head, "hair", hair,
                  {Shape::Dome, headCentre + glm::vec3(0.0f, 0.05f * hr, -0.12f * hr),
                   glm::vec3(1.24f * hr, 1.85f * hr, 1.34f * hr), Euler(-30.0f, 0.0f, 0.0f)});
            a.Add(head, "fringe", hair,
                  {Shape::Blob, headCentre + glm::vec3(0.0f, 0.8f * hr, 0.72f * hr), {0.9f * hr, 0.22f * hr, 0.4f * hr},
                   Euler(-20.0f, 0.0f, 0.0f)});
            break;
        case HairStyle::Ponytail:
            // Tied high at the back and swung over to one side, so that it shows from the front.
            cap(1.09f, 34.0f, 0.08f, 0.04f);
            a.Add(head, "tie", Mixed(hair, Color(0.85f, 0.2f, 0.35f, 1.0f), 0.6f),
                  {Shape::Blob, headCentre + glm::vec3(0.0f, 0.75f * hr, -1.0f * hr), glm::vec3(0.3f * hr)});
            a.Add(head, "ponytail", hair,
                  {Shape::Limb, headCentre + glm::vec3(0.0f, 0.72f * hr, -1.12f * hr), {0.42f * hr * 6.0f, 3.1f * hr, 0.36f * hr * 6.0f},
                   Euler(-22.0f, 0.0f, -32.0f)});
            break;
        case HairStyle::Bun:
            // Swept up into a round bun on the crown.
            cap(1.08f, 30.0f, 0.08f, 0.04f);
            a.Add(head, "bun", hair, {Shape::Blob, headCentre + glm::vec3(0.0f, 1.32f * hr, -0.35f * hr), glm::vec3(0.62f * hr)});
            break;
        case HairStyle::Long:
            // Falling past the shoulders, framing the face on both sides.
            cap(1.12f, 30.0f, 0.1f, 0.06f);
            a.Add(head, "mane", hair,
                  {Shape::Sphere, headCentre + glm::vec3(0.0f, -1.3f * hr, -0.72f * hr), {1.2f * hr, 2.2f * hr, 0.55f * hr},
                   Euler(12.0f, 0.0f, 0.0f)});
            for (float side : {-1.0f, 1.0f}) {
                a.Add(head, side < 0 ? "lockL" : "lockR", hair,
                      {Shape::Blob, headCentre + glm::vec3(side * 0.98f * hr, -0.95f * hr, 0.05f * hr),
                       {0.36f * hr, 1.75f * hr, 0.62f * hr}, Euler(0.0f, 0.0f, side * 6.0f)});
            }
            break;
    }

    // Beards: a shell over the jaw and chin, below the cheekbones, which the mouth sits in front of.
    if (figure.beard != Beard::None && !far) {
        const bool fullBeard = figure.beard == Beard::Full;
        const Color beard = fullBeard ? hair : Mixed(skin, hair, 0.3f);
        a.Add(head, "beard", beard,
              {Shape::Sphere, headCentre + glm::vec3(0.0f, (fullBeard ? -0.52f : -0.42f) * hr, (fullBeard ? 0.1f : 0.04f) * hr),
               {(fullBeard ? 1.02f : 0.985f) * hr, (fullBeard ? 0.98f : 0.94f) * hr, (fullBeard ? 1.12f : 1.1f) * hr}});
        if (full && fullBeard) {
            a.Add(head, "moustache", beard,
                  {Shape::Small, headCentre + glm::vec3(0.0f, -0.45f * hr, 1.1f * hr), {0.34f * hr, 0.08f * hr, 0.1f * hr}});
        }
    }

    // Arms.
    const float upperArmR = (male ? 0.032f : 0.025f) * h * b;
    const float lowerArmR = (male ? 0.026f : 0.02f) * h * b;
    const float upperArmLength = 0.172f * h, lowerArmLength = 0.148f * h;
    for (int side = 0; side < 2; ++side) {
        Transform& upper = J(side == 0 ? HumanoidJoint::UpperArmL : HumanoidJoint::UpperArmR);
        Transform& lower = J(side == 0 ? HumanoidJoint::LowerArmL : HumanoidJoint::LowerArmR);
        Transform& hand = J(side == 0 ? HumanoidJoint::HandL : HumanoidJoint::HandR);
        switch (figure.sleeves) {
            case Sleeves::Long:
                a.Limb(upper, "sleeve", top, upperArmLength, upperArmR * 1.05f);
                a.Limb(lower, "sleeve", top, lowerArmLength, lowerArmR * 1.08f);
                break;
            case Sleeves::Short:
                if (full) {
                    // A half-length limb has squashed ends, so a ball over the shoulder rounds the sleeve.
                    a.Limb(upper, "arm", skin, upperArmLength, upperArmR);
                    a.Limb(upper, "sleeve", top, upperArmLength * 0.5f, upperArmR * 1.15f);
                    a.Add(upper, "shoulder", top, {Shape::Sphere, glm::vec3(0.0f), glm::vec3(upperArmR * 1.16f)});
                } else {
                    // At crowd size the sleeve covers the upper arm.
                    a.Limb(upper, "sleeve", top, upperArmLength, upperArmR * 1.05f);
                }
                a.Limb(lower, "arm", skin, lowerArmLength, lowerArmR);
                break;
            case Sleeves::None:
                a.Limb(upper, "arm", skin, upperArmLength, upperArmR);
                a.Limb(lower, "arm", skin, lowerArmLength, lowerArmR);
                break;
        }
        // A mitten: the palm and fingers in one, and a thumb in front of it pointing down and forward.
        const float inward = side == 0 ? 1.0f : -1.0f;  // towards the body
        const float handWidth = (male ? 0.029f : 0.025f) * h * b;
        a.Add(hand, "hand", skin,
              {Shape::Blob, {0.0f, -0.044f * h, 0.002f * h}, {0.014f * h * b, 0.048f * h, handWidth}});
        a.Add(hand, "thumb", skin,
              {Shape::Small, {inward * 0.005f * h, -0.03f * h, 0.022f * h},
               {0.008f * h * b, 0.024f * h, 0.009f * h * b}, Euler(-28.0f, 0.0f, inward * 8.0f)});
    }

    // Legs.
    const float upperLegR = (male ? 0.05f : 0.052f) * h * std::sqrt(b);
    const float lowerLegR = (male ? 0.035f : 0.032f) * h * std::sqrt(b);
    const float upperLegLength = -p.jointOffset[static_cast<int>(HumanoidJoint::LowerLegL)].y;
    const float lowerLegLength = -p.jointOffset[static_cast<int>(HumanoidJoint::FootL)].y;
    for (int side = 0; side < 2; ++side) {
        Transform& upper = J(side == 0 ? HumanoidJoint::UpperLegL : HumanoidJoint::UpperLegR);
        Transform& lower = J(side == 0 ? HumanoidJoint::LowerLegL : HumanoidJoint::LowerLegR);
        Transform& foot = J(side == 0 ? HumanoidJoint::FootL : HumanoidJoint::FootR);
        switch (figure.lower) {
            case LowerGarment::Trousers:
                a.Limb(upper, "leg", bottom, upperLegLength, upperLegR);
                a.Limb(lower, "leg", bottom, lowerLegLength, lowerLegR * 1.05f);
                break;
            case LowerGarment::Shorts:
                if (full) {
                    a.Limb(upper, "leg", skin, upperLegLength, upperLegR * 0.95f);
                    a.Limb(upper, "shorts", bottom, upperLegLength * 0.45f, upperLegR * 1.08f);
                } else {
                    // At crowd size the shorts reach the knee.
                    a.Limb(upper, "shorts", bottom, upperLegLength, upperLegR);
                }
                a.Limb(lower, "leg", skin, lowerLegLength, lowerLegR);
                break;
            case LowerGarment::Skirt:
                a.Limb(upper, "leg", skin, upperLegLength, upperLegR * 0.92f);
                a.Limb(lower, "leg", skin, lowerLegLength, lowerLegR);
                break;
        }
        a.Add(foot, "shoe", figure.shoes,
              {Shape::Blob, {0.0f, -0.022f * h, 0.03f * h}, {0.03f * h, 0.024f * h, 0.068f * h}});
    }
    if (figure.lower == LowerGarment::Skirt) {
        a.Add(J(HumanoidJoint::Pelvis), "skirt", bottom,
              {Shape::Skirt, {0.0f, 0.03f * h, 0.0f}, {hipsHalf * 1.12f, 0.21f * h, 0.068f * h}});
    }

    // The controller: every state of the library, joints in skeleton order.
    auto* controller = root->AddComponent<AnimationController>();
    AnimationController::Setup setup;
    for (Transform* joint : joints) setup._joints.emplace_back(joint);
    for (const auto& clip : clips.clips) setup._states.push_back({clip->Name(), clip});
    setup._defaultState = std::string(defaultState);
    setup._rootOffsetScale = p.hipHeight;
    controller->Configure(setup);
    return root;
}

}  // namespace Corvane::Covertake
