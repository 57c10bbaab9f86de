#pragma once
// Whether the player has paused the game (the pause menu is open, or the window is hidden while it
// is). The pause sets the time scale to 0 as well, but a time scale of 0 alone does not stop the
// real-time interpolations: only the player's pause holds them where they are.

namespace Corvane::Covertake {

void SetGamePaused(bool paused);
bool GamePaused();

}  // namespace Corvane::Covertake
