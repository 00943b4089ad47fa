#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "ui/ThumbnailRenderer.h"

namespace inkloop {

// The level select's pictures of the level files, kept in a folder of the
// data directory as <real level>.png, and of player levels as mine/NAME.png.
// A picture is made once; one that is missing, or older than its level file
// (for a player level: its level or configuration file), is made again. A folder that cannot
// be written only means no pictures: the panel shows its placeholders.
class LevelThumbnails final {
public:
    // The level file's last change, or nothing when there is no such file.
    using LevelFileTime = std::function<std::optional<std::filesystem::file_time_type>(int realLevel)>;

    LevelThumbnails(std::filesystem::path folder, LevelFileTime levelFileTime,
                    std::shared_ptr<ThumbnailRenderer> renderer);

    // The picture name (PictureFiles) of a real level when its file is ready;
    // otherwise "" and the level is queued to be made.
    [[nodiscard]] std::string PictureFor(int realLevel);
    // The same for a player's level file NAME.xml.
    [[nodiscard]] std::string PictureForFile(const std::filesystem::path& levelFile);
    // Moves the queue on: polls the render running, starts the next; true
    // when a picture became ready.
    bool Update();

    [[nodiscard]] int RendersStarted() const { return rendersStarted; }
    [[nodiscard]] std::filesystem::path FileOf(int realLevel) const;
    [[nodiscard]] std::filesystem::path FileOfPlayerLevel(const std::filesystem::path& levelFile) const;

    // The game's pictures, bound by the game world for the interface.
    static void Bind(LevelThumbnails* thumbnails) { shared = thumbnails; }
    [[nodiscard]] static LevelThumbnails* Shared() { return shared; }

private:
    // A level of the content (realLevel) or a player's file (levelFile).
    struct Key {
        int realLevel = 0;
        std::string levelFile;
        auto operator<=>(const Key&) const = default;
    };

    [[nodiscard]] std::string PictureOf(const Key& key);
    [[nodiscard]] std::filesystem::path FileOfKey(const Key& key) const;
    [[nodiscard]] std::optional<std::filesystem::file_time_type> SourceTime(const Key& key) const;
    [[nodiscard]] std::string Describe(const Key& key) const;
    [[nodiscard]] bool IsFresh(const Key& key) const;
    void MarkReady(const Key& key);
    bool StartRender(const Key& key);
    void StartNext();

    std::filesystem::path folder;
    LevelFileTime levelFileTime;
    std::shared_ptr<ThumbnailRenderer> renderer;
    std::map<Key, std::string> ready;  // picture name
    std::set<Key> failed;              // not tried again this run
    std::deque<Key> queue;
    std::optional<Key> rendering;
    int rendersStarted = 0;
    static inline LevelThumbnails* shared = nullptr;
};

}  // namespace inkloop
