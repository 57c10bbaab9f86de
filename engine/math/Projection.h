#pragma once
// Camera math for the left-handed, Y-up world: a camera sits at its transform's position and
// looks along its local +Z, with +X to the right of the picture and +Y up. View space is the
// camera's local space (so visible points have positive z); projections give OpenGL clip
// space with depth from -1 (near plane) to 1 (far plane). Screen points are in pixels with
// the origin at the bottom left of the viewport rect.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/math/Rect.h"

namespace engine {

// ---- Matrices -------------------------------------------------------------------------------

// World to view space for a camera with this world position and rotation (scale ignored).
glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation);

// Perspective projection: vertical field of view in degrees, aspect = width / height.
glm::mat4 PerspectiveLH(float fovYDegrees, float aspect, float nearPlane, float farPlane);

// Orthographic projection showing `halfHeight` world units above and below the centre.
glm::mat4 OrthographicLH(float halfHeight, float aspect, float nearPlane, float farPlane);

// ---- Screen mapping -------------------------------------------------------------------------

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Pixel position (x, y) of a world point in the viewport, and as z its view-space depth: the
// distance in front of the camera along its forward axis (negative behind the camera).
glm::vec3 WorldToScreen(const glm::mat4& view, const glm::mat4& projection, const Rect& viewport,
                        const glm::vec3& world);

// The ray through a pixel of the viewport: it starts on the near plane and points away from the
// camera. WorldToScreen of any point on it gives back the pixel.
Ray ScreenToRay(const glm::mat4& view, const glm::mat4& projection, const Rect& viewport,
                const glm::vec2& screenPoint);

}  // namespace engine
