#include "game/hud/MenuUi.h"

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "game/support/PointerInput.h"

namespace Corvane::Covertake {

engine::Routine MenuUi::Show(int money) {
    GetSceneObject()->SetActive(true);
    _moneyText->Text(fmt::format("{0}", money));
    while (!PointerInput::PressBeganThisFrame()) co_yield nullptr;
    bool released = PointerInput::ReleasedThisFrame();
    co_yield nullptr;
    while (!released) {
        released = PointerInput::ReleasedThisFrame();
        co_yield nullptr;
    }
    GetSceneObject()->SetActive(false);
}

}  // namespace Corvane::Covertake
