#pragma once
// EffectView: one preview of the retouch stage's row. It frames and shows the photo as one effect
// camera saw it; a tap calls the handler given to SetView with this view. Its tutorial hand points at
// it while the player must find the right look.

#include <functional>
#include <memory>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/studio/ReferenceFrame.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

class EffectView final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<ReferenceFrame>, _referenceView),
                  (Required, engine::Ref<engine::Button>, _buttonView),
                  (Required, engine::Ref<engine::SceneObject>, _handTutorial))

public:
    // Shows `sprite` and makes a tap on the preview call `onClick` with this view (no call when
    // `onClick` is empty). Earlier click listeners are removed.
    void SetView(std::shared_ptr<engine::Picture> sprite, std::function<void(EffectView&)> onClick);

    // The picture the preview shows.
    std::shared_ptr<engine::Picture> Sprite;

    bool IsInteractable() const { return _buttonView->Interactable(); }
    void IsInteractable(bool value) { _buttonView->Interactable(value); }
    // Whether the hand is active in the hierarchy; writing activates or deactivates it.
    bool IsTutorialEnabled() const { return _handTutorial->ActiveInHierarchy(); }
    void IsTutorialEnabled(bool value) { _handTutorial->SetActive(value); }

    engine::Button* ButtonView() const { return _buttonView.Get(); }
};

}  // namespace Corvane::Covertake
