/*
 * Finds required fields left unset in a scene, and words the errors about them. CheckReferences
 * calls FindUnsetReferences, which starts CollectUnset at each root; that takes an object's
 * components first and then its children, running a new UnsetCollector through each component's
 * VisitRefs. The collector keeps a stack of the records it is inside, so EnterRecord and
 * LeaveRecord must come in pairs. ThrowMissingField serves another moment: the use of a single
 * unset reference.
 */
#include "engine/core/Fields.h"

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Built from the leaf upwards by prepending: "Icons", then "MainView/Icons", then
// "Canvas/MainView/Icons".
std::string ObjectPath(const SceneObject& object) {
    std::string path = object.Name();
    for (const Transform* parent = object.GetTransform().Parent(); parent; parent = parent->Parent()) {
        path = parent->GetSceneObject()->Name() + "/" + path;
    }
    return path;
}

// Collects the unset required fields of one component, with the path inside nested records.
class UnsetCollector final : public RefVisitor {
public:
    UnsetCollector(std::vector<UnsetReference>& out, std::string objectPath, std::string component)
        : _out(out), _objectPath(std::move(objectPath)), _component(std::move(component)) {}

    // A bare reference comes without field information, so there is nothing to report about it.
    void Visit(RefBase&) override {}
    void VisitField(const FieldInfo& field, RefBase& ref, int index) override {
        if (Required(field) && !ref.IsSet()) Report(field, index);
    }
    void VisitPresence(const FieldInfo& field, bool present) override {
        // The index -1 stands for the field as a whole, an empty list or a null asset, and adds no
        // brackets to the name.
        if (Required(field) && !present) Report(field, -1);
    }
    void EnterRecord(const FieldInfo& field, int index) override {
        _records.push_back(Name(field, index) + ".");
        _requiredRecords.push_back(field.kind == FieldKind::Required);
    }
    void LeaveRecord() override {
        _records.pop_back();
        _requiredRecords.pop_back();
    }

private:
    // A field inside a record counts as required only when the record's own field is required too.
    bool Required(const FieldInfo& field) const {
        if (field.kind != FieldKind::Required) return false;
        // One optional record among those enclosing the field is enough to keep it out of the
        // report.
        for (bool required : _requiredRecords) {
            if (!required) return false;
        }
        return true;
    }
    std::string Name(const FieldInfo& field, int index) const {
        std::string name;
        for (const std::string& record : _records) name += record;
        name += field.name;
        if (index >= 0) name += fmt::format("[{0}]", index);
        return name;
    }
    void Report(const FieldInfo& field, int index) { _out.push_back({_objectPath, _component, Name(field, index)}); }

    std::vector<UnsetReference>& _out;
    std::string _objectPath;
    std::string _component;
    std::vector<std::string> _records;
    std::vector<bool> _requiredRecords;
};

void CollectUnset(const SceneObject& object, std::vector<UnsetReference>& out) {
    for (const auto& component : object.Components()) {
        UnsetCollector collector(out, ObjectPath(object), DemangledTypeName(typeid(*component)));
        component->VisitRefs(collector);
    }
    for (const Transform* child : object.GetTransform().Children()) CollectUnset(*child->GetSceneObject(), out);
}

}  // namespace

// The message reads like "Menu._title on 'Canvas/Menu' was never assigned (a reference to Text)."
// A null owner is shown as "?", and the part with the path is left out when the owner is not a
// component or has no object.
void ThrowMissingField(const Object* owner, const char* field, const std::type_info& type, bool wasAssigned) {
    const std::string component = owner ? DemangledTypeName(typeid(*owner)) : std::string("?");
    const auto* asComponent = dynamic_cast<const Component*>(owner);
    const std::string where = asComponent && asComponent->GetSceneObject()
                                  ? fmt::format(" on '{0}'", ObjectPath(*asComponent->GetSceneObject()))
                                  : std::string();
    const std::string what = wasAssigned ? "points at a destroyed object" : "was never assigned";
    throw MissingReference(fmt::format("{0}.{1}{2} {3} (a reference to {4}).", component, field, where, what,
                                       DemangledTypeName(type)));
}

std::string UnsetReference::Describe() const { return fmt::format("{0}: {1}.{2}", objectPath, component, field); }

std::vector<UnsetReference> FindUnsetReferences(const Scene& scene) {
    std::vector<UnsetReference> out;
    for (const Transform* root : scene.Roots()) CollectUnset(*root->GetSceneObject(), out);
    return out;
}

// Throws once for the whole scene, so that a single run shows all the unset fields. The heading
// agrees with the count: "1 required reference is unset:" or "3 required references are unset:".
void CheckReferences(const Scene& scene) {
    const std::vector<UnsetReference> unset = FindUnsetReferences(scene);
    if (unset.empty()) return;
    std::string message = fmt::format("{0} required reference{1} unset:", unset.size(), unset.size() == 1 ? " is" : "s are");
    for (const UnsetReference& entry : unset) message += "\n  " + entry.Describe();
    throw MissingReference(message);
}

}  // namespace engine
