#include "game/gallery/CoverExport.h"

#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "engine/platform/DurableFile.h"
#include "engine/platform/PathChecks.h"
#include "game/gallery/CoverArchive.h"

namespace Corvane::Covertake {
namespace {

namespace fs = std::filesystem;

// The cover's bytes, or an error when the file is missing or not a whole PNG.
std::string ReadCover(const fs::path& file, std::vector<std::uint8_t>& bytes) {
    if (!LooksLikeWholePng(file)) {
        std::error_code error;
        return fs::exists(file, error) ? "is damaged" : "is missing";
    }
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.bad() ? "cannot be read" : "";
}

}  // namespace

std::string ExportFileName(int level, int copy) {
    std::string name = "Covertake cover \xE2\x80\x93 level " + std::to_string(level);
    if (copy > 1) name += " (" + std::to_string(copy) + ")";
    return name + ".png";
}

CoverSaveResult SaveCoverCopy(const fs::path& coversFolder, const CoverRecord& record, const fs::path& folder) {
    CoverSaveResult result;
    std::vector<std::uint8_t> bytes;
    if (std::string problem = ReadCover(coversFolder / record.file, bytes); !problem.empty()) {
        result.error = "the cover " + problem;
        return result;
    }
    if (std::string problem = engine::MakeWritableFolder(folder); !problem.empty()) {
        result.error = folder.string() + ": " + problem;
        return result;
    }
    std::error_code error;
    for (int copy = 1;; ++copy) {
        result.file = folder / ExportFileName(record.level, copy);
        if (!fs::exists(result.file, error)) break;
    }
    if (engine::FileWriteResult written = engine::WriteFileDurably(result.file, bytes); !written) {
        result.error = result.file.string() + ": " + written.error;
    }
    return result;
}

CoverExportResult ExportAllCovers(const fs::path& coversFolder, const fs::path& folder) {
    CoverExportResult result;
    if (std::string problem = engine::CheckFolder(folder, engine::FolderUse::ReadWrite); !problem.empty()) {
        result.error = problem;
        return result;
    }
    CoverListing listing = ReadCoverIndex(coversFolder);
    result.skipped = std::move(listing.problems);
    std::map<int, int> copies;
    for (auto it = listing.covers.rbegin(); it != listing.covers.rend(); ++it) {
        const CoverRecord& record = *it;
        std::vector<std::uint8_t> bytes;
        if (std::string problem = ReadCover(coversFolder / record.file, bytes); !problem.empty()) {
            result.skipped.push_back("the cover " + record.file + " " + problem);
            continue;
        }
        const fs::path file = folder / ExportFileName(record.level, ++copies[record.level]);
        if (engine::FileWriteResult written = engine::WriteFileDurably(file, bytes); !written) {
            if (result.written == 0) {
                // Nothing went through: the folder does not take files after all (read-only mount).
                result.error = written.error;
                return result;
            }
            result.skipped.push_back(file.string() + ": " + written.error);
            continue;
        }
        ++result.written;
    }
    return result;
}

}  // namespace Corvane::Covertake
