#pragma once
// What the game does while its window is hidden (minimised or unmapped), when the frame loop stops
// drawing and stepping. By default the game's time stands still (time scale 0) until the window is
// shown again, then the time scale it had comes back. A game with a pause screen installs its own
// handler instead (open the pause screen when hidden; leave resuming to the player).

#include <functional>

namespace engine {

// Called with true when the window is hidden, false when it is shown again.
using WindowPauseHandler = std::function<void(bool hidden)>;

// Replaces the handler; an empty one brings back the default.
void OnWindowPause(WindowPauseHandler handler);
// The frame loop reports each change; repeated reports of the same state are ignored.
void WindowPaused(bool hidden);

}  // namespace engine
