// Compiled with the records floor's flags: records sit below the studio.
#include "game/records/ServiceBase.h"
#ifdef COVERTAKE_PROBE_FORBIDDEN
#include "game/studio/MainCamera.h"
#endif
