#include "game/art/ConfettiBurst.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/art/Motion.h"

namespace Corvane::Covertake {

void ConfettiBurst::AfterConfigure() {
    if (IsLive()) OnEnable();
}

void ConfettiBurst::OnEnable() {
    _bursting = true;
    _elapsed = 0.0f;
    Show(true);
    Place(-_delay);
}

void ConfettiBurst::Show(bool shown) {
    for (const engine::Ref<engine::Image>& image : _pieces) {
        if (image) image->GetSceneObject()->SetActive(shown);
    }
}

void ConfettiBurst::OnUpdate() {
    if (!_bursting) return;
    _elapsed += engine::Time::DeltaTime();
    const float time = _elapsed - _delay;
    Place(time);
    if (time >= Motion::kConfettiLength) {
        // Over: the pieces go, so a finished burst costs nothing to draw.
        _bursting = false;
        Show(false);
    }
}

void ConfettiBurst::Place(float time) {
    for (std::size_t i = 0; i < _pieces.size(); ++i) {
        engine::Image* image = _pieces[i].Get();
        if (!image) continue;
        const Motion::ConfettiPiece piece = Motion::ConfettiAt(static_cast<int>(i), time);
        engine::RectTransform& rect = image->GetRectTransform();
        rect.AnchoredPosition(piece.offset);
        rect.LocalRotation(engine::AngleAxis(piece.angle, {0.0f, 0.0f, 1.0f}));
        rect.LocalScale({piece.flip, 1.0f, 1.0f});
        engine::Color color = piece.color;
        color.a = piece.alpha;
        image->Color(color);
    }
}

}  // namespace Corvane::Covertake
