#pragma once
// Persistent integer store: the player's progress.
//
//   PersistentStore      the interface game code reads and writes
//   MemoryStore          in-memory, for tests
//   SqliteStore          the real one: an SQLite file in the data folder
//   CurrentStore         the process-wide store game code uses
//
// Keys are case-sensitive strings, values 32-bit signed integers, a missing key reads as the
// default (0 unless given). Every write is committed at once: when SetInt returns, the value
// survives the process being killed. Commit stores a group of writes as one: after a kill either
// all of them are there or none. All calls are main-thread only.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

namespace detail {
struct SqliteStatements;  // the store's prepared statements, defined in the source
}

// A store that cannot be used: its folder cannot be created or written, or a read or write failed.
// The message names the folder, file or key and the reason.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One write of a group handed to Commit: the value to store, or no value to remove the key.
struct StoreWrite {
    std::string_view key;
    std::optional<int> value;
};

// ---- Interface ----------------------------------------------------------------------------
class PersistentStore {
public:
    virtual ~PersistentStore() = default;

    // The stored value, or defaultValue when the key has never been set (or was deleted).
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    // Stores the value; it is committed before the call returns.
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // Removes one key; deleting a missing key does nothing.
    virtual void DeleteKey(std::string_view key) = 0;
    // Removes every key.
    virtual void DeleteAll() = 0;
    // Removes every key but the ones listed, in one step.
    virtual void DeleteAllExcept(std::span<const std::string_view> keep) = 0;
    // Applies the writes in order as one transaction: committed together, or (on a failure or a
    // kill) not at all.
    virtual void Commit(std::span<const StoreWrite> writes) = 0;
};

// ---- In memory ----------------------------------------------------------------------------
// Forgets everything when destroyed. For tests and tools.
class MemoryStore final : public PersistentStore {
public:
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void DeleteAllExcept(std::span<const std::string_view> keep) override;
    void Commit(std::span<const StoreWrite> writes) override;

private:
    std::map<std::string, int, std::less<>> _values;
};

// ---- SQLite file --------------------------------------------------------------------------
// The file is <dataDir>/progress.db with one table, ints(key, value), in WAL mode.
class SqliteStore final : public PersistentStore {
public:
    static constexpr const char* kFileName = "progress.db";

    // Opens or creates the store in dataDir, creating the folder when missing.
    // A save file that is not a database, is damaged or has a foreign schema is renamed to
    // progress.db.corrupt-YYYYMMDD-HHMMSS (with its -wal and -shm files), never deleted; one error
    // line is logged and a fresh empty store is opened in its place.
    // Throws StoreError when the folder cannot be created, is not a folder or is not writable,
    // or when the file cannot be opened for another reason (such as permissions).
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& dataDir);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Each call throws StoreError, naming the key, if SQLite reports a failure; a failed SetInt
    // or Commit has stored nothing.
    // A stored value outside the 32-bit range (written by something else than this store) reads
    // as the nearest 32-bit value; the first such read of a key is logged.
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void DeleteAllExcept(std::span<const std::string_view> keep) override;
    void Commit(std::span<const StoreWrite> writes) override;

    const std::filesystem::path& FilePath() const { return _file; }
    // The message of the first write that failed since the store was opened, or "" when none did.
    // A write failure inside an operation nobody awaits would otherwise only reach the log.
    const std::string& WriteFailure() const { return _writeFailure; }

private:
    SqliteStore(std::filesystem::path file, sqlite3* db, std::unique_ptr<detail::SqliteStatements> statements);

    // Throws StoreError with the message, keeping the first write failure for WriteFailure.
    [[noreturn]] void FailWrite(std::string message);

    std::filesystem::path _file;
    sqlite3* _db;
    std::unique_ptr<detail::SqliteStatements> _statements;
    std::string _writeFailure;
};

// ---- Current store ------------------------------------------------------------------------
// The store game code reads and writes. Borrowed: whoever sets it keeps it alive until it is
// replaced or cleared (CurrentStore(nullptr)).
// Throws std::logic_error when no store has been set.
PersistentStore& CurrentStore();
void CurrentStore(PersistentStore* store);

// Sets the current store for its lifetime and puts the previous one back when it ends.
class ScopedCurrentStore {
public:
    explicit ScopedCurrentStore(PersistentStore& store);
    ~ScopedCurrentStore();
    ScopedCurrentStore(const ScopedCurrentStore&) = delete;
    ScopedCurrentStore& operator=(const ScopedCurrentStore&) = delete;

private:
    PersistentStore* _previous;
};

}  // namespace engine
