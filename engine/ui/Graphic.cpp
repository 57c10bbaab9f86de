/*
 * Shared helpers for a concrete graphic's Paint: a checked transform lookup, the final packed
 * colour, and a writer that turns a local rectangle into one screen-space quad.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& Graphic::GetRectTransform() const {
    auto* rect = AsRectTransform(GetTransform());
    if (!rect) {
        throw MissingReference("The UI object '" + GetSceneObject()->Name() +
                               "' has no RectTransform; add one before its graphic.");
    }
    return *rect;
}

// The alphas multiply too: a colour at 0.8 under a tint at 0.5 and a group at 0.5 draws at 0.2.
std::uint32_t Graphic::DrawColor(const UiPaintContext& context) const {
    return PackUiColor(_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b,
                       _color.a * _tint.a * context.alpha);
}

void Graphic::PaintQuad(UiPaintContext& context, const Texture2D* texture, const Rect& local, const Rect& uv,
                        std::uint32_t color) {
    const glm::mat4& m = context.localToWorld;
    auto world = [&](float x, float y) { return glm::vec2(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    // Bottom-left, top-left, top-right, bottom-right; `uvs` has to follow the same order or the
    // picture comes out twisted.
    const glm::vec2 corners[4] = {world(local.XMin(), local.YMin()), world(local.XMin(), local.YMax()),
                                  world(local.XMax(), local.YMax()), world(local.XMax(), local.YMin())};
    const glm::vec2 uvs[4] = {{uv.XMin(), uv.YMin()}, {uv.XMin(), uv.YMax()}, {uv.XMax(), uv.YMax()}, {uv.XMax(), uv.YMin()}};
    context.list.AddQuad(texture, corners, uvs, color, context.clip);
}

}  // namespace engine
