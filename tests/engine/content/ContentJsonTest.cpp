#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "tests/engine/content/ScratchDir.h"

namespace engine::test {
namespace {

using nlohmann::json;

std::string ErrorOf(const std::string& text) {
    try {
        content::ParseJson(text, "data.json");
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(ContentJsonTest, BuildsTheSameDocumentAsTheLibrary) {
    const std::string text = R"({"a": [1, -2, 3.5, "x", true, null, {"b": [[], {}]}], "c": {"d": 18446744073709551615}, "": 0})";
    EXPECT_EQ(content::ParseJson(text, "data.json"), json::parse(text));
    EXPECT_EQ(content::ParseJson("[1, [2, [3]]]", "data.json"), json::parse("[1, [2, [3]]]"));
    EXPECT_EQ(content::ParseJson("7", "data.json"), json(7));
    // One key in two sibling objects is no repeat.
    EXPECT_NO_THROW(content::ParseJson(R"({"m": [{"x": 1}, {"x": 2}], "n": {"x": 3}})", "data.json"));
}

TEST(ContentJsonTest, RefusesBadTextNamingTheFileAndWhereItWas) {
    const std::string huge(10 << 20, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> fragments;
    } cases[] = {
        {"number overflow in an entry", R"({"models": [{"name": "a"}, {"legs": 1e400}]})",
         {"data.json: models[1].legs: ", "number out of range"}},
        {"negative overflow in a list", R"({"a": [1, -1e400]})", {"data.json: a[1]: ", "out of range"}},
        {"overflow after a nested list", R"({"a": [[1, 2], [3], 1e999]})", {"data.json: a[2]: "}},
        {"repeated key at the top", R"({"a": 1, "a": 2})", {"data.json: repeats the key 'a'"}},
        {"repeated key names its object, not the key before it", R"({"m": [{"x": 1, "y": 2, "x": 3}]})",
         {"data.json: m[0]: repeats the key 'x'"}},
        {"repeated key deep inside", R"({"m": {"n": [0, {"k": {"z": 1, "z": 1}}]}})", {"data.json: m.n[1].k: ", "'z'"}},
        {"syntax error", "{\n  \"a\": 1,\n  \"b\": }", {"data.json: ", "not valid JSON at line 3"}},
        {"trailing text", "{} x", {"data.json: ", "not valid JSON"}},
        {"a huge unterminated string", R"({"a": ")" + huge, {"data.json: ", "not valid JSON"}},
        {"a huge repeated key", "{\"" + huge + "\": 1, \"" + huge + "\": 2}", {"repeats the key '" + std::string(40, 'x') + "…'"}},
        {"a huge number", R"({"a": 1)" + std::string(1 << 20, '0') + "}", {"data.json: a: ", "out of range"}},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.text);
        ASSERT_FALSE(error.empty()) << c.name << ": accepted";
        for (const auto& fragment : c.fragments) {
            EXPECT_NE(error.find(fragment), std::string::npos) << c.name << ": " << error.substr(0, 400);
        }
        EXPECT_LT(error.size(), 300u) << c.name << ": the message quotes too much";
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ContentJsonTest, QuotesAShortPrefix) {
    struct Case {
        const char* name;
        std::string text, quoted;
    } cases[] = {
        {"short", "Leo", "'Leo'"},
        {"empty", "", "''"},
        {"exactly the prefix", std::string(40, 'a'), "'" + std::string(40, 'a') + "'"},
        {"one past the prefix", std::string(41, 'a'), "'" + std::string(40, 'a') + "…'"},
        {"never half a character", std::string(39, 'a') + "é" + "b", "'" + std::string(39, 'a') + "…'"},
        {"a whole character at the edge", std::string(38, 'a') + "é" + "b", "'" + std::string(38, 'a') + "é…'"},
        {"control characters", "a\nb\tc\x01", "'a\\nb\\tc\\x01'"},
    };
    for (const Case& c : cases) EXPECT_EQ(content::Quote(c.text), c.quoted) << c.name;
    EXPECT_EQ(content::NumberText(1e300), "1e+300");
    EXPECT_EQ(content::NumberText(1.4f), "1.4");
}

TEST(ContentJsonTest, TypedReadsNameTheEntryAndStayInRange) {
    const json values = content::ParseJson(
        R"({"big": 18446744073709551615, "low": -5, "over": 1000001, "half": 2.5, "far": 1e300, "text": "a"})", "data.json");
    EXPECT_EQ(content::Integer(values, "low", "data.json", "x"), -5);
    struct Case {
        const char* name;
        std::function<void()> read;
        std::string fragment;
    } cases[] = {
        {"unsigned beyond the signed range", [&] { content::Integer(values, "big", "data.json", "x"); }, "data.json: x: \"big\" is out of range"},
        {"above the limit", [&] { content::Integer(values, "over", "data.json", "x"); }, "\"over\" is out of range"},
        {"not whole", [&] { content::Integer(values, "half", "data.json", "x"); }, "\"half\" is not a whole number"},
        {"not a number", [&] { content::Number(values, "text", "data.json", "x"); }, "\"text\" is not a number"},
        {"too large for a float", [&] { content::Vec3(json::array({0, values["far"], 0}), "data.json", "x"); }, "not finite"},
        {"missing", [&] { content::String(values, "name", "data.json", "x"); }, "x: has no \"name\""},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(ContentJsonTest, ALibraryErrorInsideAReadNamesTheFile) {
    try {
        content::ReadingFile("data.json", [] { return json(1).get<std::string>(); });
        FAIL() << "no exception";
    } catch (const ContentError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("data.json: ", 0), 0u) << message;
        EXPECT_EQ(message.find("[json.exception"), std::string::npos) << message;
    }
    EXPECT_EQ(content::ReadingFile("data.json", [] { return 3; }), 3);
    // A content error passes through as it was.
    try {
        content::ReadingFile("data.json", []() -> int { content::Fail("other.json", "e", "broken"); });
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "other.json: e: broken");
    }
}

TEST(ContentJsonTest, AFileThatCannotBeReadIsNamedWithTheReason) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "folder.json");
    std::ofstream(dir / "good.json") << R"({"a": [1, 2]})";
    // Files that never end or never start: read, they would stall the game or use up its memory.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
    EXPECT_EQ(content::ReadJsonFile(dir / "good.json"), json::parse(R"({"a": [1, 2]})"));
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::string reason;
    } cases[] = {
        {"missing", dir / "absent.json", "no such file"},
        {"a folder", dir / "folder.json", "it is a folder"},
        {"a FIFO", dir / "fifo.json", "it is a FIFO, not a regular file"},
        {"a link to an endless device", dir / "zero.json", "it is a device, not a regular file"},
    };
    for (const Case& c : cases) {
        try {
            content::ReadJsonFile(c.file);
            ADD_FAILURE() << c.name << ": read";
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.file.string() + ": cannot be read (" + c.reason + ")") << c.name;
        }
    }
}

TEST(ContentJsonTest, FilesPastTheSizeLimitAreRefusedBeforeTheyAreRead) {
    ScratchDir dir;
    std::ofstream(dir / "ten.json") << "[1,2,3,45]";
    EXPECT_EQ(content::ReadText(dir / "ten.json", 10), "[1,2,3,45]") << "at the limit";
    // A sparse file: huge on paper, nothing on disk; refused by its size, not by reading it.
    std::ofstream(dir / "huge.json").close();
    std::filesystem::resize_file(dir / "huge.json", std::uintmax_t{20} << 30);
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {"one byte past a limit", dir / "ten.json", 9, "ten.json: the file is 10 bytes, above the limit of 9 bytes"},
        {"20 GB of JSON", dir / "huge.json", content::kMaxJsonFileBytes, "huge.json: the file is 21474836480 bytes, above the limit of 8388608 bytes"},
    };
    for (const Case& c : cases) {
        try {
            content::ReadText(c.file, c.limit);
            ADD_FAILURE() << c.name << ": read";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// Nesting costs the reader far more than the brackets cost the file; past the depth limit the text
// is refused where it goes too deep.
TEST(ContentJsonTest, NestingDeeperThanTheLimitIsRefused) {
    const auto nested = [](std::size_t depth, const std::string& open, const std::string& close) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) text += open;
        text += "1";
        for (std::size_t i = 0; i < depth; ++i) text += close;
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        bool refused;
    } cases[] = {
        {"arrays at the limit", nested(content::kMaxJsonDepth, "[", "]"), false},
        {"arrays one past", nested(content::kMaxJsonDepth + 1, "[", "]"), true},
        {"objects one past", nested(content::kMaxJsonDepth + 1, "{\"a\":", "}"), true},
        {"mixed, far past", nested(100000, "[{\"k\":", "}]"), true},
        {"unclosed brackets", std::string(1000000, '['), true},
    };
    for (const Case& c : cases) {
        try {
            content::ParseJson(c.text, "deep.json");
            EXPECT_FALSE(c.refused) << c.name << ": accepted";
        } catch (const ContentError& e) {
            EXPECT_TRUE(c.refused) << c.name << ": " << e.what();
            if (c.refused) {
                EXPECT_NE(std::string(e.what()).find("deep.json: "), std::string::npos) << c.name << ": " << e.what();
                EXPECT_NE(std::string(e.what()).find("deeper than 64 levels"), std::string::npos) << c.name << ": " << e.what();
            }
        }
    }
}

TEST(ContentJsonTest, NamedFilesMustLieInsideTheFolder) {
    const std::filesystem::path folder = "/game/content";
    struct Case {
        const char* name;
        std::string_view fileName;  // as written in the content file
        std::filesystem::path resolved;  // empty: refused
        const char* reason;
    } cases[] = {
        {"a plain name", "Wave.png", folder / "Wave.png", ""},
        {"in a subfolder", "poses/Wave.png", folder / "poses/Wave.png", ""},
        {"out and back in", "poses/../Wave.png", folder / "Wave.png", ""},
        {"one folder up", "../x.png", {}, "leads out of the folder"},
        {"up from a subfolder", "poses/../../x.png", {}, "leads out of the folder"},
        {"the parent itself", "..", {}, "leads out of the folder"},
        {"an absolute path", "/etc/passwd", {}, "an absolute path"},
    };
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(content::FileInFolder(folder, c.fileName, "picture", "poses.json", "poses[2]"), c.resolved) << c.name;
            EXPECT_FALSE(c.resolved.empty()) << c.name << ": accepted";
        } catch (const ContentError& e) {
            EXPECT_TRUE(c.resolved.empty()) << c.name << ": " << e.what();
            const std::string message = e.what();
            EXPECT_TRUE(message.starts_with("poses.json: poses[2]: \"picture\" is '")) << c.name << ": " << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
        }
    }
}

}  // namespace
}  // namespace engine::test
