#pragma once
// Transform matrices: position, rotation and scale to a 4x4 matrix and back.
// GLM matrices are column-major: m[3] is the translation column.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct TRS {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// T * R * S: scales first, then rotates, then moves. Maps local points to parent space.
glm::mat4 ComposeTRS(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);
inline glm::mat4 ComposeTRS(const TRS& trs) { return ComposeTRS(trs.position, trs.rotation, trs.scale); }

// Splits an affine matrix into position, rotation and scale so that ComposeTRS gives it back.
// Shear (from non-uniform scale under a rotated parent) cannot be represented and is lost:
// the rotation is then the nearest one to the matrix's axes. A mirrored matrix (negative
// determinant) reports a negative x scale. An axis of zero scale is rebuilt from the other two;
// with two or more zero axes the rotation is the identity.
TRS DecomposeTRS(const glm::mat4& matrix);

}  // namespace engine
