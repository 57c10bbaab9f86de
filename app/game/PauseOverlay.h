#pragma once
// The pause and settings overlay of the game scene and the gear button that opens it, with what the
// menu's choices do: the sound and fullscreen settings live in the save under their own keys (kept by
// a progress reset), Reset progress clears the save as --reset-progress does and asks the app for a
// fresh start, Quit asks the app to end the run (exit 0). Escape opens the overlay (the gear's key)
// and closes it (Resume's key, or No while the reset asks); a hidden window opens it too.

#include "app/game/ScreenContext.h"
#include "engine/ui/Button.h"
#include "game/hud/PauseMenu.h"

namespace Corvane::Covertake::App {

inline constexpr const char* kSoundOffKey = "SettingSoundOff";
inline constexpr const char* kFullscreenKey = "SettingFullscreen";

struct PauseOverlay {
    engine::Ref<PauseMenu> menu;
    engine::Ref<engine::Button> gear;
    engine::Ref<engine::Button> resume, sound, fullscreen, reset, quit, confirmYes, confirmNo;
    // What the player asked of the app host (read and cleared by the app's frame loop).
    bool quitRequested = false;
    bool restartRequested = false;
};

// Builds the gear (top right of the column, over every screen) and the overlay above everything
// built so far, and applies the stored settings (the sound at once; fullscreen is the app's). The
// returned value must outlive the scene's frames: the menu's handlers write into it.
// `root` is the canvas root (the overlay covers the whole window), `column` the screens' column.
std::unique_ptr<PauseOverlay> BuildPauseOverlay(ScreenContext& context, engine::RectTransform* root,
                                                engine::RectTransform* column);

}  // namespace Corvane::Covertake::App
