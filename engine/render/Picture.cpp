/*
 * Checks a texture cut-out once, on creation, so that the size and coordinate calculations can
 * divide without checks of their own.
 */
#include "engine/render/Picture.h"

#include <stdexcept>
#include <string>

namespace engine {

std::shared_ptr<Picture> Picture::Create(std::shared_ptr<Texture2D> texture, const engine::Rect& rect, glm::vec2 pivot,
                                         float pixelsPerUnit) {
    if (!texture) throw std::invalid_argument("Picture: no texture given");
    // Written as a negated comparison so that NaN is refused too.
    if (!(pixelsPerUnit > 0.0f)) throw std::invalid_argument("Picture: pixels per unit must be above 0");
    // Edges may touch the texture's border: a rect covering the whole texture passes.
    if (rect.width <= 0.0f || rect.height <= 0.0f || rect.x < 0.0f || rect.y < 0.0f ||
        rect.XMax() > static_cast<float>(texture->Width()) || rect.YMax() > static_cast<float>(texture->Height())) {
        throw std::invalid_argument("Picture: rect (" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
                                    std::to_string(rect.width) + ", " + std::to_string(rect.height) +
                                    ") is not inside texture \"" + texture->Name() + "\" of " +
                                    std::to_string(texture->Width()) + "x" + std::to_string(texture->Height()));
    }
    return std::shared_ptr<Picture>(new Picture(std::move(texture), rect, pivot, pixelsPerUnit));
}

Picture::Picture(std::shared_ptr<Texture2D> texture, const engine::Rect& rect, glm::vec2 pivot, float pixelsPerUnit)
    : _texture(std::move(texture)), _rect(rect), _pivot(pivot), _pixelsPerUnit(pixelsPerUnit) {
    // Reads the member, because the parameter of the same meaning has already been moved from.
    Name(_texture->Name());
}

engine::Rect Picture::WorldBounds() const {
    const glm::vec2 size = WorldSize();
    // The corner lies a pivot's share of the size below and left of the origin. A 2 x 1 picture
    // with pivot (0.5, 0.5) gives (-1, -0.5, 2, 1).
    return engine::Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

engine::Rect Picture::UvRect() const {
    const float w = static_cast<float>(_texture->Width()), h = static_cast<float>(_texture->Height());
    return engine::Rect{_rect.x / w, _rect.y / h, _rect.width / w, _rect.height / h};
}

}  // namespace engine
