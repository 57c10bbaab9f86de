#pragma once
// The collection effect of the boss ending: each time its object is activated, its coins fly from
// where they start (the take button) to a target point (the money counter), one after another, and
// fade out on arrival. Positions are anchored positions in the coins' common parent.

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Image.h"

namespace Corvane::Covertake {

class CoinFlight final : public engine::Component {
    ENGINE_FIELDS((Required, std::vector<engine::Ref<engine::Image>>, _coins),
                  (Optional, glm::vec2, _from, 0.0f, 0.0f),
                  (Optional, glm::vec2, _to, 0.0f, 0.0f),
                  (Optional, float, _flightTime, 0.6f),
                  (Optional, float, _stagger, 0.06f))

public:
    bool IsFlying() const { return _elapsed < Duration(); }
    float Duration() const;

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void Place(float elapsed);

    float _elapsed = 0.0f;
};

}  // namespace Corvane::Covertake
