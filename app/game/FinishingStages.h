#pragma once
// The finishing stages of the game scene: the retouch stage (effect previews of the photo) and the
// magazine text stage (the cover), their screens and templates, and the content they load
// (content/effects.json and content/cover-texts.json with its rendered cover texts).

#include <memory>
#include <vector>

#include "app/game/ScreenContext.h"
#include "engine/core/Object.h"
#include "game/finishing/RetouchService.h"
#include "game/finishing/TextService.h"

namespace Corvane::Covertake::App {

struct FinishingStages {
    engine::Ref<RetouchService> retouch;
    engine::Ref<TextService> text;
    // The effect templates (in the template scene) by their content names, in preview order.
    std::vector<std::pair<std::string, engine::Ref<Stagecraft::Common::CameraScrenCapture>>> effects;
};

// Builds both stages under the canvas root (each service's object inactive, its screen under it) and
// their templates in the template scene; loads and validates the content. Throws ContentError naming
// the file and entry on bad content.
FinishingStages BuildFinishingStages(ScreenContext& context);

}  // namespace Corvane::Covertake::App
