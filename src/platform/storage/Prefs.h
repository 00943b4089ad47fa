#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace inkloop::platform {

// The key-value store of saved progress: one SQLite file in the data directory.
//
// Every Set and Delete is its own transaction, committed with a full sync of the
// write-ahead log before it returns, so a write that has returned true survives the
// process being killed and the power going out. Writes are rare (a few per level),
// so each one pays for its sync.
//
// Opening never fails: a damaged file is moved aside (renamed with ".damaged-<time>")
// with one log line and play starts from defaults in a fresh file; when no file can be
// used at all (no data directory, an unwritable one) the store lives in memory for
// this run, again with one log line.
//
// Each key holds one value of one type. A Get of a missing key, or of a key that holds
// another type, returns the default and logs nothing: to the game both mean "not saved".
// A failing write logs one line and returns false; the previous value stays.
//
// Single-threaded, like the frame loop; an open store must not cross a fork().
class Prefs final {
public:
    static constexpr std::string_view FILE_NAME = "prefs.sqlite";

    // Opens, or creates together with the directory, dataDir / FILE_NAME. An empty
    // dataDir means there is nowhere to save: the store lives in memory.
    explicit Prefs(const std::filesystem::path& dataDir);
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
    // The database file, empty when in memory.
    [[nodiscard]] const std::filesystem::path& FilePath() const;

private:
    struct Connection;
    [[nodiscard]] Connection& Live() const;
    std::unique_ptr<Connection> connection;
};

}  // namespace inkloop::platform
