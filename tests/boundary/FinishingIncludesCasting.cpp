// Compiled with the finishing floor's flags: finishing uses the studio, not the other stages.
#include "game/finishing/RetouchService.h"
#ifdef COVERTAKE_PROBE_FORBIDDEN
#include "game/casting/CharacterSelectionService.h"
#endif
