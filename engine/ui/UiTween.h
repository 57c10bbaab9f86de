#pragma once
// UiTween: a small entrance animation that plays each time its object is activated. It eases the
// object in from an offset, a scale and an alpha toward its rest pose (the values it has when the
// animation starts) and leaves it exactly there at the end. Deactivating the object mid-way puts it
// back at rest at once, so the next activation starts from the same place.
//
// The offset moves the anchored position, so on a child of a layout group (which owns positions)
// use scale and alpha only. Alpha fades the whole subtree like a CanvasGroup.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

enum class Ease { Linear, OutCubic, OutBack };

// The eased value for t in [0, 1] (clamped); OutBack overshoots a little before settling at 1.
float Evaluate(Ease ease, float t);

class UiTween final : public Component {
    ENGINE_FIELDS((Optional, float, _duration, 0.3f),
                  (Optional, float, _delay, 0.0f),
                  (Optional, glm::vec2, _fromOffset, 0.0f, 0.0f),  // start position relative to rest, canvas units
                  (Optional, float, _fromScale, 1.0f),             // start scale as a multiple of the rest scale
                  (Optional, float, _fromAlpha, 1.0f),
                  (Optional, Ease, _ease, Ease::OutCubic),
                  (Optional, bool, _unscaledTime, false))  // true: real time (plays on while the game time scale is 0)

public:
    // Starts again from the beginning (activation calls it).
    void Play();
    bool IsPlaying() const { return _playing; }
    // The subtree's alpha factor now (1 when not playing or not fading).
    float CurrentAlpha() const { return _alpha; }

protected:
    void OnEnable() override { Play(); }
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Apply(float eased);

    bool _playing = false;
    float _elapsed = 0.0f;
    float _alpha = 1.0f;
    glm::vec2 _restPosition{0.0f};
    glm::vec3 _restScale{1.0f};
};

}  // namespace engine
