#pragma once
// The stage icon template, built in code: a round backing, the stage's picture, a small "passed" dot
// and a "right" badge with a check. The composition root, the UI showcase and the tests all build it
// here, so there is one tree for the icon.

#include "engine/compose/Compose.h"
#include "engine/math/Color.h"
#include "game/hud/StageElement.h"

namespace Corvane::Covertake {

// The colours of the icon (132 canvas units across). The backing colour is the icon's normal look; `selected` is the
// backing while its stage is in progress.
struct StageElementLook {
    engine::Color backing{0.23f, 0.27f, 0.38f, 1.0f};
    engine::Color selected{0.30f, 0.62f, 1.00f, 1.0f};
    engine::Color picture{0.95f, 0.96f, 0.98f, 1.0f};
    engine::Color passed{0.30f, 0.62f, 1.00f, 1.0f};
    engine::Color right{0.25f, 0.82f, 0.45f, 1.0f};
    engine::Color check{0.95f, 0.96f, 0.98f, 1.0f};
    engine::Color wrong{0.93f, 0.30f, 0.30f, 1.0f};
};

// Builds the icon tree into the builder's scene (usually the template scene) under `parent` (null: at
// the root). The tree: "StageElement" (backing and the StageElement) > "Icon" (the stage picture),
// "Passed" (inactive), "Success" (inactive) > "Check", "Wrong" (inactive) > "Cross".
StageElement* BuildStageElementTemplate(engine::Compose& build, const engine::Component* parent = nullptr,
                                        const StageElementLook& look = {});

}  // namespace Corvane::Covertake
