// The log file: lines written through, rotation at a size, one old file kept.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/Log.h"
#include "tests/engine/platform/StoreTestDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Quiet stderr and a log file that is closed again at the end of the test.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { LogToStderr(false); }
    void TearDown() override {
        CloseLogFile();
        LogToStderr(true);
    }
    test::StoreTestDir dir;
};

TEST_F(LogFileTest, RotatesAtTheSizeAndKeepsOneOldFile) {
    const fs::path file = dir.Path() / "covertake.log";
    const fs::path old = dir.Path() / "covertake.log.1";
    ASSERT_TRUE(OpenLogFile(file, 100));
    // Each line is "[debug] " + 31 characters + newline = 40 bytes: two fit in 100, the third rotates.
    const std::string line = "a line of thirty-one characters";
    Log(line + "1");
    Log(line + "2");
    EXPECT_FALSE(fs::exists(old));
    Log(line + "3");
    ASSERT_TRUE(fs::exists(old));
    EXPECT_EQ(Read(old), "[debug] " + line + "1\n[debug] " + line + "2\n");
    EXPECT_EQ(Read(file), "[debug] " + line + "3\n");
    Log(line + "4");
    Log(line + "5");  // rotates again: the first old file is replaced
    EXPECT_EQ(Read(old), "[debug] " + line + "3\n[debug] " + line + "4\n");
    EXPECT_EQ(Read(file), "[debug] " + line + "5\n");
    EXPECT_LE(fs::file_size(file), 100u);
    EXPECT_FALSE(fs::exists(dir.Path() / "covertake.log.2")) << "only one old file is kept";
}

TEST_F(LogFileTest, AFullFileRotatesWhenOpenedAndShortOnesAreAppended) {
    const fs::path file = dir.Path() / "covertake.log";
    {
        std::ofstream(file) << std::string(150, 'x') << '\n';
    }
    ASSERT_TRUE(OpenLogFile(file, 100));
    LogError("fresh");
    CloseLogFile();
    EXPECT_EQ(Read(file), "[error] fresh\n");
    EXPECT_EQ(Read(dir.Path() / "covertake.log.1").size(), 151u);
    ASSERT_TRUE(OpenLogFile(file, 100));
    Log("appended");
    EXPECT_EQ(Read(file), "[error] fresh\n[debug] appended\n");
}

TEST_F(LogFileTest, AnUnopenableFileNamesTheReason) {
    LogCapture capture;
    EXPECT_FALSE(OpenLogFile(dir.Path() / "missing" / "covertake.log"));
    EXPECT_EQ(capture.CountErrors("No such file or directory"), 1) << (capture.Lines().empty() ? "" : capture.Lines()[0].text);
}

}  // namespace
}  // namespace engine
