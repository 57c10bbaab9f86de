#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/studio/ShootingModel.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake {
namespace {

TEST(LookAtWithoutXTest, FacesTheTargetAndStaysUpright) {
    engine::test::TestWorld world;
    auto* model = world.Create("model")->AddComponent<ShootingModel>();
    engine::SceneObject* target = world.Create("camera");
    struct Case {
        glm::vec3 modelAt, targetAt;
        float yaw;
    } cases[] = {
        {{0, 0, 0}, {0, 5, 5}, 0.0f},      // above and in front: no pitch, no turn
        {{0, 0, 0}, {3, 10, 0}, 90.0f},    // above and to the right
        {{0, 0, 0}, {0, 1.6f, -4}, 180.0f},
        {{1, 0, 1}, {-1, 4, 3}, 315.0f},
        {{0, 0, 0}, {0, 3, 0.01f}, 0.0f},  // almost straight above
    };
    for (const Case& c : cases) {
        model->GetTransform().Position(c.modelAt);
        model->GetTransform().Rotation(engine::Euler(25, 40, 10));  // start from any pose
        target->GetTransform().Position(c.targetAt);
        model->LookAtWithoutX(target->GetTransform());
        const glm::vec3 up = model->GetTransform().Up();
        EXPECT_NEAR(up.y, 1.0f, 1e-5f) << "upright towards " << c.targetAt.x << "," << c.targetAt.y << "," << c.targetAt.z;
        const glm::vec3 euler = engine::EulerAngles(model->GetTransform().Rotation());
        EXPECT_NEAR(std::fmod(euler.y - c.yaw + 540.0f, 360.0f) - 180.0f, 0.0f, 1e-3f) << "yaw";
        const glm::vec3 toTarget = engine::Normalize(glm::vec3(c.targetAt.x - c.modelAt.x, 0, c.targetAt.z - c.modelAt.z));
        EXPECT_TRUE(glm::length(model->GetTransform().Forward() - toTarget) < 1e-4f) << "turned towards the target";
    }
}

}  // namespace
}  // namespace Corvane::Covertake
