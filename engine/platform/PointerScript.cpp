/*
 * Builds a queue of pointer events, frame breaks and waits, then feeds it to Input frame by frame.
 * The builder calls append through Add and return the script for chaining; gestures such as Drag
 * are composed from the simpler calls. Each Play call stands for one frame: it takes items from
 * the front until a frame break or an unfinished wait stops it, or the queue runs out. Played
 * items are removed, so a script runs once.
 */
#include "engine/platform/PointerScript.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {
namespace {
// Frame times are sums of floats: a wait of exactly 30 steps of 1/60 must end at the 30th.
constexpr double kTimeSlack = 1e-6;
}  // namespace

PointerScript& PointerScript::Add(Item item) {
    const bool isEvent = item.kind != Kind::FrameBreak && item.kind != Kind::Wait;
    // Reflects only the last item added: a break or a wait clears it, so StartGesture adds no
    // second break.
    _frameHasEvents = isEvent;
    _items.push_back(item);
    return *this;
}

PointerScript& PointerScript::Press(glm::vec2 at) { return Add({Kind::Press, at}); }
PointerScript& PointerScript::Move(glm::vec2 to) { return Add({Kind::Move, to}); }
PointerScript& PointerScript::Release() { return Add({Kind::ReleaseHere}); }
PointerScript& PointerScript::Release(glm::vec2 at) { return Add({Kind::Release, at}); }

PointerScript& PointerScript::NextFrame(int frames) {
    if (frames < 1) throw std::invalid_argument("PointerScript::NextFrame needs at least 1 frame, got " + std::to_string(frames));
    for (int i = 0; i < frames; ++i) Add({Kind::FrameBreak});
    return *this;
}

PointerScript& PointerScript::WaitSeconds(double seconds) {
    // The negated comparison rejects NaN as well as negative values.
    if (!(seconds >= 0.0)) throw std::invalid_argument("PointerScript::WaitSeconds needs seconds of at least 0");
    return Add({Kind::Wait, {}, seconds});
}

void PointerScript::StartGesture() {
    if (_frameHasEvents) NextFrame();
}

PointerScript& PointerScript::Tap(glm::vec2 at) { return Hold(at, 1); }

PointerScript& PointerScript::Hold(glm::vec2 at, int frames) {
    if (frames < 1) throw std::invalid_argument("PointerScript::Hold needs at least 1 frame, got " + std::to_string(frames));
    StartGesture();
    // With 1 frame, the press plays in one Play call and the release in the next. The closing
    // break keeps later items out of the release's frame.
    return Press(at).NextFrame(frames).Release(at).NextFrame();
}

PointerScript& PointerScript::HoldSeconds(glm::vec2 at, double seconds) {
    StartGesture();
    return Press(at).WaitSeconds(seconds).Release(at).NextFrame();
}

PointerScript& PointerScript::Drag(glm::vec2 from, glm::vec2 to, int frames) {
    if (frames < 1) throw std::invalid_argument("PointerScript::Drag needs at least 1 frame, got " + std::to_string(frames));
    StartGesture();
    Press(from).NextFrame();
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        // From x = 0 to 8 in 4 frames, the moves land on 2, 4, 6 and 8. The last uses the end
        // point itself, so rounding cannot miss it.
        Move(i == frames ? to : from + (to - from) * t).NextFrame();
    }
    return Release(to).NextFrame();
}

void PointerScript::Play(Input& input, double frameSeconds) {
    bool frameTaken = false;  // an event already played in this frame
    while (!_items.empty()) {
        Item& item = _items.front();
        switch (item.kind) {
            case Kind::FrameBreak:
                _items.pop_front();
                return;
            case Kind::Wait:
                // Counts from the frame before the wait: a wait reached after this frame's events
                // starts with nothing elapsed, one reached at the start of a frame with this frame.
                if (!_waitStarted) {
                    _waitStarted = true;
                    _waited = frameTaken ? 0.0 : frameSeconds;
                } else {
                    _waited += frameSeconds;
                }
                // A 0.05 s wait after a press, at 0.02 s a frame, sees 0, 0.02 and 0.04, then
                // passes at 0.06, three frames after the press.
                if (_waited + kTimeSlack < item.seconds) return;
                _waitStarted = false;
                _items.pop_front();
                // Items behind a finished wait still play in this frame.
                continue;
            case Kind::Press:
                input.QueuePosition(InputSource::Script, item.point);
                input.QueueButton(InputSource::Script, 0, ButtonChange::Press);
                break;
            case Kind::Move:
                input.QueuePosition(InputSource::Script, item.point);
                break;
            case Kind::Release:
                input.QueuePosition(InputSource::Script, item.point);
                input.QueueButton(InputSource::Script, 0, ButtonChange::Release);
                break;
            case Kind::ReleaseHere:
                input.QueueButton(InputSource::Script, 0, ButtonChange::Release);
                break;
        }
        frameTaken = true;
        _items.pop_front();
    }
    // Everything written is played: the next events start a fresh frame.
    _frameHasEvents = false;
}

// Also drops a half-elapsed wait, so the next one starts its own count. Nothing is queued to Input
// here, not even a release for a press already played.
void PointerScript::Clear() {
    _items.clear();
    _frameHasEvents = false;
    _waitStarted = false;
    _waited = 0.0;
}

}  // namespace engine
