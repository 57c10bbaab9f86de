// Compiled with the engine's flags: the engine knows nothing of the game.
#include "engine/core/World.h"
#ifdef COVERTAKE_PROBE_FORBIDDEN
#include "game/records/LevelData.h"
#endif
