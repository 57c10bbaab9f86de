#pragma once
// The casting stages of the game scene: character selection (the carousel on the set and its screen)
// and the photograph stage (its screen with the reference card, flash, photo and pose markers).
//
// BuildCastingStages loads the casting content (poses and roster) from the content folder, builds both
// services under the canvas root, each with its screen under its own object (inactive until the stage
// runs), and the carousel on the set. The result owns the loaded content; the model templates live in
// the template scene.

#include <memory>
#include <vector>

#include "app/game/ScreenContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/art/TutorialPointer.h"
#include "game/casting/CastingContent.h"
#include "game/casting/CharacterSelectionService.h"
#include "game/casting/CharacterSelectionView.h"
#include "game/casting/CharacterSelector.h"
#include "game/casting/PhotographService.h"
#include "game/casting/PhotograpgView.h"

namespace Corvane::Covertake::App {

struct CastingStages {
    engine::Ref<CharacterSelectionService> characterSelection;
    engine::Ref<PhotographService> photograph;

    // Character selection.
    engine::Ref<CharacterSelectionView> selectionView;
    engine::Ref<CharacterSelector> selector;
    engine::Ref<engine::Button> previousButton;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Button> completeButton;
    engine::Ref<TutorialPointer> selectionPointer;

    // Photograph.
    engine::Ref<PhotograpgView> photographView;
    std::vector<engine::Ref<engine::SceneObject>> poseMarkers;

    // The poses and the roster (model templates in the template scene).
    std::unique_ptr<CastingContent> content;
};

// Where the carousel stands on the set: the centre where the shown model stands (world position,
// the models' feet). Models enter and leave just outside the view of the camera given to the stage;
// `sideOffset` places the side points until a run gives that camera.
struct CarouselPlacement {
    glm::vec3 center{0.0f, 0.0f, 0.0f};
    float sideOffset = 2.6f;
};

// Builds both stages. Throws engine::ContentError for bad casting content.
CastingStages BuildCastingStages(ScreenContext& context, const CarouselPlacement& carousel = {});

}  // namespace Corvane::Covertake::App
