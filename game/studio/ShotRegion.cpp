#include "game/studio/ShotRegion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/platform/Screen.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"

namespace Corvane::Covertake {

float CanvasScaleFor(int screenWidth, int screenHeight) {
    return engine::Canvas::ScaleFactorFor(engine::Canvas::Setup{}, screenWidth, screenHeight);
}

engine::Rect SetBandPixels(int screenWidth, int screenHeight) {
    const float scale = CanvasScaleFor(screenWidth, screenHeight);
    const float bottom = kControlBandHeight * scale;
    const float top = static_cast<float>(screenHeight) - kTopBandHeight * scale;
    return engine::Rect::MinMax(0.0f, bottom, static_cast<float>(screenWidth), std::max(bottom, top));
}

engine::Rect ShotRegionPixels(int screenWidth, int screenHeight) {
    const engine::Rect band = SetBandPixels(screenWidth, screenHeight);
    float height = band.height;
    float width = height * kPhotoAspect;
    if (width > band.width) {
        width = band.width;
        height = width / kPhotoAspect;
    }
    const glm::vec2 centre = band.Center();
    return engine::Rect{centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
}

engine::Rect ShotRegionPixels() { return ShotRegionPixels(engine::Screen::Width(), engine::Screen::Height()); }

engine::Rect ShotRegionFraction(int screenWidth, int screenHeight) {
    const engine::Rect region = ShotRegionPixels(screenWidth, screenHeight);
    const float w = static_cast<float>(std::max(1, screenWidth));
    const float h = static_cast<float>(std::max(1, screenHeight));
    return engine::Rect{region.x / w, region.y / h, region.width / w, region.height / h};
}

std::shared_ptr<engine::Picture> ShotPicture(std::shared_ptr<engine::Texture2D> texture) {
    if (!texture) throw engine::MissingReference("ShotPicture: no texture given");
    const engine::Rect f = ShotRegionFraction(engine::Screen::Width(), engine::Screen::Height());
    const float w = static_cast<float>(texture->Width());
    const float h = static_cast<float>(texture->Height());
    // Whole texture pixels, inside the texture, at least one pixel each way.
    const float x0 = std::clamp(std::round(f.x * w), 0.0f, w - 1.0f);
    const float y0 = std::clamp(std::round(f.y * h), 0.0f, h - 1.0f);
    const float x1 = std::clamp(std::round(f.XMax() * w), x0 + 1.0f, w);
    const float y1 = std::clamp(std::round(f.YMax() * h), y0 + 1.0f, h);
    return engine::Picture::Create(std::move(texture), engine::Rect::MinMax(x0, y0, x1, y1), glm::vec2(0.5f, 0.5f), 100.0f);
}

}  // namespace Corvane::Covertake
