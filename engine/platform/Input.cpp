#include "engine/platform/Input.h"

#include <array>

namespace engine {
namespace {
struct ButtonState {
    bool physicallyDown = false;  // state after the queued events
    bool queuedPress = false;
    bool queuedRelease = false;
    bool wentDown = false;
    bool wentUp = false;
    bool held = false;
};
struct InputState {
    std::array<ButtonState, Input::kButtonCount> buttons{};
    glm::vec2 queuedPosition{0.0f};
    glm::vec2 position{0.0f};
};
InputState& State() {
    static InputState state;
    return state;
}
bool Valid(int button) { return button >= 0 && button < Input::kButtonCount; }
}  // namespace

bool Input::GetMouseButtonDown(int button) { return Valid(button) && State().buttons[button].wentDown; }
bool Input::GetMouseButtonUp(int button) { return Valid(button) && State().buttons[button].wentUp; }
bool Input::GetMouseButton(int button) { return Valid(button) && State().buttons[button].held; }
glm::vec2 Input::MousePosition() { return State().position; }

void Input::QueueButton(int button, bool down) {
    if (!Valid(button)) return;
    ButtonState& b = State().buttons[button];
    if (down == b.physicallyDown) return;
    b.physicallyDown = down;
    (down ? b.queuedPress : b.queuedRelease) = true;
}

void Input::QueuePosition(glm::vec2 position) { State().queuedPosition = position; }

void Input::BeginFrame() {
    InputState& s = State();
    s.position = s.queuedPosition;
    for (ButtonState& b : s.buttons) {
        b.wentDown = b.queuedPress;
        b.wentUp = b.queuedRelease;
        b.held = b.physicallyDown || b.wentDown;
        b.queuedPress = b.queuedRelease = false;
    }
}

void Input::Reset() { State() = InputState{}; }

}  // namespace engine
