#include "game/gallery/CoverKeeper.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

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
    if (!Keeping()) return false;
    auto* rect = engine::AsRectTransform(cover.GetTransform());
    if (!rect) return false;
    try {
        rect->SyncSubtree();
        const glm::ivec2 pixels = CoverPixels(rect->Size(), {_coverWidth, _coverHeight});
        if (pixels.x < 1 || pixels.y < 1) return false;
        record.time = LocalTimeNow();
        _inProgress.push_back({std::make_shared<engine::UiSubtreeRender>(*rect, pixels.x, pixels.y), std::move(record)});
        return true;
    } catch (const std::exception& e) {
        engine::LogError(std::string("The cover was not kept: ") + e.what());
        return false;
    }
}

void CoverKeeper::Keeping(bool on) {
    _keeping = on;
    if (on || _inProgress.empty()) return;
    engine::Log("Keeping covers is off: " + std::to_string(_inProgress.size()) + " cover(s) being drawn are not kept");
    _inProgress.clear();
}

void CoverKeeper::HandOver(InProgress& cover, std::vector<std::uint8_t> pixels) {
    if (pixels.empty()) {
        engine::LogError("The cover of level " + std::to_string(cover.record.level) + " was not kept: " + cover.render->Problem());
        return;
    }
    if (_archive) _archive->Keep(std::move(cover.record), {cover.render->Width(), cover.render->Height(), std::move(pixels)});
}

void CoverKeeper::OnUpdate() {
    // One band of the oldest cover in progress a frame; a finished one goes to the writing thread.
    if (!_inProgress.empty()) {
        InProgress& cover = _inProgress.front();
        try {
            const engine::UiSubtreeRender::State state = cover.render->Step(std::max(1, _rowsPerFrame));
            if (state != engine::UiSubtreeRender::State::Drawing) HandOver(cover, cover.render->TakePixels());
            if (state != engine::UiSubtreeRender::State::Drawing) _inProgress.pop_front();
        } catch (const std::exception& e) {
            engine::LogError(std::string("The cover was not kept: ") + e.what());
            _inProgress.pop_front();
        }
    }
    if (_archive) _archive->RunFollowUps();
}

void CoverKeeper::Finish() {
    while (!_inProgress.empty()) {
        try {
            HandOver(_inProgress.front(), _inProgress.front().render->TakePixels());
        } catch (const std::exception& e) {
            engine::LogError(std::string("The cover was not kept: ") + e.what());
        }
        _inProgress.pop_front();
    }
}

void CoverKeeper::OnDestroy() {
    // Torn down with the scene, the textures and the archive's follow-ups may be gone already: a
    // cover not finished by now (Finish) is dropped, with a line.
    if (!_inProgress.empty()) engine::LogError("Covers still being drawn were not kept: " + std::to_string(_inProgress.size()));
    _inProgress.clear();
}

}  // namespace Corvane::Covertake
