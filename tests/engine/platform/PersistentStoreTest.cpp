// Persistent integer store.
//
//   The contract, run against MemoryStore and SqliteStore alike
//   SqliteStore: persistence, unusable save files, unusable folders
//   Current store
//   Default data folder

#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"
#include "engine/platform/PersistentStore.h"
#include "tests/engine/platform/StoreTestDir.h"
#include "tests/engine/platform/Unprivileged.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::RunUnprivileged;
using test::StoreTestDir;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Files in the folder whose names start with the prefix.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// ---- The contract, for every store ---------------------------------------------------------

struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<PersistentStore>(const fs::path& dir)> make;
};
void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }

class StoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { _store = GetParam().make(_dir.Path()); }
    PersistentStore& Store() { return *_store; }

    StoreTestDir _dir;
    std::unique_ptr<PersistentStore> _store;
};

TEST_P(StoreContract, MissingKeyReadsAsDefault) {
    EXPECT_EQ(Store().GetInt("Level"), 0);
    EXPECT_EQ(Store().GetInt("Level", 5), 5);
    EXPECT_EQ(Store().GetInt("Level", -1), -1);
    EXPECT_FALSE(Store().HasKey("Level"));
}

TEST_P(StoreContract, ValuesRoundTripAndOverwrite) {
    const int values[] = {1, 0, -1, 42, -42, INT_MAX, INT_MIN, 7};
    for (int value : values) {
        Store().SetInt("Level", value);
        EXPECT_EQ(Store().GetInt("Level", 99), value) << "after writing " << value;
        EXPECT_TRUE(Store().HasKey("Level"));
    }
}

TEST_P(StoreContract, KeysAreCaseSensitive) {
    Store().SetInt("Level", 1);
    Store().SetInt("level", 2);
    Store().SetInt("LEVEL", 3);
    EXPECT_EQ(Store().GetInt("Level"), 1);
    EXPECT_EQ(Store().GetInt("level"), 2);
    EXPECT_EQ(Store().GetInt("LEVEL"), 3);
    EXPECT_FALSE(Store().HasKey("LeVeL"));
}

TEST_P(StoreContract, AwkwardKeysAreStoredAsGiven) {
    const std::vector<std::string> keys = {
        "",
        " ",
        "it's",
        "say \"hi\"",
        "a;b",
        "x'); DROP TABLE ints; --",
        "' OR '1'='1",
        "%",
        "_",
        "Level%",
        "caf\xc3\xa9",
        std::string(1000, 'k'),
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        Store().SetInt(keys[i], static_cast<int>(i) + 100);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(Store().GetInt(keys[i]), static_cast<int>(i) + 100) << "key [" << keys[i] << "]";
    }
    // Patterns are not wildcards and quotes end nothing: near misses stay missing.
    for (const char* nearMiss : {"Level", "Levelx", "it", "x", "a", "cafe"}) {
        EXPECT_FALSE(Store().HasKey(nearMiss)) << nearMiss;
    }
    // An empty view without storage names the same empty key.
    EXPECT_EQ(Store().GetInt(std::string_view{}), 100);
    Store().SetInt(std::string_view{}, 5);
    EXPECT_EQ(Store().GetInt(""), 5);
    Store().DeleteKey("' OR '1'='1");
    EXPECT_FALSE(Store().HasKey("' OR '1'='1"));
    EXPECT_EQ(Store().GetInt("it's"), 102);
}

TEST_P(StoreContract, DeleteKeyRemovesOnlyThatKey) {
    Store().SetInt("Level", 4);
    Store().SetInt("Coins", 9);
    Store().DeleteKey("Level");
    Store().DeleteKey("NeverSet");
    EXPECT_FALSE(Store().HasKey("Level"));
    EXPECT_EQ(Store().GetInt("Level", -7), -7);
    EXPECT_EQ(Store().GetInt("Coins"), 9);
    Store().SetInt("Level", 5);
    EXPECT_EQ(Store().GetInt("Level"), 5);
}

TEST_P(StoreContract, DeleteAllRemovesEveryKeyAndStoreStaysWritable) {
    for (const char* key : {"Level", "Coins", "Skin"}) {
        Store().SetInt(key, 3);
    }
    Store().DeleteAll();
    for (const char* key : {"Level", "Coins", "Skin"}) {
        EXPECT_FALSE(Store().HasKey(key)) << key;
    }
    Store().SetInt("Coins", 11);
    EXPECT_EQ(Store().GetInt("Coins"), 11);
}

// A group lands whole: sets and deletes in the order given, the last write of a key winning.
TEST_P(StoreContract, CommitAppliesTheWholeGroupInOrder) {
    Store().SetInt("Money", 500);
    Store().SetInt("Paid", 3);
    const StoreWrite writes[] = {{"Money", 1200}, {"Paid", std::nullopt}, {"Level", 4}, {"Level", 5}, {"Fresh", 0}};
    Store().Commit(writes);
    EXPECT_EQ(Store().GetInt("Money"), 1200);
    EXPECT_FALSE(Store().HasKey("Paid"));
    EXPECT_EQ(Store().GetInt("Level"), 5);
    EXPECT_TRUE(Store().HasKey("Fresh"));
    Store().Commit({});
    EXPECT_EQ(Store().GetInt("Money"), 1200);
}

TEST_P(StoreContract, DeleteAllExceptKeepsOnlyTheListedKeys) {
    for (const char* key : {"Level", "Coins", "Install", "Skin"}) Store().SetInt(key, 3);
    const std::string_view keep[] = {"Install", "NeverSet"};
    Store().DeleteAllExcept(keep);
    EXPECT_TRUE(Store().HasKey("Install"));
    for (const char* key : {"Level", "Coins", "Skin", "NeverSet"}) EXPECT_FALSE(Store().HasKey(key)) << key;
    Store().DeleteAllExcept({});
    EXPECT_FALSE(Store().HasKey("Install"));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreContract,
    ::testing::Values(
        StoreKind{"Memory", [](const fs::path&) -> std::unique_ptr<PersistentStore> { return std::make_unique<MemoryStore>(); }},
        StoreKind{"Sqlite", [](const fs::path& dir) -> std::unique_ptr<PersistentStore> { return SqliteStore::Open(dir); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- SqliteStore: persistence --------------------------------------------------------------

TEST(SqliteStore, KeepsWritesAcrossCloseAndReopen) {
    StoreTestDir dir;
    {
        auto store = SqliteStore::Open(dir.Path());
        store->SetInt("Level", 3);
        store->SetInt("Level", 12);
        store->SetInt("Coins", INT_MIN);
        store->SetInt("Gone", 1);
        store->DeleteKey("Gone");
    }
    LogCapture capture;
    auto store = SqliteStore::Open(dir.Path());
    EXPECT_EQ(store->GetInt("Level"), 12);
    EXPECT_EQ(store->GetInt("Coins"), INT_MIN);
    EXPECT_FALSE(store->HasKey("Gone"));
    EXPECT_EQ(capture.CountErrors(), 0);
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "progress.db.corrupt").empty());
}

TEST(SqliteStore, CreatesMissingFolders) {
    StoreTestDir dir;
    const fs::path nested = dir.Path() / "a" / "b" / "covertake";
    auto store = SqliteStore::Open(nested);
    store->SetInt("Level", 2);
    EXPECT_TRUE(fs::is_regular_file(nested / "progress.db"));
    EXPECT_EQ(store->FilePath(), nested / "progress.db");
}

// Two stores on one file (a second copy of the game) see each other's committed writes.
TEST(SqliteStore, WritesAreVisibleToAnotherConnectionAtOnce) {
    StoreTestDir dir;
    auto writer = SqliteStore::Open(dir.Path());
    auto reader = SqliteStore::Open(dir.Path());
    writer->SetInt("Level", 8);
    EXPECT_EQ(reader->GetInt("Level"), 8);
}

// A value written by something else than the store may not fit 32 bits. It reads as the nearest
// 32-bit value (never its low half, which would turn 2^32 + 3 into 3), and is logged once per key.
TEST(SqliteStore, ValuesBeyond32BitsReadAsTheNearestBoundAndAreLoggedOnce) {
    struct Case {
        const char* stored;
        int read;
    };
    const Case cases[] = {
        {"4611686018427387904", INT_MAX},   // 2^62
        {"4294967299", INT_MAX},            // 2^32 + 3
        {"9223372036854775807", INT_MAX},   // 2^63 - 1
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"-9223372036854775808", INT_MIN},
        {"2147483647", INT_MAX},
        {"-5", -5},
    };
    StoreTestDir dir;
    SqliteStore::Open(dir.Path())->SetInt("Money", 0);  // makes the file and its table
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.Path() / "progress.db").c_str(), &db), SQLITE_OK);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string sql =
            "INSERT INTO ints VALUES('Key" + std::to_string(i) + "', " + cases[i].stored + ")";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);
    LogCapture capture;
    auto store = SqliteStore::Open(dir.Path());
    int outOfRange = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = "Key" + std::to_string(i);
        EXPECT_EQ(store->GetInt(key), cases[i].read) << cases[i].stored;
        EXPECT_EQ(store->GetInt(key), cases[i].read) << cases[i].stored << ", read again";
        const bool fits = std::to_string(cases[i].read) == cases[i].stored;
        EXPECT_EQ(capture.CountErrors("'" + key + "'"), fits ? 0 : 1) << cases[i].stored;
        outOfRange += fits ? 0 : 1;
    }
    EXPECT_EQ(capture.CountErrors(), outOfRange);
}

// A save that can be read but not written fails when it is opened, not at the first write of a
// level: here its -shm companion is a folder, so no write can take the lock it needs.
TEST(SqliteStore, ASaveThatCannotBeWrittenIsRefusedWhenOpened) {
    StoreTestDir dir;
    SqliteStore::Open(dir.Path())->SetInt("Level", 2);
    ASSERT_FALSE(fs::exists(dir.Path() / "progress.db-shm")) << "a clean close removes it";
    fs::create_directory(dir.Path() / "progress.db-shm");
    try {
        auto store = SqliteStore::Open(dir.Path());
        FAIL() << "a save whose -shm is a folder was opened";
    } catch (const StoreError& error) {
        EXPECT_NE(std::string(error.what()).find("progress.db"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(fs::is_directory(dir.Path() / "progress.db-shm")) << "the refusal touched nothing";
}

// ---- SqliteStore: unusable save files ------------------------------------------------------

// Builds a real save file holding a few hundred keys, closed cleanly (no -wal left).
void WriteRealSave(const fs::path& dir) {
    auto store = SqliteStore::Open(dir);
    for (int i = 0; i < 600; ++i) {
        store->SetInt("Key" + std::to_string(i), i);
    }
    store->SetInt("Level", 7);
}

void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

struct BadSave {
    const char* name;
    std::function<void(const fs::path& dir)> make;
    bool withWal;  // whether a -wal companion is left beside the file
};
void PrintTo(const BadSave& save, std::ostream* out) { *out << save.name; }

class SqliteStoreBadSave : public ::testing::TestWithParam<BadSave> {};

TEST_P(SqliteStoreBadSave, IsMovedAsideKeptAndReplacedByAnEmptyStore) {
    StoreTestDir dir;
    const fs::path file = dir.Path() / "progress.db";
    GetParam().make(dir.Path());
    ASSERT_TRUE(fs::exists(file));
    const std::string original = ReadBytes(file);
    const std::optional<std::string> originalWal =
        GetParam().withWal ? std::optional(ReadBytes(dir.Path() / "progress.db-wal")) : std::nullopt;

    std::unique_ptr<SqliteStore> store;
    {
        LogCapture capture;
        store = SqliteStore::Open(dir.Path());
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.CountErrors("moved it aside"), 1);
        EXPECT_EQ(capture.CountErrors(file.string()), 1);
    }

    const auto moved = FilesStartingWith(dir.Path(), "progress.db.corrupt-");
    ASSERT_FALSE(moved.empty());
    const fs::path movedFile = moved.front();
    EXPECT_EQ(ReadBytes(movedFile), original) << "the kept file must hold the original bytes";
    if (originalWal) {
        fs::path movedWal = movedFile;
        movedWal += "-wal";
        ASSERT_TRUE(fs::exists(movedWal));
        EXPECT_EQ(ReadBytes(movedWal), *originalWal);
    }

    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_FALSE(store->HasKey("Key1"));
    store->SetInt("Level", 1);
    store.reset();

    LogCapture capture;
    store = SqliteStore::Open(dir.Path());
    EXPECT_EQ(store->GetInt("Level"), 1);
    EXPECT_EQ(capture.CountErrors(), 0);
    EXPECT_EQ(FilesStartingWith(dir.Path(), "progress.db.corrupt-").size(), moved.size());
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqliteStoreBadSave,
    ::testing::Values(
        BadSave{"GarbageBytes",
                [](const fs::path& dir) { WriteBytes(dir / "progress.db", "this is not a database\n\x01\x02\xff"); },
                false},
        BadSave{"GarbageWithWalAndShm",
                [](const fs::path& dir) {
                    WriteBytes(dir / "progress.db", std::string(8192, '\x5a'));
                    WriteBytes(dir / "progress.db-wal", "stale log");
                    WriteBytes(dir / "progress.db-shm", std::string(32768, '\0'));
                },
                true},
        BadSave{"TruncatedDatabase",
                [](const fs::path& dir) {
                    WriteRealSave(dir);
                    fs::resize_file(dir / "progress.db", fs::file_size(dir / "progress.db") / 2);
                },
                false},
        BadSave{"ScribbledPage",
                [](const fs::path& dir) {
                    WriteRealSave(dir);
                    std::string bytes = ReadBytes(dir / "progress.db");
                    ASSERT_GT(bytes.size(), 3 * 4096u);
                    for (size_t i = 4096 + 16; i < 3 * 4096; i += 7) {
                        bytes[i] = static_cast<char>(0xA5);
                    }
                    WriteBytes(dir / "progress.db", bytes);
                },
                false},
        BadSave{"ForeignDatabase",
                [](const fs::path& dir) {
                    RunSql(dir / "progress.db", "CREATE TABLE scores(name TEXT, points REAL); INSERT INTO scores VALUES('a', 1.5);");
                },
                false},
        BadSave{"IntsTableOfAnotherLayout",
                [](const fs::path& dir) {
                    RunSql(dir / "progress.db", "CREATE TABLE ints(key TEXT, value TEXT, extra BLOB); INSERT INTO ints VALUES('Level', 'x', NULL);");
                },
                false}),
    [](const auto& info) { return std::string(info.param.name); });

// A second bad file within the same second must not replace the first one kept.
TEST(SqliteStore, RepeatedBadFilesAreAllKept) {
    StoreTestDir dir;
    const fs::path file = dir.Path() / "progress.db";
    LogCapture capture;
    for (const char* bytes : {"first bad file", "second bad file", "third bad file"}) {
        WriteBytes(file, bytes);
        SqliteStore::Open(dir.Path());
    }
    EXPECT_EQ(capture.CountErrors("moved it aside"), 3);
    std::vector<std::string> kept;
    for (const auto& path : FilesStartingWith(dir.Path(), "progress.db.corrupt-")) {
        kept.push_back(ReadBytes(path));
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first bad file", "second bad file", "third bad file"}));
}

// ---- SqliteStore: unusable folders ---------------------------------------------------------

// The message must name the folder and say why, so the player can fix it.
void ExpectStoreError(const fs::path& dataDir, const std::string& reason) {
    try {
        SqliteStore::Open(dataDir);
        ADD_FAILURE() << "Open succeeded on " << dataDir;
    } catch (const StoreError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(dataDir.string()), std::string::npos) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
}

TEST(SqliteStore, FolderThatIsAFileIsReported) {
    StoreTestDir dir;
    const fs::path notAFolder = dir.Path() / "covertake";
    WriteBytes(notAFolder, "keep me");
    ExpectStoreError(notAFolder, "not a folder");
    EXPECT_EQ(ReadBytes(notAFolder), "keep me");
}

TEST(SqliteStore, FolderUnderAFileIsReported) {
    StoreTestDir dir;
    WriteBytes(dir.Path() / "file", "x");
    ExpectStoreError(dir.Path() / "file" / "covertake", "cannot be created: Not a directory");
}

// What Open says about a folder, as a string the parent can check: "" when it opened.
std::string OpenError(const fs::path& dataDir) {
    try {
        SqliteStore::Open(dataDir);
        return {};
    } catch (const StoreError& error) {
        return error.what();
    }
}

void ExpectUnprivilegedStoreError(const fs::path& testDir, const fs::path& dataDir, const std::string& reason) {
    std::string failure;
    const auto message = RunUnprivileged(testDir, [&] { return OpenError(dataDir); }, failure);
    ASSERT_TRUE(message.has_value()) << failure;
    EXPECT_NE(message->find(dataDir.string()), std::string::npos) << *message;
    EXPECT_NE(message->find(reason), std::string::npos) << "Open said: " << *message;
}

// Root ignores permissions, so these run the failing open as an ordinary user (see Unprivileged.h).
TEST(SqliteStore, ReadOnlyFolderIsReported) {
    StoreTestDir dir;
    const fs::path dataDir = dir.Path() / "covertake";
    {
        auto store = SqliteStore::Open(dataDir);
        store->SetInt("Level", 4);
    }
    const std::string before = ReadBytes(dataDir / "progress.db");
    ASSERT_EQ(::chmod(dataDir.c_str(), 0555), 0);
    ExpectUnprivilegedStoreError(dir.Path(), dataDir, "Permission denied");
    ASSERT_EQ(::chmod(dataDir.c_str(), 0755), 0);
    // The save file was reported, not moved aside.
    EXPECT_TRUE(FilesStartingWith(dataDir, "progress.db.corrupt").empty());
    EXPECT_EQ(ReadBytes(dataDir / "progress.db"), before);

    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    ExpectUnprivilegedStoreError(dir.Path(), dir.Path() / "new", "Permission denied");
    EXPECT_FALSE(fs::exists(dir.Path() / "new"));
}

TEST(SqliteStore, UnreadableSaveFileIsReportedNotMoved) {
    StoreTestDir dir;
    SqliteStore::Open(dir.Path())->SetInt("Level", 4);
    const fs::path file = dir.Path() / "progress.db";
    ASSERT_EQ(::chmod(file.c_str(), 0000), 0);
    ExpectUnprivilegedStoreError(dir.Path(), dir.Path(), "Permission denied");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "progress.db.corrupt").empty());
    EXPECT_EQ(SqliteStore::Open(dir.Path())->GetInt("Level"), 4);
}

// ---- Current store -------------------------------------------------------------------------

TEST(CurrentStore, ThrowsClearlyWhenNoneIsSet) {
    CurrentStore(nullptr);
    try {
        CurrentStore();
        ADD_FAILURE() << "CurrentStore returned with no store set";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("No current store"), std::string::npos) << error.what();
    }
}

TEST(CurrentStore, ScopesNestAndRestoreThePreviousStore) {
    CurrentStore(nullptr);
    MemoryStore outer;
    MemoryStore inner;
    {
        ScopedCurrentStore outerScope(outer);
        CurrentStore().SetInt("Level", 1);
        {
            ScopedCurrentStore innerScope(inner);
            EXPECT_EQ(&CurrentStore(), &inner);
            CurrentStore().SetInt("Level", 2);
        }
        EXPECT_EQ(&CurrentStore(), &outer);
        EXPECT_EQ(CurrentStore().GetInt("Level"), 1);
    }
    EXPECT_THROW(CurrentStore(), std::logic_error);
    EXPECT_EQ(inner.GetInt("Level"), 2);
}

// ---- Default data folder -------------------------------------------------------------------

// Sets or clears an environment variable for the test's lifetime.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvOverride() {
        if (_old) {
            ::setenv(_name, _old->c_str(), 1);
        } else {
            ::unsetenv(_name);
        }
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(DefaultDataDir, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* name;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"xdg wins", "/data/xdg", "/home/player", "/data/xdg/game"},
        {"no xdg", nullptr, "/home/player", "/home/player/.local/share/game"},
        {"empty xdg", "", "/home/player", "/home/player/.local/share/game"},
        {"relative xdg", "data", "/home/player", "/home/player/.local/share/game"},
    };
    for (const Case& c : cases) {
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EnvOverride home("HOME", c.home);
        EXPECT_EQ(DefaultDataDir("game"), fs::path(c.expected)) << c.name;
    }
    EnvOverride xdg("XDG_DATA_HOME", nullptr);
    EnvOverride home("HOME", nullptr);
    EXPECT_THROW(DefaultDataDir("game"), std::runtime_error);
}

}  // namespace
}  // namespace engine
