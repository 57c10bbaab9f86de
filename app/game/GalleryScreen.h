#pragma once
// The covers gallery of the game scene: a screen over the whole canvas (its content in the centred
// portrait column) that browses the kept covers, and the "Covers" button that opens it from the
// briefing. The button is added to the briefing here, apart from the briefing's own layout, and
// the briefing is told that presses on it (and on the open gallery) do not start the level.

#include <memory>

#include "app/game/BossScreens.h"
#include "app/game/ScreenContext.h"
#include "engine/ui/Button.h"
#include "game/gallery/CoverArchive.h"
#include "game/gallery/CoverGallery.h"

namespace Corvane::Covertake::App {

struct GalleryScreen {
    engine::Ref<CoverGallery> gallery;   // its object is the screen; inactive until opened
    engine::Ref<engine::Button> back;
    engine::Ref<engine::Button> save;    // "SAVE TO PICTURES" on the full-size view
    engine::Ref<engine::Button> fullBack;
    engine::Ref<engine::RectTransform> viewport;
    engine::Ref<engine::Button> open;    // "COVERS" on the briefing (unset when built without one)
};

// Builds the gallery under `screenRoot` (the canvas root), showing `archive` (none: always empty).
GalleryScreen BuildGalleryScreen(ScreenContext& context, engine::RectTransform* screenRoot, std::shared_ptr<CoverArchive> archive);

// Puts the "COVERS" button on the briefing, below its card, opening `screen`.
void AddCoversButton(ScreenContext& context, const BossScreens& boss, GalleryScreen& screen);

}  // namespace Corvane::Covertake::App
