// Durable writes: a file is replaced whole, appends add to it, a write that cannot happen says why
// and leaves neither a temporary file nor a half line behind, and a full disk is told apart.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/DurableFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DurableFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "covertake-durable-XXXXXX").string();
        folder = ::mkdtemp(name.data());
    }
    void TearDown() override { fs::remove_all(folder); }
    int FilesIn() const { return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator())); }
    fs::path folder;
};

TEST_F(DurableFile, AWriteReplacesTheWholeFileAndAppendsAddToIt) {
    ASSERT_TRUE(WriteFileDurably(folder / "a.txt", std::string_view("first version, longer")));
    ASSERT_TRUE(WriteFileDurably(folder / "a.txt", std::string_view("second")));
    EXPECT_EQ(Read(folder / "a.txt"), "second");
    ASSERT_TRUE(AppendFileDurably(folder / "log.jsonl", "one\n"));
    ASSERT_TRUE(AppendFileDurably(folder / "log.jsonl", "two\n"));
    EXPECT_EQ(Read(folder / "log.jsonl"), "one\ntwo\n");
    EXPECT_EQ(FilesIn(), 2) << "no temporary file is left";
}

TEST_F(DurableFile, AWriteThatCannotHappenSaysWhyAndLeavesNothing) {
    struct Case {
        const char* name;
        fs::path file;
        const char* reason;
    };
    std::ofstream(folder / "plain") << "x";
    fs::create_directory(folder / "sub");
    const Case cases[] = {
        {"a missing folder", folder / "none" / "a.txt", "No such file or directory"},
        {"under a file", folder / "plain" / "a.txt", "Not a directory"},
        {"over a folder", folder / "sub", "Is a directory"},
    };
    for (const Case& c : cases) {
        const FileWriteResult written = WriteFileDurably(c.file, std::string_view("x"));
        EXPECT_FALSE(written) << c.name;
        EXPECT_NE(written.error.find(c.reason), std::string::npos) << c.name << ": " << written.error;
        EXPECT_FALSE(written.full) << c.name;
    }
    EXPECT_EQ(FilesIn(), 2) << "no temporary file is left";
}

// In a child process with a file size limit of 4 KiB (a full disk, as far as writes can tell): the
// write and the append report a full disk, the old file stays, and the append's half line is cut off.
TEST_F(DurableFile, AFullDiskIsToldApartAndLeavesTheOldContents) {
    ASSERT_TRUE(WriteFileDurably(folder / "a.bin", std::string_view("old")));
    ASSERT_TRUE(AppendFileDurably(folder / "index", "line one\n"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(10000, 'x');
        const FileWriteResult replaced = WriteFileDurably(folder / "a.bin", std::string_view(big));
        const FileWriteResult appended = AppendFileDurably(folder / "index", big + "\n");
        ::_exit(!replaced && replaced.full && !appended && appended.full ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the full disk was not reported as full";
    EXPECT_EQ(Read(folder / "a.bin"), "old");
    EXPECT_EQ(Read(folder / "index"), "line one\n");
    EXPECT_EQ(FilesIn(), 2) << "no temporary file is left";
}

}  // namespace
}  // namespace engine
