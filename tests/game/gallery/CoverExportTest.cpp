// Copies of kept covers: every whole cover into a folder under the player-facing name, the damaged
// ones left out with a reason, a bad destination refused before anything is written, and a single
// save that never replaces a file already there.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/gallery/CoverArchive.h"
#include "game/gallery/CoverExport.h"

namespace Corvane::Covertake {
namespace {

namespace fs = std::filesystem;

class CoverExport : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "covertake-export-XXXXXX").string();
        root = ::mkdtemp(name.data());
        covers = root / "covers";
        CoverArchive archive(covers);
        for (int level : {3, 4, 4, 5}) {
            CoverRecord record;
            record.level = level;
            engine::RgbaImage image{6, 8, std::vector<std::uint8_t>(6 * 8 * 4, static_cast<std::uint8_t>(level * 30))};
            archive.Keep(record, image);
        }
        archive.Drain();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
    fs::path covers;
};

TEST_F(CoverExport, EveryCoverGoesIntoTheFolderUnderItsLevelName) {
    fs::create_directory(root / "out");
    for (int run = 0; run < 2; ++run) {  // a second export replaces the first one's files
        const CoverExportResult result = ExportAllCovers(covers, root / "out");
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.written, 4);
        EXPECT_TRUE(result.skipped.empty());
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root / "out")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Covertake cover \xE2\x80\x93 level 3.png", "Covertake cover \xE2\x80\x93 level 4 (2).png",
                                               "Covertake cover \xE2\x80\x93 level 4.png", "Covertake cover \xE2\x80\x93 level 5.png"}));
    const engine::PngDecodeResult first = engine::ReadPng(root / "out" / ExportFileName(4));
    const engine::PngDecodeResult second = engine::ReadPng(root / "out" / ExportFileName(4, 2));
    ASSERT_EQ(first.error, "");
    EXPECT_EQ(first.image.pixels.front(), 120) << "the first cover of level 4 keeps the plain name";
    EXPECT_EQ(second.image.pixels.front(), 120);
}

TEST_F(CoverExport, DamagedAndMissingCoversAreLeftOutWithAReason) {
    fs::resize_file(covers / "level-0003.png", 40);
    fs::remove(covers / "level-0005.png");
    std::ofstream(covers / "index.jsonl", std::ios::app) << "{ not a line\n";
    fs::create_directory(root / "out");
    const CoverExportResult result = ExportAllCovers(covers, root / "out");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.written, 2);
    ASSERT_EQ(result.skipped.size(), 3u);
    EXPECT_NE(result.skipped[0].find("line 5"), std::string::npos) << result.skipped[0];
    EXPECT_NE(result.skipped[1].find("level-0003.png is damaged"), std::string::npos) << result.skipped[1];
    EXPECT_NE(result.skipped[2].find("level-0005.png is missing"), std::string::npos) << result.skipped[2];
}

TEST_F(CoverExport, ABadDestinationIsRefusedAndNothingIsWritten) {
    std::ofstream(root / "a-file") << "x";
    struct Case {
        const char* name;
        fs::path folder;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", root / "nowhere", "No such file or directory"},
        {"under a file", root / "a-file" / "out", "Not a directory"},
        {"a file", root / "a-file", "Not a directory"},
    };
    for (const Case& c : cases) {
        const CoverExportResult result = ExportAllCovers(covers, c.folder);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.name << ": " << result.error;
        EXPECT_EQ(result.written, 0) << c.name;
    }
    EXPECT_FALSE(fs::exists(root / "nowhere"));
    if (::geteuid() != 0) {  // root writes into read-only folders anyway
        fs::create_directory(root / "ro");
        fs::permissions(root / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        const CoverExportResult result = ExportAllCovers(covers, root / "ro");
        EXPECT_NE(result.error.find("Permission denied"), std::string::npos) << result.error;
        fs::permissions(root / "ro", fs::perms::owner_all);
    }
}

TEST_F(CoverExport, SavingOneCoverMakesTheFolderAndNeverReplacesAFile) {
    CoverRecord record;
    record.level = 4;
    record.file = "level-0004.png";
    const fs::path pictures = root / "Pictures" / "deeper";
    const CoverSaveResult first = SaveCoverCopy(covers, record, pictures);
    ASSERT_EQ(first.error, "");
    EXPECT_EQ(first.file, pictures / "Covertake cover \xE2\x80\x93 level 4.png");
    const CoverSaveResult second = SaveCoverCopy(covers, record, pictures);
    ASSERT_EQ(second.error, "");
    EXPECT_EQ(second.file, pictures / ExportFileName(4, 2));
    EXPECT_TRUE(LooksLikeWholePng(first.file));
    EXPECT_TRUE(LooksLikeWholePng(second.file));

    record.file = "level-0009.png";
    const CoverSaveResult missing = SaveCoverCopy(covers, record, pictures);
    EXPECT_NE(missing.error.find("missing"), std::string::npos) << missing.error;
    std::ofstream(root / "a-file") << "x";
    record.file = "level-0004.png";
    const CoverSaveResult blocked = SaveCoverCopy(covers, record, root / "a-file");
    EXPECT_FALSE(blocked.error.empty());
}

}  // namespace
}  // namespace Corvane::Covertake
