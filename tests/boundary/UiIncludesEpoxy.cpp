// Compiled with the UI's flags: no GL header reaches the UI, even from the system path.
#include "engine/ui/Canvas.h"
#ifdef COVERTAKE_PROBE_FORBIDDEN
#include <epoxy/gl.h>
#endif
