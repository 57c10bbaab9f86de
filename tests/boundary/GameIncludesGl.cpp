// Compiled with the game's flags: the game reaches the engine, never GL.
#include "engine/core/World.h"
#ifdef COVERTAKE_PROBE_FORBIDDEN
#include <epoxy/gl.h>
#endif
