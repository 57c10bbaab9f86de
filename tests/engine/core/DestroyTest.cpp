// Destruction of many objects at once: the calls, their order and what is left afterwards. Destroying
// marks, then compacts the scene's lists once per pass, so these pin the observable behaviour of that
// sweep (order of OnDisable/OnDestroy, update order and sibling order of the survivors, handles).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

namespace engine::test {
namespace {

class DestroyTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the world: teardown still records
    TestWorld world;

    SceneObject* Make(const std::string& tag, Transform* parent = nullptr) {
        SceneObject* object = world.Create(tag, parent);
        object->AddComponent<Probe>(&journal, tag);
        return object;
    }
    // The journal without the per-frame update entries, in order.
    Entries Endings() const {
        Entries out;
        for (const std::string& entry : journal.entries) {
            if (!entry.ends_with("Update")) out.push_back(entry);
        }
        return out;
    }
    static std::vector<std::string> Names(const std::vector<Transform*>& transforms) {
        std::vector<std::string> names;
        for (Transform* t : transforms) names.push_back(t->GetSceneObject()->Name());
        return names;
    }
};

TEST_F(DestroyTest, ManyObjectsDestroyedInOneFrameKeepTheOrderOfCallsAndOfTheSurvivors) {
    // 200 roots, each with a child that has a grandchild; every other root goes, and of the roots
    // that stay, every third loses its child (with the grandchild) and every fifth its own probe.
    constexpr int kRoots = 200;
    std::vector<SceneObject*> roots, children;
    for (int i = 0; i < kRoots; ++i) {
        const std::string n = std::to_string(i);
        roots.push_back(Make("r" + n));
        children.push_back(Make("c" + n, &roots.back()->GetTransform()));
        Make("g" + n, &children.back()->GetTransform());
    }
    world.Step();
    journal.Clear();

    Entries expected;
    for (int i = 1; i < kRoots; i += 2) {
        if (i % 5 == 0) continue;
        Destroy(roots[i]->GetComponent<Probe>());  // components go before objects, in marking order
        expected.insert(expected.end(), {"r" + std::to_string(i) + ".Disable", "r" + std::to_string(i) + ".Destroy"});
    }
    for (int i = 0; i < kRoots; ++i) {
        const std::string n = std::to_string(i);
        if (i % 2 == 0) {
            Destroy(roots[i]);
            // The subtree is disabled top down, then destroyed top down.
            expected.insert(expected.end(), {"r" + n + ".Disable", "c" + n + ".Disable", "g" + n + ".Disable",
                                             "r" + n + ".Destroy", "c" + n + ".Destroy", "g" + n + ".Destroy"});
        } else if (i % 3 == 0) {
            Destroy(children[i]);
            expected.insert(expected.end(),
                            {"c" + n + ".Disable", "g" + n + ".Disable", "c" + n + ".Destroy", "g" + n + ".Destroy"});
        }
    }
    world.Step();
    EXPECT_EQ(Endings(), expected);

    // What is left updates in the order it was created, and the hierarchy lists only survivors.
    journal.Clear();
    world.Step();
    Entries updates;
    std::vector<std::string> rootNames;
    int objects = 0;
    for (int i = 1; i < kRoots; i += 2) {
        const std::string n = std::to_string(i);
        rootNames.push_back("r" + n);
        objects += i % 3 == 0 ? 1 : 3;
        if (i % 5 != 0) continue;
        updates.push_back("r" + n + ".Update");
    }
    Entries seen;
    for (const std::string& entry : journal.entries) {
        if (entry.ends_with(".Update") && entry.front() == 'r') seen.push_back(entry);
    }
    EXPECT_EQ(seen, updates);
    EXPECT_EQ(Names(world.GetScene().Roots()), rootNames);
    EXPECT_EQ(world.GetScene().ObjectCount(), objects);
    for (int i = 1; i < kRoots; i += 2) {
        EXPECT_EQ(roots[i]->GetTransform().ChildCount(), i % 3 == 0 ? 0 : 1) << "root " << i;
    }
}

TEST_F(DestroyTest, SiblingsDestroyedTogetherLeaveTheOthersInOrder) {
    SceneObject* parent = Make("parent");
    std::vector<SceneObject*> kids;
    for (int i = 0; i < 10; ++i) kids.push_back(Make("k" + std::to_string(i), &parent->GetTransform()));
    world.Step();
    for (int i : {0, 3, 4, 9}) Destroy(kids[i]);
    world.Step();
    EXPECT_EQ(Names(parent->GetTransform().Children()),
              (std::vector<std::string>{"k1", "k2", "k5", "k6", "k7", "k8"}));
}

TEST_F(DestroyTest, AChildAndItsParentDestroyedInOneFrameGetOneCallEach) {
    SceneObject* parent = Make("p");
    SceneObject* child = Make("c", &parent->GetTransform());
    Make("g", &child->GetTransform());
    world.Step();
    journal.Clear();
    Destroy(child);  // marked first, so carried out first
    Destroy(parent);
    Destroy(child->GetComponent<Probe>());  // already going with its object: no second call
    world.Step();
    EXPECT_EQ(Endings(), (Entries{"c.Disable", "g.Disable", "c.Destroy", "g.Destroy", "p.Disable", "p.Destroy"}));
    EXPECT_EQ(world.GetScene().ObjectCount(), 0);
}

// Destroys another object from its OnDestroy, and notes in the journal whether the object destroyed
// before it was already none at that moment.
class Chain : public Probe {
public:
    Chain(Journal* journal, std::string tag) : Probe(journal, std::move(tag)) {}
    Ref<SceneObject> next;
    Ref<SceneObject> earlier;

protected:
    void OnDestroy() override {
        Probe::OnDestroy();
        if (earlier.WasAssigned()) journal->Add(tag + (earlier ? ".EarlierStillSet" : ".EarlierNone"));
        if (next) Destroy(next.Get());
    }
};

TEST_F(DestroyTest, OnDestroyThatDestroysMoreIsCarriedOutInTheSamePhase) {
    std::vector<SceneObject*> objects;
    std::vector<Chain*> chain;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(world.Create("o" + std::to_string(i)));
        chain.push_back(objects.back()->AddComponent<Chain>(&journal, "o" + std::to_string(i)));
    }
    for (int i = 0; i + 1 < 4; ++i) chain[i]->next = objects[i + 1];
    for (int i = 1; i < 4; ++i) chain[i]->earlier = objects[i - 1];
    world.Step();
    journal.Clear();
    Ref<SceneObject> last = objects[3];
    Destroy(objects[0]);
    world.Step();
    EXPECT_EQ(Endings(), (Entries{"o0.Disable", "o0.Destroy", "o1.Disable", "o1.Destroy", "o1.EarlierNone",
                                        "o2.Disable", "o2.Destroy", "o2.EarlierNone", "o3.Disable", "o3.Destroy",
                                        "o3.EarlierNone"}));
    EXPECT_EQ(last, nullptr) << "the whole chain went in this frame's destruction phase";
    EXPECT_EQ(world.GetScene().ObjectCount(), 0);
}

TEST_F(DestroyTest, AnObjectDestroyedEarlierInTheSamePassIsAlreadyNoneInALaterOnDestroy) {
    SceneObject* first = Make("first");
    SceneObject* second = world.Create("second");
    second->AddComponent<Chain>(&journal, "second")->earlier = first;
    Ref<Probe> firstProbe = first->GetComponent<Probe>();
    world.Step();
    journal.Clear();
    Destroy(first);
    Destroy(second);
    EXPECT_NE(firstProbe, nullptr) << "still set until the destruction phase";
    world.Step();
    EXPECT_EQ(Endings(),
              (Entries{"first.Disable", "first.Destroy", "second.Disable", "second.Destroy", "second.EarlierNone"}));
    EXPECT_EQ(firstProbe, nullptr);
}

TEST_F(DestroyTest, WorldTeardownGoesRootByRootAsBefore) {
    {
        TestWorld local;
        for (int i = 0; i < 50; ++i) {
            SceneObject* root = local.Create("r" + std::to_string(i));
            root->AddComponent<Probe>(&journal, root->Name());
            SceneObject* child = local.Create("c" + std::to_string(i), &root->GetTransform());
            child->AddComponent<Probe>(&journal, child->Name());
        }
        local.Step();
        journal.Clear();
    }
    Entries expected;
    for (int i = 0; i < 50; ++i) {
        const std::string n = std::to_string(i);
        expected.insert(expected.end(),
                        {"r" + n + ".Disable", "c" + n + ".Disable", "r" + n + ".Destroy", "c" + n + ".Destroy"});
    }
    EXPECT_EQ(Endings(), expected);
}

}  // namespace
}  // namespace engine::test
