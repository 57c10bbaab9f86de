#pragma once
// The finishing stages of the game scene: the retouch stage (effect previews of the photo) and the
// magazine text stage (the cover), their screens and templates, and the content they load
// (content/effects.json with content/looks.json, content/cover-texts.json with its rendered lines).
//
// Screens (1080x1920 reference, each a centred column under the service's own object, which starts
// inactive): retouch shows the big print on the left of the set band, the TARGET card at the top
// right, the preview strip above the control band and DONE in it; the text stage shows the cover in
// the middle of the set band and a taller control panel with the offer rows and NEXT.

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/game/ScreenContext.h"
#include "engine/core/Object.h"
#include "game/art/TutorialPointer.h"
#include "game/finishing/FinishingContent.h"
#include "game/finishing/RetouchService.h"
#include "game/finishing/TextService.h"

namespace Corvane::Covertake::App {

struct FinishingStages {
    engine::Ref<RetouchService> retouch;
    engine::Ref<TextService> text;

    // The effect templates (in the template scene), in preview order, with their content names.
    std::vector<std::pair<std::string, engine::Ref<Stagecraft::Common::CameraScrenCapture>>> effects;
    // The effect template of that name, or an unset handle (levels.json names effects by name).
    engine::Ref<Stagecraft::Common::CameraScrenCapture> FindEffect(std::string_view name) const;

    // ---- Retouch screen -----------------------------------------------------------------------------
    engine::Ref<engine::Image> retouchPhoto;          // the big photo
    engine::Ref<ReferenceFrame> retouchReference;     // the TARGET card
    engine::Ref<engine::RectTransform> previewRow;    // parent of the previews
    engine::Ref<engine::Button> retouchDone;
    engine::Ref<TutorialPointer> retouchPointer;

    // ---- Text screen --------------------------------------------------------------------------------
    engine::Ref<ReferenceFrame> coverFrame;           // its ReferenceImage is the cover
    engine::Ref<engine::RectTransform> offerRow;      // parent of the items on offer
    engine::Ref<engine::Button> textNext;
    std::vector<engine::Ref<engine::SceneObject>> textTutorials;
    engine::Ref<TutorialPointer> textPointer;

    std::shared_ptr<CoverTexts> coverTexts;           // the rendered titles and subtitles
};

// Builds both stages under the canvas root and their templates in the template scene; loads and
// checks the content. Throws engine::ContentError naming the file and entry on bad content.
// `coverTexts` is content/cover-texts.json drawn ahead (DrawCoverTextsInBackground, started early in
// the build); its error, if any, is thrown here as if the file were read here. Without it the file is
// read and drawn here.
FinishingStages BuildFinishingStages(ScreenContext& context, std::future<DrawnCoverTexts> coverTexts = {});

// Starts reading and drawing the cover texts of `contentDir` on a thread of its own.
std::future<DrawnCoverTexts> DrawCoverTextsInBackground(const std::filesystem::path& contentDir);

}  // namespace Corvane::Covertake::App
