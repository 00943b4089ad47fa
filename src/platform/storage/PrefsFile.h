#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace inkloop::platform {

// The SQLite side of Prefs: one open database (a file or memory), its prepared
// statements, and the checks a file passes before the game trusts it. Prefs keeps
// what is not yet saved; this class only reads and writes the table.
class PrefsFile final {
public:
    enum class OpenCheck { Ok, Damaged, Unusable };

    PrefsFile() = default;
    ~PrefsFile() { Close(); }
    PrefsFile(const PrefsFile&) = delete;
    PrefsFile& operator=(const PrefsFile&) = delete;

    // Opens or creates the file and readies it for writing. A file that is already
    // there is checked (integrity, schema) before anything is written to it, so a
    // damaged one is left exactly as it was found. syncEveryCommit makes each
    // commit wait for the disk. On failure says why in problem.
    OpenCheck Open(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout, bool syncEveryCommit,
                   std::string& problem);
    void OpenInMemory();
    void Close();

    // Renames the file and its write-ahead log and index beside it with a
    // ".damaged-<time>" suffix; returns the new name of the file.
    static std::filesystem::path MoveAside(const std::filesystem::path& file, std::error_code& error);

    [[nodiscard]] bool InMemory() const { return filePath.empty(); }
    [[nodiscard]] const std::filesystem::path& FilePath() const { return filePath; }
    [[nodiscard]] std::string Where() const;
    [[nodiscard]] std::string Error() const;
    // Whether each commit waits for the disk (SQLite's synchronous level FULL).
    [[nodiscard]] bool SyncsEveryCommit() const;
    // The longest text or blob SQLite will bind.
    [[nodiscard]] long long MaxValueBytes() const;

    // Runs a statement without results (BEGIN, COMMIT, ROLLBACK).
    bool Exec(const char* sql);

    // The prepared statements; ?1 is the key, ?2 the value.
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

private:
    OpenCheck CheckContent(bool& needsTable, std::string& problem);
    OpenCheck UseWriteAheadLog(bool syncEveryCommit, std::string& problem);
    bool Prepare();

    sqlite3* db = nullptr;
    std::filesystem::path filePath;
};

}  // namespace inkloop::platform
