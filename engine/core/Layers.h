#pragma once
// Render layers: 32 named slots. Built in: 0 "Default", 5 "UI". An object is drawn by a camera when its
// layer's bit is in the camera's culling mask.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;

    // The index of a named layer, or -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Like NameToLayer but throws std::invalid_argument naming the layer when it is unknown.
    static int RequireLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Names a free slot (the composition root sets up the game's layers). Throws when out of range.
    static void Define(int layer, std::string name);
    static std::uint32_t Mask(int layer) { return layer >= 0 && layer < kCount ? (1u << layer) : 0u; }
    static constexpr std::uint32_t kEverything = 0xffffffffu;
};

}  // namespace engine
