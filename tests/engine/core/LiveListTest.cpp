// Leaving a live list costs O(1) (the slot is cleared and the gaps close at the next read), so
// these pin what a reader sees: the join order of the members still live, whatever left between.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/LiveList.h"
#include "engine/core/Scene.h"
#include "tests/support/TestWorld.h"

namespace engine::test {
namespace {

class Listed final : public Component {
public:
    static const std::vector<Listed*>& Live(World& world) { return LiveList<Listed>::All(world); }

protected:
    void OnEnable() override { _live.Join(this); }
    void OnDisable() override { _live.Leave(this); }

private:
    LiveList<Listed> _live;
};

TEST(LiveListTest, MembersLeavingInAnyOrderLeaveTheOthersInJoinOrder) {
    TestWorld world;
    std::vector<SceneObject*> objects;
    std::vector<Listed*> members;
    for (int i = 0; i < 300; ++i) {
        objects.push_back(world.Create("m" + std::to_string(i)));
        members.push_back(objects.back()->AddComponent<Listed>());
    }
    // Every third is destroyed, every third + 1 deactivated (and, for half of those, back again:
    // it rejoins at the end).
    std::vector<Listed*> expected, rejoined;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0) Destroy(objects[i]);
        if (i % 3 == 1) objects[i]->SetActive(false);
        if (i % 3 == 2) expected.push_back(members[i]);
    }
    world.Step();
    for (int i = 1; i < 300; i += 6) {
        objects[i]->SetActive(true);
        rejoined.push_back(members[i]);
    }
    expected.insert(expected.end(), rejoined.begin(), rejoined.end());
    EXPECT_EQ(Listed::Live(world.GetWorld()), expected);
    // A second read sees the same list, and a member destroyed now is gone from it at once.
    Destroy(objects[2]);
    world.Step();
    expected.erase(expected.begin());
    EXPECT_EQ(Listed::Live(world.GetWorld()), expected);
}

TEST(LiveListTest, AMemberLeavingWhileTheListIsWalkedLeavesANullUntilTheNextRead) {
    TestWorld world;
    SceneObject* first = world.Create("first");
    Listed* a = first->AddComponent<Listed>();
    Listed* b = world.Create("second")->AddComponent<Listed>();
    const std::vector<Listed*>& walked = Listed::Live(world.GetWorld());
    ASSERT_EQ(walked.size(), 2u);
    first->SetActive(false);  // as if done by code the walk called
    EXPECT_EQ(walked, (std::vector<Listed*>{nullptr, b}));
    EXPECT_EQ(Listed::Live(world.GetWorld()), (std::vector<Listed*>{b}));
    first->SetActive(true);
    EXPECT_EQ(Listed::Live(world.GetWorld()), (std::vector<Listed*>{b, a}));
}

}  // namespace
}  // namespace engine::test
