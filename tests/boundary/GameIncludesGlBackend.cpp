// Compiled with the game's flags: the engine's GL backend is the app host's to join.
#include "engine/render/Camera.h"
#ifdef COVERTAKE_PROBE_FORBIDDEN
#include "engine/render/gl/Renderer.h"
#endif
