#pragma once
// ConfettiBurst: a short burst of paper pieces from the middle of its rect, each time its object
// becomes live (after an optional delay): thrown up and out, tumbling down, gone after about 1.8 s
// (Motion::ConfettiAt). The pieces are images under its object, built with it; it only moves, turns
// and fades them, and hides them once the burst is over. Game time drives it: a pause holds the pieces in the air.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Image.h"

namespace Corvane::Covertake {

class ConfettiBurst final : public engine::Component {
    using Pieces = std::vector<engine::Ref<engine::Image>>;
    ENGINE_FIELDS((Required, Pieces, _pieces),
                  (Optional, float, _delay, 0.0f))

public:
    // Whether pieces are in the air (or waiting for the delay).
    bool IsBursting() const { return _bursting; }

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void AfterConfigure();  // set on a live object: bursts now
    void Place(float time);
    void Show(bool shown);

    bool _bursting = false;
    float _elapsed = 0.0f;
};

}  // namespace Corvane::Covertake
