#include "game/hud/MenuUi.h"

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"

namespace Corvane::Covertake {

engine::Routine MenuUi::Show(int money) {
    GetSceneObject()->SetActive(true);
    _moneyText->Text(fmt::format("{0}", money));
    while (!engine::Input::GetMouseButtonDown(0)) co_yield nullptr;
    bool released = engine::Input::GetMouseButtonUp(0);
    co_yield nullptr;
    while (!released) {
        released = engine::Input::GetMouseButtonUp(0);
        co_yield nullptr;
    }
    GetSceneObject()->SetActive(false);
}

}  // namespace Corvane::Covertake
