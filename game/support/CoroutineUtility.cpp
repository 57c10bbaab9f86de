#include "game/support/CoroutineUtility.h"

#include "engine/platform/Input.h"
#include "engine/platform/Time.h"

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
    while (!engine::Input::GetMouseButtonDown(0)) co_yield nullptr;
    while (!engine::Input::GetMouseButtonUp(0)) co_yield nullptr;
}

}  // namespace Stagecraft::Common
