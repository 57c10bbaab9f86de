#pragma once
// BackgroundView: the background stage's screen. A row of colour buttons cloned from a template, one
// per palette entry; tapping one selects it, and a swipe across the screen (at least a fifth of its
// width, left for the next button, right for the previous one) moves the selection. The selected
// button is drawn 1.3 times larger. Also the complete button, the reference card and the hints.
//
// A swipe counts only when the view saw its press: a press made before the view was active (or in
// an earlier run) never turns into a swipe.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/Label.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "game/camera/ColorElement.h"
#include "game/studio/ReferenceFrame.h"
#include "game/records/BackgroundModel.h"
#include "game/records/TutorialState.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

class BackgroundView final : public engine::Component {
    using Hints = std::vector<engine::Ref<engine::SceneObject>>;
    using Elements = std::vector<engine::Ref<ColorElement>>;
    ENGINE_FIELDS((Required, engine::Ref<ColorElement>, _colorElementPrefab),  // an object template
                  (Optional, Hints, _completeTororials),
                  (Required, engine::Ref<engine::Button>, _completeButton),
                  (Optional, Hints, _inprogressTutorials),
                  (Required, engine::Ref<engine::Transform>, _parentColorButtons),
                  (Required, engine::Ref<ReferenceFrame>, _referenceFrame),
                  (Required, engine::Ref<engine::EventTrigger>, _swipeArea),  // the screen behind the controls
                  (Optional, engine::Ref<engine::Label>, _pickedName),  // the picked colour's name, under the row
                  (Optional, engine::Ref<engine::Label>, _targetName),  // the wanted colour's name, on the card
                  (Internal, Elements, _colorElements),
                  (Internal, std::vector<std::string>, _colorNames),  // the palette's names, as the elements
                  (Internal, engine::Ref<ColorElement>, _selectedColorElement))

public:
    static constexpr float kSwipeWidthShare = 0.2f;

    // Raised after each change of the selection, with the new selection.
    engine::Event<ColorElement*> SelectedColorElementChanged;

    // Clears the row, shows the reference, keeps the right material and clones one button per
    // palette entry in list order. Nothing is selected afterwards. The card names the entry whose
    // material is the right one; the name under the row follows the selection (empty for none), so a
    // player who cannot tell the hues apart can still match by name.
    void Initialize(const std::vector<engine::Ref<BackgroundModel>>& backgrounds,
                    std::shared_ptr<engine::Picture> reference, std::shared_ptr<engine::Material> rightMaterial);
    // InProgress: complete locked, hand on the button whose material is the right one. Done: buttons
    // and swipes locked, complete free. Disabled: all free, no hands.
    void SetTutorialState(TutorialState tutorialState);
    // Selects none, destroys every button and empties the row.
    void ClearAllButtons();

    ColorElement* SelectedColorElement() const { return _selectedColorElement.Get(); }
    // Does nothing when value is already selected; otherwise selects it, rescales the row and raises
    // SelectedColorElementChanged.
    void SelectedColorElement(ColorElement* value);
    const engine::Ref<engine::Button>& CompleteButton() const { return _completeButton; }

    const Elements& ColorElements() const { return _colorElements; }
    int SelectedColorIndex() const;
    TutorialState CurrentTutorialState() const { return _currentTutorialState; }

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    // The pointer as a share of the screen: (0, 0) bottom left, (1, 1) top right.
    void SwipeBegan(const engine::PointerEventData& event);
    void SwipeEnded(const engine::PointerEventData& event);
    void SelectByStep(int step);

    glm::vec2 _cachedViewPosition{0.0f};  // as shares of the screen
    glm::vec2 _cachedPointer{0.0f};       // in pixels
    bool _pressSeen = false;  // the view saw the press that the next release ends
    TutorialState _currentTutorialState = TutorialState::Disabled;
    std::shared_ptr<engine::Material> _rightMaterial;
};

}  // namespace Corvane::Covertake
