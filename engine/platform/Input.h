#pragma once
// Pointer input, sampled once per frame.
//
// Button 0 is the primary pointer (left mouse button or the first finger). Went-down is true only in
// the frame of a press, went-up only in the frame of a release, held in every frame from the press to
// the release (press frame included). Positions are in pixels with the origin at the bottom left and
// keep their last value when nothing touches. Sources (SDL events, scripted test input, the autoplay
// bot) queue changes between frames; BeginFrame latches them for the whole next frame.

#include <glm/vec2.hpp>

namespace engine {

class Input {
public:
    static constexpr int kButtonCount = 3;

    // ---- Reading (any phase) ----------------------------------------------------------------
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    static glm::vec2 MousePosition();

    // ---- Feeding (between frames) -------------------------------------------------------------
    static void QueueButton(int button, bool down);
    static void QueuePosition(glm::vec2 position);

    // ---- Driving (the frame loop) -------------------------------------------------------------
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
