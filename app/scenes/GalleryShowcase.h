#pragma once
// "--scene gallery": the covers gallery over a folder of painted stand-in covers, in four settings:
//   gallery         a few covers, the grid at its top
//   gallery-empty   no cover yet
//   gallery-many    a long run of covers, scrolled into the middle
//   gallery-cover   one cover full size, just saved (the toast names the file)
// The folder is made for the scene in the data folder (or a temporary one) and removed with it; the
// save to pictures goes into that folder too, never the player's pictures.

#include <filesystem>
#include <memory>

#include "app/SceneRegistry.h"
#include "app/game/GalleryScreen.h"
#include "app/game/GameArt.h"

namespace Corvane::Covertake::App {

enum class GallerySetting { Few, Empty, Many, Cover };

struct GalleryShowcaseScene final : SceneValue {
    ~GalleryShowcaseScene() override;
    std::unique_ptr<GameArt> art;
    std::filesystem::path folder;  // removed with the scene
    std::shared_ptr<CoverArchive> archive;
    GalleryScreen screen;
};

// `count` stand-in covers (0: the setting's own number).
std::unique_ptr<GalleryShowcaseScene> BuildGalleryShowcase(SceneContext& context, GallerySetting setting, int count = 0);

// Paints the stand-in cover `index` (a backdrop, a figure and a title bar; each index differs).
engine::RgbaImage PaintStandInCover(int index, int width, int height);

}  // namespace Corvane::Covertake::App
