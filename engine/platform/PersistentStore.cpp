// Persistent integer store.
//
//   MemoryStore
//   SqliteStore: statements, opening and checking the file, moving a bad file aside, operations
//   Current store

#include "engine/platform/PersistentStore.h"

#include "engine/platform/LocalTime.h"
#include "engine/platform/Log.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <system_error>
#include <variant>

namespace engine {

// ---- MemoryStore ---------------------------------------------------------------------------

int MemoryStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void MemoryStore::SetInt(std::string_view key, int value) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

bool MemoryStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void MemoryStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it != _values.end()) {
        _values.erase(it);
    }
}

void MemoryStore::DeleteAll() { _values.clear(); }

void MemoryStore::DeleteAllExcept(std::span<const std::string_view> keep) {
    std::erase_if(_values, [&](const auto& entry) { return std::find(keep.begin(), keep.end(), entry.first) == keep.end(); });
}

void MemoryStore::Commit(std::span<const StoreWrite> writes) {
    for (const StoreWrite& write : writes) {
        if (write.value) {
            SetInt(write.key, *write.value);
        } else {
            DeleteKey(write.key);
        }
    }
}

// ---- SqliteStore: statements ---------------------------------------------------------------
namespace {

namespace fs = std::filesystem;

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DatabasePtr = std::unique_ptr<sqlite3, DatabaseDeleter>;

// Resets a statement and drops its bindings when a call ends, so no read transaction stays open
// between calls and no bound key outlives the string it points into.
class ResetGuard {
public:
    explicit ResetGuard(sqlite3_stmt* statement) : _statement(statement) {}
    ~ResetGuard() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    ResetGuard(const ResetGuard&) = delete;
    ResetGuard& operator=(const ResetGuard&) = delete;

private:
    sqlite3_stmt* _statement;
};

// The file's contents cannot be used: move it aside and start fresh.
struct Unusable {
    std::string reason;
};
// Something outside the file went wrong (permissions, disk, I/O): report it, touch nothing.
struct Failure {
    std::string reason;
};

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string ErrorText(sqlite3* db, int code) {
    // A write that ran out of room may reach us as a plain I/O error (of the -wal or -shm file);
    // the system's own reason says what the player can do about it.
    // SQLite keeps the system's reason only for some failures; for a failed write the errno of that
    // write is still current when the step returns, so callers call this first.
    int system = db != nullptr ? sqlite3_system_errno(db) : 0;
    if (system == 0 && (code & 0xff) == SQLITE_IOERR) system = errno;
    if ((code & 0xff) == SQLITE_FULL || system == ENOSPC || system == EFBIG || system == EDQUOT) {
        return fmt::format("the disk is full (SQLite code {})", code);
    }
    return fmt::format("{} (SQLite code {})", db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code), code);
}

}  // namespace

namespace detail {
struct SqliteStatements {
    StatementPtr get;
    StatementPtr set;
    StatementPtr remove;
    StatementPtr removeAll;
    StatementPtr begin;
    StatementPtr commit;
    StatementPtr rollback;
    // Keys whose out-of-range value was already logged.
    std::set<std::string, std::less<>> reportedOutOfRange;
};
}  // namespace detail

// ---- SqliteStore: opening and checking the file --------------------------------------------
namespace {

// A connection that passed its checks, with its statements prepared.
struct Opened {
    DatabasePtr db;
    std::unique_ptr<detail::SqliteStatements> statements;
};
// What opening produced: a ready connection, a file to move aside, or a failure to report.
using OpenResult = std::variant<Opened, Unusable, Failure>;

// Runs a statement to completion, handing each row's first column to onRow (may be empty).
template <typename OnRow>
int RunSql(sqlite3* db, const char* sql, OnRow&& onRow) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementPtr statement(raw);
    if (rc != SQLITE_OK) {
        return rc;
    }
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement.get(), 0);
        onRow(statement.get(), text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int RunSql(sqlite3* db, const char* sql) {
    return RunSql(db, sql, [](sqlite3_stmt*, const char*) {});
}

// A failed step on the file: damage means move it aside, anything else is reported.
OpenResult Classify(sqlite3* db, int rc, std::string_view doing) {
    std::string reason = fmt::format("{}: {}", doing, ErrorText(db, rc));
    if (IsDamage(rc)) {
        return Unusable{std::move(reason)};
    }
    return Failure{std::move(reason)};
}

// Checks that the file holds our table and nothing foreign. Returns an explanation when not.
// An empty database (new file) passes; the table is created afterwards.
std::optional<std::string> CheckSchema(sqlite3* db, bool& hasTable, int& rc) {
    hasTable = false;
    int otherObjects = 0;
    rc = RunSql(db, "SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'",
                [&](sqlite3_stmt*, const char* name) {
                    if (std::strcmp(name, "ints") == 0) {
                        hasTable = true;
                    } else if (std::strncmp(name, "sqlite_autoindex_ints", 21) != 0) {
                        ++otherObjects;
                    }
                });
    if (rc != SQLITE_OK) {
        return std::nullopt;
    }
    if (!hasTable) {
        if (otherObjects > 0) {
            return std::string("it is a database of another kind (no ints table)");
        }
        return std::nullopt;
    }
    // table_info rows: cid, name, type, notnull, default, pk.
    bool keyOk = false;
    bool valueOk = false;
    int columns = 0;
    rc = RunSql(db, "PRAGMA table_info(ints)", [&](sqlite3_stmt* row, const char*) {
        ++columns;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        const bool pk = sqlite3_column_int(row, 5) == 1;
        if (name == nullptr || type == nullptr) {
            return;
        }
        if (std::strcmp(name, "key") == 0 && sqlite3_stricmp(type, "TEXT") == 0 && pk) {
            keyOk = true;
        }
        if (std::strcmp(name, "value") == 0 && sqlite3_stricmp(type, "INTEGER") == 0 && !pk) {
            valueOk = true;
        }
    });
    if (rc != SQLITE_OK) {
        return std::nullopt;
    }
    if (columns != 2 || !keyOk || !valueOk) {
        return std::string("its ints table has an unexpected layout");
    }
    return std::nullopt;
}

OpenResult OpenDatabase(const fs::path& file) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    DatabasePtr db(raw);
    if (rc != SQLITE_OK) {
        return Failure{"cannot open it: " + ErrorText(db.get(), rc)};
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // A second copy of the game writing at the same moment waits briefly instead of failing.
    sqlite3_busy_timeout(db.get(), 2000);
    // A file judged unusable is kept exactly as found: closing must not checkpoint into it.
    // Re-enabled below once the file has passed its checks.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Read-only checks come first, so that a file we reject has not been written to.
    std::string problem;
    rc = RunSql(db.get(), "PRAGMA quick_check", [&](sqlite3_stmt*, const char* line) {
        if (problem.empty() && std::strcmp(line, "ok") != 0) {
            problem = line;
        }
    });
    if (rc != SQLITE_OK) {
        return Classify(db.get(), rc, "it cannot be read");
    }
    if (!problem.empty()) {
        return Unusable{"it is damaged: " + problem};
    }
    bool hasTable = false;
    if (auto wrong = CheckSchema(db.get(), hasTable, rc)) {
        return Unusable{*wrong};
    }
    if (rc != SQLITE_OK) {
        return Classify(db.get(), rc, "its schema cannot be read");
    }

    // Durability. In WAL mode a commit is an append to the -wal file. synchronous=NORMAL would
    // already keep every acknowledged write through a kill -9 (the append sits in the OS page
    // cache), but could lose the last writes on a power cut. synchronous=FULL fsyncs the append
    // before the commit returns, so a write survives both; it costs one fsync of an append per
    // SetInt, which is still cheaper than the safe write-fsync-rename of a small file, so there is
    // no reason to take the weaker mode.
    std::string journalMode;
    rc = RunSql(db.get(), "PRAGMA journal_mode=WAL",
                [&](sqlite3_stmt*, const char* mode) { journalMode = mode; });
    if (rc != SQLITE_OK) {
        return Failure{"cannot switch it to WAL mode: " + ErrorText(db.get(), rc)};
    }
    if (sqlite3_stricmp(journalMode.c_str(), "wal") != 0) {
        return Failure{"cannot switch it to WAL mode (it stays in " + journalMode + " mode)"};
    }
    if ((rc = RunSql(db.get(), "PRAGMA synchronous=FULL")) != SQLITE_OK) {
        return Failure{"cannot set synchronous mode: " + ErrorText(db.get(), rc)};
    }
    if (!hasTable) {
        rc = RunSql(db.get(), "CREATE TABLE IF NOT EXISTS ints(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
        if (rc != SQLITE_OK) {
            return Failure{"cannot create its table: " + ErrorText(db.get(), rc)};
        }
    }
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    auto statements = std::make_unique<detail::SqliteStatements>();
    const std::pair<StatementPtr*, const char*> sqls[] = {
        {&statements->get, "SELECT value FROM ints WHERE key = ?1"},
        {&statements->set, "INSERT INTO ints(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&statements->remove, "DELETE FROM ints WHERE key = ?1"},
        {&statements->removeAll, "DELETE FROM ints"},
        {&statements->begin, "BEGIN IMMEDIATE"},
        {&statements->commit, "COMMIT"},
        {&statements->rollback, "ROLLBACK"},
    };
    for (const auto& [target, sql] : sqls) {
        sqlite3_stmt* statement = nullptr;
        rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        target->reset(statement);
        if (rc != SQLITE_OK) {
            return Failure{"cannot prepare its statements: " + ErrorText(db.get(), rc)};
        }
    }
    // Prove the file writable now rather than at the first write of a level: a write transaction
    // takes the locks a commit needs (through the -shm file) and changes a row, then is rolled back,
    // so opening a save leaves its bytes as they were.
    rc = RunSql(db.get(), "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
        rc = RunSql(db.get(), "INSERT INTO ints(key, value) VALUES('', 0) ON CONFLICT(key) DO UPDATE SET value = value");
        const int rolledBack = RunSql(db.get(), "ROLLBACK");
        if (rc == SQLITE_OK) rc = rolledBack;
    }
    if (rc != SQLITE_OK) {
        return Failure{"it cannot be written: " + ErrorText(db.get(), rc)};
    }
    return Opened{std::move(db), std::move(statements)};
}

// ---- SqliteStore: moving a bad file aside --------------------------------------------------

std::string TimeStamp() { return LocalTimeText("%Y%m%d-%H%M%S"); }

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Renames file (and its -wal and -shm companions) to file.corrupt-<stamp>[-N]; returns the new
// name of the main file. Nothing is deleted; an existing name is never overwritten.
fs::path MoveAside(const fs::path& file) {
    const std::string stamp = TimeStamp();
    fs::path target;
    for (int n = 1;; ++n) {
        const std::string suffix = n == 1 ? ".corrupt-" + stamp : fmt::format(".corrupt-{}-{}", stamp, n);
        target = WithSuffix(file, suffix);
        if (!Exists(target) && !Exists(WithSuffix(target, "-wal")) && !Exists(WithSuffix(target, "-shm"))) {
            break;
        }
    }
    for (const char* companion : {"", "-wal", "-shm"}) {
        const fs::path from = WithSuffix(file, companion);
        if (!Exists(from)) {
            continue;
        }
        std::error_code ec;
        fs::rename(from, WithSuffix(target, companion), ec);
        if (ec) {
            throw StoreError(fmt::format("The save file {} is unusable and cannot be moved aside to {}: {}",
                                         from.string(), WithSuffix(target, companion).string(), ec.message()));
        }
    }
    return target;
}

// ---- SqliteStore: the data folder ----------------------------------------------------------

void PrepareFolder(const fs::path& dataDir) {
    std::error_code ec;
    const fs::file_status status = fs::status(dataDir, ec);
    if (fs::exists(status) && !fs::is_directory(status)) {
        throw StoreError(fmt::format("The data folder {} cannot be used: it exists and is not a folder",
                                     dataDir.string()));
    }
    fs::create_directories(dataDir, ec);
    if (ec) {
        throw StoreError(fmt::format("The data folder {} cannot be created: {}", dataDir.string(), ec.message()));
    }
    // SQLite needs to create its -wal and -shm files beside the save file.
    if (::access(dataDir.c_str(), W_OK | X_OK) != 0) {
        throw StoreError(fmt::format("The data folder {} is not writable: {}", dataDir.string(),
                                     std::strerror(errno)));
    }
}

}  // namespace

// ---- SqliteStore: operations ---------------------------------------------------------------

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& dataDir) {
    PrepareFolder(dataDir);
    const fs::path file = dataDir / kFileName;
    // A save file we may not read or write is not damaged: report it and leave it where it is.
    if (Exists(file) && ::access(file.c_str(), R_OK | W_OK) != 0) {
        throw StoreError(fmt::format("The save file {} cannot be read and written: {}", file.string(),
                                     std::strerror(errno)));
    }

    auto result = OpenDatabase(file);
    if (auto* unusable = std::get_if<Unusable>(&result)) {
        // The rejected connection is already closed, so its files can be renamed.
        const std::string reason = unusable->reason;
        const fs::path moved = MoveAside(file);
        LogError(fmt::format("The save file {} is unusable ({}); moved it aside to {} and started with empty progress",
                             file.string(), reason, moved.string()));
        result = OpenDatabase(file);
    }
    if (auto* failure = std::get_if<Failure>(&result)) {
        throw StoreError(fmt::format("The save file {} cannot be opened: {}", file.string(), failure->reason));
    }
    if (auto* unusable = std::get_if<Unusable>(&result)) {
        throw StoreError(fmt::format("The save file {} is still unusable after moving the old one aside: {}",
                                     file.string(), unusable->reason));
    }
    auto& opened = std::get<Opened>(result);
    return std::unique_ptr<SqliteStore>(
        new SqliteStore(file, opened.db.release(), std::move(opened.statements)));
}

SqliteStore::SqliteStore(std::filesystem::path file, sqlite3* db, std::unique_ptr<detail::SqliteStatements> statements)
    : _file(std::move(file)), _db(db), _statements(std::move(statements)) {}

SqliteStore::~SqliteStore() {
    _statements.reset();
    sqlite3_close(_db);
}

namespace {

void BindKey(sqlite3_stmt* statement, std::string_view key) {
    // The key lives until the guard resets the statement, so SQLite need not copy it. An empty
    // view may carry a null pointer, which SQLite would bind as NULL rather than as "".
    const char* text = key.data() != nullptr ? key.data() : "";
    sqlite3_bind_text(statement, 1, text, static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

int SqliteStore::GetInt(std::string_view key, int defaultValue) const {
    sqlite3_stmt* statement = _statements->get.get();
    ResetGuard guard(statement);
    BindKey(statement, key);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        // Read all 64 bits: the 32-bit read would keep the low half of a larger value (2^32 + 3
        // reads as 3). Such a value comes from outside the game; it is held at the nearest bound.
        const sqlite3_int64 stored = sqlite3_column_int64(statement, 0);
        const int value = static_cast<int>(std::clamp<sqlite3_int64>(stored, INT_MIN, INT_MAX));
        if (value != stored && _statements->reportedOutOfRange.emplace(key).second) {
            LogError(fmt::format("The saved value of '{}' in {} is {}, outside the 32-bit range; reading it as {}", key,
                                 _file.string(), stored, value));
        }
        return value;
    }
    if (rc == SQLITE_DONE) {
        return defaultValue;
    }
    throw StoreError(fmt::format("Cannot read key '{}' from {}: {}", key, _file.string(), ErrorText(_db, rc)));
}

bool SqliteStore::HasKey(std::string_view key) const {
    sqlite3_stmt* statement = _statements->get.get();
    ResetGuard guard(statement);
    BindKey(statement, key);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        return rc == SQLITE_ROW;
    }
    throw StoreError(fmt::format("Cannot read key '{}' from {}: {}", key, _file.string(), ErrorText(_db, rc)));
}

void SqliteStore::SetInt(std::string_view key, int value) {
    sqlite3_stmt* statement = _statements->set.get();
    ResetGuard guard(statement);
    BindKey(statement, key);
    sqlite3_bind_int(statement, 2, value);
    // Autocommit: the statement is its own transaction, committed (and synced) when step is done.
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        FailWrite(fmt::format("Cannot write key '{}' to {}: {}", key, _file.string(), ErrorText(_db, rc)));
    }
}

std::vector<std::pair<std::string, long long>> SqliteStore::Values() const {
    std::vector<std::pair<std::string, long long>> values;
    const int rc = RunSql(_db, "SELECT key, value FROM ints ORDER BY key", [&](sqlite3_stmt* row, const char* key) {
        values.emplace_back(key, sqlite3_column_int64(row, 1));
    });
    if (rc != SQLITE_OK) throw StoreError(fmt::format("Cannot read the keys of {}: {}", _file.string(), ErrorText(_db, rc)));
    return values;
}

void SqliteStore::FailWrite(std::string message) {
    if (_writeFailure.empty()) _writeFailure = message;
    throw StoreError(std::move(message));
}

namespace {

// Runs a prepared statement that returns no rows; its result code.
int Step(sqlite3_stmt* statement) {
    ResetGuard guard(statement);
    return sqlite3_step(statement);
}

std::string KeyList(std::span<const StoreWrite> writes) {
    std::string keys;
    for (const StoreWrite& write : writes) keys += fmt::format("{}'{}'", keys.empty() ? "" : ", ", write.key);
    return keys;
}

}  // namespace

void SqliteStore::Commit(std::span<const StoreWrite> writes) {
    if (writes.empty()) return;
    int rc = Step(_statements->begin.get());
    for (std::size_t i = 0; rc == SQLITE_DONE && i < writes.size(); ++i) {
        sqlite3_stmt* statement = writes[i].value ? _statements->set.get() : _statements->remove.get();
        ResetGuard guard(statement);
        BindKey(statement, writes[i].key);
        if (writes[i].value) sqlite3_bind_int(statement, 2, *writes[i].value);
        rc = sqlite3_step(statement);
    }
    if (rc == SQLITE_DONE) rc = Step(_statements->commit.get());
    if (rc != SQLITE_DONE) {
        const std::string reason = ErrorText(_db, rc);
        // A failed statement or commit may leave the transaction open; nothing of it is kept.
        if (sqlite3_get_autocommit(_db) == 0) Step(_statements->rollback.get());
        FailWrite(fmt::format("Cannot write keys {} to {}: {}", KeyList(writes), _file.string(), reason));
    }
}

void SqliteStore::DeleteAllExcept(std::span<const std::string_view> keep) {
    if (keep.empty()) return DeleteAll();
    std::string sql = "DELETE FROM ints WHERE key NOT IN (";
    for (std::size_t i = 0; i < keep.size(); ++i) sql += fmt::format("{}?{}", i ? ", " : "", i + 1);
    sql += ")";
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(_db, sql.c_str(), -1, &raw, nullptr);
    StatementPtr statement(raw);
    if (rc == SQLITE_OK) {
        for (std::size_t i = 0; i < keep.size(); ++i) {
            const char* text = keep[i].data() != nullptr ? keep[i].data() : "";
            sqlite3_bind_text(raw, static_cast<int>(i) + 1, text, static_cast<int>(keep[i].size()), SQLITE_STATIC);
        }
        rc = sqlite3_step(raw);
    }
    if (rc != SQLITE_DONE) {
        FailWrite(fmt::format("Cannot delete the keys from {}: {}", _file.string(), ErrorText(_db, rc)));
    }
}

void SqliteStore::DeleteKey(std::string_view key) {
    sqlite3_stmt* statement = _statements->remove.get();
    ResetGuard guard(statement);
    BindKey(statement, key);
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        FailWrite(fmt::format("Cannot delete key '{}' from {}: {}", key, _file.string(), ErrorText(_db, rc)));
    }
}

void SqliteStore::DeleteAll() {
    sqlite3_stmt* statement = _statements->removeAll.get();
    ResetGuard guard(statement);
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        FailWrite(fmt::format("Cannot delete all keys from {}: {}", _file.string(), ErrorText(_db, rc)));
    }
}

// ---- Current store -------------------------------------------------------------------------
namespace {
PersistentStore* g_currentStore = nullptr;
}

PersistentStore& CurrentStore() {
    if (g_currentStore == nullptr) {
        throw std::logic_error(
            "No current store is set: call CurrentStore(store) (or hold a ScopedCurrentStore) before reading or "
            "writing player data");
    }
    return *g_currentStore;
}

void CurrentStore(PersistentStore* store) { g_currentStore = store; }

ScopedCurrentStore::ScopedCurrentStore(PersistentStore& store) : _previous(g_currentStore) {
    g_currentStore = &store;
}

ScopedCurrentStore::~ScopedCurrentStore() { g_currentStore = _previous; }

}  // namespace engine
