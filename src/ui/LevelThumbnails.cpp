#include "ui/LevelThumbnails.h"

#include <algorithm>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/render/PictureFiles.h"

namespace inkloop {

namespace fs = std::filesystem;

LevelThumbnails::LevelThumbnails(fs::path where, LevelFileTime fileTime, std::shared_ptr<ThumbnailRenderer> maker)
    : folder(std::move(where)), levelFileTime(std::move(fileTime)), renderer(std::move(maker)) {}

fs::path LevelThumbnails::FileOf(int realLevel) const { return folder / (std::to_string(realLevel) + ".png"); }

bool LevelThumbnails::IsFresh(int realLevel) const {
    std::error_code error;
    const auto pictureTime = fs::last_write_time(FileOf(realLevel), error);
    if (error) {
        return false;
    }
    const auto levelTime = levelFileTime ? levelFileTime(realLevel) : std::nullopt;
    return !levelTime || pictureTime >= *levelTime;
}

void LevelThumbnails::MarkReady(int realLevel) {
    // A new name for every picture made, so a drawn picture of an older file
    // is never taken from the renderer's cache.
    const std::string name = "LevelThumbnails/" + std::to_string(realLevel) + "#" + std::to_string(rendersStarted);
    if (auto old = ready.find(realLevel); old != ready.end()) {
        platform::PictureFiles::Forget(old->second);
    }
    platform::PictureFiles::Register(name, FileOf(realLevel));
    ready[realLevel] = name;
}

std::string LevelThumbnails::PictureFor(int realLevel) {
    if (auto found = ready.find(realLevel); found != ready.end()) {
        return found->second;
    }
    if (IsFresh(realLevel)) {
        MarkReady(realLevel);
        return ready[realLevel];
    }
    const bool waiting = rendering == realLevel || std::ranges::find(queue, realLevel) != queue.end();
    if (!waiting && !failed.contains(realLevel) && renderer) {
        queue.push_back(realLevel);
    }
    return {};
}

void LevelThumbnails::StartNext() {
    while (!rendering && !queue.empty()) {
        const int level = queue.front();
        queue.pop_front();
        std::error_code error;
        fs::create_directories(folder, error);
        ++rendersStarted;
        if (!error && renderer->Start(level, FileOf(level))) {
            rendering = level;
        } else {
            platform::Log::Warning("the picture of level " + std::to_string(level) + " cannot be made in " +
                                   folder.string());
            failed.insert(level);
        }
    }
}

bool LevelThumbnails::Update() {
    bool madeOne = false;
    if (rendering) {
        const std::optional<bool> done = renderer->Poll();
        if (!done) {
            return false;
        }
        if (*done && fs::exists(FileOf(*rendering))) {
            MarkReady(*rendering);
            madeOne = true;
        } else {
            platform::Log::Warning("the picture of level " + std::to_string(*rendering) + " was not made");
            failed.insert(*rendering);
        }
        rendering.reset();
    }
    if (renderer) {
        StartNext();
    }
    return madeOne;
}

}  // namespace inkloop
