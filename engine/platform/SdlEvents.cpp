#include "engine/platform/SdlEvents.h"

#include <optional>

#include <SDL2/SDL.h>

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {

SDL_FingerID gActiveFinger = -1;
bool gFingerDown = false;

// Window coordinates (points, origin top left) to drawable pixels, origin bottom left.
glm::vec2 FromWindow(SDL_Window* window, float x, float y) {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (window) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            scaleX = static_cast<float>(dw) / static_cast<float>(ww);
            scaleY = static_cast<float>(dh) / static_cast<float>(wh);
        }
    }
    const float px = x * scaleX;
    const float py = y * scaleY;
    return {px, static_cast<float>(Screen::Height()) - py};
}

glm::vec2 FromTouch(float nx, float ny) {
    return {nx * static_cast<float>(Screen::Width()), (1.0f - ny) * static_cast<float>(Screen::Height())};
}

// The keys the engine knows; others are not input.
std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_PLUS:
        case SDLK_EQUALS:  // the unshifted plus key
        case SDLK_KP_PLUS: return Key::Plus;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: return Key::Minus;
        default: break;
    }
    if (code >= SDLK_1 && code <= SDLK_8) return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDLK_1));
    if (code >= SDLK_KP_1 && code <= SDLK_KP_8) return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDLK_KP_1));
    return std::nullopt;
}

int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// F11, or Enter (either one) with Alt held.
bool IsFullscreenKey(const SDL_Keysym& key) {
    if (key.sym == SDLK_F11) return true;
    return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

}  // namespace

SdlFrameEvents PumpSdlEvents(SDL_Window* window, Input& input) {
    constexpr InputSource kFrom = InputSource::Device;
    SdlFrameEvents result;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: result.quit = true; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (event.key.repeat) break;
                const bool down = event.type == SDL_KEYDOWN;
                if (down && event.key.keysym.sym == SDLK_ESCAPE) result.escape = true;
                const bool fullscreenKey = IsFullscreenKey(event.key.keysym);
                if (down && fullscreenKey) result.toggleFullscreen = true;
                if (const std::optional<Key> key = KeyOf(event.key.keysym.sym); key && !fullscreenKey) {
                    input.QueueKey(kFrom, *key, down ? ButtonChange::Press : ButtonChange::Release);
                }
                break;
            }
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) result.resized = true;
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    result.focusLost = true;
                }
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                input.QueuePosition(kFrom, FromWindow(window, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (event.button.which == SDL_TOUCH_MOUSEID) break;
                const int button = ButtonIndex(event.button.button);
                if (button < 0) break;
                input.QueuePosition(kFrom, FromWindow(window, static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
                input.QueueButton(kFrom, button,
                                  event.type == SDL_MOUSEBUTTONDOWN ? ButtonChange::Press : ButtonChange::Release);
                break;
            }
            case SDL_MOUSEWHEEL: {
                if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
                const float notches = static_cast<float>(event.wheel.y);
                input.QueueWheel(kFrom, event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
                break;
            }
            case SDL_FINGERDOWN:
                if (gFingerDown) break;  // only the first finger is the pointer
                gFingerDown = true;
                gActiveFinger = event.tfinger.fingerId;
                input.QueuePosition(kFrom, FromTouch(event.tfinger.x, event.tfinger.y));
                input.QueueButton(kFrom, 0, ButtonChange::Press);
                break;
            case SDL_FINGERMOTION:
                if (gFingerDown && event.tfinger.fingerId == gActiveFinger) {
                    input.QueuePosition(kFrom, FromTouch(event.tfinger.x, event.tfinger.y));
                }
                break;
            case SDL_FINGERUP:
                if (gFingerDown && event.tfinger.fingerId == gActiveFinger) {
                    gFingerDown = false;
                    input.QueuePosition(kFrom, FromTouch(event.tfinger.x, event.tfinger.y));
                    input.QueueButton(kFrom, 0, ButtonChange::Release);
                }
                break;
            default: break;
        }
    }
    return result;
}

}  // namespace engine
