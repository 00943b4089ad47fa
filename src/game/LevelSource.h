#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "game/LevelConfig.h"

namespace inkloop {

// Where the level being played comes from: a level file of the game's content
// (the real level of the display level, the default) or a player's level file
// outside it (NAME.xml, with NAME.config.xml and NAME.replay beside it). The
// level start asks the current source for the level's text, its name in
// messages, its configuration and its tip; whatever sets another source (the
// command line, the level select, the editor) restarts the level after it.
class LevelSource final {
public:
    // After a player level is won: play it again, or go back to the saved level of the game.
    enum class AfterWin { PlayAgain, BackToGame };

    // The content's level files (the default).
    [[nodiscard]] static LevelSource Content();
    // A player's level file; what comes after its win is the caller's to say.
    [[nodiscard]] static LevelSource PlayerFile(std::filesystem::path levelFile, AfterWin afterWin = AfterWin::PlayAgain);

    [[nodiscard]] bool IsPlayerLevel() const { return !file.empty(); }
    [[nodiscard]] const std::filesystem::path& File() const { return file; }
    [[nodiscard]] AfterWin WhatAfterWin() const { return afterWin; }
    // The file named in messages: "Levels/12.xml", or the player file's path.
    [[nodiscard]] std::string SourceName() const;
    // The level file's text; nothing, with the message to log, when it cannot be read.
    [[nodiscard]] std::optional<std::string> ReadText(std::string& error) const;
    // The level's configuration: nothing, with the message to log, when its
    // asset is there but broken (or, in the content, missing). A player level
    // without a .config.xml plays with the defaults.
    [[nodiscard]] std::optional<LevelConfig> ReadConfig(std::string& error) const;
    // The template of the level's tip picture; empty when the level has none
    // (a player level never has one).
    [[nodiscard]] std::string TipTemplate() const;
    // What the level label shows after its word: the display level, or the player level's name.
    [[nodiscard]] std::string Label() const;

    // The source the game plays now. Set it, then restart the level.
    [[nodiscard]] static const LevelSource& Current();
    static void Use(LevelSource source);

private:
    std::filesystem::path file;  // empty: the content
    AfterWin afterWin = AfterWin::PlayAgain;
};

}  // namespace inkloop
