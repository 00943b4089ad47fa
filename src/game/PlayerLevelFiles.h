#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkloop {

// The files of a player level, all with one stem NAME: NAME.xml (the level, in
// the format of the game's own level files), NAME.config.xml (its LevelConfig;
// optional) and NAME.replay (its solution; optional). Player levels live in
// <data dir>/levels; sharing a level is copying its files there.
class PlayerLevelFiles final {
public:
    static constexpr std::size_t MAX_NAME_LENGTH = 64;
    // Larger files are not read: they come from outside and are no level.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 16u * 1024u * 1024u;
    static constexpr const char* FOLDER = "levels";
    static constexpr const char* LEVEL_EXTENSION = ".xml";
    static constexpr const char* CONFIG_EXTENSION = ".config.xml";
    static constexpr const char* REPLAY_EXTENSION = ".replay";

    // Letters, digits, '-' and '_' (so no '.', no '/'), 1 to MAX_NAME_LENGTH long.
    [[nodiscard]] static bool IsSafeName(std::string_view name);
    [[nodiscard]] static std::filesystem::path FolderIn(const std::filesystem::path& dataDir);
    // <folder>/NAME.xml; only for a safe name.
    [[nodiscard]] static std::filesystem::path LevelFileOf(const std::filesystem::path& folder, std::string_view name);
    // The stem's other files beside a level file "DIR/NAME.xml".
    [[nodiscard]] static std::filesystem::path ConfigFileOf(const std::filesystem::path& levelFile);
    [[nodiscard]] static std::filesystem::path ReplayFileOf(const std::filesystem::path& levelFile);
    // NAME of "DIR/NAME.xml".
    [[nodiscard]] static std::string NameOf(const std::filesystem::path& levelFile);
    // The names of the player levels in a folder, sorted; other files there are ignored.
    [[nodiscard]] static std::vector<std::string> List(const std::filesystem::path& folder);
    // A regular file's whole text, up to MAX_FILE_BYTES; nothing with a reason otherwise.
    [[nodiscard]] static std::optional<std::string> Read(const std::filesystem::path& file, std::string& error);
    // Writes the text beside the file and renames it over the file, so the
    // file is whole or as it was; false, with "FILE: cannot be written", otherwise.
    [[nodiscard]] static bool Write(const std::filesystem::path& file, const std::string& text, std::string& error);
};

}  // namespace inkloop
