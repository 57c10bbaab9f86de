#include "game/support/CoroutineUtility.h"

#include "engine/platform/Time.h"
#include "game/support/PointerInput.h"

namespace Stagecraft::Common {

engine::Routine CoroutineUtility::LerpCoroutine(std::function<void(float)> action, float animationTime) {
    // Game time, so that a paused game (time scale 0) holds every interpolation where it is.
    const float startTime = engine::Time::TimeSinceStart();
    const float endTime = startTime + animationTime;
    while (endTime >= engine::Time::TimeSinceStart()) {
        co_yield nullptr;
        action((engine::Time::TimeSinceStart() - startTime) / animationTime);
    }
    action(1.0f);
}

engine::Routine CoroutineUtility::WaitForClick() {
    while (!Corvane::Covertake::PointerInput::PressBeganThisFrame()) co_yield nullptr;
    while (!Corvane::Covertake::PointerInput::ReleasedThisFrame()) co_yield nullptr;
}

}  // namespace Stagecraft::Common
