// A handle holds no share of its object's lifetime block, and blocks are reused: a handle to a
// destroyed object must stay none after its block went to another object, and handles to the new
// object must not be taken for handles to the old one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "tests/support/TestWorld.h"

namespace engine::test {
namespace {

class Tag : public Component {};

TEST(HandleReuseTest, AHandleToADestroyedObjectStaysNoneWhenItsBlockServesAnotherObject) {
    TestWorld world;
    SceneObject* old = world.Create("old");
    Tag* oldTag = old->AddComponent<Tag>();
    const Ref<Tag> stale = oldTag;
    const Ref<SceneObject> staleObject = old;
    const Lifetime* oldBlock = oldTag->LifetimeBlock().get();
    Destroy(old);
    world.Step();
    ASSERT_FALSE(stale);

    // New objects take released blocks first; make some until one (an object, its transform or its
    // tag) takes the old tag's.
    Object* reuser = nullptr;
    Tag* reusingTag = nullptr;
    for (int i = 0; i < 64 && !reuser; ++i) {
        SceneObject* made = world.Create("new " + std::to_string(i));
        Tag* tag = made->AddComponent<Tag>();
        for (Object* candidate : {static_cast<Object*>(made), static_cast<Object*>(&made->GetTransform()),
                                  static_cast<Object*>(tag)}) {
            if (candidate->LifetimeBlock().get() == oldBlock) reuser = candidate;
        }
        if (reuser) reusingTag = tag;
    }
    ASSERT_NE(reuser, nullptr) << "a released block is taken again";

    const Ref<Object> fresh = reuser;
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(stale) << "the old handle does not reach the block's new object";
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_EQ(stale.TargetObject(), nullptr);
    EXPECT_TRUE(stale.WasAssigned());
    EXPECT_FALSE(staleObject);
    EXPECT_THROW(stale->Name(), MissingReference);

    // Copies of the old handle are as stale as it is; copies of the new one follow the new object,
    // until it goes too.
    const Ref<Tag> staleCopy = stale;
    EXPECT_TRUE(staleCopy.WasAssigned());
    EXPECT_FALSE(staleCopy);
    std::vector<Ref<Object>> freshCopies{fresh, fresh};
    EXPECT_EQ(freshCopies[1].Get(), reuser);
    Destroy(reusingTag->GetSceneObject());
    world.Step();
    EXPECT_FALSE(fresh);
    EXPECT_FALSE(freshCopies[1]);
}

// A block shared with something that outlives its object (a stopped routine's record of the
// component it lost) is not reused while that lasts: what it says stays the old component's.
TEST(HandleReuseTest, ABlockIsNotReusedWhileSomethingStillSharesIt) {
    TestWorld world;
    SceneObject* object = world.Create("kept");
    Tag* tag = object->AddComponent<Tag>();
    const std::shared_ptr<Lifetime> shared = tag->LifetimeBlock();
    const Ref<Tag> handle = tag;
    Destroy(object);
    world.Step();
    for (int i = 0; i < 64; ++i) {
        Tag* other = world.Create("other " + std::to_string(i))->AddComponent<Tag>();
        EXPECT_NE(other->LifetimeBlock().get(), shared.get());
    }
    EXPECT_TRUE(shared->ended);
    EXPECT_EQ(shared->object, nullptr);
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace engine::test
