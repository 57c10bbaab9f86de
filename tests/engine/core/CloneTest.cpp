/*
 * Checks what Instantiate copies and when the copy comes to life. The fixture builds a template
 * tree of a root with a Linker and a child with a Probe, plus an object outside the tree, so
 * references can be told apart by where they point. Probes write their lifecycle calls to a shared
 * journal, and the tests compare its entries before and after activation or a world step. World
 * pose, names and the cloning of a single component are covered too.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

namespace engine::test {
namespace {

// A component with references inside and outside its tree, plain data and an event.
class Linker : public Component {
    // The values given to Configure in SetUp follow this order, so a field added or moved here has
    // to be matched there.
    ENGINE_FIELDS((Optional, Ref<SceneObject>, _childObject),
                  (Optional, Ref<Probe>, _childProbe),
                  (Optional, Ref<SceneObject>, _outside),
                  (Optional, std::vector<Ref<Probe>>, _probes),
                  (Optional, std::vector<int>, _numbers))

public:
    // This event and the counter below are not in the field list, so they show what a copy gets
    // for state that isn't declared as a field.
    Event<int> changed;
    int createdCount = 0;

protected:
    void OnCreate() override { ++createdCount; }
};

class CloneTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the world: teardown still records OnDestroy
    TestWorld world;
    SceneObject* templateRoot = nullptr;
    SceneObject* templateChild = nullptr;
    SceneObject* outsider = nullptr;
    Linker* linker = nullptr;

    void SetUp() override {
        outsider = world.Create("outsider");
        templateRoot = world.Templates().CreateObject("Card");
        templateChild = world.Templates().CreateObject("Face", &templateRoot->GetTransform());
        // The journal pointer is carried over to copies, so entries tagged "face" come from
        // whichever copy of this probe is running.
        Probe* probe = templateChild->AddComponent<Probe>(&journal, "face");
        linker = templateRoot->AddComponent<Linker>();
        linker->Configure({templateChild, probe, outsider, {Ref<Probe>(probe)}, {1, 2, 3}});
        // Gives the original one handler, without which finding none on the copy would prove
        // nothing.
        linker->changed.Add([](int) {});
        // The position and the layer below are set to distinct values so that a copy left at its
        // defaults is noticed.
        templateRoot->GetTransform().LocalPosition({1, 2, 3});
        templateRoot->Layer(5);
    }
};

TEST_F(CloneTest, TemplatesGetNoLifecycleCalls) {
    world.Step(2);
    EXPECT_TRUE(journal.entries.empty());
    EXPECT_EQ(linker->createdCount, 0);
}

TEST_F(CloneTest, ReferencesIntoTheTreeFollowTheCopyAndOthersStay) {
    SceneObject* parent = world.Create("parent");
    SceneObject* copy = Instantiate(*templateRoot, &parent->GetTransform());
    auto* copied = copy->GetComponent<Linker>();
    SceneObject* copiedChild = copy->GetTransform().GetChild(0)->GetSceneObject();

    EXPECT_EQ(copy->Name(), "Card(Clone)");
    EXPECT_EQ(copiedChild->Name(), "Face");
    const Linker::Setup fields = copied->Settings();
    EXPECT_EQ(fields._childObject.Get(), copiedChild);
    EXPECT_EQ(fields._childProbe.Get(), copiedChild->GetComponent<Probe>());
    ASSERT_EQ(fields._probes.size(), 1u);
    EXPECT_EQ(fields._probes[0].Get(), copiedChild->GetComponent<Probe>());
    EXPECT_EQ(fields._outside.Get(), outsider);
    EXPECT_EQ(fields._numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(copied->changed.Count(), 0) << "handlers added at run time belong to the original";
    EXPECT_EQ(linker->Settings()._childObject.Get(), templateChild) << "the source is untouched";
    EXPECT_EQ(copy->Layer(), 5);
    EXPECT_EQ(copy->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(copy->GetTransform().Parent(), &parent->GetTransform());
}

TEST_F(CloneTest, ActiveCopyIsCreatedInsideTheCallAndStartsNextFrame) {
    SceneObject* copy = Instantiate(*templateRoot);
    EXPECT_EQ(copy->GetComponent<Linker>()->createdCount, 1);
    // No step has run yet, so both calls were made inside Instantiate; Start waits for the step
    // below.
    EXPECT_EQ(journal.entries, (Entries{"face.Create", "face.Enable"}));
    journal.Clear();
    world.Step();
    EXPECT_EQ(journal.entries, (Entries{"face.Start", "face.Update", "face.LateUpdate"}));
}

TEST_F(CloneTest, InactiveTemplateOrParentDefersEverythingToActivation) {
    templateRoot->SetActive(false);
    SceneObject* copy = Instantiate(*templateRoot);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(journal.entries.empty());
    // Create and Enable follow at once from SetActive, without a world step in between.
    copy->SetActive(true);
    EXPECT_EQ(journal.entries, (Entries{"face.Create", "face.Enable"}));

    journal.Clear();
    // Activating the template itself must stay silent; the empty journal checked at the end covers
    // this call as well.
    templateRoot->SetActive(true);
    SceneObject* hiddenParent = world.Create("hiddenParent");
    hiddenParent->SetActive(false);
    SceneObject* second = Instantiate(*templateRoot, &hiddenParent->GetTransform());
    // The copy keeps its own active flag from the template. It is the parent that holds it back,
    // so the two queries differ.
    EXPECT_TRUE(second->ActiveSelf());
    EXPECT_FALSE(second->ActiveInHierarchy());
    EXPECT_TRUE(journal.entries.empty());
}

TEST_F(CloneTest, AtTheRootTheCopyKeepsTheSourceWorldPose) {
    SceneObject* holder = world.Templates().CreateObject("Holder");
    holder->GetTransform().LocalPosition({10, 0, 0});
    holder->GetTransform().LocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    SceneObject* inner = world.Templates().CreateObject("Inner", &holder->GetTransform());
    inner->GetTransform().LocalPosition({0, 0, 1});
    SceneObject* copy = Instantiate(*inner);
    // A quarter turn about Y takes the local (0, 0, 1) to (1, 0, 0), and the holder's offset of 10
    // makes it (11, 0, 0). Copying only the local position would leave the copy at (0, 0, 1).
    EXPECT_NEAR(glm::distance(copy->GetTransform().Position(), glm::vec3(11, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(copy->GetTransform().Parent(), nullptr);
}

TEST_F(CloneTest, CloningAComponentReturnsItsCounterpart) {
    Probe* source = templateChild->GetComponent<Probe>();
    Probe* copy = Instantiate(*source);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->tag, "face");
    // The whole object that owns the component was copied. Face is the root of this copy, so it
    // gets the suffix, which it doesn't when it is copied as a child of Card.
    EXPECT_EQ(copy->GetSceneObject()->Name(), "Face(Clone)");
}

}  // namespace
}  // namespace engine::test
