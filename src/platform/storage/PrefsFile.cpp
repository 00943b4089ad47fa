#include "platform/storage/PrefsFile.h"

#include <sqlite3.h>

#include <cassert>
#include <ctime>
#include <system_error>

namespace inkloop::platform {

namespace fs = std::filesystem;

namespace {

// The one table. The value column has no declared type, so SQLite keeps each value in
// the storage class it was bound with (INTEGER, REAL or TEXT): that class is the type
// of the key, and no second column can disagree with it.
constexpr const char* TABLE_SQL = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

// Only a file that SQLite itself calls broken is moved aside. Anything else (locked,
// read-only, I/O error, no space) says nothing about the saved progress inside, which
// must not be thrown away for it.
PrefsFile::OpenCheck Classify(int resultCode) {
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? PrefsFile::OpenCheck::Damaged
                                                                 : PrefsFile::OpenCheck::Unusable;
}

// Runs a statement that returns one text row (a pragma); empty text when it has none.
int QueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        text.clear();
        if (rc == SQLITE_ROW) {
            const unsigned char* value = sqlite3_column_text(statement, 0);
            text = value ? reinterpret_cast<const char*>(value) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

}  // namespace

void PrefsFile::Close() {
    for (sqlite3_stmt** statement : {&get, &set, &has, &remove, &removeAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    // With every statement finalised this closes for sure, checkpointing the log.
    sqlite3_close(db);
    db = nullptr;
    filePath.clear();
}

std::string PrefsFile::Where() const { return filePath.empty() ? "memory" : filePath.string(); }

std::string PrefsFile::Error() const { return sqlite3_errmsg(db); }

bool PrefsFile::SyncsEveryCommit() const {
    std::string level;
    return db != nullptr && QueryText(db, "PRAGMA synchronous", level) == SQLITE_OK && level == "2";
}

long long PrefsFile::MaxValueBytes() const { return sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1); }

bool PrefsFile::Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

PrefsFile::OpenCheck PrefsFile::Open(const fs::path& file, std::chrono::milliseconds busyTimeout,
                                     bool syncEveryCommit, std::string& problem) {
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        problem = db ? Error() : sqlite3_errstr(rc);
        return Classify(rc);
    }
    filePath = file;
    // Another running copy of the game holds the lock for a moment now and then:
    // wait for it rather than fail.
    sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));
    // SQLite quietly falls back to read-only for a file it may not write.
    if (sqlite3_db_readonly(db, "main") == 1) {
        problem = "the file is read-only";
        return OpenCheck::Unusable;
    }
    // Read first, write after: nothing may change a file that may have to be moved
    // aside as it was found.
    bool needsTable = false;
    if (const OpenCheck content = CheckContent(needsTable, problem); content != OpenCheck::Ok) {
        return content;
    }
    if (const OpenCheck journal = UseWriteAheadLog(syncEveryCommit, problem); journal != OpenCheck::Ok) {
        return journal;
    }
    if (needsTable && !Exec(TABLE_SQL)) {
        problem = Error();
        return OpenCheck::Unusable;
    }
    if (!Prepare()) {
        problem = Error();
        return OpenCheck::Unusable;
    }
    return OpenCheck::Ok;
}

PrefsFile::OpenCheck PrefsFile::UseWriteAheadLog(bool syncEveryCommit, std::string& problem) {
    // FULL syncs the log on every commit: a returned write survives a power cut too.
    // A folder thrown away at exit needs none of that: OFF leaves it to the system,
    // from the switch to the log on.
    const char* sync = syncEveryCommit ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = OFF";
    if (const int rc = sqlite3_exec(db, sync, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        problem = Error();
        return Classify(rc);
    }
    std::string mode;
    if (const int journal = QueryText(db, "PRAGMA journal_mode = WAL", mode); journal != SQLITE_OK) {
        problem = Error();
        return Classify(journal);
    }
    if (mode != "wal") {
        problem = "no write-ahead log (journal mode " + mode + ")";
        return OpenCheck::Unusable;
    }
    return OpenCheck::Ok;
}

// The first statement to read the file is where a foreign file shows itself.
PrefsFile::OpenCheck PrefsFile::CheckContent(bool& needsTable, std::string& problem) {
    std::string verdict;
    if (const int rc = QueryText(db, "PRAGMA integrity_check", verdict); rc != SQLITE_OK) {
        problem = Error();
        return Classify(rc);
    }
    if (verdict != "ok") {
        problem = "integrity check: " + verdict;
        return OpenCheck::Damaged;
    }
    std::string tableSql;
    if (const int rc = QueryText(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", tableSql);
        rc != SQLITE_OK) {
        problem = Error();
        return Classify(rc);
    }
    if (tableSql == TABLE_SQL) {
        return OpenCheck::Ok;
    }
    if (!tableSql.empty()) {
        problem = "unexpected prefs table: " + tableSql;
        return OpenCheck::Damaged;
    }
    std::string objects;
    if (const int rc = QueryText(db, "SELECT count(*) FROM sqlite_schema", objects); rc != SQLITE_OK) {
        problem = Error();
        return Classify(rc);
    }
    if (objects != "0") {
        problem = "a database without a prefs table";
        return OpenCheck::Damaged;
    }
    needsTable = true;
    return OpenCheck::Ok;
}

bool PrefsFile::Prepare() {
    const struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&get, "SELECT value FROM prefs WHERE key = ?1"},
        {&set, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)"},
        {&has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&remove, "DELETE FROM prefs WHERE key = ?1"},
        {&removeAll, "DELETE FROM prefs"},
    };
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
            return false;
        }
    }
    return true;
}

void PrefsFile::OpenInMemory() {
    Close();
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const bool ready = rc == SQLITE_OK && Exec(TABLE_SQL) && Prepare();
    // Only a failed allocation stops an in-memory database.
    assert(ready && "cannot open an in-memory database");
    (void)ready;
}

// A log left behind would be replayed into the fresh file, so it moves too.
fs::path PrefsFile::MoveAside(const fs::path& file, std::error_code& error) {
    const std::string base = file.string() + ".damaged-" + UtcStamp();
    fs::path aside = base;
    // Two damaged files within one second keep both.
    for (int n = 2; fs::exists(aside, error); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    if (error) {
        return {};
    }
    fs::rename(file, aside, error);
    for (const char* sidecar : {"-wal", "-shm"}) {
        const fs::path from = file.string() + sidecar;
        if (error || !fs::exists(from, error)) {
            continue;
        }
        fs::rename(from, aside.string() + sidecar, error);
    }
    return aside;
}

}  // namespace inkloop::platform
