#pragma once
// Turns SDL's events into the engine's pointer and key input and tells the app host what else
// happened (quit, Escape, focus lost, resize, fullscreen toggle). Main thread only, between frames.
//
// Mouse and touch both drive button 0; touches use the first finger only, and SDL's mouse events
// synthesised from touches are ignored so one tap is one press. Positions are converted to drawable
// pixels with the origin at the bottom left.

struct SDL_Window;

namespace engine {

class Input;

struct SdlFrameEvents {
    bool quit = false;              // the window was closed
    bool escape = false;            // Esc went down (also queued as Key::Escape); a scene may use it, else it quits
    bool focusLost = false;         // the window lost the keyboard focus (or was minimised)
    bool resized = false;           // the drawable size changed
    bool toggleFullscreen = false;  // F11 or Alt+Enter
};

// Drains SDL's queue into `input` (as InputSource::Device; an input listening to a script drops it).
// `window` may be null (headless), then positions are taken as they come.
SdlFrameEvents PumpSdlEvents(SDL_Window* window, Input& input);

}  // namespace engine
