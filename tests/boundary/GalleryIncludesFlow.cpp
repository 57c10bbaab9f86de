// Compiled with the gallery's flags: keeping and showing covers knows nothing of the loop that calls it.
#include "game/gallery/CoverKeeper.h"
#ifdef COVERTAKE_PROBE_FORBIDDEN
#include "game/flow/GameService.h"
#endif
