#include "engine/platform/Input.h"

namespace engine {
namespace {
InputChange Change(InputChange::Kind kind, InputSource source) {
    InputChange change;
    change.kind = kind;
    change.source = source;
    return change;
}
InputChange Press(InputChange::Kind kind, InputSource source, int index, ButtonChange pressed) {
    InputChange change = Change(kind, source);
    change.index = index;
    change.change = pressed;
    return change;
}
}  // namespace

void Input::Listen(InputSource source) {
    if (!_replaying) DoListen(source);
}

void Input::DoListen(InputSource source) {
    if (source == _source) return;
    // The new source starts from a pointer that is up: a button the old source left down is released
    // in the next frame, so readers see a whole press; whatever else the old source queued is dropped.
    for (ButtonState& b : _buttons) DropQueued(b);
    for (ButtonState& k : _keys) DropQueued(k);
    _queuedPosition = _position;
    _queuedWheel = 0.0f;
    _source = source;
    Tell(Change(InputChange::Kind::Listen, source));
}

void Input::QueueButton(InputSource from, int button, ButtonChange change) {
    if (!_replaying) DoQueueButton(from, button, change);
}

void Input::DoQueueButton(InputSource from, int button, ButtonChange change) {
    if (from != _source || !Valid(button) || !Queue(_buttons[button], change)) return;
    Tell(Press(InputChange::Kind::Button, from, button, change));
}

void Input::QueueKey(InputSource from, Key key, ButtonChange change) {
    if (!_replaying) DoQueueKey(from, key, change);
}

void Input::DoQueueKey(InputSource from, Key key, ButtonChange change) {
    if (from != _source || !ValidKey(key) || !Queue(_keys[Index(key)], change)) return;
    Tell(Press(InputChange::Kind::Key, from, static_cast<int>(key), change));
}

void Input::QueuePosition(InputSource from, glm::vec2 position) {
    if (!_replaying) DoQueuePosition(from, position);
}

void Input::DoQueuePosition(InputSource from, glm::vec2 position) {
    if (from != _source || position == _queuedPosition) return;
    _queuedPosition = position;
    InputChange moved = Change(InputChange::Kind::Position, from);
    moved.position = position;
    Tell(moved);
}

void Input::QueueWheel(InputSource from, float notches) {
    if (!_replaying) DoQueueWheel(from, notches);
}

void Input::DoQueueWheel(InputSource from, float notches) {
    if (from != _source) return;
    _queuedWheel += notches;
    InputChange turned = Change(InputChange::Kind::Wheel, from);
    turned.wheel = notches;
    Tell(turned);
}

void Input::Apply(const InputChange& change) {
    switch (change.kind) {
        case InputChange::Kind::Button: DoQueueButton(change.source, change.index, change.change); break;
        case InputChange::Kind::Key: DoQueueKey(change.source, static_cast<Key>(change.index), change.change); break;
        case InputChange::Kind::Position: DoQueuePosition(change.source, change.position); break;
        case InputChange::Kind::Wheel: DoQueueWheel(change.source, change.wheel); break;
        case InputChange::Kind::Listen: DoListen(change.source); break;
        case InputChange::Kind::Latch: break;
    }
}

void Input::BeginFrame() {
    Tell(Change(InputChange::Kind::Latch, _source));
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

void Input::DropQueued(ButtonState& b) {
    const bool latchedDown = b.held && !b.wentUp;
    b.physicallyDown = false;
    b.queuedPress = false;
    b.queuedRelease = latchedDown;
}

bool Input::Queue(ButtonState& b, ButtonChange change) {
    const bool down = change == ButtonChange::Press;
    if (down == b.physicallyDown) return false;
    b.physicallyDown = down;
    (down ? b.queuedPress : b.queuedRelease) = true;
    return true;
}

void Input::Reset() {
    _buttons = {};
    _keys = {};
    _queuedPosition = _position = glm::vec2(0.0f);
    _queuedWheel = _wheel = 0.0f;
}

}  // namespace engine
