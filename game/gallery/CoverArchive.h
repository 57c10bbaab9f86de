#pragma once
// CoverArchive: the covers folder in the data folder, and the loading threads that write and read it.
//
//   covers/index.jsonl        one CoverRecord line per kept cover, oldest first
//   covers/level-0007.png     the cover, at the magazine's portrait aspect
//   covers/thumbs/...png      its thumbnail for the gallery, made once (when kept, or when first shown)
//
// Keeping a cover costs the main thread nothing but the hand-over: encoding, writing (temporary name,
// sync, rename), the thumbnail, the index line and thinning run on a writing thread, one cover after
// another. A full disk is logged once and the cover is dropped; the game goes on. Past the limit
// the oldest covers are removed, a twentieth of the limit at a time, so the index is not rewritten
// for every new cover.
//
// Reading (the gallery's thumbnails and full-size covers) runs on a reading thread of its own, so a
// cover being written never holds up the gallery. Results come back through callbacks that run on
// the main thread in RunFollowUps() (the keeper calls it every frame) or Drain().
//
// A damaged index line or a missing or damaged PNG is skipped with one log line: the listing leaves
// the line out, a thumbnail load reports an error (the gallery shows a blank tile).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/BackgroundQueue.h"
#include "engine/render/PngImage.h"
#include "game/gallery/CoverExport.h"
#include "game/gallery/CoverRecord.h"

namespace Corvane::Covertake {

// The size a thumbnail fits into, in pixels.
inline constexpr int kThumbnailWidth = 320;
inline constexpr int kThumbnailHeight = 570;

// ---- The folder, read directly (any thread) ---------------------------------------------------------
struct CoverListing {
    std::vector<CoverRecord> covers;    // newest first
    std::vector<std::string> problems;  // one line per skipped index line, naming it
};
CoverListing ReadCoverIndex(const std::filesystem::path& coversFolder);
std::filesystem::path CoverThumbnailFile(const std::filesystem::path& coversFolder, const CoverRecord& record);
// The cached thumbnail, or one made from the cover (and cached; a failure to cache is ignored).
engine::PngDecodeResult ReadOrMakeThumbnail(const std::filesystem::path& coversFolder, const CoverRecord& record);
// Whether the file looks like a whole PNG: its signature first and its end chunk last (a write cut off
// by a crash or a full disk has no end chunk).
bool LooksLikeWholePng(const std::filesystem::path& file);

class CoverArchive {
public:
    static constexpr int kDefaultLimit = 1000;

    // `coversFolder` is made when the first cover is kept. A limit below 1 reads as 1.
    explicit CoverArchive(std::filesystem::path coversFolder, int limit = kDefaultLimit);
    // Waits for the covers still being written.
    ~CoverArchive();
    CoverArchive(const CoverArchive&) = delete;
    CoverArchive& operator=(const CoverArchive&) = delete;

    const std::filesystem::path& Folder() const { return _folder; }
    int Limit() const { return _limit; }

    // ---- Writing (main thread) ------------------------------------------------------------------
    // Queues `image` (top row first) under `record`; the archive picks the file name and fills
    // record.file, width and height. `kept` (optional) runs on the main thread with the record as
    // written, or not at all when the cover could not be written.
    void Keep(CoverRecord record, engine::RgbaImage image, std::function<void(const CoverRecord&)> kept = {});
    // Covers kept so far in this run (written to the disk).
    int KeptThisRun() const { return _keptThisRun; }
    // Grows every time a cover has been written or thinned away (a gallery showing the folder reloads).
    std::uint64_t Generation() const { return _generation; }

    // ---- Reading (main thread; results on the main thread) -----------------------------------------
    using ImageDone = std::function<void(engine::PngDecodeResult)>;
    void LoadThumbnail(CoverRecord record, ImageDone done);
    void LoadCover(CoverRecord record, ImageDone done);
    // Copies the cover into the folder `where` names (asked on the writing thread, as finding the
    // player's pictures folder may start a program) with SaveCoverCopy; `done` gets the outcome.
    void SaveCopy(CoverRecord record, std::function<std::filesystem::path()> where, std::function<void(CoverSaveResult)> done);
    // Loads queued on the reading thread and not finished yet.
    int PendingLoads() const { return _reader.Pending(); }

    // ---- Follow-ups -------------------------------------------------------------------------------
    void RunFollowUps();
    // Waits for everything queued, then runs the follow-ups.
    void Drain();

private:
    struct WriterState;

    std::filesystem::path _folder;
    int _limit;
    int _keptThisRun = 0;
    std::uint64_t _generation = 0;
    bool _fullLogged = false;
    std::shared_ptr<WriterState> _state;  // touched only by jobs on the writing thread
    engine::BackgroundQueue _writer;
    engine::BackgroundQueue _reader;
};

}  // namespace Corvane::Covertake
