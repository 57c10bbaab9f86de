/*
 * Checks the functions that judge folders and file paths before they are used. The checking
 * functions answer with an empty string when the path will do and otherwise with a message holding
 * the reason, so the tests look for fragments of that message. FindFolder and ExecutablePath
 * return paths instead. Each test that needs files builds a small tree in its own folder first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "engine/platform/PathChecks.h"
#include "tests/engine/platform/StoreTestDir.h"
#include "tests/engine/platform/Unprivileged.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(PathChecks, FoldersAndNewFilesGiveTheSystemsReason) {
    test::StoreTestDir dir;
    const fs::path file = dir.Path() / "file.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is checked.
    std::ofstream(file) << "x";
    fs::create_directories(dir.Path() / "sub");
    struct Case {
        const char* name;
        std::string problem;
        std::string expected;  // a fragment; "" means fine
    };
    // The checks run while this table is built, so the file and the sub folder must already exist.
    // The path ending in a slash has an empty file name, which is why it gets a different message
    // from the folder itself.
    const Case cases[] = {
        {"an existing folder", CheckFolder(dir.Path(), FolderUse::Read), ""},
        {"an existing folder to write", CheckFolder(dir.Path(), FolderUse::ReadWrite), ""},
        {"a missing folder", CheckFolder(dir.Path() / "nope", FolderUse::Read), "No such file or directory"},
        {"a file as a folder", CheckFolder(file, FolderUse::Read), "Not a directory"},
        {"under a file", CheckFolder(file / "deeper", FolderUse::Read), "Not a directory"},
        {"a new file in a folder", CheckNewFile(dir.Path() / "shot.png"), ""},
        {"replacing a file", CheckNewFile(file), ""},
        {"a new file in a missing folder", CheckNewFile(dir.Path() / "nope" / "shot.png"), "No such file or directory"},
        {"a folder as the file", CheckNewFile(dir.Path() / "sub"), "Is a directory"},
        {"a folder path with a slash", CheckNewFile(dir.Path() / "sub" / ""), "not a file name"},
        {"a file under a file", CheckNewFile(file / "shot.png"), "Not a directory"},
    };
    for (const Case& c : cases) {
        // Searching for an empty fragment succeeds in any string, so the cases that must be fine
        // need an exact comparison.
        if (c.expected.empty()) {
            EXPECT_EQ(c.problem, "") << c.name;
        } else {
            EXPECT_NE(c.problem.find(c.expected), std::string::npos) << c.name << ": " << c.problem;
        }
    }
    EXPECT_NE(CheckNewFile(dir.Path() / "nope" / "shot.png").find((dir.Path() / "nope").string()), std::string::npos)
        << "the message names the folder";
}

TEST(PathChecks, MakeWritableFolderMakesParentsAndRefusesFiles) {
    test::StoreTestDir dir;
    EXPECT_EQ(MakeWritableFolder(dir.Path() / "a" / "b"), "");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "a" / "b"));
    std::ofstream(dir.Path() / "file") << "x";
    EXPECT_NE(MakeWritableFolder(dir.Path() / "file").find("Not a directory"), std::string::npos);
    // Here the file stands where a parent folder is needed, while the line before has it as the
    // last part of the path.
    EXPECT_NE(MakeWritableFolder(dir.Path() / "file" / "c").find("Not a directory"), std::string::npos);
}

TEST(PathChecks, ReadOnlyFoldersAreRefusedForWriting) {
    test::StoreTestDir dir;
    const fs::path locked = dir.Path() / "locked";
    fs::create_directories(locked);
    // 0555 leaves the folder readable and open to enter but not writable, so the Read check passes
    // and the three that need writing fail.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    std::string failure;
    const auto problems = test::RunUnprivileged(
        dir.Path(),
        [&] {
            // The child hands back one string, so the four answers are joined with bars. The first
            // is empty, which is why the expected text starts with a bar.
            return CheckFolder(locked, FolderUse::Read) + "|" + CheckFolder(locked, FolderUse::ReadWrite) + "|" +
                   CheckNewFile(locked / "shot.png") + "|" + MakeWritableFolder(locked / "new");
        },
        failure);
    ASSERT_TRUE(problems.has_value()) << failure;
    EXPECT_EQ(*problems, "|Permission denied|the folder " + locked.string() + ": Permission denied|Permission denied");
}

TEST(PathChecks, FindFolderTakesTheFirstRootThatHasIt) {
    test::StoreTestDir dir;
    fs::create_directories(dir.Path() / "second" / "content");
    fs::create_directories(dir.Path() / "third" / "content");
    fs::create_directories(dir.Path() / "file-root");
    std::ofstream(dir.Path() / "file-root" / "content") << "a file, not a folder";
    // Before the first match come a missing root, a root where the name belongs to a file, and an
    // empty root. Each must be passed over without ending the search.
    const std::vector<fs::path> roots{dir.Path() / "first", dir.Path() / "file-root", {}, dir.Path() / "second",
                                      dir.Path() / "third"};
    EXPECT_EQ(FindFolder("content", roots), dir.Path() / "second" / "content");
    EXPECT_EQ(FindFolder("assets", roots), std::nullopt);
    const std::vector<fs::path> dotted{dir.Path() / "file-root" / ".." / "third"};
    EXPECT_EQ(FindFolder("content", dotted), dir.Path() / "third" / "content") << "the found path is normalised";
}

TEST(PathChecks, ExecutablePathIsThisProgram) {
    const fs::path self = ExecutablePath();
    ASSERT_FALSE(self.empty());
    // This ties the test to the name of its own binary, so renaming the test target means changing
    // it here too.
    EXPECT_EQ(self.filename(), "test_engine_platform");
    EXPECT_TRUE(fs::is_regular_file(self));
}

}  // namespace
}  // namespace engine
