// Compiled with the game's flags: arrows run from the app to the game, never back.
#include "game/records/LevelData.h"
#ifdef COVERTAKE_PROBE_FORBIDDEN
#include "app/SceneRegistry.h"
#endif
