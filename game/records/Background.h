#pragma once

#include <memory>

#include "engine/math/Color.h"

namespace engine {
class Material;
class Picture;
}  // namespace engine

namespace Corvane::Covertake {

// One selectable backdrop: its choice button's colour, what the backdrop shows, and a picture of it.
struct Background {
    engine::Color ButtonColor;
    std::shared_ptr<engine::Material> BackgroundMaterial;
    std::shared_ptr<engine::Picture> Sprite;  // not read by the game's code
};

}  // namespace Corvane::Covertake
