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
        Input::Reset();
        Screen::SetSize(1080, 1920);
    }
    void TearDown() override {
        SDL_Quit();
        Input::Reset();
    }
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
    PumpSdlEvents(nullptr);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(100, 1900));
    PushMouseButton(SDL_MOUSEBUTTONUP, 100, 20);
    PumpSdlEvents(nullptr);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(SdlEventsTest, OneTapIsOnePressAndOnlyTheFirstFingerCounts) {
    PushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID);  // SDL's copy of the touch
    PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);                       // a second finger
    PumpSdlEvents(nullptr);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(540, 1440));
    PushFinger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    PumpSdlEvents(nullptr);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "lifting the second finger does not release the pointer";
    PushFinger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    PumpSdlEvents(nullptr);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(SdlEventsTest, EscapeAndCloseQuit) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    EXPECT_TRUE(PumpSdlEvents(nullptr).quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(PumpSdlEvents(nullptr).quit);
    EXPECT_FALSE(PumpSdlEvents(nullptr).quit);
}

}  // namespace
}  // namespace engine
