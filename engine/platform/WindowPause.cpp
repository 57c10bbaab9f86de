#include "engine/platform/WindowPause.h"

#include "engine/platform/Time.h"

namespace engine {
namespace {

struct PauseState {
    WindowPauseHandler handler;
    bool hidden = false;
    float scaleBefore = 1.0f;
};

PauseState& State() {
    static PauseState state;
    return state;
}

void DefaultPause(bool hidden) {
    PauseState& state = State();
    if (hidden) {
        state.scaleBefore = Time::TimeScale();
        Time::TimeScale(0.0f);
    } else {
        Time::TimeScale(state.scaleBefore);
    }
}

}  // namespace

void OnWindowPause(WindowPauseHandler handler) { State().handler = std::move(handler); }

void WindowPaused(bool hidden) {
    PauseState& state = State();
    if (hidden == state.hidden) return;
    state.hidden = hidden;
    if (state.handler) state.handler(hidden);
    else DefaultPause(hidden);
}

}  // namespace engine
