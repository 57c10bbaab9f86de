#include "engine/core/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {
std::uint64_t NextInstanceId() {
    static std::uint64_t next = 1;
    return next++;
}

// Lifetime blocks are never freed: a handle may still point at one after its object and everything
// sharing the block are gone. A released block is cleared and waits here for the next object. Blocks
// come in slabs, so that the ones kept do not lie scattered between the heap's other allocations.
struct LifetimePool {
    static constexpr std::size_t kSlab = 2048;
    std::mutex mutex;
    std::vector<std::unique_ptr<Lifetime[]>> slabs;
    std::vector<Lifetime*> free;
};

LifetimePool& Pool() {
    static auto* pool = new LifetimePool;  // never destroyed: blocks are released during static teardown too
    return *pool;
}

std::atomic<std::uint64_t> gNextSerial{1};

void RecycleLifetime(Lifetime* block) {
    block->serial.store(0, std::memory_order_relaxed);
    block->object = nullptr;
    block->ended = false;
    block->boundFrames = 0;
    block->epitaph.clear();
    block->routines.clear();
    LifetimePool& pool = Pool();
    std::lock_guard lock(pool.mutex);
    pool.free.push_back(block);
}

std::shared_ptr<Lifetime> AcquireLifetime() {
    Lifetime* block = nullptr;
    {
        LifetimePool& pool = Pool();
        std::lock_guard lock(pool.mutex);
        if (pool.free.empty()) {
            Lifetime* slab = pool.slabs.emplace_back(std::make_unique<Lifetime[]>(LifetimePool::kSlab)).get();
            for (std::size_t i = LifetimePool::kSlab; i > 0; --i) pool.free.push_back(slab + i - 1);
        }
        block = pool.free.back();
        pool.free.pop_back();
    }
    block->serial.store(gNextSerial.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
    return std::shared_ptr<Lifetime>(block, RecycleLifetime);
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

Object::Object() : _instanceId(NextInstanceId()), _lifetime(AcquireLifetime()) {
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
