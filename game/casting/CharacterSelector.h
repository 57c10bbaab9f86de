#pragma once
// CharacterSelector: the carousel of the character selection stage. It owns the model instances of
// one line-up, shows one of them at the centre and slides the next or previous one in over 0.3 s.
//
// Next slides the line to the right (the incoming model enters from the left point, the shown one
// leaves to the right point); Previous mirrors it; both wrap around. A press while a slide runs is
// dropped. A line-up of one model does not slide.
//
// The instances are children of the selector's object until the stage confirms one; then Clear()
// destroys the others and the confirmed one is handed over (its owner detaches it).

#include <cstdint>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/casting/CarouselEdges.h"
#include "game/studio/ShootingModel.h"

namespace Corvane::Covertake {

class CharacterSelector final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::Transform>, _center),
                  (Required, engine::Ref<engine::Transform>, _leftStartPosition),
                  (Required, engine::Ref<engine::Transform>, _rightStartPosition),
                  (Optional, engine::Ref<CarouselEdges>, _edges),  // keeps the side points outside the view
                  (Internal, std::vector<engine::Ref<ShootingModel>>, _modelsInstances))

public:
    static constexpr float kSlideDuration = 0.3f;

    // Clones each template under this object, turned to face `mainCamera`, at the centre and
    // inactive, then shows the first; the side points follow that camera's view. Stops a slide left from an earlier run first, so IsBusy starts
    // false. Throws std::out_of_range for an empty line-up.
    void Initialize(engine::Ref<engine::Camera> mainCamera, const std::vector<engine::Ref<ShootingModel>>& templates);

    // One slide to the next / previous model, unless a slide runs or the line-up has one model (then
    // they end at once).
    engine::Routine MoveNext();
    engine::Routine MovePrevious();
    // The slide itself: moves the incoming model from its entry point to the centre and the shown
    // one from the centre to its exit point, then makes the incoming one the shown one.
    engine::Routine Move(bool IsRightMove);

    // Ends a running slide at once, as if its time had run out: the incoming model stands at the
    // centre and is the shown one, IsBusy is false. Nothing happens when no slide runs.
    void FinishSlide();

    // Destroys every instance but the shown one.
    void Clear();

    bool IsBusy() const { return _isBusy; }
    void IsBusy(bool value) { _isBusy = value; }
    // The shown model. Throws std::out_of_range before Initialize.
    engine::Ref<ShootingModel> SelectedCharacter() const;
    int SelectedModelIndex() const { return _selectedModelIndex; }
    const engine::Ref<engine::Transform>& CharacterPosition() const { return _center; }
    const std::vector<engine::Ref<ShootingModel>>& ModelsInstances() const { return _modelsInstances; }

private:
    struct Slide {
        engine::Ref<ShootingModel> incoming;
        engine::Ref<ShootingModel> outgoing;
        engine::Ref<engine::Transform> incomingFrom;
        engine::Ref<engine::Transform> outgoingTo;
        int targetIndex = 0;
    };
    void ApplySlide(const Slide& slide, float t);
    void EndSlide(const Slide& slide);

    int _selectedModelIndex = 0;
    bool _isBusy = false;
    Slide _slide;                 // the running slide, while _isBusy
    engine::RoutineRef _running;  // the routine of the running slide
    std::uint64_t _slideId = 0;   // counts slides, so the steps of an ended one do nothing
};

}  // namespace Corvane::Covertake
