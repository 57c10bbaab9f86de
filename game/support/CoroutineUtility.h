#pragma once

#include <functional>

#include "engine/async/Routine.h"

namespace Stagecraft::Common {

// Timing routines shared by the screens.
class CoroutineUtility {
public:
    // Drives `action` from 0 towards 1 over `animationTime` seconds of real (unscaled) time, which the
    // time scale does not slow or stop. While the player has paused the game (GamePaused) it is still
    // called each frame but its fraction stands still, and it goes on from there on resume. Not
    // called on the first frame; then once per frame with the elapsed fraction; the last frame calls
    // it with the fraction (which may exceed 1) and then with exactly 1.
    static engine::Routine LerpCoroutine(std::function<void(float)> action, float animationTime);

    // Ends in the frame in which the primary pointer button is released after a press seen by the
    // routine (a press and release in one frame end it in that frame).
    static engine::Routine WaitForClick();
};

}  // namespace Stagecraft::Common
