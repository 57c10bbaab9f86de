// Compiled with the hud floor's flags: the progress bar and menu know no stage.
#include "game/hud/MainView.h"
#ifdef COVERTAKE_PROBE_FORBIDDEN
#include "game/finishing/BossStartView.h"
#endif
