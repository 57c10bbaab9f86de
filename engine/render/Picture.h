#pragma once
// Picture: a 2D image that UI image elements show, cut from a texture.
//
// The rect is in texture pixels with the origin at the bottom left; the pivot is normalised to the
// rect ((0.5, 0.5) = centre); pixels per unit scale it into world units: world size = rect size /
// pixels per unit. A picture keeps its texture alive.

#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Picture final : public Object {
public:
    // Throws std::invalid_argument for a missing texture, a rect outside it or pixelsPerUnit <= 0.
    static std::shared_ptr<Picture> Create(std::shared_ptr<Texture2D> texture, const engine::Rect& rect,
                                           glm::vec2 pivot, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture2D>& Texture() const { return _texture; }
    const engine::Rect& Rect() const { return _rect; }
    glm::vec2 Pivot() const { return _pivot; }
    // The pivot in pixels from the rect's bottom-left corner.
    glm::vec2 PivotPixels() const { return _pivot * _rect.Size(); }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    // Size in world units.
    glm::vec2 WorldSize() const { return _rect.Size() / _pixelsPerUnit; }
    // Bounds in world units relative to the pivot (the pivot at the origin).
    engine::Rect WorldBounds() const;
    // Texture coordinates of the rect's corners (0..1).
    engine::Rect UvRect() const;

private:
    Picture(std::shared_ptr<Texture2D> texture, const engine::Rect& rect, glm::vec2 pivot, float pixelsPerUnit);

    std::shared_ptr<Texture2D> _texture;
    engine::Rect _rect;
    glm::vec2 _pivot;
    float _pixelsPerUnit;
};

}  // namespace engine
