/*
 * Checks the pose arithmetic of the parent chain, both ways of reparenting, sibling order, and how
 * a parent's active state reaches its children. The transforms belong to objects created in the
 * fixture's world, so the references that Make returns are borrowed from it.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"
#include "tests/support/TestWorld.h"

namespace engine::test {
namespace {

// Rotations leave rounding errors, so positions are compared by distance and not for equality.
bool Near(glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < 1e-4f; }

class TransformTest : public ::testing::Test {
protected:
    TestWorld world;
    Transform& Make(const char* name, Transform* parent = nullptr) { return world.Create(name, parent)->GetTransform(); }
};

TEST_F(TransformTest, WorldPoseCombinesTheParentChain) {
    Transform& parent = Make("parent");
    parent.LocalPosition({10, 0, 0});
    parent.LocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    parent.LocalScale({2, 2, 2});
    Transform& child = Make("child", &parent);
    child.LocalPosition({0, 0, 1});
    // +90 degrees about Y turns forward (+Z) into right (+X); the parent's scale doubles the offset.
    EXPECT_TRUE(Near(child.Position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child.Forward(), {1, 0, 0}));
    child.Position({10, 5, 0});
    // The offset from the parent is (0, 5, 0); a turn about Y leaves it alone, and the scale of 2
    // halves it to 2.5.
    EXPECT_TRUE(Near(child.LocalPosition(), {0, 2.5f, 0}));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
    Transform& a = Make("a");
    a.LocalPosition({5, 0, 0});
    Transform& b = Make("b");
    b.LocalPosition({1, 1, 1});
    b.SetParent(&a);
    EXPECT_TRUE(Near(b.Position(), {1, 1, 1}));
    // Keeping the world pose is the default, so the local position becomes (1, 1, 1) - (5, 0, 0).
    EXPECT_TRUE(Near(b.LocalPosition(), {-4, 1, 1}));
    Transform& c = Make("c");
    c.LocalPosition({1, 1, 1});
    c.SetParent(&a, Transform::Keep::LocalPose);
    EXPECT_TRUE(Near(c.Position(), {6, 1, 1}));
    EXPECT_THROW(a.SetParent(&b), std::invalid_argument) << "no cycles";
}

TEST_F(TransformTest, SiblingOrder) {
    Transform& parent = Make("parent");
    Transform& first = Make("first", &parent);
    Transform& second = Make("second", &parent);
    Transform& third = Make("third", &parent);
    EXPECT_EQ(second.SiblingIndex(), 1);
    first.SetAsLastSibling();
    EXPECT_EQ(parent.GetChild(0), &second);
    EXPECT_EQ(parent.GetChild(2), &first);
    // The order before this call is second, third, first; after it, third, second, first.
    third.SiblingIndex(0);
    EXPECT_EQ(parent.GetChild(0), &third);
    EXPECT_EQ(parent.Find("second"), &second);
    EXPECT_THROW(parent.GetChild(3), std::out_of_range);
}

TEST_F(TransformTest, ParentingUnderAnInactiveObjectDeactivatesInTheHierarchy) {
    SceneObject* hidden = world.Create("hidden");
    hidden->SetActive(false);
    SceneObject* object = world.Create("object");
    object->GetTransform().SetParent(&hidden->GetTransform());
    EXPECT_FALSE(object->ActiveInHierarchy());
    // The object's own active flag was not touched, so leaving the hidden parent is enough to make
    // it active again. It joins the roots at the end.
    object->GetTransform().SetParent(nullptr);
    EXPECT_TRUE(object->ActiveInHierarchy());
    EXPECT_EQ(world.GetScene().Roots().back(), &object->GetTransform());
}

}  // namespace
}  // namespace engine::test
