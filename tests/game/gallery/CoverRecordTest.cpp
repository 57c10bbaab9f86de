// Index lines: a record comes back as it was written; lines that are damaged, or that would make the
// game touch a file outside the covers folder, are refused with a reason.

#include <gtest/gtest.h>

#include "game/gallery/CoverRecord.h"

namespace Corvane::Covertake {
namespace {

CoverRecord Sample() {
    CoverRecord record;
    record.level = 7;
    record.name = "Beach \"day\"";
    record.time = "2027-01-03T09:35:12+0000";
    record.rightStages = 4;
    record.stagesCount = 5;
    record.share = 0.8f;
    record.reward = 900;
    record.look = "Sepia";
    record.backdrop = "Coral";
    record.file = "level-0007.png";
    record.width = 720;
    record.height = 1280;
    return record;
}

TEST(CoverRecordLine, ARecordReadsBackAsItWasWritten) {
    const CoverRecordParse parsed = ParseCoverRecordLine(CoverRecordLine(Sample()));
    ASSERT_TRUE(parsed.record) << parsed.error;
    EXPECT_EQ(*parsed.record, Sample());
    EXPECT_EQ(CoverRecordLine(Sample()).find('\n'), std::string::npos);
}

TEST(CoverRecordLine, DamagedOrUnsafeLinesAreRefused) {
    struct Case {
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut off", R"({"level":7,"file":"level-0007.png","width":720,"hei)"},
        {"not an object", R"([7,"level-0007.png"])"},
        {"no file", R"({"level":7,"width":720,"height":1280})"},
        {"a file in another folder", R"({"level":7,"file":"../progress.db.png","width":720,"height":1280})"},
        {"an absolute file", R"({"level":7,"file":"/etc/x.png","width":720,"height":1280})"},
        {"a hidden file", R"({"level":7,"file":".x.png","width":720,"height":1280})"},
        {"not a png", R"({"level":7,"file":"level-0007.db","width":720,"height":1280})"},
        {"level 0", R"({"level":0,"file":"level-0000.png","width":720,"height":1280})"},
        {"level as text", R"({"level":"7","file":"level-0007.png","width":720,"height":1280})"},
        {"no size", R"({"level":7,"file":"level-0007.png"})"},
        {"a huge size", R"({"level":7,"file":"level-0007.png","width":720,"height":99999999})"},
    };
    for (const Case& c : cases) {
        const CoverRecordParse parsed = ParseCoverRecordLine(c.line);
        EXPECT_FALSE(parsed.record) << c.name;
        EXPECT_FALSE(parsed.error.empty()) << c.name;
    }
}

TEST(CoverRecordLine, OptionalFieldsThatAreOffReadAsHarmlessValues) {
    const CoverRecordParse parsed = ParseCoverRecordLine(
        R"({"level":3,"file":"level-0003.png","width":10,"height":20,"share":7.5,"look":12,"reward":"lots"})");
    ASSERT_TRUE(parsed.record) << parsed.error;
    EXPECT_EQ(parsed.record->share, 1.0f) << "a share is clamped to 0..1";
    EXPECT_EQ(parsed.record->look, "");
    EXPECT_EQ(parsed.record->reward, 0);
    EXPECT_EQ(parsed.record->name, "");
}

TEST(CoverFileNames, NamesAreNumberedByLevelAndCopy) {
    struct Case {
        int level, copy;
        const char* expected;
    };
    for (const Case& c : {Case{7, 1, "level-0007.png"}, Case{7, 2, "level-0007-2.png"}, Case{12345, 1, "level-12345.png"}}) {
        EXPECT_EQ(CoverFileName(c.level, c.copy), c.expected);
        EXPECT_TRUE(IsCoverFileName(CoverFileName(c.level, c.copy)));
    }
}

TEST(CoverTimes, ATimeReadsAsADateForPeopleAndOtherTextStaysAsItIs) {
    EXPECT_EQ(ReadableTime("2027-01-03T09:35:12+0000"), "3 Jan 2027, 09:35");
    EXPECT_EQ(ReadableTime("2026-12-31T23:59:00-0500"), "31 Dec 2026, 23:59");
    EXPECT_EQ(ReadableTime("yesterday"), "yesterday");
    EXPECT_EQ(ReadableTime("2027-13-03T09:35"), "2027-13-03T09:35");
    EXPECT_EQ(ReadableTime(LocalTimeNow()).size() >= 17, true);
}

}  // namespace
}  // namespace Corvane::Covertake
