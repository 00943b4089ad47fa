/*
 * Serves level pictures from a folder and has missing or outdated ones made, one at a time. A
 * request ends in PictureOf, which answers from the ready names, adopts a fresh file, or queues
 * the key and returns an empty name. Update has to be called repeatedly: it collects the running
 * render and then starts the next in the queue. A key whose render fails is remembered and not
 * queued again.
 */
#include "ui/LevelThumbnails.h"

#include <algorithm>
#include <system_error>

#include "game/PlayerLevelFiles.h"
#include "platform/core/Log.h"
#include "platform/render/PictureFiles.h"

namespace inkloop {

namespace fs = std::filesystem;

namespace {

// The error code overload turns a missing or unreadable file into an empty result instead of an
// exception.
std::optional<fs::file_time_type> TimeOf(const fs::path& file) {
    std::error_code error;
    const auto time = fs::last_write_time(file, error);
    return error ? std::nullopt : std::optional(time);
}

}  // namespace

LevelThumbnails::LevelThumbnails(fs::path where, LevelFileTime fileTime, std::shared_ptr<ThumbnailRenderer> maker)
    : folder(std::move(where)), levelFileTime(std::move(fileTime)), renderer(std::move(maker)) {}

fs::path LevelThumbnails::FileOf(int realLevel) const { return folder / (std::to_string(realLevel) + ".png"); }

fs::path LevelThumbnails::FileOfPlayerLevel(const fs::path& levelFile) const {
    return folder / "mine" / (PlayerLevelFiles::NameOf(levelFile) + ".png");
}

fs::path LevelThumbnails::FileOfKey(const Key& key) const {
    return key.levelFile.empty() ? FileOf(key.realLevel) : FileOfPlayerLevel(key.levelFile);
}

std::optional<fs::file_time_type> LevelThumbnails::SourceTime(const Key& key) const {
    if (key.levelFile.empty()) {
        return levelFileTime ? levelFileTime(key.realLevel) : std::nullopt;
    }
    // Its configuration's theme colours the picture too.
    const auto level = TimeOf(key.levelFile);
    // The later time counts: a level saved at 10:00 with a configuration saved at 10:05 makes a
    // picture of 10:02 outdated. Without a configuration file the level's own time decides.
    const auto config = TimeOf(PlayerLevelFiles::ConfigFileOf(key.levelFile));
    return config && level ? std::max(*level, *config) : level;
}

std::string LevelThumbnails::Describe(const Key& key) const {
    return key.levelFile.empty() ? "level " + std::to_string(key.realLevel) : key.levelFile;
}

bool LevelThumbnails::IsFresh(const Key& key) const {
    const auto pictureTime = TimeOf(FileOfKey(key));
    if (!pictureTime) {
        return false;
    }
    const auto levelTime = SourceTime(key);
    // A source without a known time cannot outdate an existing picture, and equal times count as
    // fresh.
    return !levelTime || *pictureTime >= *levelTime;
}

void LevelThumbnails::MarkReady(const Key& key) {
    // A new name for every picture made, so a drawn picture of an older file
    // is never taken from the renderer's cache.
    const std::string what =
        key.levelFile.empty() ? std::to_string(key.realLevel) : "mine/" + PlayerLevelFiles::NameOf(key.levelFile);
    // Level 12 finished by the third render becomes "LevelThumbnails/12#3"; a file found fresh
    // before any render gets "#0".
    const std::string name = "LevelThumbnails/" + what + "#" + std::to_string(rendersStarted);
    if (auto old = ready.find(key); old != ready.end()) {
        platform::PictureFiles::Forget(old->second);
    }
    platform::PictureFiles::Register(name, FileOfKey(key));
    ready[key] = name;
}

std::string LevelThumbnails::PictureFor(int realLevel) { return PictureOf(Key{realLevel, {}}); }

std::string LevelThumbnails::PictureForFile(const fs::path& levelFile) { return PictureOf(Key{0, levelFile.string()}); }

std::string LevelThumbnails::PictureOf(const Key& key) {
    if (auto found = ready.find(key); found != ready.end()) {
        return found->second;
    }
    if (IsFresh(key)) {
        MarkReady(key);
        return ready[key];
    }
    // Repeated requests must not queue a key twice. An empty rendering equals no key, so the
    // comparison needs no check first.
    const bool waiting = rendering == key || std::ranges::find(queue, key) != queue.end();
    if (!waiting && !failed.contains(key) && renderer) {
        queue.push_back(key);
    }
    return {};
}

bool LevelThumbnails::StartRender(const Key& key) {
    const fs::path file = FileOfKey(key);
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error) {
        return false;
    }
    return key.levelFile.empty() ? renderer->Start(key.realLevel, file) : renderer->StartFile(key.levelFile, file);
}

void LevelThumbnails::StartNext() {
    // Keys that cannot start are dropped and the loop goes on, so one bad level does not hold up
    // the rest; the first successful start ends it.
    while (!rendering && !queue.empty()) {
        const Key key = queue.front();
        queue.pop_front();
        ++rendersStarted;
        if (StartRender(key)) {
            rendering = key;
        } else {
            platform::Log::Warning("the picture of " + Describe(key) + " cannot be made in " + folder.string());
            failed.insert(key);
        }
    }
}

bool LevelThumbnails::Update() {
    bool madeOne = false;
    if (rendering) {
        // The renderer exists here, because rendering is set only after it has started a job.
        const std::optional<bool> done = renderer->Poll();
        if (!done) {
            return false;
        }
        if (*done && fs::exists(FileOfKey(*rendering))) {
            MarkReady(*rendering);
            madeOne = true;
        } else {
            platform::Log::Warning("the picture of " + Describe(*rendering) + " was not made");
            failed.insert(*rendering);
        }
        // Cleared after its last use above and before StartNext, whose loop runs only while
        // nothing is rendering.
        rendering.reset();
    }
    if (renderer) {
        StartNext();
    }
    return madeOne;
}

}  // namespace inkloop
