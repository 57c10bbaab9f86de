#pragma once

#include <optional>
#include <utility>

#include "engine/async/Completion.h"

namespace Corvane::Covertake {

// The one pending completion of a stage's run. Begin makes a fresh completion when the stage starts
// and returns it for the level to await; Finish completes it once, so a second tap or a late slide
// that would finish the stage again does nothing. Every stage service holds one.
template <class Result>
class StageRun {
public:
    // Starts a run; the returned completion is the one Finish completes.
    engine::Completion<Result> Begin() {
        _pending.emplace();
        return *_pending;
    }

    // True between Begin and the Finish of that run.
    bool IsRunning() const { return _pending && !_pending->IsCompleted(); }

    // Completes the current run with its result; false (and nothing happens) when no run is waiting.
    bool Finish(Result result) { return _pending && _pending->SetResult(std::move(result)); }

private:
    std::optional<engine::Completion<Result>> _pending;
};

}  // namespace Corvane::Covertake
