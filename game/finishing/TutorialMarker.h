#pragma once
// TutorialMarker: one tutorial step that points the stage's tutorial hand at a control. While the
// marker is live (its object and every parent active) the pointer shows on the target; when it stops
// being live the pointer hides, unless another marker has taken it over meanwhile. Hint labels of the
// step sit under the marker's object, so they show and hide with it.

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/art/TutorialPointer.h"

namespace Corvane::Covertake {

class TutorialMarker final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<TutorialPointer>, _pointer),
                  (Required, engine::Ref<engine::RectTransform>, _target))

public:
    const engine::Ref<engine::RectTransform>& Target() const { return _target; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Corvane::Covertake
