#include <gtest/gtest.h>

#include <memory>

#include "app/game/GameArt.h"
#include "engine/compose/Compose.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake::App {
namespace {

glm::vec2 CentreOf(engine::RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    return (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
}

// A canvas at half the reference size (540x960): canvas units and screen pixels differ by the
// scale factor, which the pointer must take into account.
class GameArtTest : public ::testing::Test {
protected:
    GameArtTest() : world({.screenWidth = 540, .screenHeight = 960}), ui(world.GetScene()) {
        root = &ui.Canvas("Canvas")->Root();
    }
    engine::test::TestWorld world;
    engine::Compose ui;
    engine::RectTransform* root = nullptr;
    GameArt art;
};

TEST_F(GameArtTest, PointerFollowsItsTargetAndPulsesUntilTheTargetGoes) {
    engine::Image* band = art.ControlBand(ui, root);
    engine::Button* done = art.PrimaryButton(ui, band, "Done", engine::Anchored({1.0f, 0.0f}, {-230.0f, 150.0f}, {380.0f, 132.0f}), "DONE");
    TutorialPointer* pointer = art.Pointer(ui, root, "Pointer");
    world.Step();
    EXPECT_FALSE(pointer->GetSceneObject()->ActiveSelf()) << "hidden until it points at something";

    auto& target = static_cast<engine::RectTransform&>(done->GetTransform());
    pointer->PointAt(&target);
    world.Step(3);
    auto& self = static_cast<engine::RectTransform&>(pointer->GetTransform());
    EXPECT_TRUE(pointer->GetSceneObject()->ActiveInHierarchy());
    EXPECT_NEAR(CentreOf(self).x, CentreOf(target).x, 0.5f);
    EXPECT_NEAR(CentreOf(self).y, CentreOf(target).y, 0.5f);

    // The target moves (as a slide or a layout would move it): the pointer follows by the next frame.
    target.AnchoredPosition(target.AnchoredPosition() + glm::vec2(-300.0f, 40.0f));
    world.Step(2);
    EXPECT_NEAR(CentreOf(self).x, CentreOf(target).x, 0.5f);
    EXPECT_NEAR(CentreOf(self).y, CentreOf(target).y, 0.5f);

    // The ring pulses between 1 and 1.25 over the loop.
    float smallest = 10.0f, largest = 0.0f;
    engine::Transform* ring = self.GetChild(0);
    for (int i = 0; i < 40; ++i) {
        world.Step();
        smallest = std::min(smallest, ring->LocalScale().x);
        largest = std::max(largest, ring->LocalScale().x);
    }
    EXPECT_GE(smallest, 1.0f);
    EXPECT_LE(largest, 1.25f);
    EXPECT_GT(largest - smallest, 0.15f);

    // A control at the bottom edge: the hand stays whole above the edge all through its bob.
    target.AnchoredPosition({-230.0f, 60.0f});
    float handBottom = 1e6f;
    for (int i = 0; i < 40; ++i) {
        world.Step();
        const auto corners = static_cast<engine::RectTransform*>(self.GetChild(1))->WorldCorners();
        handBottom = std::min(handBottom, corners[0].y - root->WorldCorners()[0].y);
    }
    EXPECT_GE(handBottom, 0.0f) << "the hand is cut off by the bottom edge";

    // The control goes with its screen: the hint vanishes instead of pointing at nothing.
    engine::Destroy(done->GetSceneObject());
    world.Step(2);
    EXPECT_FALSE(pointer->GetSceneObject()->ActiveSelf());
}

}  // namespace
}  // namespace Corvane::Covertake::App
