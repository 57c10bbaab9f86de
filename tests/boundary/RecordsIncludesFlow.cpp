// Compiled with the records floor's flags: the stage vocabulary knows nothing of the loop.
#include "game/records/LevelData.h"
#ifdef COVERTAKE_PROBE_FORBIDDEN
#include "game/flow/GameService.h"
#endif
