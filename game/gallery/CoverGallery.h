#pragma once
// CoverGallery: the screen that browses the kept covers (its own object is the screen). A grid of
// thumbnails, newest first, that scrolls with a drag anywhere on it and with the mouse wheel; a tap
// on a thumbnail opens the cover full size with its level, date and share, and "Save to Pictures"
// there copies it to the player's pictures folder with a short toast naming the file. Back closes the
// full-size view, then the gallery.
//
// Memory stays bounded whatever the number of covers: the grid has a fixed pool of tiles (the rows
// in view and one more), cover i always shows on tile i mod pool, and a tile holds the texture of
// the cover it shows now only. Thumbnails load on the archive's reading thread, a few at a time, and
// a result for a tile that has moved on meanwhile is dropped. A cover whose thumbnail cannot be read
// shows a blank tile; every damaged index line or picture is logged once.

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "game/gallery/CoverArchive.h"

namespace Corvane::Covertake {

class CoverGallery final : public engine::Component,
                           public engine::BeginDragHandler,
                           public engine::DragHandler,
                           public engine::EndDragHandler {
    using Buttons = std::vector<engine::Ref<engine::Button>>;
    using Images = std::vector<engine::Ref<engine::Image>>;
    using Labels = std::vector<engine::Ref<engine::Label>>;
    using FolderFinder = std::function<std::filesystem::path()>;
    ENGINE_FIELDS((Required, engine::Ref<engine::RectTransform>, _viewport),  // the grid's window (masked)
                  (Required, Buttons, _tiles),          // the pool: the rows in view and one more
                  (Required, Images, _thumbnails),      // one per tile
                  (Required, Labels, _tileLabels),      // one per tile: "LEVEL 7"
                  (Required, engine::Ref<engine::SceneObject>, _empty),  // shown while no cover is kept
                  (Required, engine::Ref<engine::Label>, _count),        // "12 COVERS"
                  (Required, engine::Ref<engine::Button>, _back),
                  (Required, engine::Ref<engine::SceneObject>, _fullView),
                  (Required, engine::Ref<engine::Image>, _fullImage),
                  (Required, engine::Ref<engine::Label>, _fullTitle),
                  (Required, engine::Ref<engine::Label>, _fullDetails),
                  (Required, engine::Ref<engine::Button>, _save),
                  (Required, engine::Ref<engine::Button>, _fullBack),
                  (Required, engine::Ref<engine::Label>, _toast),        // its parent is the toast's pill
                  (Optional, engine::Ref<engine::SceneObject>, _hint),   // shown while there are covers
                  (Optional, std::shared_ptr<CoverArchive>, _archive),  // none: the gallery is always empty
                  (Optional, int, _columns, 3),
                  (Optional, glm::vec2, _tileSize, 300.0f, 533.0f),   // canvas units
                  (Optional, glm::vec2, _gap, 36.0f, 36.0f),
                  (Optional, float, _wheelStep, 200.0f),              // canvas units per wheel notch
                  (Optional, float, _toastSeconds, 3.0f),
                  (Optional, int, _maxLoadsInFlight, 6),
                  (Optional, engine::Color, _blankTileColor, 0.16f, 0.18f, 0.25f, 1.0f))

public:
    // ---- Showing (main thread) ---------------------------------------------------------------------
    // Reads the index and shows the grid at its top (newest covers).
    void Open();
    void Close();
    // Shows cover `index` of Covers() full size; out of range does nothing.
    void OpenCover(int index);
    void CloseCover();
    // Copies the cover shown full size into the pictures folder (PicturesFolder unless replaced).
    void SaveShownCover();
    // Moves the grid by `units` canvas units (positive: toward older covers), within its range.
    void ScrollBy(float units);

    // ---- State (tests, the showcase, the bot) -------------------------------------------------------
    const std::vector<CoverRecord>& Covers() const { return _covers; }
    float Scroll() const { return _scroll; }
    float MaxScroll() const;
    // The cover shown on tile `tile`, or -1 for a hidden tile.
    int TileCover(int tile) const;
    // Tiles that hold a thumbnail texture now.
    int ResidentThumbnails() const;
    // Thumbnail loads asked for and not yet back.
    int LoadsInFlight() const { return _loadsInFlight; }
    int ShownCover() const { return _shownCover; }
    const std::string& Toast() const { return _toastText; }
    // The file the last "Save to Pictures" wrote (empty before one succeeded).
    const std::filesystem::path& SavedFile() const { return _savedFile; }
    // Where "Save to Pictures" saves (the player's pictures folder by default).
    void PicturesFolder(FolderFinder finder) { _picturesFolder = std::move(finder); }
    const std::shared_ptr<CoverArchive>& Archive() const { return _archive; }
    void Archive(std::shared_ptr<CoverArchive> archive) { _archive = std::move(archive); }

    void OnBeginDrag(const engine::PointerEventData& event) override;
    void OnDrag(const engine::PointerEventData& event) override;
    void OnEndDrag(const engine::PointerEventData& event) override;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    struct Slot {
        int cover = -1;         // the cover this tile shows
        int requested = -1;     // the cover whose thumbnail was asked for
        bool resident = false;  // holds a thumbnail texture
    };
    void Reload();
    void LayOut();
    void RequestThumbnails();
    void ShowThumbnail(int tile, int cover, engine::PngDecodeResult result);
    void ShowToast(std::string text);
    engine::SceneObject& ToastObject() const;
    void LogOnce(const std::string& line);
    // Canvas units per screen pixel, from the viewport's rect.
    float UnitsPerPixel() const;

    std::vector<CoverRecord> _covers;
    std::vector<Slot> _slots;
    float _scroll = 0.0f;
    int _loadsInFlight = 0;
    int _shownCover = -1;
    int _fullRequest = 0;
    std::uint64_t _generation = 0;
    float _toastLeft = 0.0f;
    std::string _toastText;
    std::filesystem::path _savedFile;
    std::set<std::string> _logged;
    FolderFinder _picturesFolder;
};

}  // namespace Corvane::Covertake
