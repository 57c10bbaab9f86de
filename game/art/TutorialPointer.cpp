#include "game/art/TutorialPointer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/Audio.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Time.h"
#include "game/art/Sounds.h"

namespace Corvane::Covertake {

void TutorialPointer::PointAt(engine::Ref<engine::RectTransform> target) {
    _target = std::move(target);
    _startTime = engine::Time::RealTime();
    GetSceneObject()->SetActive(true);
    Follow();
}

void TutorialPointer::OnEnable() { engine::PlaySound(Sounds::kHint); }

void TutorialPointer::Hide() {
    _target = nullptr;
    GetSceneObject()->SetActive(false);
}

void TutorialPointer::OnLateUpdate() {
    if (!_target) {
        // The control went away with its screen: the hint goes with it.
        Hide();
        return;
    }
    Follow();
}

void TutorialPointer::Follow() {
    auto& self = static_cast<engine::RectTransform&>(GetTransform());
    auto* parent = dynamic_cast<engine::RectTransform*>(self.Parent());
    if (!parent || !_target) return;

    // The target's centre and size in the parent's units: world units are screen pixels, and the parent
    // (the canvas root) is scaled by the canvas scale factor.
    const auto targetCorners = _target->WorldCorners();
    const auto parentCorners = parent->WorldCorners();
    const glm::vec2 parentSize = parent->Size();
    const float scale = parentSize.x > 0.0f ? (parentCorners[2].x - parentCorners[0].x) / parentSize.x : 1.0f;
    const glm::vec2 centre = (glm::vec2(targetCorners[0]) + glm::vec2(targetCorners[2])) * 0.5f;
    const glm::vec2 size = (glm::vec2(targetCorners[2]) - glm::vec2(targetCorners[0])) / std::max(scale, 1e-6f);
    self.Anchors({0.0f, 0.0f}, {0.0f, 0.0f});
    self.Pivot({0.5f, 0.5f});
    self.AnchoredPosition((centre - glm::vec2(parentCorners[0])) / std::max(scale, 1e-6f));
    // A round ring around the control's centre, as wide as the control's shorter side, so a wide
    // text item gets a circle on its middle rather than a stretched ellipse.
    const float side = std::min(size.x, size.y);
    self.SizeDelta({side, side});

    const float phase = std::fmod(engine::Time::RealTime() - _startTime, _bobPeriod) / _bobPeriod;
    // Ring: grows from 1.0 to 1.25 over the loop while it fades out.
    const float ringScale = 1.0f + 0.25f * phase;
    _ring->LocalScale({ringScale, ringScale, 1.0f});
    if (_ringImage) {
        engine::Color color = _ringImage->Color();
        color.a = 1.0f - phase;
        _ringImage->Color(color);
    }
    // Hand: sits below and right of the target's centre and bobs toward it.
    // A control near the bottom edge lifts the hand so it stays whole on the screen.
    const float bob = _bobDistance * 0.5f * (1.0f - std::cos(2.0f * std::numbers::pi_v<float> * phase));
    glm::vec2 rest = glm::vec2(0.5f, -0.5f) * side * 0.5f + glm::vec2(24.0f, -24.0f);
    const float lowest = kEdgeMargin + _hand->Size().y * 0.5f - self.AnchoredPosition().y;
    rest.y = std::max(rest.y, lowest);
    _hand->AnchoredPosition(rest - glm::vec2(bob, -bob) * 0.7071f);
}

}  // namespace Corvane::Covertake
