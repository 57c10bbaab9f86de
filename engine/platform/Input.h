#pragma once
// Pointer and key input, sampled once per frame.
//
// Button 0 is the primary pointer (left mouse button or the first finger). Went-down is true only in
// the frame of a press, went-up only in the frame of a release, held in every frame from the press to
// the release (press frame included). Positions are in pixels with the origin at the bottom left and
// keep their last value when nothing touches.
//
// Each world owns one Input. Sources (SDL's events, a PointerScript played by a test or the autoplay
// driver) queue changes between frames; the world's BeginFrame latches them for the whole next frame.
// An Input listens to one source: changes queued by the other are dropped, so a scripted run is not
// disturbed by a mouse that happens to move over its window.
//
// Keys: the few a desktop player uses, each with the same went-down / held / went-up rules as a
// button (SDL's key repeats are not presses). The UI's event system turns them into the events a
// tap would give (see engine/ui/KeyShortcut.h).
//
// The static readers read the input of the current world (World::Current()); with no world they
// report nothing pressed at the origin.

#include <array>
#include <functional>

#include <glm/vec2.hpp>

namespace engine {

// A button going down or coming up.
enum class ButtonChange { Press, Release };

enum class Key {
    Space, Enter, Escape, Left, Right, Up, Down, Plus, Minus,
    Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8,
    Count
};

enum class InputSource {
    Device,  // SDL's mouse and touch events
    Script,  // a PointerScript
};

// One change an input took in (after its source filter), or the latch that starts a frame. A
// recording of these, handed back to Apply in the same order and at the same latches, gives the
// same frames of input.
struct InputChange {
    enum class Kind { Button, Key, Position, Wheel, Listen, Latch };
    Kind kind = Kind::Latch;
    InputSource source = InputSource::Device;  // the sender (Listen: the source now heard)
    int index = 0;                             // Button: the button; Key: the Key's number
    ButtonChange change = ButtonChange::Press;  // Button and Key
    glm::vec2 position{0.0f};                  // Position
    float wheel = 0.0f;                        // Wheel: notches
};

class Input {
public:
    static constexpr int kButtonCount = 3;

    // ---- Reading the current world's input (any phase) --------------------------------------
    static bool GetMouseButtonDown(int button) { return Valid(button) && gCurrent && gCurrent->_buttons[button].wentDown; }
    static bool GetMouseButtonUp(int button) { return Valid(button) && gCurrent && gCurrent->_buttons[button].wentUp; }
    static bool GetMouseButton(int button) { return Valid(button) && gCurrent && gCurrent->_buttons[button].held; }
    static glm::vec2 MousePosition() { return gCurrent ? gCurrent->_position : glm::vec2(0.0f); }
    static bool GetKeyDown(Key key) { return gCurrent && gCurrent->KeyWentDown(key); }
    static bool GetKeyUp(Key key) { return gCurrent && gCurrent->KeyWentUp(key); }
    static bool GetKey(Key key) { return gCurrent && gCurrent->KeyHeld(key); }
    // Wheel notches turned this frame: positive away from the player (scroll up), negative toward.
    static float MouseWheel() { return gCurrent ? gCurrent->_wheel : 0.0f; }

    // The input the static readers use; the world makes its own current while it is the current world.
    static Input* Current() { return gCurrent; }
    static void MakeCurrent(Input* input) { gCurrent = input; }

    // ---- This input's latched frame ---------------------------------------------------------
    bool WentDown(int button) const { return Valid(button) && _buttons[button].wentDown; }
    bool WentUp(int button) const { return Valid(button) && _buttons[button].wentUp; }
    bool Held(int button) const { return Valid(button) && _buttons[button].held; }
    glm::vec2 Position() const { return _position; }
    bool KeyWentDown(Key key) const { return ValidKey(key) && _keys[Index(key)].wentDown; }
    bool KeyWentUp(Key key) const { return ValidKey(key) && _keys[Index(key)].wentUp; }
    bool KeyHeld(Key key) const { return ValidKey(key) && _keys[Index(key)].held; }
    float Wheel() const { return _wheel; }

    // ---- Feeding (between frames, or in the world's driver slot) ------------------------------
    // Which source is heard; Device until changed. Switching drops what the old source queued and
    // releases a button it left down (in the next frame).
    void Listen(InputSource source);
    InputSource ListeningTo() const { return _source; }
    // A press or release of `button`; repeating the current state is ignored.
    void QueueButton(InputSource from, int button, ButtonChange change);
    void QueuePosition(InputSource from, glm::vec2 position);
    // A key going down or coming up; repeating the current state is ignored.
    void QueueKey(InputSource from, Key key, ButtonChange change);
    // Wheel notches (added up until the next frame latches them).
    void QueueWheel(InputSource from, float notches);

    // Replaying a recording: while on, Listen and the Queue calls are ignored and only Apply feeds
    // the input, so neither the window nor a scene's own script adds to the recorded changes.
    void Replaying(bool on) { _replaying = on; }
    // Plays one recorded change as it was taken in: Listen, or a Queue call from its source; a Latch
    // plays nothing (the frame loop latches).
    void Apply(const InputChange& change);
    // Sees every change taken in and every latch, in order (recording a run); empty: nobody.
    void Observe(std::function<void(const InputChange&)> observer) { _observer = std::move(observer); }

    // ---- Driving (the frame loop) -------------------------------------------------------------
    // Latches the queued changes for the frame that begins.
    void BeginFrame();
    // Forgets every state and queued change (the source heard stays).
    void Reset();

private:
    struct ButtonState {
        bool physicallyDown = false;  // state after the queued events
        bool queuedPress = false;
        bool queuedRelease = false;
        bool wentDown = false;
        bool wentUp = false;
        bool held = false;
    };

    static bool Valid(int button) { return button >= 0 && button < kButtonCount; }
    static bool ValidKey(Key key) { return key >= Key::Space && key < Key::Count; }
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    static void Latch(ButtonState& state);
    // Drops what a button's old source queued; one it left down is released in the next frame.
    static void DropQueued(ButtonState& state);
    // Queues the change; false when the button is already in that state.
    static bool Queue(ButtonState& state, ButtonChange change);
    static inline Input* gCurrent = nullptr;
    void DoListen(InputSource source);
    void DoQueueButton(InputSource from, int button, ButtonChange change);
    void DoQueueKey(InputSource from, Key key, ButtonChange change);
    void DoQueuePosition(InputSource from, glm::vec2 position);
    void DoQueueWheel(InputSource from, float notches);
    void Tell(const InputChange& change) {
        if (_observer) _observer(change);
    }

    std::array<ButtonState, kButtonCount> _buttons{};
    std::array<ButtonState, static_cast<std::size_t>(Key::Count)> _keys{};
    glm::vec2 _queuedPosition{0.0f};
    glm::vec2 _position{0.0f};
    float _queuedWheel = 0.0f;
    float _wheel = 0.0f;
    InputSource _source = InputSource::Device;
    std::function<void(const InputChange&)> _observer;
    bool _replaying = false;
};

}  // namespace engine
