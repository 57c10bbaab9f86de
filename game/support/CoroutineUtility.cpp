#include "game/support/CoroutineUtility.h"

#include "engine/platform/Time.h"
#include "game/support/GamePause.h"
#include "game/support/PointerInput.h"

namespace Stagecraft::Common {

engine::Routine CoroutineUtility::LerpCoroutine(std::function<void(float)> action, float animationTime) {
    // Real (unscaled) time, which the time scale does not slow or stop, so an interpolation started
    // at time scale 0 still ends on time; the player's pause alone holds it where it is. The routine
    // adds up the frames' real steps itself: the sum of whole steps lands on the duration (six steps
    // of 1/60 s are 0.1 s), where a difference of two clock readings would miss it by a rounding and
    // end a frame off.
    float elapsed = 0.0f;
    while (elapsed <= animationTime) {
        co_yield nullptr;
        if (!Corvane::Covertake::GamePaused()) elapsed += engine::Time::UnscaledDeltaTime();
        action(elapsed / animationTime);
    }
    action(1.0f);
}

engine::Routine CoroutineUtility::WaitForClick() {
    while (!Corvane::Covertake::PointerInput::PressBeganThisFrame()) co_yield nullptr;
    while (!Corvane::Covertake::PointerInput::ReleasedThisFrame()) co_yield nullptr;
}

}  // namespace Stagecraft::Common
