#pragma once
// CharacterSelectionView: the character selection screen. It turns the clicks of its three buttons
// into plain events, shows the picture of the wanted gender and switches the tutorial hints.
//
// Hints: `_nextTutorial` shows while the player is asked to look at another model, `_doneTutorials`
// once a model of the wanted gender is shown. When a tutorial pointer is given, it points at the
// button the shown hint is about and hides with the hints (and when the screen goes away).

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/art/TutorialPointer.h"
#include "game/records/TutorialState.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

class CharacterSelectionView final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::Button>, _previousButton),
                  (Required, engine::Ref<engine::SceneObject>, _nextTutorial),
                  (Required, engine::Ref<engine::Button>, _nextButton),
                  (Required, std::vector<engine::Ref<engine::SceneObject>>, _doneTutorials),
                  (Required, engine::Ref<engine::Button>, _completeButton),
                  (Required, engine::Ref<engine::Image>, _instruction),
                  (Optional, engine::Ref<TutorialPointer>, _pointer))

public:
    // Raised by the Previous, Next and Complete buttons; an event without handlers is ignored.
    engine::Event<> PrevClicked;
    engine::Event<> NextClicked;
    engine::Event<> CompleteClicked;

    // Shows the wanted-gender picture.
    void SetReference(std::shared_ptr<engine::Picture> sprite);

    // InProgress: Next and Previous live, Complete locked, the Next hint shown.
    // Done: Next and Previous locked, Complete live, the Complete hints shown.
    // Disabled (or any other value): all three live, no hint.
    void SetTutorialState(TutorialState tutorialState);

    const engine::Ref<engine::Button>& PreviousButton() const { return _previousButton; }
    const engine::Ref<engine::Button>& NextButton() const { return _nextButton; }
    const engine::Ref<engine::Button>& CompleteButton() const { return _completeButton; }
    const engine::Ref<engine::Image>& Instruction() const { return _instruction; }
    const engine::Ref<engine::SceneObject>& NextTutorial() const { return _nextTutorial; }
    const std::vector<engine::Ref<engine::SceneObject>>& DoneTutorials() const { return _doneTutorials; }

protected:
    // Wires the three buttons to the events.
    void OnCreate() override;
    // The pointer lives outside the screen: it goes away with it.
    void OnDisable() override;
};

}  // namespace Corvane::Covertake
