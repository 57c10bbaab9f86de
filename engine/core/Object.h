#pragma once
// Engine objects and weak references to them.
//
// Contents: Object (the base of scene objects, components and assets), Ref<T> (a weak handle that
// tests false once its target is destroyed), RefVisitor (how clone, remap and the reference check
// reach a component's declared fields; the declarations themselves are in Fields.h).
// MissingReference, the error of using a destroyed or unset reference, comes from
// engine/async/Owner.h.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/async/Owner.h"

namespace engine {

class Object;

// The object's side of its handles; `object` becomes null (and `ended` true) when the object is
// destroyed, so every handle then compares equal to none. The async layer shares the same block as
// an OwnerLifetime. Blocks are kept and reused once nothing shares them any more: a handle holds no
// share of its block, only the block's address and the serial it had, so a handle to an earlier
// user of a reused block tests false.
struct Lifetime final : OwnerLifetime {
    Object* object = nullptr;
    std::atomic<std::uint64_t> serial{0};  // never 0 while the block serves an object
};

// ---- Object ---------------------------------------------------------------------------------
// Copying an object (as clone does) copies its name and gives the copy an identity of its own.
class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    const std::string& Name() const { return _name; }
    void Name(std::string name) { _name = std::move(name); }
    std::uint64_t InstanceId() const { return _instanceId; }

    // The handle block shared with Ref<T>; never null while the object exists.
    const std::shared_ptr<Lifetime>& LifetimeBlock() const { return _lifetime; }

protected:
    // Makes every handle to this object compare equal to none from now on. Called at destruction;
    // assets call it to be "unset" while still owned somewhere.
    void InvalidateHandles();

private:
    std::string _name;
    std::uint64_t _instanceId;
    std::shared_ptr<Lifetime> _lifetime;
};

// ---- Ref<T> ---------------------------------------------------------------------------------
// A weak handle. Tests true while its target lives; after the target's destruction it equals none.
// Using it (-> or *) when it is none raises MissingReference naming the expected type.
// A handle owns nothing, so it is trivially copyable and trivially destroyed: a copy made byte for
// byte is a real copy and destroying one twice releases nothing. (GCC 12 makes such copies of a
// lambda's closure that is a temporary of a co_yield or co_await expression, and destroys both.)
class RefBase {
public:
    Object* TargetObject() const {
        return _block && _block->serial.load(std::memory_order_relaxed) == _serial ? _block->object : nullptr;
    }
    bool IsSet() const { return TargetObject() != nullptr; }
    // True when the handle was given a target once, even if that target is gone now.
    bool WasAssigned() const { return _block != nullptr; }

    // Points the handle at another object of the same type (clone redirects references into the
    // copied tree with it; the copy of an object always has the source's type).
    void Retarget(Object* object) { Point(object); }

protected:
    void Point(const Object* object) {
        _block = object ? object->LifetimeBlock().get() : nullptr;
        _serial = _block ? _block->serial.load(std::memory_order_relaxed) : 0;
    }

private:
    Lifetime* _block = nullptr;
    std::uint64_t _serial = 0;
};

// Not final: a declared field (RefField in Fields.h) is a Ref that also knows its name and owner.
template <typename T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Assign(other.Get());
    }

    // The target, or null when it is unset or destroyed. Needs T complete.
    T* Get() const { return IsSet() ? static_cast<T*>(TargetObject()) : nullptr; }
    T* operator->() const { return Require(); }
    T& operator*() const { return *Require(); }
    explicit operator bool() const { return IsSet(); }

    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.IsSet(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.TargetObject() == b.TargetObject(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    void Assign(T* target) { Point(target); }
    T* Require() const;
};

[[noreturn]] void ThrowMissingReference(const char* typeName, bool wasAssigned);
// The readable name of a type ("engine::Transform"), for error messages.
std::string DemangledTypeName(const std::type_info& type);

template <typename T>
T* Ref<T>::Require() const {
    if (!IsSet()) ThrowMissingReference(typeid(T).name(), WasAssigned());
    return static_cast<T*>(TargetObject());
}

// ---- RefVisitor -----------------------------------------------------------------------------
// How a component's declared fields (Fields.h) are walked. Clone overrides Visit alone; the
// reference check also wants the field's name and kind, and whether a list or asset is empty.
enum class FieldKind {
    Required,   // editor-set; the reference check reports it while unset
    Optional,   // editor-set; may stay unset
    Internal,   // run-time state holding references: copied and remapped, never set or checked
    Inherited,  // editor-set through Setup, stored by a base class (not visited here)
};

struct FieldInfo {
    const char* name;  // the member's name, "_stageElementPrefab"
    FieldKind kind;
};

class RefVisitor {
public:
    virtual ~RefVisitor() = default;
    virtual void Visit(RefBase& ref) = 0;
    // One reference of a declared field; `index` is its place in a list, -1 for a single field.
    virtual void VisitField(const FieldInfo& field, RefBase& ref, int index) { Visit(ref); }
    // A declared list or asset field and whether it holds anything (for the reference check).
    virtual void VisitPresence(const FieldInfo& field, bool present) {}
    // A nested record (a field or a list entry that declares fields of its own) is entered and left.
    virtual void EnterRecord(const FieldInfo& field, int index) {}
    virtual void LeaveRecord() {}
};

}  // namespace engine
