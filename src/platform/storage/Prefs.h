#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace inkloop::platform {

// The key-value store of saved progress: one SQLite file in the data directory.
//
// Every Set and Delete is its own transaction, committed with a full sync of the
// write-ahead log before it returns, so a write that has returned true survives the
// process being killed and the power going out. Writes are rare (a few per level),
// so each one pays for its sync. The writes of one player action go into one
// transaction through a PrefsBatch, so a kill leaves the state before or after the
// action, never a mix.
//
// A write that cannot reach the file (another copy of the game holds the lock past
// the busy timeout, the disk is full) logs one line and returns false, yet reads
// see the value from then on: what the player plays never depends on whether a save
// went through. Such values are written again with the next write that succeeds, and
// once more when the store closes.
//
// Opening never fails: a damaged file is moved aside (renamed with ".damaged-<time>")
// with one log line and play starts from defaults in a fresh file; when no file can be
// used at all (no data directory, an unwritable one) the store lives in memory for
// this run, again with one log line.
//
// Each key holds one value of one type. A Get of a missing key, or of a key that holds
// another type, returns the default and logs nothing: to the game both mean "not saved".
// A refused write (NaN, a text SQLite cannot hold) logs one line, returns false and
// changes nothing.
//
// Single-threaded, like the frame loop; an open store must not cross a fork().
class Prefs final {
public:
    static constexpr std::string_view FILE_NAME = "prefs.sqlite";
    // How long a write waits for another copy of the game to finish its own.
    static constexpr std::chrono::milliseconds DEFAULT_BUSY_TIMEOUT{5000};

    // How a save holds: Durable waits for the disk on every commit, so a returned
    // write survives a power cut; ThrowAway, for a folder deleted at exit, does not.
    enum class Durability { Durable, ThrowAway };

    // Opens, or creates together with the directory, dataDir / FILE_NAME. An empty
    // dataDir means there is nowhere to save: the store lives in memory.
    explicit Prefs(const std::filesystem::path& dataDir, std::chrono::milliseconds busyTimeout = DEFAULT_BUSY_TIMEOUT,
                   Durability durability = Durability::Durable);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;
    // A moved-from store may only be destroyed or assigned to.
    Prefs(Prefs&& other) noexcept;
    Prefs& operator=(Prefs&& other) noexcept;

    // $XDG_DATA_HOME/inkloop, else $HOME/.local/share/inkloop. An empty or relative
    // XDG_DATA_HOME is ignored, as the XDG base directory rules say; with no usable
    // HOME either the result is empty.
    [[nodiscard]] static std::filesystem::path DefaultDataDir();

    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    bool SetInt(std::string_view key, int value);
    // NaN cannot be stored (SQLite keeps it as NULL) and is refused with a log line.
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    [[nodiscard]] bool HasKey(std::string_view key) const;
    // Deleting a key that is not there succeeds.
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // True when nothing is saved to disk this run.
    [[nodiscard]] bool InMemory() const;
    // True when some write has not reached the file yet.
    [[nodiscard]] bool HasUnsaved() const;
    // The database file, empty when in memory.
    [[nodiscard]] const std::filesystem::path& FilePath() const;
    // Whether each save waits for the disk (a durable store on a file).
    [[nodiscard]] bool SyncsEveryWrite() const;

private:
    friend class PrefsBatch;
    // A value written but not yet saved; monostate stands for a deleted key.
    using Pending = std::variant<std::monostate, long long, double, std::string>;
    struct Connection;

    [[nodiscard]] Connection& Live() const;
    [[nodiscard]] const Pending* FindPending(std::string_view key) const;
    bool Write(std::string_view key, Pending value);
    void BeginBatch();
    bool EndBatch();
    // Writes every unsaved value in one transaction, unless a batch is open.
    bool Save();

    std::unique_ptr<Connection> connection;
};

}  // namespace inkloop::platform
