#pragma once
// What every stage builder of the game scene gets: the world, the building vocabulary bound to the live
// scene and to the template scene, the canvas root, the content and assets folders and the shared
// look. Each builder loads its own content files and returns typed handles to what it built.

#include <filesystem>

#include "app/game/GameArt.h"
#include "engine/compose/Compose.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace Corvane::Covertake::App {

struct ScreenContext {
    engine::World& world;
    engine::Compose& ui;                   // the live scene
    engine::Compose& templates;            // the template scene
    engine::RectTransform* canvasRoot;     // the overlay canvas root (1080x1920 reference)
    std::filesystem::path contentDir;      // content/
    std::filesystem::path assetsDir;       // assets/
    const GameArt& art;
};

}  // namespace Corvane::Covertake::App
