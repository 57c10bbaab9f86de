#include "game/support/PointerInput.h"

#include "engine/platform/Input.h"

namespace Corvane::Covertake::PointerInput {

bool PressBeganThisFrame() { return engine::Input::GetMouseButtonDown(0); }
bool ReleasedThisFrame() { return engine::Input::GetMouseButtonUp(0); }
float WheelThisFrame() { return engine::Input::MouseWheel(); }
glm::vec2 Position() { return engine::Input::MousePosition(); }

}  // namespace Corvane::Covertake::PointerInput
