#include "platform/storage/Prefs.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>

namespace inkloop::platform {

namespace fs = std::filesystem;

namespace {

// The one table. The value column has no declared type, so SQLite keeps each value in
// the storage class it was bound with (INTEGER, REAL or TEXT): that class is the type
// of the key, and no second column can disagree with it.
constexpr const char* TABLE_SQL = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

enum class OpenCheck { Ok, Damaged, Unusable };

// Only a file that SQLite itself calls broken is moved aside. Anything else (locked,
// read-only, I/O error, no space) says nothing about the saved progress inside, which
// must not be thrown away for it.
OpenCheck Classify(int resultCode) {
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenCheck::Damaged : OpenCheck::Unusable;
}

// Resets a statement when a use of it ends, on every return path.
class StatementUse final {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement;
};

// Binds text by pointer and length; an empty view may carry a null pointer, which
// SQLite would take for NULL rather than "".
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

std::string Quoted(std::string_view key) {
    std::string quoted;
    quoted.reserve(key.size() + 2);
    quoted.append("'").append(key).append("'");
    return quoted;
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

// Renames the file and its write-ahead log and index beside it; a log left behind
// would be replayed into the fresh file. Returns the new name of the file.
fs::path MoveAside(const fs::path& file, std::error_code& error) {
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

}  // namespace

struct Prefs::Connection {
    sqlite3* db = nullptr;
    fs::path filePath;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }

    void Close() {
        for (sqlite3_stmt** statement : {&get, &set, &has, &remove, &removeAll}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        // With every statement finalised this closes for sure, checkpointing the log.
        sqlite3_close(db);
        db = nullptr;
        filePath.clear();
    }

    [[nodiscard]] std::string Where() const { return filePath.empty() ? "memory" : filePath.string(); }
    [[nodiscard]] std::string Error() const { return sqlite3_errmsg(db); }

    OpenCheck OpenFile(const fs::path& file, std::string& problem);
    OpenCheck CheckContent(std::string& problem);
    bool Prepare();
    void OpenInMemory();
    bool FindValue(std::string_view key);
    bool Step(sqlite3_stmt* statement, std::string_view verb, std::string_view key);
};

Prefs::Connection& Prefs::Live() const {
    assert(connection && "use of a moved-from Prefs");
    return *connection;
}

OpenCheck Prefs::Connection::OpenFile(const fs::path& file, std::string& problem) {
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        problem = db ? Error() : sqlite3_errstr(rc);
        return Classify(rc);
    }
    // SQLite quietly falls back to read-only for a file it may not write.
    if (sqlite3_db_readonly(db, "main") == 1) {
        problem = "the file is read-only";
        return OpenCheck::Unusable;
    }
    filePath = file;
    // The first statement to read the file is where a foreign file shows itself.
    std::string mode;
    if (const int journal = QueryText(db, "PRAGMA journal_mode = WAL", mode); journal != SQLITE_OK) {
        problem = Error();
        return Classify(journal);
    }
    if (mode != "wal") {
        problem = "no write-ahead log (journal mode " + mode + ")";
        return OpenCheck::Unusable;
    }
    // FULL syncs the log on every commit: a returned write survives a power cut too.
    if (const int sync = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr); sync != SQLITE_OK) {
        problem = Error();
        return Classify(sync);
    }
    const OpenCheck content = CheckContent(problem);
    if (content != OpenCheck::Ok) {
        return content;
    }
    if (!Prepare()) {
        problem = Error();
        return OpenCheck::Unusable;
    }
    return OpenCheck::Ok;
}

OpenCheck Prefs::Connection::CheckContent(std::string& problem) {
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
    if (const int rc = sqlite3_exec(db, TABLE_SQL, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        problem = Error();
        return OpenCheck::Unusable;
    }
    return OpenCheck::Ok;
}

bool Prefs::Connection::Prepare() {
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

void Prefs::Connection::OpenInMemory() {
    Close();
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const bool ready = rc == SQLITE_OK && sqlite3_exec(db, TABLE_SQL, nullptr, nullptr, nullptr) == SQLITE_OK && Prepare();
    // Only a failed allocation stops an in-memory database.
    assert(ready && "cannot open an in-memory database");
    (void)ready;
}

// Runs one write; outside an explicit transaction SQLite commits it on its own.
bool Prefs::Connection::Step(sqlite3_stmt* statement, std::string_view verb, std::string_view key) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) {
        return true;
    }
    Log::Error("Prefs: cannot " + std::string(verb) + " " + Quoted(key) + " in " + Where() + ": " + Error());
    return false;
}

// Steps the lookup of a key; a read error logs one line and reads as a missing key.
bool Prefs::Connection::FindValue(std::string_view key) {
    BindText(get, 1, key);
    const int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc != SQLITE_DONE) {
        Log::Error("Prefs: cannot read " + Quoted(key) + " from " + Where() + ": " + Error());
    }
    return false;
}

Prefs::Prefs(const fs::path& dataDir) : connection(std::make_unique<Connection>()) {
    Connection& c = *connection;
    const std::string fallback = "; preferences are kept in memory for this run";
    if (dataDir.empty()) {
        Log::Error("Prefs: no data directory" + fallback);
        c.OpenInMemory();
        return;
    }
    std::error_code error;
    fs::create_directories(dataDir, error);
    if (error) {
        Log::Error("Prefs: cannot create " + dataDir.string() + " (" + error.message() + ")" + fallback);
        c.OpenInMemory();
        return;
    }
    const fs::path file = dataDir / FILE_NAME;
    std::string problem;
    const OpenCheck check = c.OpenFile(file, problem);
    if (check == OpenCheck::Ok) {
        return;
    }
    if (check == OpenCheck::Unusable) {
        Log::Error("Prefs: cannot open " + file.string() + " (" + problem + ")" + fallback);
        c.OpenInMemory();
        return;
    }
    c.Close();
    const fs::path aside = MoveAside(file, error);
    if (error) {
        Log::Error("Prefs: " + file.string() + " is damaged (" + problem + ") and cannot be moved aside (" +
                   error.message() + ")" + fallback);
        c.OpenInMemory();
        return;
    }
    std::string freshProblem;
    if (c.OpenFile(file, freshProblem) != OpenCheck::Ok) {
        Log::Error("Prefs: " + file.string() + " was damaged (" + problem + "), moved aside to " + aside.string() +
                   ", and a fresh file cannot be opened (" + freshProblem + ")" + fallback);
        c.OpenInMemory();
        return;
    }
    Log::Warning("Prefs: " + file.string() + " was damaged (" + problem + "); moved aside to " + aside.string() +
                 ", starting from defaults");
}

Prefs::~Prefs() = default;
Prefs::Prefs(Prefs&& other) noexcept = default;
Prefs& Prefs::operator=(Prefs&& other) noexcept = default;

fs::path Prefs::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        const fs::path base = xdg;
        if (base.is_absolute()) {
            return base / "inkloop";
        }
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "share" / "inkloop";
    }
    return {};
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    Connection& c = Live();
    StatementUse use(c.get);
    if (!c.FindValue(key) || sqlite3_column_type(c.get, 0) != SQLITE_INTEGER) {
        return defaultValue;
    }
    const sqlite3_int64 value = sqlite3_column_int64(c.get, 0);
    // Only SetInt writes integers, so a wider one was not written by this game.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(value);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    Connection& c = Live();
    StatementUse use(c.get);
    if (!c.FindValue(key) || sqlite3_column_type(c.get, 0) != SQLITE_FLOAT) {
        return defaultValue;
    }
    return static_cast<float>(sqlite3_column_double(c.get, 0));
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    Connection& c = Live();
    StatementUse use(c.get);
    if (!c.FindValue(key) || sqlite3_column_type(c.get, 0) != SQLITE_TEXT) {
        return std::string(defaultValue);
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(c.get, 0));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(c.get, 0)));
}

bool Prefs::SetInt(std::string_view key, int value) {
    Connection& c = Live();
    StatementUse use(c.set);
    BindText(c.set, 1, key);
    sqlite3_bind_int64(c.set, 2, value);
    return c.Step(c.set, "save", key);
}

bool Prefs::SetFloat(std::string_view key, float value) {
    Connection& c = Live();
    if (std::isnan(value)) {
        Log::Error("Prefs: cannot save " + Quoted(key) + ": the value is not a number");
        return false;
    }
    StatementUse use(c.set);
    BindText(c.set, 1, key);
    sqlite3_bind_double(c.set, 2, value);
    return c.Step(c.set, "save", key);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    Connection& c = Live();
    StatementUse use(c.set);
    BindText(c.set, 1, key);
    if (BindText(c.set, 2, value) != SQLITE_OK) {
        Log::Error("Prefs: cannot save " + Quoted(key) + " in " + c.Where() + ": " + c.Error());
        return false;
    }
    return c.Step(c.set, "save", key);
}

bool Prefs::HasKey(std::string_view key) const {
    Connection& c = Live();
    StatementUse use(c.has);
    BindText(c.has, 1, key);
    const int rc = sqlite3_step(c.has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Log::Error("Prefs: cannot read " + Quoted(key) + " from " + c.Where() + ": " + c.Error());
    }
    return rc == SQLITE_ROW;
}

bool Prefs::DeleteKey(std::string_view key) {
    Connection& c = Live();
    StatementUse use(c.remove);
    BindText(c.remove, 1, key);
    return c.Step(c.remove, "delete", key);
}

bool Prefs::DeleteAll() {
    Connection& c = Live();
    StatementUse use(c.removeAll);
    if (sqlite3_step(c.removeAll) == SQLITE_DONE) {
        return true;
    }
    Log::Error("Prefs: cannot delete every key in " + c.Where() + ": " + c.Error());
    return false;
}

bool Prefs::InMemory() const { return Live().filePath.empty(); }

const fs::path& Prefs::FilePath() const { return Live().filePath; }

}  // namespace inkloop::platform
