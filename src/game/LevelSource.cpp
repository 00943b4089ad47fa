/*
 * Each method answers by whether a player file is set: a player level is read from disk through
 * PlayerLevelFiles, a content level through the game's resources. Content names are built from
 * GameGlobalStatic::RealLevel() at every call, so the content source follows the real level
 * without being set again. The source in use is one object for the whole process, which Use
 * overwrites and Current hands out by reference.
 */
#include "game/LevelSource.h"

#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "game/PlayerLevelFiles.h"
#include "platform/content/DataAsset.h"
#include "platform/content/Resources.h"

namespace inkloop {

namespace fs = std::filesystem;

namespace {

// Built on the first call, so the content is the source until Use sets another.
LevelSource& CurrentSource() {
    static LevelSource source = LevelSource::Content();
    return source;
}

std::string ContentLevelName() { return "Levels/" + std::to_string(GameGlobalStatic::RealLevel()); }

}  // namespace

LevelSource LevelSource::Content() { return LevelSource{}; }

LevelSource LevelSource::PlayerFile(fs::path levelFile, AfterWin afterWin) {
    LevelSource source;
    source.file = std::move(levelFile);
    source.afterWin = afterWin;
    return source;
}

std::string LevelSource::SourceName() const { return IsPlayerLevel() ? file.string() : ContentLevelName() + ".xml"; }

std::optional<std::string> LevelSource::ReadText(std::string& error) const {
    if (IsPlayerLevel()) {
        return PlayerLevelFiles::Read(file, error);
    }
    auto text = GameContext::Resources().ReadText(ContentLevelName(), ".xml");
    if (!text) {
        error = "Scene[" + std::to_string(GameGlobalStatic::RealLevel()) + ".xml] not found!";
    }
    return text;
}

std::optional<LevelConfig> LevelSource::ReadConfig(std::string& error) const {
    if (!IsPlayerLevel()) {
        const std::string name = "LevelConfigs/" + std::to_string(GameGlobalStatic::RealLevel());
        return platform::DataAsset::Load<LevelConfig>(GameContext::Resources(), name, LevelConfig::TYPE_NAME, error);
    }
    const fs::path configFile = PlayerLevelFiles::ConfigFileOf(file);
    // With an error code exists does not throw; a file that cannot be looked up counts as absent
    // and gives the defaults.
    std::error_code missing;
    if (!fs::exists(configFile, missing)) {
        return LevelConfig{};
    }
    auto text = PlayerLevelFiles::Read(configFile, error);
    if (!text) {
        return std::nullopt;
    }
    return platform::DataAsset::Parse<LevelConfig>(std::move(*text), configFile.string(), LevelConfig::TYPE_NAME,
                                                   error);
}

std::string LevelSource::TipTemplate() const {
    return IsPlayerLevel() ? std::string() : "Prefabs/Tips/" + std::to_string(GameGlobalStatic::RealLevel());
}

std::string LevelSource::Label() const {
    // The display level here, not RealLevel(), which names the content's files.
    return IsPlayerLevel() ? PlayerLevelFiles::NameOf(file) : std::to_string(GameGlobalStatic::currentLevel);
}

const LevelSource& LevelSource::Current() { return CurrentSource(); }

// Assigns into the one object, so a reference taken earlier from Current shows the new source too.
void LevelSource::Use(LevelSource source) { CurrentSource() = std::move(source); }

}  // namespace inkloop
