#pragma once
// One stage icon on the progress bar (and in the boss introduction): a backing whose colour and
// scale mark the stage in progress, the stage's picture, and the marks: passed, right and (optional)
// wrong. A stage's end stamps its icon with the right or the wrong badge (Stamp).

#include <memory>

#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"

namespace engine {
class Picture;
}

namespace Corvane::Covertake {

class StageElement final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::Image>, _bgImage),
                  (Required, engine::Ref<engine::Image>, _mainImage),
                  (Required, engine::Ref<engine::Image>, _passedImage),
                  (Required, engine::Ref<engine::Image>, _successImage),
                  (Optional, engine::Color, _selectedColor),
                  (Optional, engine::Ref<engine::Image>, _wrongImage))

public:
    // Keeps the icon and shows it in the main image.
    void Initalize(std::shared_ptr<engine::Picture> standarIcon);

    // The pulse (about 0.6 s): grows to 1.3 over 0.4 s, shows or hides the right mark (and hides or
    // shows the wrong one), shrinks back to 1 over 0.2 s. Returned for the caller to run (on this element, so destroying it stops it).
    engine::Routine SetSuccess(bool isSucces);

    // The stamp at a stage's end: the right badge, or the wrong one (when there is one), pops on at
    // once, from large to its size over 0.25 s, easing out. Returned for the caller to run.
    engine::Routine Stamp(bool isRight);
    // Shows the right badge, or the wrong one (when there is one), at once, without the pop.
    void Mark(bool isRight);
    // Whether the wrong mark's object is active (false without one).
    bool IsWrong() const;

    // Whether the passed mark's object is active; writing (de)activates it.
    bool IsPassed() const;
    void IsPassed(bool value);
    // Whether the right mark's object is active; writing starts the pulse on this element.
    bool IsSuccess() const;
    void IsSuccess(bool value);
    // In progress: the selected backing colour and a scale of 1.3; otherwise the normal colour and 1.
    bool IsInProgress() const { return _isInProgress; }
    void IsInProgress(bool value);

    const std::shared_ptr<engine::Picture>& StandartIcon() const { return _standartIcon; }

protected:
    void OnCreate() override;

private:
    std::shared_ptr<engine::Picture> _standartIcon;
    engine::Color _normalColor;
    bool _isInProgress = false;
};

}  // namespace Corvane::Covertake
