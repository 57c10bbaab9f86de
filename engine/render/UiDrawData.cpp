/*
 * Appends UI primitives to shared vertex and index lists, opening a command only when the texture
 * changes. BeginPrimitive must come before AddIndex, which extends the last command. Commands
 * therefore cover consecutive index ranges in submission order.
 */
#include "engine/render/UiDrawData.h"

#include <algorithm>

namespace engine {

std::uint32_t PackUiColor(float r, float g, float b, float a) {
    auto channel = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        // Adding 0.5 rounds to the nearest step: 0.5 gives 128 and 1.0 stays 255.
        return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
    };
    return channel(r) | (channel(g) << 8) | (channel(b) << 16) | (channel(a) << 24);
}

void UiDrawList::Clear() {
    _vertices.clear();
    _indices.clear();
    _commands.clear();
}

std::uint32_t UiDrawList::BeginPrimitive(const Texture2D* texture) {
    if (_commands.empty() || _commands.back().texture != texture) {
        _commands.push_back({texture, static_cast<std::uint32_t>(_indices.size()), 0});
    }
    return static_cast<std::uint32_t>(_vertices.size());
}

void UiDrawList::AddIndex(std::uint32_t index) {
    _indices.push_back(index);
    ++_commands.back().indexCount;
}

void UiDrawList::AddQuad(const Texture2D* texture, const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4],
                         std::uint32_t color, const glm::vec4& clip) {
    const std::uint32_t base = BeginPrimitive(texture);
    for (int i = 0; i < 4; ++i) _vertices.push_back({corners[i], uvs[i], color, clip});
    // Both triangles share corners 0 and 2: with base 8 they are 8, 9, 10 and 8, 10, 11.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) AddIndex(base + i);
}

}  // namespace engine
