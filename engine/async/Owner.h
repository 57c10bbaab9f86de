#pragma once
// What the async layer knows of the thing tasks and routines belong to.
//
// The async layer sits below the scene (engine/core) and never includes it: it sees an owner only
// through AsyncOwner and the OwnerLifetime block the owner shares with whatever is bound to it.
// Components are the owners; engine/core implements the interface.
//
// Contents: MissingReference (the error of using something destroyed), OwnerLifetime, AsyncOwner.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

struct RoutineState;

// Raised when code uses a reference whose target was destroyed or never set, and when a task or
// routine would go on after the component it belongs to was destroyed.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Shared between an owner and everything bound to it; outlives the owner.
struct OwnerLifetime {
    bool ended = false;   // the owner has been destroyed
    int boundFrames = 0;  // coroutine frames (tasks, routines) bound to the owner that still exist
    // "<Type> on object '<path>'": written just before the owner is destroyed while boundFrames > 0,
    // so that a bound coroutine can say what it lost without touching the destroyed owner.
    std::string epitaph;
    // Routines started on the owner (some may have ended), so stopping them costs no search.
    std::vector<std::weak_ptr<RoutineState>> routines;
};

class AsyncOwner {
public:
    // The block shared with bound tasks and routines; never null while the owner exists.
    virtual std::shared_ptr<OwnerLifetime> AsyncLifetime() const = 0;
    // True while routines may run on the owner (its object is active in the hierarchy).
    virtual bool AcceptsRoutines() const = 0;
    // The name of the owner's object, for log lines.
    virtual std::string AsyncOwnerName() const = 0;
    // "<Type> on object '<path>'", for errors.
    virtual std::string DescribeAsyncOwner() const = 0;

protected:
    ~AsyncOwner() = default;
};

}  // namespace engine
