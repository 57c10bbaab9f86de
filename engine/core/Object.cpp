/*
 * Gives each object an identity and a lifetime block shared with its handles, and turns broken
 * references into readable errors.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {
namespace {
std::uint64_t NextInstanceId() {
    static std::uint64_t next = 1;
    return next++;
}

std::string Demangle(const char* name) {
    int status = 0;
    // Given a null buffer, this allocates the result with malloc, hence the free below; on failure
    // the raw name is used.
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && text ? text : name;
    std::free(text);
    return result;
}
}  // namespace

Object::Object() : _instanceId(NextInstanceId()), _lifetime(std::make_shared<Lifetime>()) {
    _lifetime->object = this;
}

Object::Object(const Object& other) : Object() { _name = other._name; }

// The id and lifetime block stay, so existing handles still point at this object.
Object& Object::operator=(const Object& other) {
    _name = other._name;
    return *this;
}

Object::~Object() { InvalidateHandles(); }

void Object::InvalidateHandles() {
    if (!_lifetime) return;
    // Handles keep the block alive after the object is gone, so clearing this one pointer reaches
    // them all.
    _lifetime->object = nullptr;
    _lifetime->ended = true;
}

std::string DemangledTypeName(const std::type_info& type) { return Demangle(type.name()); }

void ThrowMissingReference(const char* typeName, bool wasAssigned) {
    std::string type = Demangle(typeName);
    if (wasAssigned) {
        throw MissingReference("The object of type " + type +
                               " has been destroyed but is still being accessed.");
    }
    throw MissingReference("A reference of type " + type + " is used but was never assigned.");
}

}  // namespace engine
