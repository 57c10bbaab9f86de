#pragma once
// The services a world's components use, in one record the world holds (World::Services()): the
// save, the pointer and keys, the clock and the random generator. Code that has its world (a
// component reaches it through its object's scene, World::Of) asks this record instead of a
// process-wide accessor. What is still process-wide, and why, is listed in one header beside the
// program's entry point, which installs all of it.

#include <string_view>

#include "engine/platform/Random.h"
#include "engine/platform/Time.h"

namespace engine {

class Input;
class PersistentStore;

struct WorldServices {
    // The save (progress, counters, settings). None in a world that keeps nothing; the app puts its
    // store here, and a scene that plays on a store of its own swaps it in with ScopedServicesStore.
    PersistentStore* store = nullptr;
    // The world's own pointer and keys.
    Input* input = nullptr;
    // Frame time and the seeded generator. Both stay process-wide (one frame loop, one seeded
    // sequence per run); these handles call them, so code written against the record names no global.
    Time clock;
    Random random;
};

// The record's store; throws std::logic_error naming `user` when none is set, so a component that
// keeps progress in a world without a save fails at once instead of losing it.
PersistentStore& StoreOf(const WorldServices& services, std::string_view user);

// Puts `store` into the record for its lifetime, then puts back the one before.
class ScopedServicesStore {
public:
    ScopedServicesStore(WorldServices& services, PersistentStore& store)
        : _services(services), _previous(services.store) {
        services.store = &store;
    }
    ~ScopedServicesStore() { _services.store = _previous; }
    ScopedServicesStore(const ScopedServicesStore&) = delete;
    ScopedServicesStore& operator=(const ScopedServicesStore&) = delete;

private:
    WorldServices& _services;
    PersistentStore* _previous;
};

}  // namespace engine
