#pragma once
// The one place game code reads the pointer itself. Stages hear taps, presses and swipes as UI
// events (the engine's event system, which also turns keys into those events); what is left here is
// what an event cannot say.

#include <glm/vec2.hpp>

namespace Corvane::Covertake::PointerInput {

// True when the primary pointer went down in this frame. A stage that starts inside the click which
// ended the one before asks it, so that this same press is not taken as its own (the carry-over rule).
bool PressBeganThisFrame();
// True when the primary pointer came up in this frame.
bool ReleasedThisFrame();
// The mouse wheel's turn in this frame (0 when it did not turn), and where the pointer stands, in
// screen pixels: the gallery scrolls the grid under the pointer, which no UI event reports.
float WheelThisFrame();
glm::vec2 Position();

}  // namespace Corvane::Covertake::PointerInput
