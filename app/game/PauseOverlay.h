#pragma once
// The pause and settings overlay of the game scene and the gear button that opens it, with what the
// menu's choices do: the sound, fullscreen and keep-covers settings live in the save under their own
// keys (kept by a progress reset), Reset progress clears the save as --reset-progress does and asks the app for a
// fresh start, Quit asks the app to end the run (exit 0). Escape opens the overlay (the gear's key)
// and closes it (Resume's key, or No while the reset asks); a hidden window opens it too.

#include <array>
#include <string_view>

#include "app/game/ScreenContext.h"
#include "engine/ui/Button.h"
#include "game/gallery/CoverKeeper.h"
#include "game/hud/PauseMenu.h"
#include "game/support/AttributionObject.h"

namespace Corvane::Covertake::App {

inline constexpr const char* kSoundOffKey = "SettingSoundOff";
inline constexpr const char* kFullscreenKey = "SettingFullscreen";
inline constexpr const char* kCoversOffKey = "SettingCoversOff";
// What a progress reset (the menu's and --reset-progress) keeps: the settings, which are the
// player's and not progress, and the mark that the install was reported (a reset is not a new
// installation).
inline constexpr std::array<std::string_view, 4> kKeptByProgressReset = {kSoundOffKey, kFullscreenKey, kCoversOffKey,
                                                                        Quillrun::AttributionObject::kInstallKey};

struct PauseOverlay {
    engine::Ref<PauseMenu> menu;
    engine::Ref<engine::Button> gear;
    engine::Ref<engine::Button> resume, sound, fullscreen, covers, reset, quit, confirmYes, confirmNo;
    // What the player asked of the app host (read and cleared by the app's frame loop).
    bool quitRequested = false;
    bool restartRequested = false;
};

// Builds the gear (top right of the column, over every screen) and the overlay above everything
// built so far, and applies the stored settings (the sound and keeping covers at once; fullscreen is
// the app's). The returned value must outlive the scene's frames: the menu's handlers write into it.
// `root` is the canvas root (the overlay covers the whole window), `column` the screens' column.
// `keeper` keeps the finished covers; without one, or when it has no archive (covers turned off
// for the run, no data folder), the covers setting is greyed out and left as stored.
std::unique_ptr<PauseOverlay> BuildPauseOverlay(ScreenContext& context, engine::RectTransform* root,
                                                engine::RectTransform* column, CoverKeeper* keeper = nullptr);

}  // namespace Corvane::Covertake::App
