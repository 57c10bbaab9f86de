#include "game/finishing/CoinFlight.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/platform/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTween.h"
#include "game/art/Sounds.h"

namespace Corvane::Covertake {

float CoinFlight::Duration() const {
    return _flightTime + _stagger * static_cast<float>(std::max<std::size_t>(_coins.size(), 1) - 1);
}

void CoinFlight::OnEnable() {
    _elapsed = 0.0f;
    Place(0.0f);
}

void CoinFlight::OnUpdate() {
    if (!IsFlying()) return;
    const float before = _elapsed;
    _elapsed += engine::Time::DeltaTime();
    Place(_elapsed);
    // Each coin that reached the counter in this frame clinks (the sound's voice limit keeps a
    // quick run of them from piling up).
    for (std::size_t i = 0; i < _coins.size(); ++i) {
        const float lands = _stagger * static_cast<float>(i) + _flightTime;
        if (before < lands && _elapsed >= lands) engine::PlaySound(Sounds::kCoin);
    }
}

void CoinFlight::Place(float elapsed) {
    for (std::size_t i = 0; i < _coins.size(); ++i) {
        engine::Image& coin = *_coins[i];
        const float t = std::clamp((elapsed - _stagger * static_cast<float>(i)) / _flightTime, 0.0f, 1.0f);
        const float eased = engine::Evaluate(engine::Ease::OutCubic, t);
        // An arc: the straight path lifted in the middle, a little to each side by turns.
        const glm::vec2 straight = _from + (_to - _from) * eased;
        const float lift = std::sin(eased * 3.14159265f) * (140.0f + 24.0f * static_cast<float>(i % 3));
        const float side = (i % 2 == 0 ? 1.0f : -1.0f) * std::sin(eased * 3.14159265f) * 60.0f;
        coin.GetRectTransform().AnchoredPosition(straight + glm::vec2(side, lift));
        const float scale = 1.0f - 0.35f * eased;
        coin.GetRectTransform().LocalScale({scale, scale, 1.0f});
        engine::Color color = coin.Color();
        color.a = t <= 0.0f ? 0.0f : (t >= 1.0f ? 0.0f : 1.0f);
        coin.Color(color);
    }
}

}  // namespace Corvane::Covertake
