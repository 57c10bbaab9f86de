#include "game/gallery/CoverArchive.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>
#include <utility>

#include "engine/platform/DurableFile.h"
#include "engine/platform/Log.h"

namespace Corvane::Covertake {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIndexFile = "index.jsonl";
constexpr const char* kThumbnailFolder = "thumbs";

engine::PngDecodeResult Failed(std::string error) {
    engine::PngDecodeResult result;
    result.error = std::move(error);
    return result;
}

// Writes the thumbnail of `image` beside the cover; returns it.
engine::RgbaImage WriteThumbnail(const fs::path& folder, const CoverRecord& record, const engine::RgbaImage& image) {
    engine::RgbaImage thumbnail = engine::ShrinkToFit(image, kThumbnailWidth, kThumbnailHeight);
    std::error_code ignored;
    fs::create_directories(folder / kThumbnailFolder, ignored);
    engine::WriteFileDurably(CoverThumbnailFile(folder, record), engine::EncodePng(thumbnail));
    return thumbnail;
}

}  // namespace

// ---- The folder --------------------------------------------------------------------------------------

CoverListing ReadCoverIndex(const fs::path& coversFolder) {
    CoverListing listing;
    std::ifstream in(coversFolder / kIndexFile, std::ios::binary);
    if (!in) return listing;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        CoverRecordParse parsed = ParseCoverRecordLine(line);
        if (parsed.record) {
            listing.covers.push_back(std::move(*parsed.record));
        } else {
            listing.problems.push_back("line " + std::to_string(number) + " of the covers index is skipped: " + parsed.error);
        }
    }
    std::reverse(listing.covers.begin(), listing.covers.end());
    return listing;
}

fs::path CoverThumbnailFile(const fs::path& coversFolder, const CoverRecord& record) {
    return coversFolder / kThumbnailFolder / record.file;
}

bool LooksLikeWholePng(const fs::path& file) {
    static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::array<char, 8> head{};
    if (!in.read(head.data(), head.size()) || std::memcmp(head.data(), kSignature.data(), kSignature.size()) != 0) return false;
    in.seekg(-12, std::ios::end);
    std::array<char, 12> tail{};
    if (!in.read(tail.data(), tail.size())) return false;
    return std::memcmp(tail.data() + 4, "IEND", 4) == 0;
}

engine::PngDecodeResult ReadOrMakeThumbnail(const fs::path& coversFolder, const CoverRecord& record) {
    const fs::path thumbnail = CoverThumbnailFile(coversFolder, record);
    std::error_code error;
    if (fs::exists(thumbnail, error)) {
        engine::PngDecodeResult cached = engine::ReadPng(thumbnail);
        if (cached.error.empty()) return cached;
    }
    engine::PngDecodeResult cover = engine::ReadPng(coversFolder / record.file);
    if (!cover.error.empty()) return Failed("the cover " + record.file + " " + cover.error);
    engine::PngDecodeResult made;
    made.image = WriteThumbnail(coversFolder, record, cover.image);
    return made;
}

// ---- The archive -------------------------------------------------------------------------------------

// What the writing thread knows of the folder; only its jobs touch it, one at a time.
struct CoverArchive::WriterState {
    bool counted = false;
    int count = 0;
};

CoverArchive::CoverArchive(fs::path coversFolder, int limit)
    : _folder(std::move(coversFolder)),
      _limit(std::max(1, limit)),
      _state(std::make_shared<WriterState>()),
      _writer([](const std::string& message) { engine::LogError("Keeping a cover failed: " + message); }),
      _reader([](const std::string& message) { engine::LogError("Reading a cover failed: " + message); }) {}

CoverArchive::~CoverArchive() {
    _writer.Drain();
    _reader.Drain();
}

void CoverArchive::Keep(CoverRecord record, engine::RgbaImage image, std::function<void(const CoverRecord&)> kept) {
    record.width = image.width;
    record.height = image.height;
    _writer.Post([this, folder = _folder, limit = _limit, state = _state, record = std::move(record),
                  image = std::move(image), kept = std::move(kept)]() mutable -> engine::BackgroundQueue::FollowUp {
        std::error_code error;
        fs::create_directories(folder, error);
        if (!state->counted) {
            state->count = static_cast<int>(ReadCoverIndex(folder).covers.size());
            state->counted = true;
        }
        // A level played twice (the game closed during its verdict) keeps both covers.
        for (int copy = 1;; ++copy) {
            record.file = CoverFileName(record.level, copy);
            if (!fs::exists(folder / record.file, error)) break;
        }
        const std::vector<std::uint8_t> png = engine::EncodePng(image);
        engine::FileWriteResult written = engine::WriteFileDurably(folder / record.file, png);
        if (written) written = engine::AppendFileDurably(folder / kIndexFile, CoverRecordLine(record) + "\n");
        if (!written) {
            fs::remove(folder / record.file, error);
            return [this, record, written] {
                if (written.full) {
                    if (!_fullLogged) engine::LogError("The disk is full: covers are not kept until there is room (" + written.error + ")");
                    _fullLogged = true;
                } else {
                    engine::LogError("The cover " + record.file + " was not kept: " + written.error);
                }
            };
        }
        WriteThumbnail(folder, record, image);
        ++state->count;

        // Thinning: the oldest go, a twentieth of the limit at a time.
        std::vector<std::string> thinned;
        if (state->count > limit) {
            CoverListing listing = ReadCoverIndex(folder);
            const int keep = std::max(1, limit - std::max(1, limit / 20));
            if (static_cast<int>(listing.covers.size()) > keep) {
                std::string index;
                for (int i = keep - 1; i >= 0; --i) index += CoverRecordLine(listing.covers[static_cast<std::size_t>(i)]) + "\n";
                if (engine::WriteFileDurably(folder / kIndexFile, index)) {
                    std::set<std::string> kept;
                    for (int i = 0; i < keep; ++i) kept.insert(listing.covers[static_cast<std::size_t>(i)].file);
                    for (std::size_t i = static_cast<std::size_t>(keep); i < listing.covers.size(); ++i) {
                        const CoverRecord& old = listing.covers[i];
                        if (kept.count(old.file)) continue;
                        fs::remove(folder / old.file, error);
                        fs::remove(CoverThumbnailFile(folder, old), error);
                        thinned.push_back(old.file);
                    }
                    state->count = keep;
                }
            } else {
                state->count = static_cast<int>(listing.covers.size());
            }
        }
        return [this, record, thinned = std::move(thinned), kept = std::move(kept)] {
            ++_keptThisRun;
            ++_generation;
            _fullLogged = false;
            engine::Log("Kept the cover " + record.file);
            if (!thinned.empty()) {
                engine::Log("The covers folder holds " + std::to_string(_limit) + " covers at most: removed the " +
                            std::to_string(thinned.size()) + " oldest");
            }
            if (kept) kept(record);
        };
    });
}

void CoverArchive::LoadThumbnail(CoverRecord record, ImageDone done) {
    _reader.Post([folder = _folder, record = std::move(record), done = std::move(done)]() mutable -> engine::BackgroundQueue::FollowUp {
        engine::PngDecodeResult result = ReadOrMakeThumbnail(folder, record);
        return [result = std::move(result), done = std::move(done)]() mutable { done(std::move(result)); };
    });
}

void CoverArchive::LoadCover(CoverRecord record, ImageDone done) {
    _reader.Post([folder = _folder, record = std::move(record), done = std::move(done)]() mutable -> engine::BackgroundQueue::FollowUp {
        engine::PngDecodeResult result = engine::ReadPng(folder / record.file);
        if (!result.error.empty()) result.error = "the cover " + record.file + " " + result.error;
        return [result = std::move(result), done = std::move(done)]() mutable { done(std::move(result)); };
    });
}

void CoverArchive::SaveCopy(CoverRecord record, std::function<fs::path()> where, std::function<void(CoverSaveResult)> done) {
    _writer.Post([folder = _folder, record = std::move(record), where = std::move(where),
                  done = std::move(done)]() mutable -> engine::BackgroundQueue::FollowUp {
        const fs::path destination = where ? where() : fs::path();
        CoverSaveResult result;
        if (destination.empty()) {
            result.error = "there is no pictures folder (no home folder)";
        } else {
            result = SaveCoverCopy(folder, record, destination);
        }
        return [result = std::move(result), done = std::move(done)] { done(result); };
    });
}

void CoverArchive::RunFollowUps() {
    _writer.RunFollowUps();
    _reader.RunFollowUps();
}

void CoverArchive::Drain() {
    _writer.Drain();
    _reader.Drain();
}

}  // namespace Corvane::Covertake
