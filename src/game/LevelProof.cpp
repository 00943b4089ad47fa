/*
 * Proves that a player's level can be won by running the game program on it twice: first a content
 * check, then a headless replay of the level's solution that must end in a win. Prove copies the
 * files and starts the first child, Poll or ProveNow passes its exit code to Advance, and Advance
 * starts the second child or ends the run through Finish. The outcome is stored under a hash of
 * the level, config and replay, so after an edit to one of them the old record no longer applies.
 * One run goes on at a time, and stage, runningKey, copy and original describe it.
 */
#include "game/LevelProof.h"

#include <nettle/sha2.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "game/PlayerLevelFiles.h"

namespace inkloop {

namespace fs = std::filesystem;

namespace {

constexpr const char* PROVEN = "proven";
constexpr const char* NOT_PROVEN = "not proven";

// The level's three files as read at one moment; a missing optional file is nothing.
struct LevelContents {
    std::string level;
    std::optional<std::string> config;
    std::optional<std::string> replay;
};

// Only the level itself is required. When the config or the replay cannot be read it stays unset,
// and the error text is dropped.
std::optional<LevelContents> ReadContents(const fs::path& levelFile) {
    std::string error;
    auto level = PlayerLevelFiles::Read(levelFile, error);
    if (!level) {
        return std::nullopt;
    }
    LevelContents contents{std::move(*level), {}, {}};
    contents.config = PlayerLevelFiles::Read(PlayerLevelFiles::ConfigFileOf(levelFile), error);
    contents.replay = PlayerLevelFiles::Read(PlayerLevelFiles::ReplayFileOf(levelFile), error);
    return contents;
}

// Each part framed by whether it is there and its length, so no two
// different sets of files hash the same bytes.
void HashPart(sha256_ctx& context, const std::optional<std::string>& part) {
    // A missing file gives a 0 and eight zero bytes, an empty file a 1 and eight zero bytes, so
    // the two get different keys.
    const std::uint8_t present = part ? 1 : 0;
    sha256_update(&context, 1, &present);
    const std::uint64_t size = part ? part->size() : 0;
    std::array<std::uint8_t, 8> length{};
    for (std::size_t i = 0; i < length.size(); ++i) {
        // Lowest byte first, whatever the machine's own order: a size of 258 becomes 2, 1 and six
        // zeros.
        length[i] = static_cast<std::uint8_t>(size >> (8 * i));
    }
    sha256_update(&context, length.size(), length.data());
    if (part) {
        sha256_update(&context, part->size(), reinterpret_cast<const std::uint8_t*>(part->data()));
    }
}

std::string KeyOfContents(const LevelContents& contents) {
    sha256_ctx context;
    sha256_init(&context);
    // The order and framing of the parts are in effect the format of the key. Changing either
    // would leave the records already on disk unfound.
    HashPart(context, contents.level);
    HashPart(context, contents.config);
    HashPart(context, contents.replay);
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context, digest.size(), digest.data());
    static constexpr char HEX[] = "0123456789abcdef";
    std::string key;
    for (std::uint8_t byte : digest) {
        // High half first, so the byte 0x3a becomes "3a". The 32 bytes of the digest give 64
        // characters that can serve as a file name.
        key += HEX[byte >> 4];
        key += HEX[byte & 15];
    }
    return key;
}

// A file that cannot be opened gives empty text, which the callers take as no record or no output.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string NoSolution(const fs::path& levelFile) {
    return "no solution: " + PlayerLevelFiles::ReplayFileOf(levelFile).filename().string() + " is missing";
}

}  // namespace

LevelProof::LevelProof(fs::path binary, fs::path content, fs::path dataDir)
    : program(std::move(binary)), resources(std::move(content)), folder(std::move(dataDir) / "proofs") {}

LevelProof::~LevelProof() {
    // The child is stopped before its folder is deleted, since it reads its files from there. A
    // run cut short this way leaves no record.
    if (IsBusy()) {
        child.Stop();
        std::error_code error;
        fs::remove_all(copy.parent_path(), error);
    }
}

std::optional<std::string> LevelProof::KeyOf(const fs::path& levelFile) {
    auto contents = ReadContents(levelFile);
    return contents ? std::optional(KeyOfContents(*contents)) : std::nullopt;
}

fs::path LevelProof::RecordOf(const std::string& key) const { return folder / (key + ".txt"); }

// Reads and hashes the files anew on each call, so the answer fits what is on disk now.
LevelProof::Status LevelProof::StatusOf(const fs::path& levelFile) const {
    auto contents = ReadContents(levelFile);
    if (!contents) {
        return {};
    }
    const std::string key = KeyOfContents(*contents);
    // Compares keys, not paths: if the level is edited during its run, the new contents no longer
    // count as being checked.
    if (IsBusy() && key == runningKey) {
        return {State::Checking, {}};
    }
    if (!contents->replay) {
        return {State::NotProven, NoSolution(levelFile)};
    }
    const std::string record = ReadAll(RecordOf(key));
    if (record == std::string(PROVEN) + "\n") {
        return {State::Proven, {}};
    }
    const std::string notProven = std::string(NOT_PROVEN) + "\n";
    if (record.rfind(notProven, 0) == 0) {
        // Undoes what Keep wrote: "not proven\nno result\n" gives "no result". Just the one
        // newline that Keep added is taken off.
        std::string error = record.substr(notProven.size());
        if (!error.empty() && error.back() == '\n') {
            error.pop_back();
        }
        return {State::NotProven, error};
    }
    return {};  // no record, or one this game did not write
}

// A failed write is not passed on; StatusOf then goes on answering from whatever is in the folder.
void LevelProof::Keep(const std::string& key, const Status& status) const {
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string text = status.state == State::Proven ? std::string(PROVEN) + "\n"
                                                           : std::string(NOT_PROVEN) + "\n" + status.error + "\n";
    // A record is whole or absent.
    std::string ignored;
    (void)PlayerLevelFiles::Write(RecordOf(key), text, ignored);
}

// True means that the first child is running. False leaves no record: another run is under way,
// the level or its replay cannot be read, the copies could not be written, or the child did not
// start.
bool LevelProof::Prove(const fs::path& levelFile) {
    if (IsBusy()) {
        return false;
    }
    auto contents = ReadContents(levelFile);
    if (!contents || !contents->replay) {
        return false;
    }
    // The children read copies of exactly the bytes the key was made of.
    const fs::path work = folder / ("work-" + std::to_string(::getpid()));
    std::error_code error;
    fs::create_directories(work, error);
    original = levelFile;
    copy = work / levelFile.filename();
    std::string notWritten;
    const bool copied = PlayerLevelFiles::Write(copy, contents->level, notWritten) &&
                        PlayerLevelFiles::Write(PlayerLevelFiles::ReplayFileOf(copy), *contents->replay, notWritten);
    // An earlier try may have left a config under the same name. The children would read it
    // although it is not part of this key.
    fs::remove(PlayerLevelFiles::ConfigFileOf(copy), error);
    if (!copied || (contents->config &&
                    !PlayerLevelFiles::Write(PlayerLevelFiles::ConfigFileOf(copy), *contents->config, notWritten))) {
        return false;
    }
    runningKey = KeyOfContents(*contents);
    return StartCheck();
}

bool LevelProof::StartCheck() {
    const bool started = child.Start({program.string(), "--check-content", "--level-file", copy.string(),
                                      "--resources", resources.string()},
                                     copy.parent_path() / "output.txt");
    // With Idle after a failed start, no later Poll waits for a child that does not exist.
    stage = started ? Stage::Checking : Stage::Idle;
    return started;
}

bool LevelProof::StartPlay() {
    // No data folder: the run keeps its saves in a throw-away one.
    const bool started =
        child.Start({program.string(), "--headless", "--level-file", copy.string(), "--replay",
                     PlayerLevelFiles::ReplayFileOf(copy).string(), "--expect", "win", "--ads", "never",
                     "--resources", resources.string()},
                    copy.parent_path() / "output.txt");
    stage = started ? Stage::Playing : Stage::Idle;
    return started;
}

// Meant to be called again and again without blocking. It gives true once per run, in the call
// that ends it; the change from check to replay still gives false.
bool LevelProof::Poll() {
    if (!IsBusy()) {
        return false;
    }
    const std::optional<int> exit = child.Poll();
    return exit && Advance(*exit);
}

LevelProof::Status LevelProof::ProveNow(const fs::path& levelFile) {
    if (Prove(levelFile)) {
        // Advance gives false after a passed check, so the loop then waits for the replay as well.
        // If Prove refuses, nothing is waited for and the current status is returned.
        while (IsBusy() && !Advance(child.Wait())) {
        }
    }
    return StatusOf(levelFile);
}

bool LevelProof::Advance(int exit) {
    if (stage == Stage::Checking) {
        if (exit == 0) {
            if (StartPlay()) {
                return false;
            }
            Finish({State::NotProven, "the solution's run could not start"});
            return true;
        }
        // The output has to be read before Finish, which deletes the folder it lies in. The same
        // holds for ResultOfRun further down.
        const std::string first = FirstLineOfOutput();
        Finish({State::NotProven, first.empty() ? "the content check failed" : AboutOriginal(first)});
        return true;
    }
    if (exit == 0) {
        Finish({State::Proven, {}});
        return true;
    }
    Finish({State::NotProven, "the solution does not win the level: it ends in " + ResultOfRun()});
    return true;
}

// The run's JSON line says how the solution ended: lose, timeout or error.
std::string LevelProof::ResultOfRun() const {
    const std::string output = FirstLineOfOutput();
    const std::string marker = "\"result\":\"";
    const auto at = output.find(marker);
    if (at == std::string::npos) {
        return "no result";
    }
    const auto start = at + marker.size();
    // In {"result":"lose"} the marker is found at 1 and is 10 long, so the value starts at 11 and
    // the next quote at 15 leaves the four letters "lose". Without a closing quote the rest of the
    // line is taken.
    return output.substr(start, output.find('"', start) - start);
}

void LevelProof::Finish(const Status& status) {
    stage = Stage::Idle;
    // The record is filed under runningKey, so the key may be cleared only after this.
    Keep(runningKey, status);
    std::error_code error;
    fs::remove_all(copy.parent_path(), error);
    runningKey.clear();
}

std::string LevelProof::FirstLineOfOutput() const {
    const std::string output = ReadAll(copy.parent_path() / "output.txt");
    // Output without a line break is returned whole.
    return output.substr(0, output.find('\n'));
}

// Puts the player's own folder in place of the work folder, so "/data/proofs/work-7/12.xml:3: ..."
// reads "/levels/12.xml:3: ...". The search goes on behind the inserted text, so it ends even if
// the new path contains the old one.
std::string LevelProof::AboutOriginal(std::string message) const {
    const std::string from = copy.parent_path().string() + "/";
    const std::string to = original.parent_path().empty() ? std::string() : original.parent_path().string() + "/";
    for (auto at = message.find(from); at != std::string::npos; at = message.find(from, at + to.size())) {
        message.replace(at, from.size(), to);
    }
    return message;
}

}  // namespace inkloop
