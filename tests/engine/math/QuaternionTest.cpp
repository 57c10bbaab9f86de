/*
 * Pins down the rotation conventions and the quaternion functions built on them. The first tests
 * fix the sense of positive turns and the order in which rotations combine; the Euler, look
 * rotation and interpolation tests then state their expected results through Euler and AngleAxis,
 * so a failure there is best read after the convention tests pass. Results are compared by
 * orientation or by where they send a vector, because a quaternion and its negation describe the
 * same turn. Degenerate inputs such as zero vectors, parallel directions and gimbal lock have
 * fixed expected answers too.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {
namespace {

using test::Near;
using test::SameAngles;
using test::SameOrientation;

// The world axes used throughout: X right, Y up, Z forward.
const glm::vec3 kRight(1, 0, 0);
const glm::vec3 kUp(0, 1, 0);
const glm::vec3 kForward(0, 0, 1);

// ---- Direction conventions ------------------------------------------------------------------

struct TurnCase {
    const char* name;
    glm::quat rotation;
    glm::vec3 input;
    glm::vec3 expected;
};

TEST(QuaternionConventions, TurnsMatchTheLeftHandedYUpWorld) {
    const TurnCase cases[] = {
        {"yaw +90 turns forward into right", AngleAxis(90, kUp), kForward, kRight},
        {"yaw +90 turns right into back", AngleAxis(90, kUp), kRight, -kForward},
        {"pitch +90 turns forward into down", AngleAxis(90, kRight), kForward, -kUp},
        {"pitch -90 turns forward into up", AngleAxis(-90, kRight), kForward, kUp},
        {"roll +90 turns right into up", AngleAxis(90, kForward), kRight, kUp},
        {"axis length does not matter", AngleAxis(90, kUp * 5.0f), kForward, kRight},
        {"glm angleAxis has the same numbers", glm::angleAxis(glm::radians(90.0f), kUp), kForward, kRight},
        {"Euler yaw", Euler(0, 90, 0), kForward, kRight},
        {"Euler pitch", Euler(90, 0, 0), kForward, -kUp},
        // Order Z, then X, then Y: under X first, right stays right and then yaws to back
        // (Y first would send it back and then pitch it up).
        {"Euler applies X before Y", Euler(90, 90, 0), kRight, -kForward},
        // Roll first sends right to up, then the pitch sends up to forward
        // (X first would leave right alone and the roll would send it up).
        {"Euler applies Z before X", Euler(90, 0, 90), kRight, kForward},
        {"identity", IdentityRotation(), glm::vec3(1, 2, 3), glm::vec3(1, 2, 3)},
    };
    for (const TurnCase& c : cases) {
        // Rotating a vector avoids comparing components, so the sign of the quaternion plays no
        // part.
        EXPECT_TRUE(Near(RotateVector(c.rotation, c.input), c.expected)) << c.name;
    }
}

TEST(QuaternionConventions, ProductAppliesTheRightOperandFirst) {
    // The order is visible here: with yaw first, forward would go to right, and the pitch about X
    // would leave it there instead of sending it down.
    const glm::quat pitchThenYaw = AngleAxis(90, kUp) * AngleAxis(90, kRight);
    // Pitch sends forward down; yaw leaves down alone.
    EXPECT_TRUE(Near(RotateVector(pitchThenYaw, kForward), -kUp));
    EXPECT_TRUE(SameOrientation(Euler(90, 90, 0), pitchThenYaw));
}

TEST(QuaternionConventions, AngleAxisWithZeroAxisIsIdentity) {
    // A zero axis cannot be normalised, so the 45 degrees must be ignored rather than turned into
    // NaN.
    EXPECT_TRUE(SameOrientation(AngleAxis(45, glm::vec3(0)), IdentityRotation()));
}

// ---- Euler angles -----------------------------------------------------------------------------

TEST(EulerAngles, ReadBackInsideTheCanonicalRange) {
    // Each pitch lies within 90 degrees of level, in 0 to 90 or 270 to 360, and stops short of
    // straight up and down. In that range a rotation has one canonical triple, so the same angles
    // must come back.
    const glm::vec3 cases[] = {
        {0, 0, 0},     {10, 0, 0},    {0, 20, 0},     {0, 0, 30},   {10, 20, 30},
        {45, 135, 225}, {80, 350, 5},  {275, 90, 180}, {300, 10, 359}, {0, 180, 0},
        {89, 12, 34}, {271, 200, 100},
    };
    for (const glm::vec3& angles : cases) {
        const glm::vec3 read = EulerAngles(Euler(angles));
        EXPECT_TRUE(SameAngles(read, angles)) << test::ToText(angles);
        // SameAngles works modulo 360 and would accept -10 for 350, so the range 0 <= a < 360
        // needs its own check.
        for (float a : {read.x, read.y, read.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
}

struct EulerReadCase {
    glm::vec3 given;
    glm::vec3 reads;
};

TEST(EulerAngles, OutOfRangeAnglesReadAsTheEquivalentCanonicalTriple) {
    // A pitch past vertical is read from the other side: x becomes 180 - x, while y and z each
    // gain 180. For (120, 30, 40) that gives (60, 210, 220). The other triples only wrap by full
    // turns.
    const EulerReadCase cases[] = {
        {{-30, 0, 0}, {330, 0, 0}},
        {{100, 0, 0}, {80, 180, 180}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -45}, {0, 0, 315}},
        {{0, 720 + 15, 0}, {0, 15, 0}},
        {{180, 0, 0}, {0, 180, 180}},
        {{120, 30, 40}, {60, 210, 220}},
    };
    for (const EulerReadCase& c : cases) {
        EXPECT_TRUE(SameAngles(EulerAngles(Euler(c.given)), c.reads)) << test::ToText(c.given);
    }
}

TEST(EulerAngles, GimbalLockPutsTheWholeTurnIntoY) {
    // At a pitch of 90 or -90 yaw and roll turn about the same line, so just their combination can
    // be recovered. It goes into y and z reads 0: 30 - 20 = 10 looking down, 30 + 20 = 50 looking
    // up.
    const EulerReadCase cases[] = {
        {{90, 0, 0}, {90, 0, 0}},
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},    // looking straight down, roll and yaw are one turn
        {{-90, 30, 20}, {270, 50, 0}},  // looking straight up they add
    };
    for (const EulerReadCase& c : cases) {
        const glm::quat q = Euler(c.given);
        const glm::vec3 read = EulerAngles(q);
        EXPECT_TRUE(SameAngles(read, c.reads, 0.01f)) << test::ToText(c.given);
        // The triple differs from the one given, but it must still rebuild the same rotation.
        EXPECT_TRUE(SameOrientation(Euler(read), q, 0.01f)) << test::ToText(c.given);
    }
}

TEST(EulerAngles, AnyRotationSurvivesARoundTrip) {
    // The steps are exact in binary, so the loops do reach 180. The pitch steps include -90 and
    // 90, which brings gimbal lock into the sweep. Many of these triples are not canonical, so the
    // test compares orientations and not angles.
    for (float x = -180; x <= 180; x += 22.5f) {
        for (float y = -180; y <= 180; y += 45) {
            for (float z = -180; z <= 180; z += 45) {
                const glm::quat q = Euler(x, y, z);
                EXPECT_TRUE(SameOrientation(Euler(EulerAngles(q)), q, 0.01f))
                    << test::ToText(glm::vec3(x, y, z));
            }
        }
    }
}

TEST(EulerAngles, NegatedQuaternionReadsTheSame) {
    const glm::quat q = Euler(25, 160, 300);
    EXPECT_TRUE(SameAngles(EulerAngles(-q), EulerAngles(q)));
}

// ---- Look rotation ----------------------------------------------------------------------------

struct LookCase {
    const char* name;
    glm::vec3 forward;
    glm::vec3 up;
    glm::quat expected;
};

TEST(LookRotation, MatchesTheExpectedOrientations) {
    // Neither vector needs unit length, and up need not be perpendicular to forward. A forward
    // that is zero or nearly so gives the identity, whereas a zero up still turns +Z onto forward.
    // In the roll case up points right, and since a roll of +90 takes right to up, the turn from
    // up to right is -90.
    const LookCase cases[] = {
        {"forward", kForward, kUp, IdentityRotation()},
        {"right", kRight, kUp, Euler(0, 90, 0)},
        {"back", -kForward, kUp, Euler(0, 180, 0)},
        {"left, unnormalised", glm::vec3(-7, 0, 0), kUp, Euler(0, 270, 0)},
        {"down and forward", glm::vec3(0, -1, 1), kUp, Euler(45, 0, 0)},
        {"up lean toward right rolls", kForward, kRight, Euler(0, 0, -90)},
        {"zero forward", glm::vec3(0), kUp, IdentityRotation()},
        {"tiny forward counts as zero", glm::vec3(5e-6f, 0, 0), kUp, IdentityRotation()},
        // Up parallel to forward: the shortest turn from +Z.
        {"straight up", kUp, kUp, Euler(-90, 0, 0)},
        {"straight down", glm::vec3(0, -3, 0), kUp, Euler(90, 0, 0)},
        {"forward with up along forward", kForward, kForward, IdentityRotation()},
        {"back with up along forward", -kForward, kForward, Euler(0, 180, 0)},
        {"zero up", kRight, glm::vec3(0), Euler(0, 90, 0)},
    };
    for (const LookCase& c : cases) {
        EXPECT_TRUE(SameOrientation(LookRotation(c.forward, c.up), c.expected)) << c.name;
    }
}

TEST(LookRotation, ColumnsAreSideUpAndForward) {
    const struct {
        glm::vec3 forward;
        glm::vec3 up;
    } cases[] = {
        {{1, 0, 1}, kUp},
        {{0.3f, -0.8f, 0.2f}, kUp},
        {{-2, 1, -3}, glm::vec3(0.2f, 1, 0.1f)},
        {{0, 0, 1}, glm::vec3(1, 1, 0)},
    };
    for (const auto& c : cases) {
        // The expected axes are built independently of LookRotation. Side is up x forward, and
        // true up is then forward x side, so the given up settles the roll without having to be
        // perpendicular. For forward (1, 0, 1) and up +Y the side is (0.707, 0, -0.707). Swapping
        // the operands of either cross product would flip that axis.
        const glm::vec3 f = glm::normalize(c.forward);
        const glm::vec3 r = glm::normalize(glm::cross(c.up, f));
        const glm::vec3 u = glm::cross(f, r);
        const glm::quat q = LookRotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1.0f, 1e-6f);
        EXPECT_TRUE(Near(RotateVector(q, kRight), r)) << test::ToText(c.forward);
        EXPECT_TRUE(Near(RotateVector(q, kUp), u)) << test::ToText(c.forward);
        EXPECT_TRUE(Near(RotateVector(q, kForward), f)) << test::ToText(c.forward);
    }
}

TEST(FromToRotation, TakesTheShortestTurn) {
    EXPECT_TRUE(Near(RotateVector(FromToRotation(kForward, kRight), kForward), kRight));
    // Many rotations take forward to right, but 90 degrees is the smallest possible angle, so this
    // rules out any extra twist about the result.
    EXPECT_NEAR(AngleBetween(FromToRotation(kForward, kRight), IdentityRotation()), 90.0f, 1e-3f);
    // Up stays up when the turn is about Y.
    EXPECT_TRUE(Near(RotateVector(FromToRotation(kForward, kRight), kUp), kUp));
    // Opposite directions turn half round about Y, staying upright.
    const glm::quat aboutFace = FromToRotation(kForward, -kForward);
    EXPECT_TRUE(Near(RotateVector(aboutFace, kForward), -kForward));
    EXPECT_TRUE(Near(RotateVector(aboutFace, kUp), kUp));
    // Y cannot be the axis here because it is the vector being turned. The check asks that up ends
    // pointing down and leaves the choice of axis open.
    const glm::quat flip = FromToRotation(kUp, -kUp);
    EXPECT_TRUE(Near(RotateVector(flip, kUp), -kUp));
    // A zero vector has no direction to turn from, so the result is no turn.
    EXPECT_TRUE(SameOrientation(FromToRotation(glm::vec3(0), kUp), IdentityRotation()));
}

// ---- Interpolation ----------------------------------------------------------------------------

TEST(Nlerp, ClampsTToTheEnds) {
    const glm::quat a = Euler(0, 10, 0);
    const glm::quat b = Euler(0, 70, 0);
    EXPECT_TRUE(SameOrientation(Nlerp(a, b, -1.0f), a));
    EXPECT_TRUE(SameOrientation(Nlerp(a, b, 0.0f), a));
    EXPECT_TRUE(SameOrientation(Nlerp(a, b, 1.0f), b));
    EXPECT_TRUE(SameOrientation(Nlerp(a, b, 3.0f), b));
    EXPECT_TRUE(SameOrientation(Lerp(a, b, 3.0f), b));
    // Halfway the blend is symmetric, so even Nlerp gives the exact middle angle: (10 + 70) / 2 =
    // 40.
    EXPECT_TRUE(SameOrientation(Nlerp(a, b, 0.5f), Euler(0, 40, 0)));
}

TEST(Nlerp, TakesTheShortArc) {
    const glm::quat a = IdentityRotation();
    // The negated quaternion is the same 90-degree yaw; the midpoint is still 45 degrees.
    EXPECT_TRUE(SameOrientation(Nlerp(a, -Euler(0, 90, 0), 0.5f), Euler(0, 45, 0)));
    // 270 degrees one way is 90 the other: halfway is -45, not 135.
    EXPECT_TRUE(SameOrientation(Nlerp(a, Euler(0, 270, 0), 0.5f), Euler(0, -45, 0)));
    // A straight blend of two different unit quaternions is shorter than 1, so this uneven t shows
    // whether the result was normalised.
    const glm::quat q = Nlerp(Euler(10, 20, 30), Euler(100, 200, 300), 0.37f);
    EXPECT_NEAR(glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1.0f, 1e-6f);
}

TEST(Slerp, MovesAtConstantAngularSpeedWhereNlerpDoesNot) {
    const glm::quat a = IdentityRotation();
    const glm::quat b = Euler(0, 90, 0);
    EXPECT_NEAR(AngleBetween(Slerp(a, b, 0.25f), a), 22.5f, 1e-3f);
    // Blending the components gives w = 0.75 + 0.25 * 0.7071 = 0.9268 and y = 0.25 * 0.7071 =
    // 0.1768. The half angle is atan(0.1768 / 0.9268) = 10.799 degrees, so the turn is 21.598
    // rather than 22.5.
    EXPECT_NEAR(AngleBetween(Nlerp(a, b, 0.25f), a), 21.598f, 0.005f);
    EXPECT_TRUE(SameOrientation(Slerp(a, b, 2.0f), b));
    // The negated end is the same yaw, so Slerp must also take the short arc and reach 45 degrees
    // halfway.
    EXPECT_TRUE(SameOrientation(Slerp(a, -b, 0.5f), Euler(0, 45, 0)));
    // Equal ends have no angle between them, where the usual sine weights would be 0 / 0.
    EXPECT_TRUE(SameOrientation(Slerp(a, a, 0.5f), a));
}

// ---- Comparison -------------------------------------------------------------------------------

TEST(QuaternionComparison, AngleBetweenIgnoresTheSignOfTheQuaternion) {
    const struct {
        glm::quat a, b;
        float degrees;
    } cases[] = {
        {IdentityRotation(), Euler(0, 90, 0), 90},
        {IdentityRotation(), -Euler(0, 90, 0), 90},
        {Euler(0, 90, 0), -Euler(0, 90, 0), 0},
        {IdentityRotation(), Euler(0, 180, 0), 180},
        {Euler(30, 0, 0), Euler(-30, 0, 0), 60},
        {Euler(0, 350, 0), Euler(0, 10, 0), 20},
    };
    // The results run from 0 to 180. Yaws of 350 and 10 are 20 degrees apart, not 340.
    for (const auto& c : cases) {
        EXPECT_NEAR(AngleBetween(c.a, c.b), c.degrees, 0.01f) << test::ToText(c.a) << test::ToText(c.b);
    }
}

TEST(QuaternionComparison, SameRotationToleratesOnlyTinyDifferences) {
    const glm::quat q = Euler(20, 40, 60);
    EXPECT_TRUE(SameRotation(q, q));
    EXPECT_TRUE(SameRotation(q, -q));
    // These two lines bracket the tolerance: 0.1 degrees still counts as the same rotation and 0.5
    // does not. The dot products differ from 1 by just 3.8e-7 and 9.5e-6, so a small change to the
    // threshold can flip either result.
    EXPECT_TRUE(SameRotation(q, q * AngleAxis(0.1f, kUp)));
    EXPECT_FALSE(SameRotation(q, q * AngleAxis(0.5f, kUp)));
    EXPECT_FALSE(SameRotation(q, Euler(20, 40, 61)));
    EXPECT_FLOAT_EQ(Dot(q, q), 1.0f);
}

}  // namespace
}  // namespace engine
