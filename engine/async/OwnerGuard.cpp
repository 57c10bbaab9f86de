/*
 * Ties a coroutine to its owner through the shared lifetime block, counting it there while the
 * binding exists and offering the scheduler a handle to wake.
 */
#include "engine/async/OwnerGuard.h"

#include "engine/async/Scheduler.h"

namespace engine::detail {

OwnerBinding::OwnerBinding(const AsyncOwner& owner) : _owner(owner.AsyncLifetime()) { ++_owner->boundFrames; }

OwnerBinding::~OwnerBinding() {
    // The scheduler shares the watch, so the handle to a dying frame must be cleared.
    if (_watch) _watch->handle = nullptr;
    if (_owner) --_owner->boundFrames;
}

MissingReference OwnerBinding::OwnerLostError(const char* kind) const {
    const std::string what = _owner && !_owner->epitaph.empty() ? _owner->epitaph : std::string("A component");
    return MissingReference(what + " was destroyed while its " + kind + " waited.");
}

void OwnerBinding::Arm(std::coroutine_handle<> handle) {
    if (!_owner || !Scheduler::HasCurrent()) return;
    // One watch is registered at the first wait; later waits only replace its handle.
    if (!_watch) {
        _watch = std::make_shared<OwnerWatch>(OwnerWatch{{}, _owner});
        Scheduler::Current().WatchOwner(_watch);
    }
    _watch->handle = handle;
}

void OwnerBinding::Disarm() {
    if (_watch) _watch->handle = nullptr;
}

}  // namespace engine::detail
