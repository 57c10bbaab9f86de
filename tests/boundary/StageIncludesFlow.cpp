// Compiled with a stage's flags: stages know nothing of the loop that runs them.
#include "game/casting/CharacterSelectionService.h"
#ifdef COVERTAKE_PROBE_FORBIDDEN
#include "game/flow/GameService.h"
#endif
