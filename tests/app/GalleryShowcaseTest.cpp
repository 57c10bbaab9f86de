// The gallery showcases' shared folder of stand-in covers: made whole on first use, then read as it
// is by every later run; one that lost files is made again, and other records get a folder of their own.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/scenes/GalleryShowcase.h"
#include "game/gallery/CoverArchive.h"

namespace Corvane::Covertake::App {
namespace {

namespace fs = std::filesystem;

class SharedStandInCoversTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = fs::temp_directory_path() / ("covertake-stand-in-test-" + std::to_string(::getpid()));
        fs::remove_all(parent);
        fs::create_directories(parent);
    }
    void TearDown() override { fs::remove_all(parent); }

    // The folders directly under the parent.
    int Entries() const {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(parent)) ++count;
        return count;
    }
    static bool Whole(const fs::path& covers, std::size_t count) {
        const CoverListing listing = ReadCoverIndex(covers);
        if (listing.covers.size() != count) return false;
        for (const CoverRecord& record : listing.covers) {
            if (!LooksLikeWholePng(covers / record.file) || !LooksLikeWholePng(CoverThumbnailFile(covers, record))) return false;
        }
        return true;
    }

    fs::path parent;
    fs::path fallback() const { return parent / "own" / "covers"; }
};

TEST_F(SharedStandInCoversTest, IsMadeOnceAndThenReadAsItIs) {
    const std::vector<CoverRecord> records = StandInRecords(4);
    const fs::path first = SharedStandInCovers(parent, records, fallback());
    ASSERT_NE(first, fallback());
    EXPECT_EQ(first.parent_path().parent_path(), parent);
    EXPECT_TRUE(Whole(first, 4));
    EXPECT_EQ(Entries(), 1) << "no half-made folder is left beside it";
    const auto written = fs::last_write_time(first / "index.jsonl");

    const fs::path again = SharedStandInCovers(parent, records, fallback());
    EXPECT_EQ(again, first);
    EXPECT_EQ(fs::last_write_time(again / "index.jsonl"), written) << "the second run writes nothing";
    EXPECT_FALSE(fs::exists(fallback()));
    EXPECT_EQ(ReadCoverIndex(again).covers.front().level, 4) << "newest first, as the gallery lists them";
}

TEST_F(SharedStandInCoversTest, AFolderThatLostFilesIsMadeAgain) {
    const std::vector<CoverRecord> records = StandInRecords(3);
    const fs::path covers = SharedStandInCovers(parent, records, fallback());
    const CoverRecord newest = ReadCoverIndex(covers).covers.front();
    struct Loss {
        const char* what;
        fs::path file;
    };
    for (const Loss& loss : {Loss{"a thumbnail", CoverThumbnailFile(covers, newest)}, Loss{"a cover", covers / newest.file},
                             Loss{"the index", covers / "index.jsonl"}}) {
        fs::remove(loss.file);
        const fs::path again = SharedStandInCovers(parent, records, fallback());
        EXPECT_EQ(again, covers) << loss.what;
        EXPECT_TRUE(Whole(again, 3)) << loss.what;
        EXPECT_EQ(Entries(), 1) << loss.what;
    }
}

TEST_F(SharedStandInCoversTest, OtherRecordsGetAFolderOfTheirOwn) {
    const fs::path few = SharedStandInCovers(parent, StandInRecords(2), fallback());
    const fs::path more = SharedStandInCovers(parent, StandInRecords(3), fallback());
    EXPECT_NE(few, more);
    EXPECT_TRUE(Whole(few, 2));
    EXPECT_TRUE(Whole(more, 3));
    EXPECT_EQ(SharedStandInCovers(parent, StandInRecords(2), fallback()), few);
}

}  // namespace
}  // namespace Corvane::Covertake::App
