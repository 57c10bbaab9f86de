#pragma once
// The camera stages' authored content: the backdrop palette (content/backdrops.json) and the zoom
// framings (content/framings.json). Loading validates every entry; a fault raises ContentError
// naming the file and the entry.
//
// backdrops.json:
//   { "initial": { "color": [r, g, b] },
//     "palette": [ { "name": "Blush", "button": [r, g, b], "backdrop": [r, g, b] }, ... ] }
// Channels 0..1. At least six entries, unique names, backdrop colours all different and none of them
// the initial colour (so completing without a choice never matches by accident). Each backdrop
// colour becomes a matte lit material.
//
// framings.json:
//   { "framings": [ { "name": "FullHeight", "position": [x, y, z], "lookAt": [x, y, z] }, ... ] }
// Exactly three framings named FullHeight, Waist and Head in that order, each looking from its
// position at its target, upright (not straight up or down).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "game/records/BackgroundModel.h"

namespace Corvane::Covertake {

struct BackdropEntry {
    std::string name;
    engine::Ref<BackgroundModel> model;
};

// The loaded palette. It owns the palette's models (the records and the service refer to them).
struct BackdropPalette {
    engine::Color initialColor;
    std::shared_ptr<engine::Material> initialMaterial;
    std::vector<std::unique_ptr<BackgroundModel>> models;
    std::vector<BackdropEntry> entries;  // in file order

    std::vector<engine::Ref<BackgroundModel>> Models() const;
    // The entry of that name; null when there is none.
    const BackdropEntry* Find(const std::string& name) const;
};

std::shared_ptr<BackdropPalette> LoadBackdropPalette(const std::filesystem::path& file);

struct ZoomFraming {
    std::string name;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // looking from position toward its target, upright
};

struct ZoomFramings {
    std::vector<ZoomFraming> framings;  // full height, waist, head
};

ZoomFramings LoadZoomFramings(const std::filesystem::path& file);

}  // namespace Corvane::Covertake
