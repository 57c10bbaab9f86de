// Compiled with the studio floor's flags: the studio serves every stage and knows none of them.
#include "game/studio/MainCamera.h"
#ifdef COVERTAKE_PROBE_FORBIDDEN
#include "game/casting/CharacterSelector.h"
#endif
