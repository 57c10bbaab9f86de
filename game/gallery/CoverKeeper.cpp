#include "game/gallery/CoverKeeper.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/platform/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderer.h"

namespace Corvane::Covertake {

glm::ivec2 CoverKeeper::CoverPixels(glm::vec2 size, glm::ivec2 box) {
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return {0, 0};
    const float scale = std::min(static_cast<float>(box.x) / size.x, static_cast<float>(box.y) / size.y);
    return {std::max(1, static_cast<int>(std::lround(size.x * scale))), std::max(1, static_cast<int>(std::lround(size.y * scale)))};
}

bool CoverKeeper::Keep(engine::SceneObject& cover, CoverRecord record) {
    if (!_archive) return false;
    auto* rect = engine::AsRectTransform(cover.GetTransform());
    if (!rect) return false;
    try {
        rect->SyncSubtree();
        const glm::ivec2 pixels = CoverPixels(rect->Size(), {_coverWidth, _coverHeight});
        if (pixels.x < 1 || pixels.y < 1) return false;
        const std::shared_ptr<engine::Texture2D> texture = engine::RenderUiSubtree(*rect, pixels.x, pixels.y);
        engine::RgbaImage image{pixels.x, pixels.y, engine::FlipRows(texture->GetPixelsRGBA(), pixels.x, pixels.y)};
        record.time = LocalTimeNow();
        _archive->Keep(std::move(record), std::move(image));
        return true;
    } catch (const std::exception& e) {
        engine::LogError(std::string("The cover was not kept: ") + e.what());
        return false;
    }
}

void CoverKeeper::OnUpdate() {
    if (_archive) _archive->RunFollowUps();
}

}  // namespace Corvane::Covertake
