#include "game/support/CoroutineUtility.h"

#include "engine/platform/Time.h"
#include "game/support/PointerInput.h"

namespace Stagecraft::Common {

engine::Routine CoroutineUtility::LerpCoroutine(std::function<void(float)> action, float animationTime) {
    const float startTime = engine::Time::RealTime();
    const float endTime = startTime + animationTime;
    while (endTime >= engine::Time::RealTime()) {
        co_yield nullptr;
        action((engine::Time::RealTime() - startTime) / animationTime);
    }
    action(1.0f);
}

engine::Routine CoroutineUtility::WaitForClick() {
    while (!Corvane::Covertake::PointerInput::PressBeganThisFrame()) co_yield nullptr;
    while (!Corvane::Covertake::PointerInput::ReleasedThisFrame()) co_yield nullptr;
}

}  // namespace Stagecraft::Common
