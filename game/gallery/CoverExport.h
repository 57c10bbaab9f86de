#pragma once
// Copies of kept covers outside the game: one into the player's pictures folder ("Save to
// Pictures"), or all of them into a folder (covertake --export-covers DIR). Written durably; the
// covers folder is only read. Any thread.

#include <filesystem>
#include <string>
#include <vector>

#include "game/gallery/CoverRecord.h"

namespace Corvane::Covertake {

// "Covertake cover – level 7.png"; copy 2 and up get " (2)" before the extension.
std::string ExportFileName(int level, int copy = 1);

struct CoverSaveResult {
    std::filesystem::path file;  // where it went
    std::string error;           // empty: saved
};
// Copies the cover of `record` into `folder` (made when missing), under ExportFileName; a file of
// that name already there is kept and the next free copy number is used.
CoverSaveResult SaveCoverCopy(const std::filesystem::path& coversFolder, const CoverRecord& record,
                              const std::filesystem::path& folder);

struct CoverExportResult {
    std::string error;                  // the destination is unusable (nothing written)
    int written = 0;
    std::vector<std::string> skipped;   // one line per cover left out, and why
};
// Every listed cover whose PNG is whole, oldest first, into `folder`, which must exist and take new
// files. Covers of the same level number are numbered in the order they were kept; running it again
// replaces the files it wrote before.
CoverExportResult ExportAllCovers(const std::filesystem::path& coversFolder, const std::filesystem::path& folder);

}  // namespace Corvane::Covertake
