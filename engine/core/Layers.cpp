/*
 * Keeps one process-wide table of 32 layer names and translates between names and slot numbers;
 * lookups and Define share it, so a game's layer must be defined before it is asked for.
 */
#include "engine/core/Layers.h"

#include <stdexcept>

namespace engine {
namespace {
std::array<std::string, Layers::kCount>& Names() {
    // Built on the first call, so it is ready even during static initialisation; the slots not set
    // here stay empty.
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Undefined slots hold empty strings, so without this check an empty name would match slot 3.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i) {
        if (names[i] == name) return i;
    }
    return -1;
}

int Layers::RequireLayer(std::string_view name) {
    const int layer = NameToLayer(name);
    if (layer < 0) throw std::invalid_argument("There is no render layer named \"" + std::string(name) + "\".");
    return layer;
}

std::string Layers::LayerToName(int layer) {
    return layer >= 0 && layer < kCount ? Names()[layer] : std::string();
}

void Layers::Define(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) throw std::out_of_range("Layer index " + std::to_string(layer) + " out of range.");
    Names()[layer] = std::move(name);
}

}  // namespace engine
