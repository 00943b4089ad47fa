/*
 * Keeps preferences in an SQLite file, with a map of unsaved changes in front of it. A setter puts
 * its value in the map, and Save writes the whole map in one transaction, at once or, inside a
 * batch, when the outermost EndBatch is reached. Reads ask the map first and then the file, so a
 * value that could not be written is still seen during the run. A failed save keeps the map for
 * the next write or for closing. When the file cannot be used, the constructor opens an in-memory
 * database instead.
 */
#include "platform/storage/Prefs.h"

#include "platform/core/Log.h"
#include "platform/storage/PrefsFile.h"

#include <sqlite3.h>

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace inkloop::platform {

namespace fs = std::filesystem;

namespace {

// Resets a statement when a use of it ends, on every return path.
class StatementUse final {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement(statement) {}
    ~StatementUse() {
        // SQLite refuses new bindings on a statement that has been stepped and not reset. Clearing
        // the bindings also drops pointers to text that the caller may free next.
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
    // SQLITE_STATIC means SQLite makes no copy, so the text must stay alive until the statement
    // has been stepped and reset.
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

std::string Quoted(std::string_view key) {
    std::string quoted;
    quoted.reserve(key.size() + 2);
    quoted.append("'").append(key).append("'");
    return quoted;
}

}  // namespace

// The file and its unsaved changes sit behind one pointer, so moving a Prefs hands over both
// together.
struct Prefs::Connection {
    PrefsFile file;
    // Values written since the last save that reached the file, newest per key.
    std::map<std::string, Pending, std::less<>> unsaved;
    // DeleteAll has not reached the file yet: keys not in unsaved read as absent.
    bool unsavedDeleteAll = false;
    // Batches nest; saving waits until this is back at zero.
    int batchDepth = 0;

    [[nodiscard]] bool HasUnsaved() const { return unsavedDeleteAll || !unsaved.empty(); }
    bool FindValue(std::string_view key);
    bool WriteUnsaved(std::string& why);
    void SaveBeforeClose();
    bool WriteOne(const std::string& key, const Pending& value);
    [[nodiscard]] std::string UnsavedKeys() const;
};

Prefs::Connection& Prefs::Live() const {
    assert(connection && "use of a moved-from Prefs");
    return *connection;
}

// Steps the lookup of a key; a read error logs one line and reads as a missing key.
bool Prefs::Connection::FindValue(std::string_view key) {
    // The caller must hold a StatementUse on file.get. On true the row stays current, so the
    // caller can read its column before that use ends.
    BindText(file.get, 1, key);
    const int rc = sqlite3_step(file.get);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc != SQLITE_DONE) {
        Log::Error("Prefs: cannot read " + Quoted(key) + " from " + file.Where() + ": " + file.Error());
    }
    return false;
}

bool Prefs::Connection::WriteOne(const std::string& key, const Pending& value) {
    // A monostate stands for a deletion, so the same map carries both new values and removed keys.
    sqlite3_stmt* statement = std::holds_alternative<std::monostate>(value) ? file.remove : file.set;
    StatementUse use(statement);
    BindText(statement, 1, key);
    // Stays SQLITE_OK for a deletion, which binds the key and no value.
    int bound = SQLITE_OK;
    if (const auto* whole = std::get_if<long long>(&value)) {
        bound = sqlite3_bind_int64(statement, 2, *whole);
    } else if (const auto* real = std::get_if<double>(&value)) {
        bound = sqlite3_bind_double(statement, 2, *real);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        bound = BindText(statement, 2, *text);
    }
    return bound == SQLITE_OK && sqlite3_step(statement) == SQLITE_DONE;
}

// One transaction for everything unsaved. BEGIN IMMEDIATE takes the write lock up
// front (waiting out the busy timeout), so no statement inside can meet a lock.
bool Prefs::Connection::WriteUnsaved(std::string& why) {
    if (!file.Exec("BEGIN IMMEDIATE")) {
        why = file.Error();
        return false;
    }
    // The deletion of everything runs before the single values, so what was set after DeleteAll
    // survives: DeleteAll followed by setting a leaves just a.
    bool written = !unsavedDeleteAll || sqlite3_step(file.removeAll) == SQLITE_DONE;
    sqlite3_reset(file.removeAll);
    for (auto entry = unsaved.begin(); written && entry != unsaved.end(); ++entry) {
        written = WriteOne(entry->first, entry->second);
    }
    if (written && file.Exec("COMMIT")) {
        // Forgotten only once COMMIT has succeeded; until then these are the only record of the
        // changes.
        unsaved.clear();
        unsavedDeleteAll = false;
        return true;
    }
    // The error is read before ROLLBACK, whose own outcome could replace it.
    why = file.Error();
    file.Exec("ROLLBACK");
    return false;
}

// Ignores the batch depth, so changes from a batch still open are written as well. A failure can
// only be logged here, since the connection is about to go and the values with it.
void Prefs::Connection::SaveBeforeClose() {
    std::string why;
    if (HasUnsaved() && !WriteUnsaved(why)) {
        Log::Error("Prefs: cannot save " + UnsavedKeys() + " in " + file.Where() + " before closing: " + why);
    }
}

std::string Prefs::Connection::UnsavedKeys() const {
    // With a pending DeleteAll and a new value for a, the text is: every key deleted, 'a'.
    std::string keys = unsavedDeleteAll ? "every key deleted" : "";
    for (const auto& entry : unsaved) {
        keys += (keys.empty() ? "" : ", ") + Quoted(entry.first);
    }
    return keys;
}

// Every path ends with a database open on the file or a request for one in memory. Only a damaged
// file gets a second attempt, after it has been moved aside; other failures go straight to memory.
Prefs::Prefs(const fs::path& dataDir, std::chrono::milliseconds busyTimeout, Durability durability)
    : connection(std::make_unique<Connection>()) {
    PrefsFile& f = connection->file;
    const bool syncEveryCommit = durability == Durability::Durable;
    const std::string fallback = "; preferences are kept in memory for this run";
    if (dataDir.empty()) {
        Log::Error("Prefs: no data directory" + fallback);
        f.OpenInMemory();
        return;
    }
    std::error_code error;
    // A directory that already exists is not an error.
    fs::create_directories(dataDir, error);
    if (error) {
        Log::Error("Prefs: cannot create " + dataDir.string() + " (" + error.message() + ")" + fallback);
        f.OpenInMemory();
        return;
    }
    const fs::path path = dataDir / FILE_NAME;
    std::string problem;
    const PrefsFile::OpenCheck check = f.Open(path, busyTimeout, syncEveryCommit, problem);
    if (check == PrefsFile::OpenCheck::Ok) {
        return;
    }
    if (check == PrefsFile::OpenCheck::Unusable) {
        Log::Error("Prefs: cannot open " + path.string() + " (" + problem + ")" + fallback);
        f.OpenInMemory();
        return;
    }
    // Closed first, so that no connection still holds the file while it is moved.
    f.Close();
    const fs::path aside = PrefsFile::MoveAside(path, error);
    if (error) {
        Log::Error("Prefs: " + path.string() + " is damaged (" + problem + ") and cannot be moved aside (" +
                   error.message() + ")" + fallback);
        f.OpenInMemory();
        return;
    }
    std::string freshProblem;
    // Any result but Ok ends in memory this time, so a second damaged file cannot start a loop.
    if (f.Open(path, busyTimeout, syncEveryCommit, freshProblem) != PrefsFile::OpenCheck::Ok) {
        Log::Error("Prefs: " + path.string() + " was damaged (" + problem + "), moved aside to " + aside.string() +
                   ", and a fresh file cannot be opened (" + freshProblem + ")" + fallback);
        f.OpenInMemory();
        return;
    }
    Log::Warning("Prefs: " + path.string() + " was damaged (" + problem + "); moved aside to " + aside.string() +
                 ", starting from defaults");
}

Prefs::~Prefs() {
    // Null after a move, when the new owner has taken over the unsaved changes.
    if (connection) {
        connection->SaveBeforeClose();
    }
}

// Defaulted here because Connection is a complete type only in this file.
Prefs::Prefs(Prefs&& other) noexcept = default;

Prefs& Prefs::operator=(Prefs&& other) noexcept {
    if (this != &other) {
        // The assignment below destroys the current connection, so its unsaved changes must be
        // written before that.
        if (connection) {
            connection->SaveBeforeClose();
        }
        connection = std::move(other.connection);
    }
    return *this;
}

fs::path Prefs::DefaultDataDir() {
    // An unset, empty or relative XDG_DATA_HOME falls through to HOME. With neither usable the
    // result is an empty path, which the constructor answers with the in-memory store.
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

// Null means the file has the answer. A monostate means the key reads as absent, even if the file
// still holds it. The pointer may lead into the unsaved map, so use it before the next write.
const Prefs::Pending* Prefs::FindPending(std::string_view key) const {
    static const Pending deleted;
    const Connection& c = Live();
    if (const auto entry = c.unsaved.find(key); entry != c.unsaved.end()) {
        return &entry->second;
    }
    return c.unsavedDeleteAll ? &deleted : nullptr;
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    sqlite3_int64 value = 0;
    if (const Pending* pending = FindPending(key)) {
        // Types are not converted: a key last set as a float or text gives the default here, and
        // so does a deleted one.
        const auto* whole = std::get_if<long long>(pending);
        if (!whole) {
            return defaultValue;
        }
        value = *whole;
    } else {
        Connection& c = Live();
        StatementUse use(c.file.get);
        // The type is checked before the value is read, because SQLite would otherwise convert,
        // turning the text abc into 0.
        if (!c.FindValue(key) || sqlite3_column_type(c.file.get, 0) != SQLITE_INTEGER) {
            return defaultValue;
        }
        value = sqlite3_column_int64(c.file.get, 0);
    }
    // Only SetInt writes integers, so a wider one was not written by this game.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        // For example, 3000000000 is above 2147483647 and gives the default instead of wrapping to
        // a negative number.
        return defaultValue;
    }
    return static_cast<int>(value);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    if (const Pending* pending = FindPending(key)) {
        const auto* real = std::get_if<double>(pending);
        return real ? static_cast<float>(*real) : defaultValue;
    }
    Connection& c = Live();
    StatementUse use(c.file.get);
    if (!c.FindValue(key) || sqlite3_column_type(c.file.get, 0) != SQLITE_FLOAT) {
        return defaultValue;
    }
    return static_cast<float>(sqlite3_column_double(c.file.get, 0));
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    if (const Pending* pending = FindPending(key)) {
        const auto* text = std::get_if<std::string>(pending);
        return text ? *text : std::string(defaultValue);
    }
    Connection& c = Live();
    StatementUse use(c.file.get);
    if (!c.FindValue(key) || sqlite3_column_type(c.file.get, 0) != SQLITE_TEXT) {
        return std::string(defaultValue);
    }
    // The text is fetched before its byte count, so the count is for the UTF-8 form. Passing the
    // length keeps embedded zero bytes, and the copy is made before the statement is reset.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(c.file.get, 0));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(c.file.get, 0)));
}

bool Prefs::SetInt(std::string_view key, int value) { return Write(key, static_cast<long long>(value)); }

bool Prefs::SetFloat(std::string_view key, float value) {
    // SQLite stores a NaN as NULL, which would not read back as a float. Infinities pass.
    if (std::isnan(value)) {
        Log::Error("Prefs: cannot save " + Quoted(key) + ": the value is not a number");
        return false;
    }
    // Every float is exact as a double, so it reads back unchanged.
    return Write(key, static_cast<double>(value));
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    // Refused here, since a value that can never be written would hold back every
    // later save with it.
    if (static_cast<long long>(value.size()) > Live().file.MaxValueBytes()) {
        Log::Error("Prefs: cannot save " + Quoted(key) + ": the text is too long");
        return false;
    }
    return Write(key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) const {
    if (const Pending* pending = FindPending(key)) {
        return !std::holds_alternative<std::monostate>(*pending);
    }
    Connection& c = Live();
    // Uses its own statement and looks at no type, so a key counts whatever kind of value it has.
    // A read error is logged and answers false.
    StatementUse use(c.file.has);
    BindText(c.file.has, 1, key);
    const int rc = sqlite3_step(c.file.has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Log::Error("Prefs: cannot read " + Quoted(key) + " from " + c.file.Where() + ": " + c.file.Error());
    }
    return rc == SQLITE_ROW;
}

bool Prefs::DeleteKey(std::string_view key) { return Write(key, std::monostate{}); }

bool Prefs::DeleteAll() {
    Connection& c = Live();
    // Earlier unsaved values are outdated by the deletion. The flag then hides what the file holds
    // until the deletion has been committed.
    c.unsaved.clear();
    c.unsavedDeleteAll = true;
    return Save();
}

// A newer value replaces the unsaved one, so setting a key three times in a batch writes it once.
// False means the change is not in the database yet, though reads already see it.
bool Prefs::Write(std::string_view key, Pending value) {
    Connection& c = Live();
    if (auto entry = c.unsaved.find(key); entry != c.unsaved.end()) {
        entry->second = std::move(value);
    } else {
        c.unsaved.emplace(std::string(key), std::move(value));
    }
    return Save();
}

bool Prefs::Save() {
    Connection& c = Live();
    // Inside a batch, true means only that the change has been taken in; the outermost EndBatch
    // reports whether it was written.
    if (c.batchDepth > 0 || !c.HasUnsaved()) {
        return true;
    }
    std::string why;
    if (c.WriteUnsaved(why)) {
        return true;
    }
    Log::Error("Prefs: cannot save " + c.UnsavedKeys() + " in " + c.file.Where() + ": " + why +
               "; kept for this run and saved with the next write");
    return false;
}

void Prefs::BeginBatch() { ++Live().batchDepth; }

bool Prefs::EndBatch() {
    Connection& c = Live();
    assert(c.batchDepth > 0);
    --c.batchDepth;
    // With two nested batches the first EndBatch lowers the depth to 1 and returns true without
    // writing; the second reaches 0 and saves.
    return Save();
}

bool Prefs::InMemory() const { return Live().file.InMemory(); }

bool Prefs::HasUnsaved() const { return Live().HasUnsaved(); }

const fs::path& Prefs::FilePath() const { return Live().file.FilePath(); }

// In memory there is no file to sync, whatever durability was asked for.
bool Prefs::SyncsEveryWrite() const { return !InMemory() && Live().file.SyncsEveryCommit(); }

}  // namespace inkloop::platform
