#pragma once
// Editor-set fields, declared once per component.
//
// Contents: ENGINE_FIELDS (the declaration); RefField<T> (a declared reference that names itself
// when used unset); how declared fields are visited; CheckReferences (the after-build check).
//
// A component lists its editor-set fields in one place, inside its class:
//
//     ENGINE_FIELDS(
//         (Required, engine::Ref<StageElement>, _stageElementPrefab),
//         (Required, engine::Ref<engine::Transform>, _contentTransform),
//         (Optional, engine::Color, _selectedColor, 0.3f, 0.6f, 1.0f, 1.0f),
//         (Internal, ServiceElements, _services))
//
// Each entry is (kind, type, name, default...). The type must not contain a top-level comma (use an
// alias). From the list the macro makes:
//   public:    struct Setup     one member per editor-set field, same name and default;
//              Configure(setup) assigns every editor-set field, then calls AfterConfigure() when the
//                               class has one (to validate or apply what was set);
//              Settings()       the current values as a Setup;
//              VisitRefs        every reference in the fields, for clone remapping and the check;
//   protected: the members themselves (protected so a subclass can read its base's fields).
// Kinds: Required and Optional are editor-set (the check reports unset Required ones); Internal is
// run-time state that holds references (not in Setup, copied and remapped by clone); Inherited is a
// Setup entry stored by a base class (Configure assigns the base's protected member of that name).
// A component deriving from one that declares fields uses ENGINE_FIELDS_EXTENDING(Base, ...) so the
// visit covers the base's fields too.
//
// Field types the visit understands: Ref<T> (stored as RefField<T>), std::vector<Ref<T>>,
// std::shared_ptr<T> (an asset: Required means non-null), std::pair of those, a record type that
// declares its own fields with ENGINE_RECORD, and std::vector of records. Any other type is a plain
// value: copied by clone, never visited.

#include <concepts>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Scene;

// ---- RefField<T> --------------------------------------------------------------------------------
// A Ref<T> member declared with ENGINE_FIELDS. It knows its name and where it sits in its owner, so
// using it unset (-> or *) raises MissingReference naming the field, the component type and the
// object's path. Copying the owner (clone) copies the field with it; a field is never copied on its
// own (the copy constructor is explicit): take a Ref<T> (`Ref<T> ref = _field;`) instead.
[[noreturn]] void ThrowMissingField(const Object* owner, const char* field, const std::type_info& type,
                                    bool wasAssigned);

template <typename T>
class RefField final : public Ref<T> {
public:
    RefField(const Object* owner, const char* name)
        : _name(name), _ownerOffset(reinterpret_cast<const char*>(this) - reinterpret_cast<const char*>(owner)) {}
    explicit RefField(const RefField& other) = default;
    // Assigning changes the target only; the field keeps its own name and owner.
    RefField& operator=(const RefField& other) {
        Ref<T>::operator=(other);
        return *this;
    }
    RefField& operator=(const Ref<T>& ref) {
        Ref<T>::operator=(ref);
        return *this;
    }
    RefField& operator=(T* target) { return *this = Ref<T>(target); }
    RefField& operator=(std::nullptr_t) { return *this = Ref<T>(); }

    T* operator->() const { return Require(); }
    T& operator*() const { return *Require(); }

    const char* FieldName() const { return _name; }
    // The component holding the field.
    const Object* Owner() const {
        return reinterpret_cast<const Object*>(reinterpret_cast<const char*>(this) - _ownerOffset);
    }

private:
    T* Require() const {
        if (!this->IsSet()) ThrowMissingField(Owner(), _name, typeid(T), this->WasAssigned());
        return this->Get();
    }

    const char* _name;
    std::ptrdiff_t _ownerOffset;
};

// ---- How a declared type is stored and visited ------------------------------------------------------
template <typename Type>
struct FieldTraits {
    using Member = Type;
    template <typename... Args>
    static Type Make(const Object*, const char*, Args&&... args) {
        return Type(std::forward<Args>(args)...);
    }
    template <typename... Args>
    static Type Value(Args&&... args) {
        return Type(std::forward<Args>(args)...);
    }
};

template <typename T>
struct FieldTraits<Ref<T>> {
    using Member = RefField<T>;
    static RefField<T> Make(const Object* owner, const char* name) { return RefField<T>(owner, name); }
    static Ref<T> Value() { return {}; }
};

template <typename Type>
using FieldMember = typename FieldTraits<Type>::Member;

// A record declares its fields with ENGINE_RECORD and so has a non-virtual VisitRefs.
template <typename Type>
concept FieldRecord = requires(Type& record, RefVisitor& visit) { record.VisitRefs(visit); };

inline void VisitField(RefVisitor& visit, const FieldInfo& field, RefBase& ref, int index = -1) {
    visit.VisitField(field, ref, index);
}
template <typename T>
void VisitField(RefVisitor& visit, const FieldInfo& field, std::vector<Ref<T>>& refs, int = -1) {
    visit.VisitPresence(field, !refs.empty());
    for (std::size_t i = 0; i < refs.size(); ++i) visit.VisitField(field, refs[i], static_cast<int>(i));
}
template <typename T>
void VisitField(RefVisitor& visit, const FieldInfo& field, std::shared_ptr<T>& asset, int = -1) {
    visit.VisitPresence(field, asset != nullptr);
}
template <FieldRecord Record>
void VisitField(RefVisitor& visit, const FieldInfo& field, Record& record, int index = -1) {
    visit.EnterRecord(field, index);
    record.VisitRefs(visit);
    visit.LeaveRecord();
}
template <FieldRecord Record>
void VisitField(RefVisitor& visit, const FieldInfo& field, std::vector<Record>& records, int = -1) {
    visit.VisitPresence(field, !records.empty());
    for (std::size_t i = 0; i < records.size(); ++i) VisitField(visit, field, records[i], static_cast<int>(i));
}
template <typename A, typename B>
void VisitField(RefVisitor& visit, const FieldInfo& field, std::pair<A, B>& pair, int index = -1);
template <typename A, typename B>
void VisitField(RefVisitor& visit, const FieldInfo& field, std::vector<std::pair<A, B>>& pairs, int = -1) {
    for (std::size_t i = 0; i < pairs.size(); ++i) VisitField(visit, field, pairs[i], static_cast<int>(i));
}
// Plain values hold no references.
template <typename Value>
    requires(!std::derived_from<Value, RefBase> && !FieldRecord<Value>)
void VisitField(RefVisitor&, const FieldInfo&, Value&, int = -1) {}
template <typename A, typename B>
void VisitField(RefVisitor& visit, const FieldInfo& field, std::pair<A, B>& pair, int index) {
    VisitField(visit, field, pair.first, index);
    VisitField(visit, field, pair.second, index);
}

// ---- The after-build check ----------------------------------------------------------------------
struct UnsetReference {
    std::string objectPath;  // "Canvas/MainView/Icons"
    std::string component;   // "Corvane::Covertake::MainView"
    std::string field;       // "_progressText", "_joints[2]", "_entries[1]._target"
    std::string Describe() const;
};

// Every Required field left unset (a reference that is none or destroyed, an empty required list or
// an entry of it that is none, a null required asset) on every component of the scene, active or
// not, in hierarchy order.
std::vector<UnsetReference> FindUnsetReferences(const Scene& scene);
// Throws MissingReference listing every unset required field (one per line) when there is any.
void CheckReferences(const Scene& scene);

}  // namespace engine

// ---- The declaration macros ---------------------------------------------------------------------
#define ENGINE_FIELDS_PARENS ()
#define ENGINE_FIELDS_EXPAND(...) ENGINE_FIELDS_EXPAND3(ENGINE_FIELDS_EXPAND3(ENGINE_FIELDS_EXPAND3(__VA_ARGS__)))
#define ENGINE_FIELDS_EXPAND3(...) ENGINE_FIELDS_EXPAND2(ENGINE_FIELDS_EXPAND2(ENGINE_FIELDS_EXPAND2(__VA_ARGS__)))
#define ENGINE_FIELDS_EXPAND2(...) ENGINE_FIELDS_EXPAND1(ENGINE_FIELDS_EXPAND1(ENGINE_FIELDS_EXPAND1(__VA_ARGS__)))
#define ENGINE_FIELDS_EXPAND1(...) __VA_ARGS__
#define ENGINE_FIELDS_FOR_EACH(macro, ...) \
    __VA_OPT__(ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define ENGINE_FIELDS_FOR_EACH_STEP(macro, entry, ...) \
    macro entry __VA_OPT__(ENGINE_FIELDS_FOR_EACH_AGAIN ENGINE_FIELDS_PARENS(macro, __VA_ARGS__))
#define ENGINE_FIELDS_FOR_EACH_AGAIN() ENGINE_FIELDS_FOR_EACH_STEP

#define ENGINE_FIELD_SETUP(kind, type, name, ...) ENGINE_FIELD_SETUP_##kind(type, name __VA_OPT__(, ) __VA_ARGS__)
#define ENGINE_FIELD_SETUP_Required(type, name, ...) type name = ::engine::FieldTraits<type>::Value(__VA_ARGS__);
#define ENGINE_FIELD_SETUP_Optional(type, name, ...) type name = ::engine::FieldTraits<type>::Value(__VA_ARGS__);
#define ENGINE_FIELD_SETUP_Inherited(type, name, ...) type name = ::engine::FieldTraits<type>::Value(__VA_ARGS__);
#define ENGINE_FIELD_SETUP_Internal(type, name, ...)

#define ENGINE_FIELD_ASSIGN(kind, type, name, ...) ENGINE_FIELD_ASSIGN_##kind(name)
#define ENGINE_FIELD_ASSIGN_Required(name) name = setup.name;
#define ENGINE_FIELD_ASSIGN_Optional(name) name = setup.name;
#define ENGINE_FIELD_ASSIGN_Inherited(name) name = setup.name;
#define ENGINE_FIELD_ASSIGN_Internal(name)

#define ENGINE_FIELD_READ(kind, type, name, ...) ENGINE_FIELD_READ_##kind(name)
#define ENGINE_FIELD_READ_Required(name) current.name = name;
#define ENGINE_FIELD_READ_Optional(name) current.name = name;
#define ENGINE_FIELD_READ_Inherited(name) current.name = name;
#define ENGINE_FIELD_READ_Internal(name)

#define ENGINE_FIELD_VISIT(kind, type, name, ...) ENGINE_FIELD_VISIT_##kind(kind, name)
#define ENGINE_FIELD_VISIT_Required(kind, name) ::engine::VisitField(visit, {#name, ::engine::FieldKind::kind}, name);
#define ENGINE_FIELD_VISIT_Optional(kind, name) ::engine::VisitField(visit, {#name, ::engine::FieldKind::kind}, name);
#define ENGINE_FIELD_VISIT_Internal(kind, name) ::engine::VisitField(visit, {#name, ::engine::FieldKind::kind}, name);
#define ENGINE_FIELD_VISIT_Inherited(kind, name)

#define ENGINE_FIELD_MEMBER(kind, type, name, ...) ENGINE_FIELD_MEMBER_##kind(type, name __VA_OPT__(, ) __VA_ARGS__)
#define ENGINE_FIELD_MEMBER_Required(type, name, ...) \
    ::engine::FieldMember<type> name = ::engine::FieldTraits<type>::Make(this, #name __VA_OPT__(, ) __VA_ARGS__);
#define ENGINE_FIELD_MEMBER_Optional(type, name, ...) ENGINE_FIELD_MEMBER_Required(type, name __VA_OPT__(, ) __VA_ARGS__)
#define ENGINE_FIELD_MEMBER_Internal(type, name, ...) ENGINE_FIELD_MEMBER_Required(type, name __VA_OPT__(, ) __VA_ARGS__)
#define ENGINE_FIELD_MEMBER_Inherited(type, name, ...)

#define ENGINE_FIELDS_BODY(base, ...)                                                              \
public:                                                                                            \
    struct Setup {                                                                                 \
        ENGINE_FIELDS_FOR_EACH(ENGINE_FIELD_SETUP, __VA_ARGS__)                                    \
    };                                                                                             \
    void Configure(const Setup& setup) {                                                           \
        ENGINE_FIELDS_FOR_EACH(ENGINE_FIELD_ASSIGN, __VA_ARGS__)                                   \
        [](auto& self) { if constexpr (requires { self.AfterConfigure(); }) self.AfterConfigure(); }(*this); \
    }                                                                                              \
    Setup Settings() const {                                                                       \
        Setup current;                                                                             \
        ENGINE_FIELDS_FOR_EACH(ENGINE_FIELD_READ, __VA_ARGS__)                                     \
        return current;                                                                            \
    }                                                                                              \
    void VisitRefs(::engine::RefVisitor& visit) override {                                         \
        base::VisitRefs(visit);                                                                    \
        ENGINE_FIELDS_FOR_EACH(ENGINE_FIELD_VISIT, __VA_ARGS__)                                    \
    }                                                                                              \
                                                                                                   \
protected:                                                                                         \
    ENGINE_FIELDS_FOR_EACH(ENGINE_FIELD_MEMBER, __VA_ARGS__)                                       \
                                                                                                   \
private:

// Declares a component's editor-set fields (see the top of this file). Leaves the class in a
// private section.
#define ENGINE_FIELDS(...) ENGINE_FIELDS_BODY(::engine::Component, __VA_ARGS__)
// The same for a component whose base class declares fields of its own.
#define ENGINE_FIELDS_EXTENDING(base, ...) ENGINE_FIELDS_BODY(base, __VA_ARGS__)

// A record nested in a component's fields (a list entry that holds references): public members
// with the declared names and defaults (the kinds Required and Optional only), and the visit.
#define ENGINE_RECORD_MEMBER(kind, type, name, ...) \
    type name = ::engine::FieldTraits<type>::Value(__VA_ARGS__);
#define ENGINE_RECORD(...)                                         \
    ENGINE_FIELDS_FOR_EACH(ENGINE_RECORD_MEMBER, __VA_ARGS__)      \
    void VisitRefs(::engine::RefVisitor& visit) {                  \
        ENGINE_FIELDS_FOR_EACH(ENGINE_FIELD_VISIT, __VA_ARGS__)    \
    }
