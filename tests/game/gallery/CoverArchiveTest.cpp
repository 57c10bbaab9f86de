// The covers folder: covers written through the archive, the limit thinning the oldest, a second
// cover of one level kept beside the first, thumbnails made once, and what is damaged in the folder
// skipped with one log line each and never a crash.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Log.h"
#include "game/gallery/CoverArchive.h"

namespace Corvane::Covertake {
namespace {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        std::string name = (fs::temp_directory_path() / "covertake-covers-XXXXXX").string();
        path = ::mkdtemp(name.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// A small picture with a gradient, so every cover differs from a blank one.
engine::RgbaImage Picture(int width, int height, std::uint8_t tint) {
    engine::RgbaImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(x * 255 / width), static_cast<std::uint8_t>(y * 255 / height), tint, 255});
        }
    }
    return image;
}

CoverRecord Level(int level) {
    CoverRecord record;
    record.level = level;
    record.name = "Level " + std::to_string(level);
    record.share = 0.5f;
    record.reward = 300;
    return record;
}

// An index line for a cover of 4 x 4 pixels.
std::string Line(int level) {
    CoverRecord record = Level(level);
    record.file = CoverFileName(level);
    record.width = record.height = 4;
    return CoverRecordLine(record);
}

void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(CoverArchive, KeptCoversAreWrittenWithTheirIndexLinesAndThumbnails) {
    TempFolder temp;
    CoverArchive archive(temp.path / "covers");
    std::vector<CoverRecord> written;
    for (int level : {1, 2, 3}) archive.Keep(Level(level), Picture(60, 100, static_cast<std::uint8_t>(level * 40)), [&](const CoverRecord& r) { written.push_back(r); });
    archive.Drain();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(archive.KeptThisRun(), 3);
    const CoverListing listing = ReadCoverIndex(archive.Folder());
    ASSERT_EQ(listing.covers.size(), 3u);
    EXPECT_EQ(listing.covers.front().level, 3) << "newest first";
    for (const CoverRecord& record : listing.covers) {
        const engine::PngDecodeResult png = engine::ReadPng(archive.Folder() / record.file);
        ASSERT_EQ(png.error, "") << record.file;
        EXPECT_EQ(png.image.pixels, Picture(60, 100, static_cast<std::uint8_t>(record.level * 40)).pixels);
        EXPECT_EQ(record.width, 60);
        EXPECT_EQ(record.height, 100);
        EXPECT_TRUE(LooksLikeWholePng(CoverThumbnailFile(archive.Folder(), record)));
    }
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(archive.Folder())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

TEST(CoverArchive, ALevelPlayedAgainKeepsBothCovers) {
    TempFolder temp;
    CoverArchive archive(temp.path / "covers");
    archive.Keep(Level(4), Picture(8, 8, 10));
    archive.Keep(Level(4), Picture(8, 8, 200));
    archive.Drain();
    const CoverListing listing = ReadCoverIndex(archive.Folder());
    ASSERT_EQ(listing.covers.size(), 2u);
    EXPECT_EQ(listing.covers[1].file, "level-0004.png");
    EXPECT_EQ(listing.covers[0].file, "level-0004-2.png");
}

TEST(CoverArchive, PastTheLimitTheOldestCoversAreRemoved) {
    TempFolder temp;
    constexpr int kLimit = 40;  // thinned by two (a twentieth) at a time
    {
        CoverArchive archive(temp.path / "covers", kLimit);
        for (int level = 1; level <= kLimit; ++level) archive.Keep(Level(level), Picture(4, 6, 0));
        archive.Drain();
        EXPECT_EQ(ReadCoverIndex(archive.Folder()).covers.size(), static_cast<std::size_t>(kLimit)) << "at the limit, nothing goes";
    }
    // A new run counts what the folder holds.
    CoverArchive archive(temp.path / "covers", kLimit);
    archive.Keep(Level(kLimit + 1), Picture(4, 6, 0));
    archive.Drain();
    const CoverListing listing = ReadCoverIndex(archive.Folder());
    ASSERT_EQ(listing.covers.size(), static_cast<std::size_t>(kLimit - 2));
    EXPECT_EQ(listing.covers.front().level, kLimit + 1);
    EXPECT_EQ(listing.covers.back().level, 4) << "levels 1 to 3 were the oldest";
    for (int gone : {1, 2, 3}) {
        EXPECT_FALSE(fs::exists(archive.Folder() / CoverFileName(gone)));
        EXPECT_FALSE(fs::exists(archive.Folder() / "thumbs" / CoverFileName(gone)));
    }
    EXPECT_TRUE(fs::exists(archive.Folder() / CoverFileName(4)));
}

TEST(CoverArchive, DamagedIndexLinesAreSkippedWithALineEach) {
    TempFolder temp;
    const fs::path folder = temp.path / "covers";
    fs::create_directories(folder);
    WriteText(folder / "index.jsonl", Line(1) +
                                          "\n{ broken\n\n" +
                                          R"({"level":2,"file":"../../progress.db","width":4,"height":4})" "\n" +
                                          Line(3) +
                                          "\n" R"({"level":4,"file":"level-0004.png","wid)");
    const CoverListing listing = ReadCoverIndex(folder);
    ASSERT_EQ(listing.covers.size(), 2u);
    EXPECT_EQ(listing.covers[0].level, 3);
    EXPECT_EQ(listing.covers[1].level, 1);
    ASSERT_EQ(listing.problems.size(), 3u);
    EXPECT_NE(listing.problems[0].find("line 2"), std::string::npos) << listing.problems[0];
    EXPECT_NE(listing.problems[1].find("line 4"), std::string::npos) << listing.problems[1];
    EXPECT_NE(listing.problems[2].find("line 6"), std::string::npos) << listing.problems[2];
    EXPECT_TRUE(ReadCoverIndex(temp.path / "nowhere").covers.empty());
}

TEST(CoverArchive, ThumbnailsComeFromTheCacheOrAreMadeOnceAndDamagedCoversGiveAnError) {
    TempFolder temp;
    const fs::path folder = temp.path / "covers";
    {
        CoverArchive archive(folder);
        archive.Keep(Level(1), Picture(640, 1000, 90));
        archive.Drain();
    }
    const CoverRecord record = ReadCoverIndex(folder).covers.at(0);
    const fs::path thumbnail = CoverThumbnailFile(folder, record);
    fs::remove(thumbnail);

    struct Case {
        const char* name;
        std::function<void()> damage;
        bool loads;
    };
    const Case cases[] = {
        {"no thumbnail yet: made from the cover", [] {}, true},
        {"the cover gone, the thumbnail cached", [&] { fs::rename(folder / record.file, temp.path / "aside.png"); }, true},
        {"both gone", [&] { fs::remove(thumbnail); }, false},
        {"a cut-off cover", [&] {
             fs::copy_file(temp.path / "aside.png", folder / record.file);
             fs::resize_file(folder / record.file, 300);
         }, false},
        {"garbage in the thumbnail, a good cover", [&] {
             WriteText(thumbnail, "not a png");
             fs::remove(folder / record.file);
             fs::copy_file(temp.path / "aside.png", folder / record.file);
         }, true},
    };
    CoverArchive archive(folder);
    for (const Case& c : cases) {
        c.damage();
        engine::PngDecodeResult result;
        bool called = false;
        archive.LoadThumbnail(record, [&](engine::PngDecodeResult r) {
            result = std::move(r);
            called = true;
        });
        archive.Drain();
        ASSERT_TRUE(called) << c.name;
        EXPECT_EQ(result.error.empty(), c.loads) << c.name << ": " << result.error;
        if (c.loads) {
            EXPECT_LE(result.image.width, kThumbnailWidth) << c.name;
            EXPECT_LE(result.image.height, kThumbnailHeight) << c.name;
            EXPECT_GT(result.image.width, kThumbnailWidth / 2) << c.name;
        }
    }
    EXPECT_FALSE(LooksLikeWholePng(temp.path / "missing.png"));
}

TEST(CoverArchive, AFolderThatCannotBeWrittenLogsAndTheGameGoesOn) {
    TempFolder temp;
    WriteText(temp.path / "covers", "a file where the folder should be");
    engine::LogCapture logs;
    CoverArchive archive(temp.path / "covers");
    int kept = 0;
    archive.Keep(Level(1), Picture(4, 4, 0), [&](const CoverRecord&) { ++kept; });
    archive.Keep(Level(2), Picture(4, 4, 0), [&](const CoverRecord&) { ++kept; });
    archive.Drain();
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(archive.KeptThisRun(), 0);
    EXPECT_EQ(logs.CountErrors("was not kept"), 2);
}

}  // namespace
}  // namespace Corvane::Covertake
