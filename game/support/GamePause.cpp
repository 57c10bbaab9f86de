#include "game/support/GamePause.h"

namespace Corvane::Covertake {
namespace {
// One game runs per process and the pause is its own; the frame loop reads it on the main thread.
bool gPaused = false;
}  // namespace

void SetGamePaused(bool paused) { gPaused = paused; }
bool GamePaused() { return gPaused; }

}  // namespace Corvane::Covertake
