#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlEvents.h"

namespace engine {
namespace {

class SdlEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        Screen::SetSize(1080, 1920);
    }
    void TearDown() override { SDL_Quit(); }
    void Pump() {
        PumpSdlEvents(nullptr, input);
        input.BeginFrame();
    }
    Input input;

    static void PushMouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        SDL_PushEvent(&e);
    }
    static void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlEventsTest, MouseMapsToButtonZeroWithTheOriginAtTheBottomLeft) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 20);
    Pump();
    EXPECT_TRUE(input.WentDown(0));
    EXPECT_EQ(input.Position(), glm::vec2(100, 1900));
    PushMouseButton(SDL_MOUSEBUTTONUP, 100, 20);
    Pump();
    EXPECT_TRUE(input.WentUp(0));
}

TEST_F(SdlEventsTest, OneTapIsOnePressAndOnlyTheFirstFingerCounts) {
    PushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID);  // SDL's copy of the touch
    PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);                       // a second finger
    Pump();
    EXPECT_TRUE(input.WentDown(0));
    EXPECT_EQ(input.Position(), glm::vec2(540, 1440));
    PushFinger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    Pump();
    EXPECT_TRUE(input.Held(0)) << "lifting the second finger does not release the pointer";
    PushFinger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    Pump();
    EXPECT_TRUE(input.WentUp(0));
}

TEST_F(SdlEventsTest, AnInputListeningToAScriptIgnoresTheDevice) {
    input.Listen(InputSource::Script);
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 20);
    PushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Pump();
    EXPECT_FALSE(input.Held(0));
    EXPECT_EQ(input.Position(), glm::vec2(0, 0));
    PushFinger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    Pump();
}

TEST_F(SdlEventsTest, CloseQuitsWhileEscapeIsAKeyTheSceneMayUse) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    const SdlFrameEvents escaped = PumpSdlEvents(nullptr, input);
    EXPECT_FALSE(escaped.quit);
    EXPECT_TRUE(escaped.escape);
    input.BeginFrame();
    EXPECT_TRUE(input.KeyWentDown(Key::Escape));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(PumpSdlEvents(nullptr, input).quit);
    EXPECT_FALSE(PumpSdlEvents(nullptr, input).quit);
}

TEST_F(SdlEventsTest, F11AndAltEnterToggleFullscreen) {
    struct Case {
        const char* what;
        SDL_Keycode key;
        Uint16 mod;
        Uint8 repeat;
        bool toggles;
    };
    const Case cases[] = {
        {"F11", SDLK_F11, KMOD_NONE, 0, true},
        {"left Alt+Enter", SDLK_RETURN, KMOD_LALT, 0, true},
        {"right Alt+Enter", SDLK_RETURN, KMOD_RALT, 0, true},
        {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_LALT, 0, true},
        {"Enter alone", SDLK_RETURN, KMOD_NONE, 0, false},
        {"Ctrl+Enter", SDLK_RETURN, KMOD_LCTRL, 0, false},
        {"F11 held down (key repeat)", SDLK_F11, KMOD_NONE, 1, false},
        {"Alt+Enter held down", SDLK_RETURN, KMOD_LALT, 1, false},
    };
    for (const Case& c : cases) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = c.key;
        key.key.keysym.mod = c.mod;
        key.key.repeat = c.repeat;
        SDL_PushEvent(&key);
        const SdlFrameEvents events = PumpSdlEvents(nullptr, input);
        EXPECT_EQ(events.toggleFullscreen, c.toggles) << c.what;
        EXPECT_FALSE(events.quit) << c.what;
    }
}

TEST_F(SdlEventsTest, KeysBecomeKeyInputWithoutRepeats) {
    struct Case {
        SDL_Keycode code;
        Key key;
    };
    const Case cases[] = {
        {SDLK_SPACE, Key::Space},   {SDLK_RETURN, Key::Enter},  {SDLK_KP_ENTER, Key::Enter}, {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},   {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},      {SDLK_EQUALS, Key::Plus},
        {SDLK_KP_PLUS, Key::Plus},  {SDLK_MINUS, Key::Minus},   {SDLK_1, Key::Digit1},       {SDLK_8, Key::Digit8},
        {SDLK_KP_3, Key::Digit3},
    };
    const auto push = [](Uint32 type, SDL_Keycode code, bool repeat) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    };
    for (const Case& c : cases) {
        push(SDL_KEYDOWN, c.code, false);
        Pump();
        EXPECT_TRUE(input.KeyWentDown(c.key)) << SDL_GetKeyName(c.code);
        push(SDL_KEYDOWN, c.code, true);  // held: repeats are no new press
        Pump();
        EXPECT_FALSE(input.KeyWentDown(c.key)) << SDL_GetKeyName(c.code);
        EXPECT_TRUE(input.KeyHeld(c.key)) << SDL_GetKeyName(c.code);
        push(SDL_KEYUP, c.code, false);
        Pump();
        EXPECT_TRUE(input.KeyWentUp(c.key)) << SDL_GetKeyName(c.code);
        EXPECT_FALSE(input.KeyHeld(c.key)) << SDL_GetKeyName(c.code);
    }
    push(SDL_KEYDOWN, SDLK_9, false);  // not a key of the game
    Pump();
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) EXPECT_FALSE(input.KeyHeld(static_cast<Key>(k)));
    // A key from another source than the one heard is dropped.
    input.Listen(InputSource::Script);
    push(SDL_KEYDOWN, SDLK_SPACE, false);
    Pump();
    EXPECT_FALSE(input.KeyWentDown(Key::Space));
}

TEST_F(SdlEventsTest, LosingTheFocusIsReported) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    EXPECT_TRUE(PumpSdlEvents(nullptr, input).focusLost);
    EXPECT_FALSE(PumpSdlEvents(nullptr, input).focusLost);
}

}  // namespace
}  // namespace engine
