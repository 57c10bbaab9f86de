/*
 * Builds an affine matrix from position, rotation and scale and splits one back up; both
 * directions rely on columns 0 to 2 being the rotated axes times their scale and column 3 the
 * position.
 */
#include "engine/math/Matrix.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace engine {
namespace {

constexpr float kZeroScale = 1e-8f;

}  // namespace

glm::mat4 ComposeTRS(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    glm::mat4 m = glm::mat4_cast(glm::normalize(rotation));
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

TRS DecomposeTRS(const glm::mat4& matrix) {
    TRS out;
    out.position = glm::vec3(matrix[3]);

    glm::vec3 axes[3] = {glm::vec3(matrix[0]), glm::vec3(matrix[1]), glm::vec3(matrix[2])};
    float scale[3];
    int zeroAxes = 0;
    for (int i = 0; i < 3; ++i) {
        scale[i] = glm::length(axes[i]);
        if (scale[i] <= kZeroScale) ++zeroAxes;
    }
    // A rotation cannot mirror, so the sign goes to x alone, and dividing by it below makes the
    // axes right-handed again. Scale (1, -1, 1) comes back as (-1, 1, 1) with a half turn about z.
    if (glm::determinant(glm::mat3(matrix)) < 0.0f) scale[0] = -scale[0];
    out.scale = glm::vec3(scale[0], scale[1], scale[2]);
    if (zeroAxes >= 2) return out;

    for (int i = 0; i < 3; ++i) {
        if (std::abs(scale[i]) > kZeroScale) axes[i] /= scale[i];
    }
    // At most one axis is zero here, so each cross product takes two axes already divided to unit
    // length; the cyclic order keeps the basis right-handed.
    if (std::abs(scale[0]) <= kZeroScale) axes[0] = glm::cross(axes[1], axes[2]);
    if (std::abs(scale[1]) <= kZeroScale) axes[1] = glm::cross(axes[2], axes[0]);
    if (std::abs(scale[2]) <= kZeroScale) axes[2] = glm::cross(axes[0], axes[1]);

    // Gram-Schmidt removes shear so that the basis is a proper rotation.
    const glm::vec3 x = glm::normalize(axes[0]);
    const glm::vec3 y = glm::normalize(axes[1] - x * glm::dot(x, axes[1]));
    const glm::vec3 z = glm::cross(x, y);
    out.rotation = glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
    return out;
}

}  // namespace engine
