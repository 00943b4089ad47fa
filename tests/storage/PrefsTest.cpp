/*
 * Runs the key-value store Prefs against a real SQLite file and checks what it answers, what it
 * logs and what is left on disk. A fixture test gets a fresh temporary directory, writes through
 * one Prefs object and often reads back through another opened on the same directory, since the
 * first may answer from values that never reached the file. Inner scopes and smart pointers decide
 * when a store closes, so their order matters. Failures are staged from outside the store: files
 * are overwritten with bad bytes, a forked writer is killed, and a separate SQLite connection
 * holds the write lock.
 */
#include "platform/storage/Prefs.h"

#include "platform/core/Log.h"
#include "platform/storage/PrefsBatch.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <thread>
#include <vector>

using namespace inkloop::platform;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so a store opened right after the call sees the full content. Existing content is
// replaced, not appended to.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> DamagedFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // SQLite's "-wal" and "-shm" companions of a moved file share its prefix. Skipping them
        // makes one damaged store count as one entry, which the size checks in the tests rely on.
        if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-") &&
            !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "inkloop-prefs-XXXXXX").string();
        // mkdtemp writes the unique suffix over the X characters in place, so it needs the
        // string's own writable buffer, and the directory name can be taken from the pattern only
        // after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(PrefsTest, ValuesRoundTripAndSurviveReopen) {
    const std::vector<std::pair<std::string, int>> ints = {
        {"myCoin", 0}, {"one", 1}, {"minus", -1}, {"max", std::numeric_limits<int>::max()},
        {"min", std::numeric_limits<int>::min()}, {"", 42}, {"it's \"quoted\"", 7},
    };
    // Floats are compared exactly, not within a tolerance, so a value such as 1/3, which has no
    // short decimal form, must come back bit for bit.
    const std::vector<std::pair<std::string, float>> floats = {
        {"half", 0.5f}, {"tiny", -3.25e-20f}, {"big", std::numeric_limits<float>::max()},
        {"inf", std::numeric_limits<float>::infinity()}, {"third", 1.0f / 3.0f},
    };
    // The "nul" entry passes its length of 3 because a plain literal would end at the embedded
    // zero byte. It fails if the store measures text by its terminator and returns "a".
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"list", ",1,3,1,2"},
        {"utf8", "关卡 ✓"},
        {"nul", std::string("a\0b", 3)},
        {"injection", "x'); DROP TABLE prefs; --"},
        {"long", std::string(100000, 'q')},
    };
    // The capture starts before the first store opens, so a line logged by opening, writing,
    // reading or closing in either pass counts against the zero expected at the end.
    LogCapture log;
    // The store is destroyed at the end of each pass. The second pass writes nothing, so its
    // values can come only from the file.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "same store" : "after reopen");
        Prefs prefs(dir);
        EXPECT_FALSE(prefs.InMemory());
        EXPECT_EQ(prefs.FilePath(), dir / "prefs.sqlite");
        if (pass == 0) {
            for (const auto& [key, value] : ints) EXPECT_TRUE(prefs.SetInt(key, value)) << key;
            for (const auto& [key, value] : floats) EXPECT_TRUE(prefs.SetFloat(key, value)) << key;
            for (const auto& [key, value] : strings) EXPECT_TRUE(prefs.SetString(key, value)) << key;
        }
        // The defaults 99, 99.0f and "default" match none of the saved values, so a key that was
        // lost cannot pass by serving its default.
        for (const auto& [key, value] : ints) EXPECT_EQ(prefs.GetInt(key, 99), value) << key;
        for (const auto& [key, value] : floats) EXPECT_EQ(prefs.GetFloat(key, 99.0f), value) << key;
        for (const auto& [key, value] : strings) EXPECT_EQ(prefs.GetString(key, "default"), value) << key;
    }
    EXPECT_EQ(log.Lines(), 0) << log.Text();
}

// A store whose folder is deleted at exit saves as well but does not wait for
// the disk on each save; a real one does.
TEST_F(PrefsTest, OnlyADurableStoreWaitsForTheDiskOnEverySave) {
    {
        Prefs prefs(dir);
        EXPECT_TRUE(prefs.SyncsEveryWrite());
        ASSERT_TRUE(prefs.SetInt("myCoin", 50));
    }
    {
        // The same directory is opened in the other durability mode. Reading 50 here and 60 below
        // shows that both modes share one file and that a throw-away save is still there after a
        // close.
        Prefs prefs(dir, Prefs::DEFAULT_BUSY_TIMEOUT, Prefs::Durability::ThrowAway);
        EXPECT_FALSE(prefs.SyncsEveryWrite());
        EXPECT_EQ(prefs.GetInt("myCoin"), 50);
        ASSERT_TRUE(prefs.SetInt("myCoin", 60));
    }
    EXPECT_EQ(Prefs(dir).GetInt("myCoin"), 60);
}

TEST_F(PrefsTest, OverwriteKeepsOnlyTheLastValue) {
    Prefs prefs(dir);
    ASSERT_TRUE(prefs.SetInt("myCoin", 50));
    ASSERT_TRUE(prefs.SetInt("myCoin", 150));
    EXPECT_EQ(prefs.GetInt("myCoin", 0), 150);
    ASSERT_TRUE(prefs.SetString("purchasedPencilKey", ",1,3"));
    ASSERT_TRUE(prefs.SetString("purchasedPencilKey", ""));
    // An empty string is a stored value, distinct from a missing key: falling back to the default
    // here would bring back what the caller had cleared.
    EXPECT_EQ(prefs.GetString("purchasedPencilKey", "default"), "");
}

TEST_F(PrefsTest, MissingKeysServeDefaults) {
    Prefs prefs(dir);
    EXPECT_FALSE(prefs.HasKey("currDisplayLevelKey"));
    EXPECT_EQ(prefs.GetInt("currDisplayLevelKey", 1), 1);
    // Without a default argument a missing key reads as 0, and as "" for strings below.
    EXPECT_EQ(prefs.GetInt("currDisplayLevelKey"), 0);
    EXPECT_EQ(prefs.GetFloat("volume", 0.75f), 0.75f);
    EXPECT_EQ(prefs.GetString("purchasedBirdKey", ",1"), ",1");
    EXPECT_EQ(prefs.GetString("purchasedBirdKey"), "");
}

TEST_F(PrefsTest, KeyOfAnotherTypeServesTheDefaultSilently) {
    LogCapture log;
    Prefs prefs(dir);
    ASSERT_TRUE(prefs.SetInt("int", 3));
    ASSERT_TRUE(prefs.SetFloat("float", 2.0f));
    ASSERT_TRUE(prefs.SetString("text", "12"));

    // There is no conversion between types: the integer 3 is not served as 3.0f, nor the text "12"
    // as 12. HasKey ignores the type, so it stays true for a key whose typed read gives the
    // default.
    EXPECT_EQ(prefs.GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetString("int", "d"), "d");
    EXPECT_EQ(prefs.GetInt("float", -1), -1);
    EXPECT_EQ(prefs.GetString("float", "d"), "d");
    EXPECT_EQ(prefs.GetInt("text", -1), -1);
    EXPECT_EQ(prefs.GetFloat("text", -1.0f), -1.0f);
    for (const char* key : {"int", "float", "text"}) EXPECT_TRUE(prefs.HasKey(key)) << key;

    // Writing another type replaces the value and its type.
    ASSERT_TRUE(prefs.SetString("int", "now text"));
    EXPECT_EQ(prefs.GetInt("int", -1), -1);
    EXPECT_EQ(prefs.GetString("int", "d"), "now text");
    EXPECT_EQ(log.Lines(), 0) << log.Text();
}

TEST_F(PrefsTest, NotANumberIsRefusedAndThePreviousValueStays) {
    Prefs prefs(dir);
    ASSERT_TRUE(prefs.SetFloat("volume", 0.5f));
    // The capture begins after the valid write, so the one line expected belongs to the refusal
    // alone.
    LogCapture log;
    EXPECT_FALSE(prefs.SetFloat("volume", std::nanf("")));
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_EQ(prefs.GetFloat("volume", -1.0f), 0.5f);
}

TEST_F(PrefsTest, DeleteOneAndDeleteAllLastAcrossReopen) {
    {
        Prefs prefs(dir);
        ASSERT_TRUE(prefs.SetInt("showTipPrefix12", 1));
        ASSERT_TRUE(prefs.SetInt("showTipPrefix13", 1));
        ASSERT_TRUE(prefs.SetString("purchasedPencilKey", ",1,3"));
        EXPECT_TRUE(prefs.DeleteKey("showTipPrefix12"));
        // Deleting a key that does not exist counts as success, so callers need not check HasKey
        // first.
        EXPECT_TRUE(prefs.DeleteKey("never written"));
        EXPECT_FALSE(prefs.HasKey("showTipPrefix12"));
        EXPECT_EQ(prefs.GetInt("showTipPrefix12", 0), 0);
        EXPECT_EQ(prefs.GetInt("showTipPrefix13", 0), 1);
    }
    {
        Prefs prefs(dir);
        EXPECT_FALSE(prefs.HasKey("showTipPrefix12"));
        EXPECT_EQ(prefs.GetInt("showTipPrefix13", 0), 1);
        EXPECT_EQ(prefs.GetString("purchasedPencilKey"), ",1,3");
        EXPECT_TRUE(prefs.DeleteAll());
        EXPECT_FALSE(prefs.HasKey("showTipPrefix13"));
        EXPECT_FALSE(prefs.HasKey("purchasedPencilKey"));
        // A write after DeleteAll shows that the store stays usable, and the reopen below that the
        // wipe does not swallow later saves.
        ASSERT_TRUE(prefs.SetInt("myCoin", 5));
    }
    Prefs prefs(dir);
    EXPECT_FALSE(prefs.HasKey("showTipPrefix13"));
    EXPECT_FALSE(prefs.HasKey("purchasedPencilKey"));
    EXPECT_EQ(prefs.GetInt("myCoin", 0), 5);
}

TEST_F(PrefsTest, MovedStoreKeepsItsFile) {
    Prefs first(dir);
    ASSERT_TRUE(first.SetInt("myCoin", 9));
    // The moved-from store is not used again, but its destructor still runs at the end of the
    // test, after that of the second store.
    Prefs second(std::move(first));
    EXPECT_EQ(second.GetInt("myCoin", 0), 9);
    EXPECT_TRUE(second.SetInt("myCoin", 10));
    EXPECT_EQ(second.FilePath(), dir / "prefs.sqlite");
}

struct Damage {
    const char* name;
    // Turns the file, holding a few saved keys, into a damaged one.
    std::function<void(const fs::path& file)> apply;
};

// Test names may hold only letters, digits and underscores and must be unique within the suite, so
// a new Damage entry needs a name of that form.
std::string DamageName(const ::testing::TestParamInfo<Damage>& info) { return info.param.name; }

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from PrefsTest.
class PrefsDamageTest : public PrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PrefsDamageTest, DamagedFileIsMovedAsideAndPlayStartsFromDefaults) {
    const fs::path file = dir / "prefs.sqlite";
    {
        // The store is closed before the damage is done. Closing the last SQLite connection folds
        // any write-ahead log into the main file, so the bytes changed next are those the
        // following open has to read.
        Prefs prefs(dir);
        ASSERT_TRUE(prefs.SetInt("myCoin", 500));
        ASSERT_TRUE(prefs.SetString("purchasedPencilKey", ",1,3"));
    }
    GetParam().apply(file);
    // Taken after the damage and before the reopen, to prove below that the file moved aside is
    // byte for byte the damaged one and was not altered by the check that found it.
    const std::string damagedBytes = ReadFile(file);
    {
        LogCapture log;
        Prefs prefs(dir);
        // One damaged file gives a single log line, which names both the damage and the move.
        EXPECT_EQ(log.Lines(), 1) << log.Text();
        EXPECT_TRUE(log.Contains("damaged")) << log.Text();
        EXPECT_TRUE(log.Contains("moved aside")) << log.Text();
        // The replacement is a new store on disk, not the in-memory fallback, so the 50 saved
        // below must survive the next open.
        EXPECT_FALSE(prefs.InMemory());
        EXPECT_FALSE(prefs.HasKey("myCoin"));
        EXPECT_EQ(prefs.GetInt("myCoin", 0), 0);
        EXPECT_EQ(prefs.GetString("purchasedPencilKey"), "");
        EXPECT_TRUE(prefs.SetInt("myCoin", 50));
    }
    const std::vector<fs::path> aside = DamagedFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), damagedBytes);

    // A second open must be silent: the recovery left a sound file, and the copy lying beside it
    // is not reported again.
    LogCapture log;
    Prefs prefs(dir);
    EXPECT_EQ(log.Lines(), 0) << log.Text();
    EXPECT_EQ(prefs.GetInt("myCoin", 0), 50);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, PrefsDamageTest,
    ::testing::Values(
        Damage{"NotADatabase", [](const fs::path& file) { WriteFile(file, std::string(4096, 'x')); }},
        Damage{"ShortForeignFile", [](const fs::path& file) { WriteFile(file, "saves\n"); }},
        Damage{"GarbageAfterHeader",
               [](const fs::path& file) { WriteFile(file, std::string("SQLite format 3\0", 16) + std::string(8176, '\xab')); }},
        // Page 2 holds the table: scribbling over its b-tree header breaks it while the
        // file header still reads as a database.
        Damage{"CorruptTablePage",
               [](const fs::path& file) {
                   std::string bytes = ReadFile(file);
                   // A fatal assertion inside a lambda leaves only the lambda. The test is marked
                   // as failed but still goes on, with the file unchanged.
                   ASSERT_GE(bytes.size(), 8192u);
                   // With pages of 4096 bytes, page 2 starts at offset 4096, so this overwrites
                   // bytes 4096 to 4159 and leaves page 1, with the file header, intact.
                   bytes.replace(4096, 64, std::string(64, '\xff'));
                   WriteFile(file, bytes);
               }},
        // The same in a file that uses a rollback journal (header bytes 18 and 19 are
        // 1): switching it to a write-ahead log before the check would rewrite them.
        Damage{"CorruptTablePageOfRollbackJournalFile",
               [](const fs::path& file) {
                   std::string bytes = ReadFile(file);
                   ASSERT_GE(bytes.size(), 8192u);
                   bytes[18] = bytes[19] = '\x01';
                   bytes.replace(4096, 64, std::string(64, '\xff'));
                   WriteFile(file, bytes);
               }}),
    DamageName);

TEST_F(PrefsTest, DamagedFilesWithinOneSecondAreAllKept) {
    for (int i = 0; i < 2; ++i) {
        // The second round overwrites the fresh store that the first round created. The two opens
        // normally fall within the same second, so a name built from the time in seconds alone
        // would make the second damaged file collide with the first.
        WriteFile(dir / "prefs.sqlite", "not a database " + std::to_string(i) + std::string(4096, ' '));
        LogCapture log;
        Prefs prefs(dir);
        EXPECT_FALSE(prefs.InMemory());
    }
    EXPECT_EQ(DamagedFiles(dir).size(), 2u);
}

TEST_F(PrefsTest, UnusableDataDirectoryKeepsPrefsInMemory) {
    WriteFile(dir / "file", "a file where a directory should be");
    // Two ways to have no directory: a path that leads through a regular file, where no directory
    // can be created, and an empty path, which is what DefaultDataDir returns when it finds no
    // base.
    for (const fs::path& dataDir : {dir / "file" / "inkloop", fs::path()}) {
        SCOPED_TRACE(dataDir.string());
        LogCapture log;
        Prefs prefs(dataDir);
        EXPECT_EQ(log.Lines(), 1) << log.Text();
        EXPECT_TRUE(log.Contains("memory")) << log.Text();
        EXPECT_TRUE(prefs.InMemory());
        // An empty path is how a caller can tell that no file backs this store. Reads, writes and
        // deletes below still work for the life of the object.
        EXPECT_TRUE(prefs.FilePath().empty());
        EXPECT_EQ(prefs.GetInt("myCoin", 3), 3);
        EXPECT_TRUE(prefs.SetInt("myCoin", 4));
        EXPECT_EQ(prefs.GetInt("myCoin", 3), 4);
        EXPECT_TRUE(prefs.DeleteAll());
        EXPECT_FALSE(prefs.HasKey("myCoin"));
    }
}

// A file that cannot be opened is not a damaged one: it stays where it is.
TEST_F(PrefsTest, FileThatCannotBeOpenedIsNotMovedAside) {
    // A directory under the store's own name makes SQLite's open fail before any content is read,
    // so there is no evidence of damage and no reason to move it.
    fs::create_directory(dir / "prefs.sqlite");
    LogCapture log;
    Prefs prefs(dir);
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    EXPECT_TRUE(prefs.InMemory());
    EXPECT_TRUE(fs::is_directory(dir / "prefs.sqlite"));
    EXPECT_TRUE(DamagedFiles(dir).empty());
}

TEST(PrefsDefaultDataDir, FollowsXdgThenHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        fs::path expected;
    };
    // An empty or relative XDG_DATA_HOME is treated like an unset one and HOME is used instead.
    // With neither set the result is an empty path, not a path relative to the working directory.
    const Case cases[] = {
        {"/data/xdg", "/home/ann", "/data/xdg/inkloop"},
        {std::nullopt, "/home/ann", "/home/ann/.local/share/inkloop"},
        {"", "/home/ann", "/home/ann/.local/share/inkloop"},
        {"relative/xdg", "/home/ann", "/home/ann/.local/share/inkloop"},
        {std::nullopt, std::nullopt, fs::path()},
    };
    // The value is copied into a string because a later setenv may invalidate the pointer from
    // getenv. An unset variable stays distinct from an empty one, so the restore at the end is
    // exact.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    auto put = [](const char* name, const std::optional<std::string>& value) {
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    };
    const auto savedXdg = saved("XDG_DATA_HOME");
    const auto savedHome = saved("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        // A non-fatal check, so a failing case still reaches the restore below. The environment
        // belongs to the whole process and would otherwise leak into later tests.
        EXPECT_EQ(Prefs::DefaultDataDir(), c.expected) << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
    put("XDG_DATA_HOME", savedXdg);
    put("HOME", savedHome);
}

// The child saves step after step and reports each step on the pipe once its writes
// have returned; it is killed at a random moment, mid-write or between writes.
[[noreturn]] void RunWriter(const fs::path& dir, const std::string& prefix, int ackFd) {
    // Runs in the forked child and leaves through _exit, which skips exit handlers and the
    // flushing of stdio buffers inherited from the test process. Step 3 of run 0 saves "run0.3" =
    // 21, then "run0.last" = "3" together with "run0.lastTimesTwo" = 6.
    Prefs prefs(dir);
    for (int step = 1; step < 1000000; ++step) {
        if (!prefs.SetInt(prefix + std::to_string(step), step * 7)) {
            _exit(2);
        }
        // Two keys of one batch: a kill keeps both or neither.
        PrefsBatch batch(prefs);
        prefs.SetString(prefix + "last", std::to_string(step));
        prefs.SetInt(prefix + "lastTimesTwo", step * 2);
        // The commit has to come before the acknowledgement, as the parent takes a reported step
        // as a promise that its writes are in the file. Exit code 2 means a failed save, 3 a
        // failed report.
        if (!batch.Commit()) {
            _exit(2);
        }
        if (write(ackFd, &step, sizeof step) != sizeof step) {
            _exit(3);
        }
    }
    _exit(0);
}

// Reads one int from the pipe, joining partial reads. It returns false on an error or at the end
// of the pipe, and step may then be partly overwritten, so callers use it only after true.
bool ReadAck(int fd, int& step) {
    char* out = reinterpret_cast<char*>(&step);
    size_t got = 0;
    while (got < sizeof step) {
        const ssize_t n = read(fd, out + got, sizeof step - got);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

// Four writers are killed one after another on the same directory, each under its own key prefix,
// so each check also covers what the earlier runs left behind.
TEST_F(PrefsTest, AcknowledgedWritesSurviveSigkill) {
    const unsigned seed = std::random_device{}();
    // The seed goes into the trace so that a failure shows which delays were drawn.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, 120);
    std::vector<int> lastAcked;
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string prefix = "run" + std::to_string(run) + ".";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(dir, prefix, fds[1]);
        }
        // The parent must drop its copy of the write end. Otherwise the pipe would never report
        // its end after the child's death, and the last ReadAck would block forever.
        close(fds[1]);
        int acked = 0;
        int step = 0;
        // The clock starts at the first acknowledged step, so every run has some.
        const bool started = ReadAck(fds[0], step);
        if (started) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        }
        // Sent even when no step was acknowledged, and before the assertion on it, so a stuck
        // writer is not left running. SIGKILL cannot be caught, so the child's stores and batches
        // get no chance to clean up.
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child ensures it is gone, and its file locks with it, before the store
        // is opened below.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "the writer acknowledged nothing, status " << status;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer status " << status;
        // The first acknowledgement was already read into step, so the body runs before the next
        // read. The loop drains what the pipe still holds after the kill, and the numbers must run
        // 1, 2, 3 without a gap.
        do {
            ASSERT_EQ(step, acked + 1);
            acked = step;
        } while (ReadAck(fds[0], step));
        close(fds[0]);
        lastAcked.push_back(acked);

        LogCapture log;
        Prefs prefs(dir);
        // A store left by a killed writer must open silently: leftovers of an interrupted write
        // are normal recovery, not damage.
        EXPECT_EQ(log.Lines(), 0) << log.Text();
        for (int r = 0; r <= run; ++r) {
            const std::string p = "run" + std::to_string(r) + ".";
            for (int s = 1; s <= lastAcked[r]; ++s) {
                ASSERT_EQ(prefs.GetInt(p + std::to_string(s), -1), s * 7) << p << s;
            }
            // The step after the last acknowledgement may have landed, none after it.
            const int last = std::stoi(prefs.GetString(p + "last", "0"));
            // The kill may fall between the batch commit and its report. If 17 was the last step
            // reported, "last" may be 17 or 18.
            EXPECT_TRUE(last == lastAcked[r] || last == lastAcked[r] + 1) << p << " last " << last;
            EXPECT_EQ(prefs.GetInt(p + "lastTimesTwo", 0), last * 2) << p << " a batch was cut in two";
            // With 17 as the last step reported, key 18 may exist but 19 may not, because step 19
            // starts only after 18 has been reported.
            EXPECT_FALSE(prefs.HasKey(p + std::to_string(lastAcked[r] + 2)));
        }
    }
}

// Another copy of the game, seen from SQLite: a connection of its own to the file
// that can hold the write lock as a save of that copy would.
class OtherCopy final {
public:
    explicit OtherCopy(const fs::path& file) { sqlite3_open(file.c_str(), &db); }
    // Closing a connection with an open transaction rolls it back and so releases the write lock.
    ~OtherCopy() { sqlite3_close(db); }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;
    // No busy timeout is set on this connection, so by SQLite's default a statement that meets a
    // lock fails at once and gives false.
    bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3* db = nullptr;
};

TEST_F(PrefsTest, BatchReachesTheFileWhole) {
    Prefs prefs(dir);
    ASSERT_TRUE(prefs.SetInt("myCoin", 100));
    {
        PrefsBatch win(prefs);
        EXPECT_TRUE(prefs.SetInt("myCoin", 150));
        EXPECT_TRUE(prefs.DeleteKey("showTipPrefix3"));
        {
            // An operation that saves in a batch of its own joins the open one.
            PrefsBatch inner(prefs);
            EXPECT_TRUE(prefs.SetInt("currDisplayLevelKey", 4));
            // The inner commit answers true although nothing is in the file yet; the outer batch
            // does the writing, as the second store shows below.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(prefs.GetInt("myCoin"), 150) << "reads see the batch at once";
        EXPECT_EQ(prefs.GetInt("currDisplayLevelKey"), 4);
        Prefs elsewhere(dir);
        EXPECT_EQ(elsewhere.GetInt("myCoin"), 100) << "nothing reached the file before the batch ended";
        EXPECT_FALSE(elsewhere.HasKey("currDisplayLevelKey"));
        EXPECT_TRUE(win.Commit());
        EXPECT_TRUE(win.Commit()) << "a second commit repeats the answer";
        // The store that was already open sees the new value, so its reads follow the file and not
        // a copy taken when it was opened.
        EXPECT_EQ(elsewhere.GetInt("myCoin"), 150);
        EXPECT_EQ(elsewhere.GetInt("currDisplayLevelKey"), 4);
    }
    {
        // Commit is left out on purpose: the end of the scope has to write the batch.
        PrefsBatch scoped(prefs);
        prefs.SetInt("currRealLevelKey", 4);
    }
    EXPECT_FALSE(prefs.HasUnsaved());
    EXPECT_EQ(Prefs(dir).GetInt("currRealLevelKey"), 4) << "a batch ends with its scope";
}

TEST_F(PrefsTest, ASecondCopyWaitsForTheLockInsteadOfFailing) {
    Prefs prefs(dir);
    ASSERT_TRUE(prefs.SetInt("myCoin", 1));
    OtherCopy other(dir / "prefs.sqlite");
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. Readers can
    // still read, but another save has to wait.
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
    // The other copy ends its save a little later, while this one is already waiting.
    std::thread release([&other] {
        // The test relies on the default busy timeout being longer than these 100 ms. A shorter
        // one would make the save below give up before the lock is released.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        other.Exec("COMMIT");
    });
    LogCapture log;
    const bool saved = prefs.SetInt("myCoin", 2);
    // Joined before the checks, so the lock is released and the thread has finished with the other
    // connection before the file is read again.
    release.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(log.Lines(), 0) << log.Text();
    EXPECT_EQ(Prefs(dir).GetInt("myCoin"), 2);
}

// A write that cannot reach the file still counts for this run, so the game goes on
// with what it wrote (the level it saved is the level it builds), and it is written
// with the next save that gets through.
TEST_F(PrefsTest, AFailedWriteIsReadBackAndSavedWithTheNextWrite) {
    // The lock is held through several saves that are meant to fail, so a short timeout keeps the
    // test from sitting out the default wait each time.
    constexpr std::chrono::milliseconds shortWait{20};
    // Held by pointer, like the other copy, so the test can choose which of the two closes first
    // at the end.
    auto prefs = std::make_unique<Prefs>(dir, shortWait);
    ASSERT_TRUE(prefs->SetInt("currRealLevelKey", 3));
    ASSERT_TRUE(prefs->SetInt("showTipPrefix3", 1));
    auto other = std::make_unique<OtherCopy>(dir / "prefs.sqlite");
    ASSERT_TRUE(other->Exec("BEGIN IMMEDIATE"));
    {
        LogCapture log;
        EXPECT_FALSE(prefs->SetInt("currRealLevelKey", 4));
        PrefsBatch win(*prefs);
        prefs->SetInt("myCoin", 50);
        prefs->DeleteKey("showTipPrefix3");
        EXPECT_FALSE(win.Commit());
        // Three writes and a delete would not fit two lines: the single SetInt logs one, and the
        // batch logs one for its commit, not one for each call inside it.
        EXPECT_EQ(log.Lines(), 2) << log.Text();
        EXPECT_TRUE(log.Contains("locked")) << log.Text();
    }
    EXPECT_TRUE(prefs->HasUnsaved());
    EXPECT_EQ(prefs->GetInt("currRealLevelKey"), 4);
    EXPECT_EQ(prefs->GetInt("myCoin"), 50);
    EXPECT_FALSE(prefs->HasKey("showTipPrefix3"));
    EXPECT_EQ(Prefs(dir, shortWait).GetInt("currRealLevelKey"), 3) << "the file still holds the last save";

    other->Exec("ROLLBACK");
    // One successful save carries the backlog with it: the level, the coins and the deleted key
    // from the failed attempts reach the file along with this string.
    EXPECT_TRUE(prefs->SetString("purchasedPencilKey", ",1,2"));
    EXPECT_FALSE(prefs->HasUnsaved());
    {
        Prefs file(dir);
        EXPECT_EQ(file.GetInt("currRealLevelKey"), 4);
        EXPECT_EQ(file.GetInt("myCoin"), 50);
        EXPECT_FALSE(file.HasKey("showTipPrefix3"));
        EXPECT_EQ(file.GetString("purchasedPencilKey"), ",1,2");
    }

    ASSERT_TRUE(other->Exec("BEGIN IMMEDIATE"));
    {
        LogCapture log;
        // A failed wipe behaves like a failed write: it reports false, yet the keys are gone for
        // this store at once and the wipe stays pending.
        EXPECT_FALSE(prefs->DeleteAll());
    }
    EXPECT_FALSE(prefs->HasKey("myCoin"));
    // The order matters: closing the other copy frees the lock, and only then can the closing
    // store write its pending wipe.
    other.reset();
    prefs.reset();
    EXPECT_FALSE(Prefs(dir).HasKey("myCoin")) << "closing saves what is still unsaved";
}

}  // namespace
