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
// data directory as <real level>.png. A picture is made once; one that is
// missing, or older than its level file, is made again. A folder that cannot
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
    // Moves the queue on: polls the render running, starts the next; true
    // when a picture became ready.
    bool Update();

    [[nodiscard]] int RendersStarted() const { return rendersStarted; }
    [[nodiscard]] std::filesystem::path FileOf(int realLevel) const;

    // The game's pictures, bound by the game world for the interface.
    static void Bind(LevelThumbnails* thumbnails) { shared = thumbnails; }
    [[nodiscard]] static LevelThumbnails* Shared() { return shared; }

private:
    [[nodiscard]] bool IsFresh(int realLevel) const;
    void MarkReady(int realLevel);
    void StartNext();

    std::filesystem::path folder;
    LevelFileTime levelFileTime;
    std::shared_ptr<ThumbnailRenderer> renderer;
    std::map<int, std::string> ready;  // real level -> picture name
    std::set<int> failed;              // not tried again this run
    std::deque<int> queue;
    std::optional<int> rendering;
    int rendersStarted = 0;
    static inline LevelThumbnails* shared = nullptr;
};

}  // namespace inkloop
