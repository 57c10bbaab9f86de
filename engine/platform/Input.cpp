#include "engine/platform/Input.h"

namespace engine {

void Input::Listen(InputSource source) {
    if (source == _source) return;
    // The new source starts from a pointer that is up: a button the old source left down is released
    // in the next frame, so readers see a whole press; whatever else the old source queued is dropped.
    for (auto* states : {&_buttons[0], &_keys[0]}) {
        const std::size_t count = states == &_buttons[0] ? _buttons.size() : _keys.size();
        for (std::size_t i = 0; i < count; ++i) {
            ButtonState& b = states[i];
            const bool latchedDown = b.held && !b.wentUp;
            b.physicallyDown = false;
            b.queuedPress = false;
            b.queuedRelease = latchedDown;
        }
    }
    _queuedPosition = _position;
    _queuedWheel = 0.0f;
    _source = source;
}

void Input::QueueButton(InputSource from, int button, ButtonChange change) {
    if (from != _source || !Valid(button)) return;
    const bool down = change == ButtonChange::Press;
    ButtonState& b = _buttons[button];
    if (down == b.physicallyDown) return;
    b.physicallyDown = down;
    (down ? b.queuedPress : b.queuedRelease) = true;
}

void Input::QueueKey(InputSource from, Key key, ButtonChange change) {
    if (from != _source || !ValidKey(key)) return;
    const bool down = change == ButtonChange::Press;
    ButtonState& k = _keys[Index(key)];
    if (down == k.physicallyDown) return;
    k.physicallyDown = down;
    (down ? k.queuedPress : k.queuedRelease) = true;
}

void Input::QueuePosition(InputSource from, glm::vec2 position) {
    if (from == _source) _queuedPosition = position;
}

void Input::QueueWheel(InputSource from, float notches) {
    if (from == _source) _queuedWheel += notches;
}

void Input::BeginFrame() {
    _position = _queuedPosition;
    _wheel = _queuedWheel;
    _queuedWheel = 0.0f;
    for (ButtonState& b : _buttons) Latch(b);
    for (ButtonState& k : _keys) Latch(k);
}

void Input::Latch(ButtonState& b) {
    b.wentDown = b.queuedPress;
    b.wentUp = b.queuedRelease;
    b.held = b.physicallyDown || b.wentDown;
    b.queuedPress = b.queuedRelease = false;
}

void Input::Reset() {
    _buttons = {};
    _keys = {};
    _queuedPosition = _position = glm::vec2(0.0f);
    _queuedWheel = _wheel = 0.0f;
}

}  // namespace engine
