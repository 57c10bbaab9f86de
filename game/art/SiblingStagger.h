#pragma once
// SiblingStagger: makes the entrances of a row's items follow one another. Each time its object
// becomes live it gives its tweens a delay of its place among its siblings times the step and plays
// them from the start, so the first item of a row enters at once, the next a step later, and so on.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/UiTween.h"

namespace Corvane::Covertake {

class SiblingStagger final : public engine::Component {
    using Tweens = std::vector<engine::Ref<engine::UiTween>>;
    ENGINE_FIELDS((Required, Tweens, _tweens),  // on this object or under it
                  (Optional, float, _step, 0.07f))

protected:
    void OnEnable() override;

private:
    void AfterConfigure();  // set on a live object: plays from its place now
};

}  // namespace Corvane::Covertake
