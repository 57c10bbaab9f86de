/*
 * Pins when components get their lifecycle calls and in what order. The tests build objects with
 * Probe components in a TestWorld; the probes write entries such as "a.Create" into one shared
 * journal, so the order across objects can be compared as a list. Activating, deactivating and
 * enabling write their entries inside the call, while Start, the updates and the destruction come
 * with the next Step. Clearing the journal between stages keeps an expected list down to the stage
 * just run.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

namespace engine::test {
namespace {

class LifecycleTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the world: teardown still records OnDestroy
    TestWorld world;

    Probe* AddProbe(SceneObject* object, const std::string& tag) {
        return object->AddComponent<Probe>(&journal, tag);
    }
};

TEST_F(LifecycleTest, SceneLoadRunsCreateEnablePairsThenStartsThenUpdates) {
    Scene& scene = world.GetScene();
    scene.BeginLoad();
    SceneObject* root = world.Create("root");
    SceneObject* child = world.Create("child", &root->GetTransform());
    AddProbe(root, "a");
    AddProbe(root, "b");
    AddProbe(child, "c");
    SceneObject* hidden = world.Create("hidden");
    hidden->SetActive(false);
    AddProbe(hidden, "h");
    EXPECT_TRUE(journal.entries.empty()) << "no lifecycle call while the scene loads";
    scene.EndLoad();
    // Each component gets Create and Enable together before the next one gets its Create, parent
    // before child. The probe on the hidden object is missing because that object was deactivated
    // before the load ended.
    EXPECT_EQ(journal.entries, (Entries{"a.Create", "a.Enable", "b.Create", "b.Enable", "c.Create", "c.Enable"}));
    journal.Clear();
    world.Step();
    // A phase goes through all the probes before the next phase begins, so the last Start comes
    // before the first Update.
    EXPECT_EQ(journal.entries, (Entries{"a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update",
                                        "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, RunTimeActivationAndComponentAddition) {
    SceneObject* object = world.Create("late");
    object->SetActive(false);
    Probe* probe = AddProbe(object, "p");
    EXPECT_TRUE(journal.entries.empty()) << "an object that was never active gets no call";

    object->SetActive(true);
    EXPECT_EQ(journal.entries, (Entries{"p.Create", "p.Enable"})) << "first activation, inside the call";
    journal.Clear();
    world.Step();
    EXPECT_EQ(journal.entries, (Entries{"p.Start", "p.Update", "p.LateUpdate"}));

    journal.Clear();
    object->SetActive(false);
    object->SetActive(true);
    world.Step();
    EXPECT_EQ(journal.entries, (Entries{"p.Disable", "p.Enable", "p.Update", "p.LateUpdate"}))
        << "re-activation: OnEnable only, no second OnCreate or OnStart";

    journal.Clear();
    AddProbe(object, "q");
    EXPECT_EQ(journal.entries, (Entries{"q.Create", "q.Enable"})) << "added to an active object";
    (void)probe;
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButStartsOnlyOnceEnabled) {
    SceneObject* object = world.Create("holder");
    object->SetActive(false);
    Probe* probe = AddProbe(object, "p");
    // Turned off while its object is still inactive: the later activation then brings Create
    // without Enable, and Start waits for the component to be enabled.
    probe->Enabled(false);
    object->SetActive(true);
    world.Step();
    EXPECT_EQ(journal.entries, (Entries{"p.Create"}));
    journal.Clear();
    probe->Enabled(true);
    EXPECT_EQ(journal.entries, (Entries{"p.Enable"}));
    world.Step();
    // The journal was not cleared after enabling, so p.Enable is listed again; it was not called
    // twice.
    EXPECT_EQ(journal.entries, (Entries{"p.Enable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheWholeSubtree) {
    SceneObject* parent = world.Create("parent");
    SceneObject* child = world.Create("child", &parent->GetTransform());
    AddProbe(child, "c");
    world.Step();
    journal.Clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child keeps its own flag; it is inactive through its parent alone.
    EXPECT_TRUE(child->ActiveSelf());
    world.Step();
    EXPECT_EQ(journal.entries, (Entries{"c.Disable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandlesTurnNone) {
    SceneObject* object = world.Create("doomed");
    SceneObject* child = world.Create("child", &object->GetTransform());
    Probe* probe = AddProbe(object, "p");
    AddProbe(child, "c");
    Ref<Probe> handle(probe);
    Ref<SceneObject> childHandle(child);
    world.Step();
    journal.Clear();

    Destroy(object);
    EXPECT_TRUE(handle) << "still there until the frame's destruction phase";
    EXPECT_TRUE(object->IsMarkedForDestroy());
    world.Step();
    // Destroy marks the object, which still gets this frame's Update and LateUpdate. Afterwards
    // the whole subtree is disabled before the first Destroy entry: Disable for p and c, then
    // Destroy for p and c.
    EXPECT_EQ(journal.entries, (Entries{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.Disable",
                                        "c.Disable", "p.Destroy", "c.Destroy"}));
    EXPECT_FALSE(handle);
    EXPECT_TRUE(handle == nullptr);
    EXPECT_FALSE(childHandle) << "the subtree goes with its root";
    // A lost handle tests as false, but going through it throws instead of reaching the destroyed
    // probe.
    EXPECT_THROW(handle->Enabled(), MissingReference);
    journal.Clear();
    world.Step();
    EXPECT_TRUE(journal.entries.empty());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    SceneObject* object = world.Create("keeper");
    Probe* first = AddProbe(object, "a");
    AddProbe(object, "b");
    world.Step();
    journal.Clear();
    Destroy(first);
    world.Step();
    EXPECT_EQ(journal.entries, (Entries{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.Disable", "a.Destroy"}));
    EXPECT_EQ(object->GetComponents<Probe>().size(), 1u);
    EXPECT_EQ(object->GetComponent<Probe>()->tag, "b");
}

TEST_F(LifecycleTest, AnExceptionInAnUpdateIsLoggedAndTheFrameGoesOn) {
    SceneObject* object = world.Create("faulty");
    Probe* faulty = AddProbe(object, "f");
    // Added after the faulty probe, so its Update comes later in the same frame and shows that the
    // throw did not end the phase.
    AddProbe(object, "g");
    faulty->throwInUpdate = true;
    world.Step();
    EXPECT_EQ(world.Logs().CountErrors("probe failure"), 1);
    EXPECT_NE(std::find(journal.entries.begin(), journal.entries.end(), "g.Update"), journal.entries.end());
}

TEST_F(LifecycleTest, ComponentLookupOnObjectAndChildren) {
    SceneObject* root = world.Create("root");
    SceneObject* inactive = world.Create("inactive", &root->GetTransform());
    SceneObject* active = world.Create("active", &root->GetTransform());
    inactive->SetActive(false);
    AddProbe(inactive, "i");
    AddProbe(active, "a");
    EXPECT_EQ(root->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>()->tag, "a") << "inactive children are skipped";
    // Both children hold a probe; the inactive one was created first, so it is found first once
    // inactive objects count.
    EXPECT_EQ(root->GetComponentInChildren<Probe>(InactiveObjects::Include)->tag, "i");
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(InactiveObjects::Include).size(), 2u);
    EXPECT_EQ(root->GetComponent<Transform>(), &root->GetTransform());
}

}  // namespace
}  // namespace engine::test
