#pragma once
// A scripted pointer: a queue of presses, moves and releases at screen points (pixels, origin bottom
// left), played into an Input one frame at a time. Tests and the autoplay driver use it.
//
// Writing: Press, Move and Release add to the frame being written; NextFrame closes it. The gestures
// (Tap, Hold, HoldSeconds, Drag) start on a fresh frame and close their last one, so gestures written
// one after another play one after another. Everything acts on button 0.
//
//   script.Tap(a);               // down at a in frame 1, up in frame 2
//   script.Hold(a, 30);          // down for 30 frames, up in the 31st
//   script.Drag(a, b, 10);       // down at a, 10 frames of even moves ending at b, up at b after that
//
// Playing: call Play once per frame before the input is latched (the world's driver slot, or before
// World::Step with the frame's step). Each call plays the items up to the next frame break.

#include <deque>

#include <glm/vec2.hpp>

#include "engine/platform/Input.h"

namespace engine {

class PointerScript {
public:
    // ---- Events in the frame being written ----------------------------------------------------
    PointerScript& Press(glm::vec2 at);  // moves to `at`, then goes down
    PointerScript& Move(glm::vec2 to);
    PointerScript& Release();            // goes up where it is
    PointerScript& Release(glm::vec2 at);
    // Closes the frame being written; what follows plays `frames` frames later (a frame with no
    // events is a frame without change).
    PointerScript& NextFrame(int frames = 1);
    // What follows plays in the first frame that begins at least `seconds` after the frame before
    // the wait (counted in the frame times handed to Play).
    PointerScript& WaitSeconds(double seconds);

    // ---- Gestures -------------------------------------------------------------------------------
    // Down in one frame, up in the next.
    PointerScript& Tap(glm::vec2 at);
    // Down for `frames` frames (at least 1, the press frame included), up in the frame after.
    PointerScript& Hold(glm::vec2 at, int frames);
    // Down until `seconds` have passed since the press frame, up in the frame that reaches them.
    PointerScript& HoldSeconds(glm::vec2 at, double seconds);
    // Down at `from`; then `frames` frames (at least 1) each moving an even step, the last one onto
    // `to`; up at `to` in the frame after.
    PointerScript& Drag(glm::vec2 from, glm::vec2 to, int frames);

    // ---- Playing --------------------------------------------------------------------------------
    // Queues this frame's events into `input` as InputSource::Script. `frameSeconds` is the length of
    // the frame about to be latched (it advances WaitSeconds).
    void Play(Input& input, double frameSeconds);
    // Nothing is left to play.
    bool Done() const { return _items.empty(); }
    void Clear();

private:
    enum class Kind { Press, Move, Release, ReleaseHere, FrameBreak, Wait };
    struct Item {
        Kind kind;
        glm::vec2 point{0.0f};
        double seconds = 0.0;
    };

    PointerScript& Add(Item item);
    // Closes the frame being written if it holds events, so a gesture starts on its own frame.
    void StartGesture();

    std::deque<Item> _items;
    bool _frameHasEvents = false;  // events were written since the last frame break
    bool _waitStarted = false;     // the wait at the front is counting
    double _waited = 0.0;
};

}  // namespace engine
