#pragma once
// Axis-aligned rectangle: position of its minimum corner plus size (y grows upward, as in
// screen pixels with the origin at the bottom left).

#include <glm/vec2.hpp>

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // The rectangle spanning [xMin, xMax] x [yMin, yMax].
    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return Rect{xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr glm::vec2 Min() const { return {x, y}; }
    constexpr glm::vec2 Max() const { return {x + width, y + height}; }
    constexpr glm::vec2 Position() const { return {x, y}; }
    constexpr glm::vec2 Size() const { return {width, height}; }
    constexpr glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Half-open test: xMin <= p.x < xMax and yMin <= p.y < yMax, so rectangles that share an
    // edge never both contain a point on it. An empty or negative-size rect contains nothing.
    constexpr bool Contains(const glm::vec2& p) const {
        return p.x >= XMin() && p.x < XMax() && p.y >= YMin() && p.y < YMax();
    }

    // True when the interiors intersect; rectangles that only touch do not overlap.
    constexpr bool Overlaps(const Rect& other) const {
        return other.XMax() > XMin() && other.XMin() < XMax() && other.YMax() > YMin() &&
               other.YMin() < YMax();
    }

    constexpr bool operator==(const Rect&) const = default;  // exact comparison
};

}  // namespace engine
