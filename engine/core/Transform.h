#pragma once
// Transform: position, rotation and scale of a scene object, and its place in the hierarchy.
//
// Local values are relative to the parent; world values combine the chain (world rotation = parent
// world x local). Children keep their sibling order; later siblings draw on top in the UI.
// Every scene object has exactly one Transform (a RectTransform for UI objects).

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);  // copies local values, not the hierarchy
    ~Transform() override = default;

    // ---- Local pose --------------------------------------------------------------------------
    glm::vec3 LocalPosition() const { return _localPosition; }
    void LocalPosition(glm::vec3 value) { _localPosition = value; }
    glm::quat LocalRotation() const { return _localRotation; }
    void LocalRotation(glm::quat value) { _localRotation = value; }
    glm::vec3 LocalScale() const { return _localScale; }
    void LocalScale(glm::vec3 value) { _localScale = value; }

    // ---- World pose --------------------------------------------------------------------------
    glm::vec3 Position() const;
    void Position(glm::vec3 value);
    glm::quat Rotation() const;
    void Rotation(glm::quat value);
    glm::vec3 LossyScale() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 Forward() const;  // +Z of the world rotation
    glm::vec3 Right() const;    // +X
    glm::vec3 Up() const;       // +Y

    // ---- Hierarchy ---------------------------------------------------------------------------
    Transform* Parent() const { return _parent; }
    // Keep-world (the default) keeps the world pose; otherwise the local values stay.
    enum class Keep { WorldPose, LocalPose };
    void SetParent(Transform* parent, Keep keep = Keep::WorldPose);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;  // throws std::out_of_range
    const std::vector<Transform*>& Children() const { return _children; }
    int SiblingIndex() const;
    void SetAsLastSibling();
    void SiblingIndex(int index);
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    Transform* Find(std::string_view childName) const;  // a direct child by name, or null

private:
    friend class Scene;
    friend class SceneObject;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

}  // namespace engine
