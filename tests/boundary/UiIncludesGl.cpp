// Compiled with the UI's flags: the UI hands draw data to the backend and includes none of it.
#include "engine/render/UiDrawData.h"
#ifdef COVERTAKE_PROBE_FORBIDDEN
#include "engine/render/gl/UiBatch.h"
#endif
