// Compiled with the casting floor's flags: the camera stages build on casting, not the other way.
#include "game/casting/PhotographService.h"
#ifdef COVERTAKE_PROBE_FORBIDDEN
#include "game/camera/ZoomService.h"
#endif
