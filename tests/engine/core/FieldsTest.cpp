// Declared fields: the after-build check names object and field, a declared reference used unset
// names itself, and a clone redirects every kind of declared reference into the copy.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

// A list entry that holds a reference of its own.
struct Cue {
    // An entry's own reference is checked too: left unset in the second cue, it is reported as
    // "_cues[1].target".
    ENGINE_RECORD((Required, Ref<SceneObject>, target),
                  (Optional, float, weight, 1.0f))
};

// One field of every kind the declaration supports.
class Rig final : public Component {
    using Hit = std::pair<Ref<SceneObject>, int>;  // a type with a comma goes in through an alias

    // The order of these entries matters twice: the check reports unset fields in this order, and
    // the designated initializers used for Setup below must follow it. An Optional reference may
    // stay unset; an Optional with a value, like _count, starts from that value.
    ENGINE_FIELDS((Required, Ref<Transform>, _target),
                  (Optional, Ref<Transform>, _spare),
                  (Required, std::vector<Ref<SceneObject>>, _lights),
                  (Required, std::vector<Cue>, _cues),
                  (Required, std::shared_ptr<int>, _asset),
                  (Optional, int, _count, 3),
                  (Internal, Hit, _lastHit))

public:
    const RefField<Transform>& Target() const { return _target; }
    const std::pair<Ref<SceneObject>, int>& LastHit() const { return _lastHit; }
    // Fills the internal field from outside, as it is not part of what the tests hand to
    // Configure; the 1 is a plain second half for the pair.
    void LastHit(Ref<SceneObject> object) { _lastHit = {std::move(object), 1}; }
    // Goes through _target, so an unset or destroyed target throws MissingReference here and not
    // earlier, in Configure.
    std::string TargetName() const { return _target->GetSceneObject()->Name(); }
};

// A tree "Root/Panel/Holder" (the rig sits on Holder) with two children to point at.
struct RigScene {
    // Has to stay first: members are initialized in declaration order, and the objects below are
    // created from the world and from the parents above them.
    test::TestWorld world;
    SceneObject* root = world.Create("Root");
    SceneObject* panel = world.Create("Panel", &root->GetTransform());
    SceneObject* holder = world.Create("Holder", &panel->GetTransform());
    SceneObject* a = world.Create("A", &holder->GetTransform());
    SceneObject* b = world.Create("B", &holder->GetTransform());
    Rig* rig = holder->AddComponent<Rig>();

    // Every required field set.
    Rig::Setup Complete() const {
        // _spare and _count are left out and keep their defaults. Both a and b are used twice,
        // which decides what is reported when one of them is destroyed.
        return {._target = &a->GetTransform(), ._lights = {a, b}, ._cues = {{.target = b}}, ._asset = std::make_shared<int>(7)};
    }
};

// Each case starts from a complete setup, may change it, and then checks two views of the result:
// the list from FindUnsetReferences and whether CheckReferences throws, with which message.
TEST(DeclaredFields, TheCheckNamesTheObjectAndEveryUnsetRequiredField) {
    struct Case {
        const char* name;
        void (*spoil)(RigScene&, Rig::Setup&);
        std::vector<std::string> expected;  // unset fields, in declaration order
    };
    // An empty required list is reported under its own name, a null entry under its index.
    // Complete() gives one cue, so the pushed empty one has index 1 and yields "_cues[1].target".
    const Case cases[] = {
        {"all set", [](RigScene&, Rig::Setup&) {}, {}},
        {"optional left unset is fine", [](RigScene&, Rig::Setup& s) { s._spare = nullptr; }, {}},
        {"single reference", [](RigScene&, Rig::Setup& s) { s._target = nullptr; }, {"_target"}},
        {"empty list", [](RigScene&, Rig::Setup& s) { s._lights.clear(); }, {"_lights"}},
        {"list entry", [](RigScene&, Rig::Setup& s) { s._lights[1] = nullptr; }, {"_lights[1]"}},
        {"reference in a record", [](RigScene&, Rig::Setup& s) { s._cues.push_back({}); }, {"_cues[1].target"}},
        {"asset", [](RigScene&, Rig::Setup& s) { s._asset = nullptr; }, {"_asset"}},
        {"several at once",
         [](RigScene&, Rig::Setup& s) {
             s._target = nullptr;
             s._cues[0].target = nullptr;
         },
         {"_target", "_cues[0].target"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, so that an unset field of one case cannot show up in the
        // next.
        RigScene scene;
        Rig::Setup setup = scene.Complete();
        c.spoil(scene, setup);
        scene.rig->Configure(setup);
        const std::vector<UnsetReference> unset = FindUnsetReferences(scene.world.GetScene());
        std::vector<std::string> fields;
        for (const UnsetReference& entry : unset) {
            EXPECT_EQ(entry.objectPath, "Root/Panel/Holder");
            EXPECT_EQ(entry.component, "engine::(anonymous namespace)::Rig");
            fields.push_back(entry.field);
        }
        EXPECT_EQ(fields, c.expected);
        if (c.expected.empty()) {
            EXPECT_NO_THROW(CheckReferences(scene.world.GetScene()));
        } else {
            try {
                CheckReferences(scene.world.GetScene());
                ADD_FAILURE() << "CheckReferences did not throw";
            } catch (const MissingReference& error) {
                const std::string message = error.what();
                // One exception has to list every unset field: with two expected, both must be in
                // the same message.
                for (const std::string& field : c.expected) EXPECT_NE(message.find("Root/Panel/Holder: engine::(anonymous namespace)::Rig." + field), std::string::npos) << message;
            }
        }
    }
}

TEST(DeclaredFields, TheCheckCountsADestroyedTargetAsUnset) {
    RigScene scene;
    scene.rig->Configure(scene.Complete());
    Destroy(scene.a);
    // Destroy takes effect during this frame; before it the references would still count as set.
    scene.world.Step();
    std::vector<std::string> fields;
    for (const UnsetReference& entry : FindUnsetReferences(scene.world.GetScene())) fields.push_back(entry.field);
    // The object a stood behind both _target and _lights[0]. The entries pointing at b, _lights[1]
    // and _cues[0].target, stay valid and are not listed.
    EXPECT_EQ(fields, (std::vector<std::string>{"_target", "_lights[0]"}));
}

// The message tells two failures apart: a field that was never assigned and one whose object has
// been destroyed.
TEST(DeclaredFields, UsingAnUnsetFieldNamesTheFieldTheComponentAndTheObject) {
    RigScene scene;
    Rig::Setup setup = scene.Complete();
    setup._target = nullptr;
    scene.rig->Configure(setup);
    try {
        (void)scene.rig->TargetName();
        ADD_FAILURE() << "no MissingReference";
    } catch (const MissingReference& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Rig._target on 'Root/Panel/Holder' was never assigned"), std::string::npos) << message;
        EXPECT_NE(message.find("engine::Transform"), std::string::npos) << message;
    }

    scene.rig->Configure(scene.Complete());
    EXPECT_EQ(scene.rig->TargetName(), "A");
    Destroy(scene.a);
    scene.world.Step();
    try {
        (void)scene.rig->TargetName();
        ADD_FAILURE() << "no MissingReference";
    } catch (const MissingReference& error) {
        EXPECT_NE(std::string(error.what()).find("Rig._target on 'Root/Panel/Holder' points at a destroyed object"),
                  std::string::npos)
            << error.what();
    }
}

TEST(DeclaredFields, ACloneRedirectsEveryKindOfDeclaredReferenceIntoTheCopy) {
    test::TestWorld world;
    Scene& templates = world.Templates();
    SceneObject* outside = world.Create("Outside");
    SceneObject* source = templates.CreateObject("Holder");
    SceneObject* a = templates.CreateObject("A", &source->GetTransform());
    SceneObject* b = templates.CreateObject("B", &source->GetTransform());
    auto* rig = source->AddComponent<Rig>();
    // References to a and b lie inside the cloned tree and must be redirected; those to outside
    // must keep their target.
    rig->Configure({._target = &a->GetTransform(),
                    ._spare = &outside->GetTransform(),
                    ._lights = {a, outside},
                    ._cues = {{.target = b}, {.target = outside}},
                    ._asset = std::make_shared<int>(1)});
    rig->LastHit(b);

    Rig* copy = Instantiate(*rig);
    ASSERT_NE(copy, rig);
    // Looked up by name from the clone, whose children keep their names; the root gets "(Clone)"
    // added.
    const SceneObject* copyA = copy->GetTransform().Find("A")->GetSceneObject();
    const SceneObject* copyB = copy->GetTransform().Find("B")->GetSceneObject();
    const Rig::Setup s = copy->Settings();
    struct Case {
        const char* kind;
        const Object* got;
        const Object* expected;
    };
    const Case cases[] = {
        {"single reference into the tree", s._target.Get(), &copyA->GetTransform()},
        {"single reference outside stays", s._spare.Get(), &outside->GetTransform()},
        {"list entry into the tree", s._lights[0].Get(), copyA},
        {"list entry outside stays", s._lights[1].Get(), outside},
        {"record field into the tree", s._cues[0].target.Get(), copyB},
        {"record field outside stays", s._cues[1].target.Get(), outside},
        {"internal pair", copy->LastHit().first.Get(), copyB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.got, c.expected);
    }
    // Neither value was set on the template, so the copy shows the declared defaults.
    EXPECT_EQ(s._cues[0].weight, 1.0f);
    EXPECT_EQ(s._count, 3);
    // The copy's fields name the copy, not the template, when used unset.
    copy->Configure({});
    try {
        (void)copy->TargetName();
        ADD_FAILURE() << "no MissingReference";
    } catch (const MissingReference& error) {
        EXPECT_NE(std::string(error.what()).find("on 'Holder(Clone)'"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace engine
