/*
 * Links world space to pixels: a view matrix and one of two projections carry a point to clip
 * space, and the screen functions run that chain forwards or backwards through a viewport. A pixel
 * survives the round trip only if both directions get the same matrices and viewport. The two
 * planes must differ, and aspect, half height and viewport size must be non-zero, since they are
 * divided by.
 */
#include "engine/math/Projection.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/math/Scalar.h"

namespace engine {

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation) {
    // Inverse of the camera's rigid transform: R^T * translate(-position).
    glm::mat4 view = glm::mat4_cast(glm::conjugate(glm::normalize(rotation)));
    view[3] = glm::vec4(-(glm::mat3(view) * position), 1.0f);
    return view;
}

glm::mat4 PerspectiveLH(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
    glm::mat4 m(0.0f);
    m[0][0] = f / aspect;
    m[1][1] = f;
    // With the division by w = z, this term and m[3][2] send near to -1 and far to 1. For planes 1
    // and 3 they are 2 and -3: z = 1 gives (2 - 3) / 1 = -1, z = 3 gives (6 - 3) / 3 = 1.
    m[2][2] = (farPlane + nearPlane) / (farPlane - nearPlane);
    m[2][3] = 1.0f;  // clip w = view z
    m[3][2] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    return m;
}

glm::mat4 OrthographicLH(float halfHeight, float aspect, float nearPlane, float farPlane) {
    glm::mat4 m(1.0f);
    m[0][0] = 1.0f / (halfHeight * aspect);
    m[1][1] = 1.0f / halfHeight;
    m[2][2] = 2.0f / (farPlane - nearPlane);
    m[3][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return m;
}

glm::vec3 WorldToScreen(const glm::mat4& view, const glm::mat4& projection, const Rect& viewport,
                        const glm::vec3& world) {
    const glm::vec4 viewPoint = view * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projection * viewPoint;
    // Under PerspectiveLH clip.w is the view depth, so x and y are meaningful only where the
    // returned z is positive.
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::vec3(viewport.x + (ndc.x * 0.5f + 0.5f) * viewport.width,
                     viewport.y + (ndc.y * 0.5f + 0.5f) * viewport.height, viewPoint.z);
}

Ray ScreenToRay(const glm::mat4& view, const glm::mat4& projection, const Rect& viewport,
                const glm::vec2& screenPoint) {
    const glm::mat4 inverse = glm::inverse(projection * view);
    const float nx = (screenPoint.x - viewport.x) / viewport.width * 2.0f - 1.0f;
    const float ny = (screenPoint.y - viewport.y) / viewport.height * 2.0f - 1.0f;
    const glm::vec4 nearPoint = inverse * glm::vec4(nx, ny, -1.0f, 1.0f);
    const glm::vec4 farPoint = inverse * glm::vec4(nx, ny, 1.0f, 1.0f);
    // A perspective inverse leaves w different from 1, so both points need this division before
    // they can be subtracted.
    const glm::vec3 origin = glm::vec3(nearPoint) / nearPoint.w;
    const glm::vec3 end = glm::vec3(farPoint) / farPoint.w;
    return Ray{origin, glm::normalize(end - origin)};
}

}  // namespace engine
