/*
 * Checks transform matrices and camera projection against points whose images can be worked out by
 * hand. The TRS tests compose a matrix, take it apart and compose it again, comparing the parts
 * and where sample points land. The camera tests chain a view matrix with a projection, map world
 * points to pixels and depth, and then go the other way by casting rays through pixels. Both
 * directions use the same matrices and viewport, so a disagreement between them shows up as a
 * pixel offset.
 */
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/math/Matrix.h"
#include "engine/math/Projection.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Scalar.h"

namespace engine {
namespace {

using test::Near;
using test::SameOrientation;

// The w of 1 lets the translation act on the point. The resulting w is dropped without a divide,
// so this suits TRS and view matrices but not a perspective projection.
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// ---- TRS ----------------------------------------------------------------------------------

TEST(TRSMatrix, ScalesThenRotatesThenMoves) {
    const glm::mat4 m = ComposeTRS(glm::vec3(1, 2, 3), Euler(0, 90, 0), glm::vec3(2, 3, 4));
    // Local forward: scaled to (0, 0, 4), yawed to (4, 0, 0), moved to (5, 2, 3).
    EXPECT_TRUE(Near(Apply(m, glm::vec3(0, 0, 1)), glm::vec3(5, 2, 3)));
    // Local up is scaled to (0, 3, 0), left alone by the yaw and moved to (1, 5, 3). Each axis has
    // its own scale, so mixing up axes or the order of the steps changes the result.
    EXPECT_TRUE(Near(Apply(m, glm::vec3(0, 1, 0)), glm::vec3(1, 5, 3)));
    EXPECT_TRUE(Near(Apply(m, glm::vec3(0)), glm::vec3(1, 2, 3)));
}

TEST(TRSMatrix, DecomposeGivesBackWhatComposeTook) {
    const TRS cases[] = {
        {glm::vec3(0), IdentityRotation(), glm::vec3(1)},
        {glm::vec3(1, -2, 3), Euler(10, 20, 30), glm::vec3(1)},
        {glm::vec3(-5, 0, 8), Euler(80, 200, 310), glm::vec3(2, 0.5f, 3)},
        {glm::vec3(0, 100, 0), Euler(0, 180, 0), glm::vec3(0.01f, 0.01f, 0.01f)},
    };
    for (const TRS& c : cases) {
        const TRS d = DecomposeTRS(ComposeTRS(c));
        EXPECT_TRUE(Near(d.position, c.position, 1e-4f));
        // Rotations are compared as orientations, because decomposing may return the negated
        // quaternion for the same turn.
        EXPECT_TRUE(SameOrientation(d.rotation, c.rotation, 0.01f));
        EXPECT_TRUE(Near(d.scale, c.scale, 1e-4f));
    }
}

TEST(TRSMatrix, MirroredAndFlatMatricesStillRecompose) {
    const glm::quat rotation = Euler(30, 40, 50);
    // A mirror leaves a negative determinant but no trace of which axis was flipped. Scale (1, 1,
    // -2) equals a half turn about Y after scale (-1, 1, 2), since diag(-1, 1, -1) * diag(-1, 1,
    // 2) = diag(1, 1, -2). The expected scale therefore differs from the given one, and the
    // rotation has to differ with it.
    const struct {
        glm::vec3 scale;
        glm::vec3 expectedScale;
    } cases[] = {
        {{-1, 1, 1}, {-1, 1, 1}},
        {{1, 1, -2}, {-1, 1, 2}},  // one mirror, reported on x with the rotation turned
        {{0, 2, 3}, {0, 2, 3}},    // flattened along x
        {{0, 0, 1}, {0, 0, 1}},    // a line: rotation unrecoverable, the matrix still is
    };
    for (const auto& c : cases) {
        const glm::mat4 m = ComposeTRS(glm::vec3(4, 5, 6), rotation, c.scale);
        const TRS d = DecomposeTRS(m);
        EXPECT_TRUE(Near(d.scale, c.expectedScale, 1e-4f)) << test::ToText(c.scale);
        const glm::mat4 again = ComposeTRS(d);
        for (const glm::vec3& p : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(1, 2, 3)}) {
            if (c.scale == glm::vec3(0, 0, 1)) continue;
            EXPECT_TRUE(Near(Apply(again, p), Apply(m, p), 1e-4f)) << test::ToText(c.scale);
        }
    }
    // With x flattened its matrix column is zero, so the point comparison above cannot notice a
    // wrong x axis. The y and z axes still fix the third one, so the full rotation must come back.
    EXPECT_TRUE(SameOrientation(DecomposeTRS(ComposeTRS(glm::vec3(0), rotation, glm::vec3(0, 2, 3))).rotation,
                                rotation, 0.01f));
}

// ---- Camera -------------------------------------------------------------------------------

const Rect kViewport{0, 0, 800, 600};
// Width over height, 4/3. The 60-degree field of view is vertical, so the horizontal half extent
// is the vertical one times this.
constexpr float kAspect = 800.0f / 600.0f;

TEST(CameraMath, CameraLooksAlongItsForwardWithRightAndUpOnScreen) {
    const glm::mat4 view = ViewMatrix(glm::vec3(0), IdentityRotation());
    const glm::mat4 projection = PerspectiveLH(60, kAspect, 0.3f, 1000);
    const struct {
        glm::vec3 world;
        glm::vec3 screen;  // x, y in pixels, z = depth
    } cases[] = {
        {{0, 0, 10}, {400, 300, 10}},
        // The top edge of the picture is at tan(30 degrees) * depth above the axis.
        {{0, std::tan(30 * kDegToRad) * 10, 10}, {400, 600, 10}},
        {{0, -std::tan(30 * kDegToRad) * 5, 5}, {400, 0, 5}},
        {{std::tan(30 * kDegToRad) * kAspect * 20, 0, 20}, {800, 300, 20}},
        {{-std::tan(30 * kDegToRad) * kAspect * 20, 0, 20}, {0, 300, 20}},
    };
    // Screen y grows upward: the point on the top edge lands at 600, not 0. The z result is the
    // distance along the camera's forward in world units, not the -1 to 1 depth.
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(WorldToScreen(view, projection, kViewport, c.world), c.screen, 1e-2f))
            << test::ToText(c.world);
    }
}

TEST(CameraMath, DepthRunsFromMinusOneAtNearToOneAtFar) {
    const glm::mat4 projection = PerspectiveLH(45, 1.5f, 0.5f, 200);
    const auto ndcDepth = [&](float z) {
        // Perspective depth means something only after the divide by w. The orthographic checks
        // below read z, x and y directly.
        const glm::vec4 clip = projection * glm::vec4(0, 0, z, 1);
        return clip.z / clip.w;
    };
    EXPECT_NEAR(ndcDepth(0.5f), -1.0f, 1e-5f);
    EXPECT_NEAR(ndcDepth(200), 1.0f, 1e-5f);
    EXPECT_LT(ndcDepth(10), ndcDepth(20));  // farther is deeper
    const glm::mat4 ortho = OrthographicLH(5, 2, 0.1f, 50);
    EXPECT_NEAR((ortho * glm::vec4(0, 0, 0.1f, 1)).z, -1.0f, 1e-5f);
    EXPECT_NEAR((ortho * glm::vec4(0, 0, 50, 1)).z, 1.0f, 1e-5f);
    // Half height 5 and aspect 2 give a half width of 10, so the point (10, 5) sits on the top
    // right corner and maps to (1, 1).
    EXPECT_NEAR((ortho * glm::vec4(10, 5, 3, 1)).x, 1.0f, 1e-5f);
    EXPECT_NEAR((ortho * glm::vec4(10, 5, 3, 1)).y, 1.0f, 1e-5f);
}

TEST(CameraMath, ViewFollowsTheCameraPose) {
    // Standing at z = -10 and turned right, the camera looks along +X; its right is -Z.
    const glm::vec3 position(0, 0, -10);
    const glm::quat rotation = Euler(0, 90, 0);
    const glm::mat4 view = ViewMatrix(position, rotation);
    EXPECT_TRUE(Near(Apply(view, glm::vec3(5, 0, -10)), glm::vec3(0, 0, 5)));
    // One unit toward -Z from the previous point is one unit to the camera's right, so only x
    // changes.
    EXPECT_TRUE(Near(Apply(view, glm::vec3(5, 0, -11)), glm::vec3(1, 0, 5)));
    EXPECT_TRUE(Near(Apply(view, glm::vec3(0, 2, -10)), glm::vec3(0, 2, 0)));
    // The view matrix undoes the camera's own transform.
    const glm::mat4 world = ComposeTRS(position, rotation, glm::vec3(1));
    EXPECT_TRUE(Near(Apply(view * world, glm::vec3(1, 2, 3)), glm::vec3(1, 2, 3), 1e-4f));
    const glm::mat4 projection = PerspectiveLH(60, kAspect, 0.3f, 1000);
    // A point behind the camera still gets a result, with negative depth. Callers can use that
    // sign to tell it from a visible point.
    const glm::vec3 behind = WorldToScreen(view, projection, kViewport, glm::vec3(-5, 0, -10));
    EXPECT_NEAR(behind.z, -5.0f, 1e-4f);
}

TEST(CameraMath, ScreenToRayPassesBackThroughThePixel) {
    const glm::vec3 position(1, 2, -6);
    const glm::quat rotation = Euler(15, -30, 0);
    const glm::mat4 view = ViewMatrix(position, rotation);
    const glm::mat4 projection = PerspectiveLH(50, kAspect, 0.3f, 500);
    // The viewport does not start at zero, so a ray that ignored its offset would miss. The pixels
    // are the centre, the lower left corner, a spot just inside the opposite corner and an uneven
    // one.
    const Rect viewport{100, 50, 800, 600};
    const glm::vec2 pixels[] = {{500, 350}, {100, 50}, {899, 649}, {250, 600}};
    for (const glm::vec2& pixel : pixels) {
        const Ray ray = ScreenToRay(view, projection, viewport, pixel);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The ray starts on the near plane, at depth 0.3, not at the camera position.
        EXPECT_NEAR(WorldToScreen(view, projection, viewport, ray.origin).z, 0.3f, 1e-3f);
        // Two distances along the ray test its direction as well as its origin; a wrong direction
        // would drift off the pixel between them.
        for (float distance : {1.0f, 40.0f}) {
            const glm::vec3 screen = WorldToScreen(view, projection, viewport, ray.GetPoint(distance));
            EXPECT_NEAR(screen.x, pixel.x, 0.05f);
            EXPECT_NEAR(screen.y, pixel.y, 0.05f);
        }
    }
    const Ray centre = ScreenToRay(view, projection, viewport, viewport.Center());
    EXPECT_TRUE(Near(centre.direction, RotateVector(rotation, glm::vec3(0, 0, 1)), 1e-4f));
}

}  // namespace
}  // namespace engine
