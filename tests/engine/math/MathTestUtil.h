/*
 * Tolerant comparisons that return a gtest AssertionResult, so a failed EXPECT_TRUE prints both
 * values and how far apart they are instead of just false. Positions are measured by straight-line
 * distance, rotations by the angle between them, and Euler triples by their worst angle around the
 * circle. ToText supplies the wording of the failure messages and also labels cases in the tests.
 */
#pragma once
// Small comparison helpers shared by the math tests.

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"

namespace engine::test {

inline std::string ToText(const glm::vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

inline std::string ToText(const glm::quat& q) {
    return "(x " + std::to_string(q.x) + ", y " + std::to_string(q.y) + ", z " +
           std::to_string(q.z) + ", w " + std::to_string(q.w) + ")";
}

inline ::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                                       float tolerance = 1e-5f) {
    // A NaN in either vector makes the distance NaN; the comparison below is then false, so the
    // check fails rather than passes.
    const float distance = std::sqrt((actual.x - expected.x) * (actual.x - expected.x) +
                                     (actual.y - expected.y) * (actual.y - expected.y) +
                                     (actual.z - expected.z) * (actual.z - expected.z));
    if (distance <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ToText(actual) << " is " << distance << " from "
                                         << ToText(expected);
}

// Same orientation within `degrees` (q and -q count as the same).
inline ::testing::AssertionResult SameOrientation(const glm::quat& actual, const glm::quat& expected,
                                                  float degrees = 0.01f) {
    const float angle = AngleBetween(actual, expected);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ToText(actual) << " is " << angle << " degrees from "
                                         << ToText(expected);
}

// Distance between two angles in degrees, modulo 360.
inline float AngleDistance(float a, float b) {
    // For 350 and 10 the raw gap is 340 and the shorter way round is 360 - 340 = 20. For 370 and 5
    // fmod first brings 365 down to 5.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

inline ::testing::AssertionResult SameAngles(const glm::vec3& actual, const glm::vec3& expected,
                                             float degrees = 1e-3f) {
    // One bad angle is enough to fail, while 359.9999 against 0 counts as a match.
    const float worst = std::max({AngleDistance(actual.x, expected.x), AngleDistance(actual.y, expected.y),
                                  AngleDistance(actual.z, expected.z)});
    if (worst <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ToText(actual) << " differs from " << ToText(expected)
                                         << " by " << worst << " degrees";
}

}  // namespace engine::test
