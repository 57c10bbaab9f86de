#pragma once
// "--scene gallery": the covers gallery over a folder of painted stand-in covers, in four settings:
//   gallery         a few covers, the grid at its top
//   gallery-empty   no cover yet
//   gallery-many    a long run of covers, scrolled into the middle
//   gallery-cover   one cover full size, just saved (the toast names the file)
// The scene's own folder is made in the data folder (or a temporary one) and removed with it; the
// save to pictures goes into that folder, never the player's pictures. The covers themselves were
// kept by earlier runs, as a player's are: the scenes read a folder of stand-in covers made once in
// the temporary folder (named after what it holds) and reused by every later run, so that a scene
// starts as the player's gallery does, over covers already there.

#include <filesystem>
#include <memory>
#include <vector>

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

// Where a showcase's stand-in covers are: kept for it into its own folder (which it may change), or
// the shared folder that only the first run of a setting writes (which it must only read).
enum class StandInCovers { Own, Shared };

// `count` stand-in covers (0: the setting's own number).
std::unique_ptr<GalleryShowcaseScene> BuildGalleryShowcase(SceneContext& context, GallerySetting setting, int count = 0,
                                                           StandInCovers covers = StandInCovers::Own);

// The covers folder under `parent` that holds `records` with their painted stand-ins, made now when it
// is missing or incomplete. Should it not be made whole, the covers are kept into `fallback` instead,
// and that is returned.
std::filesystem::path SharedStandInCovers(const std::filesystem::path& parent, const std::vector<CoverRecord>& records,
                                          const std::filesystem::path& fallback);
// The showcase's records of `count` covers, oldest first.
std::vector<CoverRecord> StandInRecords(int count);

// Paints the stand-in cover `index` (a backdrop, a figure and a title bar; each index differs).
engine::RgbaImage PaintStandInCover(int index, int width, int height);

}  // namespace Corvane::Covertake::App
