/*
 * Turns a level's name into the paths of its files and back by exchanging extensions on their
 * common stem, and lists, reads and writes such files. The functions keep no state between calls.
 * Failures of the file system come back as an empty list, or as a missing or false result with a
 * message. Building a path does not check the name, so a name from outside has to pass IsSafeName
 * first, as List does with the names it finds.
 */
#include "game/PlayerLevelFiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace inkloop {

namespace fs = std::filesystem;

namespace {

// The size is compared first: for a shorter text the subtraction would wrap around and substr
// would throw.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Plain ASCII ranges, so the answer does not change with the locale as that of isalnum can.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// "DIR/NAME.xml" without its ".xml": the stem every file of the level shares.
fs::path StemOf(const fs::path& levelFile) {
    std::string text = levelFile.string();
    // "levels/a.xml" becomes "levels/a"; a path without the extension is its own stem.
    if (EndsWith(text, PlayerLevelFiles::LEVEL_EXTENSION)) {
        text.resize(text.size() - std::string_view(PlayerLevelFiles::LEVEL_EXTENSION).size());
    }
    return text;
}

}  // namespace

bool PlayerLevelFiles::IsSafeName(std::string_view name) {
    return !name.empty() && name.size() <= MAX_NAME_LENGTH && std::all_of(name.begin(), name.end(), IsNameChar);
}

fs::path PlayerLevelFiles::FolderIn(const fs::path& dataDir) { return dataDir / FOLDER; }

fs::path PlayerLevelFiles::LevelFileOf(const fs::path& folder, std::string_view name) {
    return folder / (std::string(name) + LEVEL_EXTENSION);
}

fs::path PlayerLevelFiles::ConfigFileOf(const fs::path& levelFile) {
    return StemOf(levelFile).string() + CONFIG_EXTENSION;
}

fs::path PlayerLevelFiles::ReplayFileOf(const fs::path& levelFile) {
    return StemOf(levelFile).string() + REPLAY_EXTENSION;
}

std::string PlayerLevelFiles::NameOf(const fs::path& levelFile) { return StemOf(levelFile).filename().string(); }

std::vector<std::string> PlayerLevelFiles::List(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that is missing or cannot be opened sets the error, so the loop does not start and
    // the list is empty.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (!EndsWith(file, LEVEL_EXTENSION) || !it->is_regular_file(error)) {
            continue;
        }
        // NAME.config.xml has a '.' left in its stem and is no level.
        const std::string name = file.substr(0, file.size() - std::string_view(LEVEL_EXTENSION).size());
        if (IsSafeName(name)) {
            names.push_back(name);
        }
    }
    // Directory order is unspecified. The sort compares characters by code, so "B" comes before
    // "a".
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> PlayerLevelFiles::Read(const fs::path& file, std::string& error) {
    std::error_code code;
    if (!fs::is_regular_file(file, code)) {
        error = file.string() + ":0: not found";
        return std::nullopt;
    }
    // Asked before the file is opened, so a huge file is not loaded. A file of exactly
    // MAX_FILE_BYTES is still read.
    if (fs::file_size(file, code) > MAX_FILE_BYTES || code) {
        error = file.string() + ":0: larger than " + std::to_string(MAX_FILE_BYTES / (1024 * 1024)) + " MB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ":0: unreadable";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file sets the fail bit of text here, but str() still gives an empty string, so it
    // counts as read.
    text << in.rdbuf();
    return text.str();
}

bool PlayerLevelFiles::Write(const fs::path& file, const std::string& text, std::string& error) {
    // "a.xml" is written as "a.xml.part": in the same folder, so the rename stays on one file
    // system, and without the ending List looks for.
    const fs::path part = fs::path(file).concat(".part");
    bool written = false;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        // False when opening, writing or flushing failed. The block then closes the file before it
        // is renamed.
        written = static_cast<bool>(out.flush());
    }
    std::error_code failure;
    if (written) {
        fs::rename(part, file, failure);
    }
    if (!written || failure) {
        fs::remove(part, failure);
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace inkloop
