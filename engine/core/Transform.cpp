/*
 * Computes world poses from local ones and edits the parent and child links. Only local values are
 * stored, so world getters recurse up the parent chain on each call and world setters convert back
 * through the parent. A root's siblings are the scene's root list, while other transforms use
 * their parent's child list.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Scene.h"

namespace engine {

// The parent stays null and the child list empty, so a copy never claims a place in the source's
// hierarchy.
Transform::Transform(const Transform& other)
    : Component(other),
      _localPosition(other._localPosition),
      _localRotation(other._localRotation),
      _localScale(other._localScale) {}

glm::mat4 Transform::LocalToWorldMatrix() const {
    // Applied right to left: scale, then rotation, then translation.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1.0f), _localScale);
    return _parent ? _parent->LocalToWorldMatrix() * local : local;
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::Position() const {
    // With a parent at (10,0,0), unrotated and scaled by 2, local (1,0,0) gives world (12,0,0).
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::Position(glm::vec3 value) {
    _localPosition = _parent ? _parent->InverseTransformPoint(value) : value;
}

glm::quat Transform::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void Transform::Rotation(glm::quat value) {
    // World is parent times local, so the parent's inverse must multiply from the left.
    _localRotation = _parent ? glm::inverse(_parent->Rotation()) * value : value;
}

glm::vec3 Transform::LossyScale() const {
    // A per-axis product that ignores rotation, so it is not exact when a rotated child sits under
    // a non-uniformly scaled parent.
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void Transform::SetParent(Transform* parent, Keep keep) {
    if (parent == _parent) return;
    // IsChildOf counts the transform itself, so this also rejects parenting to itself. Either case
    // would make the upward walks endless.
    if (parent && parent->IsChildOf(*this)) {
        throw std::invalid_argument("Cannot parent '" + GetSceneObject()->Name() + "' under its own descendant.");
    }
    if (parent && &parent->GetSceneObject()->GetScene() != &GetSceneObject()->GetScene()) {
        throw std::invalid_argument("Cannot parent '" + GetSceneObject()->Name() + "' under an object of another scene.");
    }
    // The world pose must be read before relinking, as these getters go through the current
    // parent.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();
    Transform* oldParent = _parent;
    if (_parent) std::erase(_parent->_children, this);
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    if (keep == Keep::WorldPose) {
        Position(worldPosition);
        Rotation(worldRotation);
        const glm::vec3 parentScale = _parent ? _parent->LossyScale() : glm::vec3(1.0f);
        // The divisor is kept at 1e-12 or more and the sign is multiplied back in: world 6 under
        // parent -2 gives 6 / 2 * -1 = -3. A zero parent axis gives local 0, because its sign is
        // 0.
        _localScale = worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-12f)) * glm::sign(parentScale);
    }
    // Told last, with the new link in place. Only the parents' child lists were edited above, not
    // the root list.
    GetSceneObject()->GetScene().NotifyParentChanged(*this, oldParent);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        throw std::out_of_range("Transform child index " + std::to_string(index) + " out of range on '" +
                                GetSceneObject()->Name() + "' (" + std::to_string(ChildCount()) + " children).");
    }
    return _children[static_cast<std::size_t>(index)];
}

int Transform::SiblingIndex() const {
    const auto& siblings = _parent ? _parent->_children : GetSceneObject()->GetScene().Roots();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // Yields 0 also when the transform is not in the list.
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void Transform::SetAsLastSibling() { SiblingIndex(INT32_MAX); }

void Transform::SiblingIndex(int index) {
    auto& siblings = _parent ? _parent->_children
                             : const_cast<std::vector<Transform*>&>(GetSceneObject()->GetScene().Roots());
    // Removed before clamping, so the index refers to the list without this transform: moving A to
    // 1 in [A,B,C] gives [B,A,C]. Too large an index, as SetAsLastSibling passes, lands at the
    // end.
    std::erase(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform* Transform::Find(std::string_view childName) const {
    // The first exact match in sibling order wins when names repeat.
    for (Transform* child : _children) {
        if (child->GetSceneObject()->Name() == childName) return child;
    }
    return nullptr;
}

}  // namespace engine
