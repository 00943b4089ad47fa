#include "game/ContentChecker.h"

#include <set>

#include "game/LevelConfig.h"
#include "game/LevelFile.h"
#include "game/StorePencilConfig.h"
#include "game/ThemeConfig.h"
#include "platform/content/DataAsset.h"
#include "platform/content/Resources.h"
#include "platform/content/Template.h"
#include "platform/core/ContentLimits.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavSettings.h"

namespace inkloop {

namespace {

bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string WithoutExtension(const std::string& file) { return file.substr(0, file.rfind('.')); }

template <class T>
void CheckAssetFolder(const platform::Resources& resources, const std::string& folder, std::vector<std::string>& out) {
    for (const std::string& name : resources.List(folder)) {
        std::string error;
        if (!platform::DataAsset::Load<T>(resources, name, T::TYPE_NAME, error)) {
            out.push_back(error);
        }
    }
}

}  // namespace

std::vector<std::string> ContentChecker::Check() {
    defects.clear();
    CheckSettings();
    CheckTemplates();
    CheckLevels();
    CheckAssets();
    return defects;
}

void ContentChecker::CheckSettings() {
    const std::string source = "Settings/Navigation.xml";
    const auto file = resources.Find("Settings/Navigation", {".xml"});
    if (!file) {
        return;  // the defaults
    }
    platform::NavSettings navigation;
    {
        platform::LogCapture log;
        navigation = platform::NavSettings::Load(*file);
        if (log.Lines() > 0) {
            Report(source + ":0: " + log.Text().substr(0, log.Text().find('\n')));
        }
    }
    const platform::NavBounds view{-REFERENCE_HALF_WIDTH, REFERENCE_HALF_WIDTH, -REFERENCE_HALF_HEIGHT,
                                   REFERENCE_HALF_HEIGHT};
    const double nodes = navigation.NodeCount(view);
    const int limit = platform::ContentLimits::Current().maxNavNodes;
    if (nodes > limit) {
        Report(source + ":0: nodeSpacing " + platform::field::FormatNumber(navigation.nodeSpacing) + " would make " +
               platform::field::FormatNumber(nodes) + " nodes, more than the limit of " + std::to_string(limit));
    }
}

void ContentChecker::CheckTemplates() {
    platform::Scene scratch;
    for (const std::string& file : resources.ListRecursive("Prefabs")) {
        if (!EndsWith(file, ".xml")) {
            continue;
        }
        auto text = resources.ReadText(WithoutExtension(file), ".xml");
        std::string error;
        auto tmpl = text ? platform::Template::Parse(std::move(*text), file, error) : std::nullopt;
        if (!tmpl) {
            Report(text ? error : file + ":0: unreadable");
            continue;
        }
        if (!tmpl->Validate(scratch, error)) {
            Report(error);
        }
    }
    std::string error;
    auto sceneText = resources.ReadText("Scenes/Game", ".xml");
    if (!sceneText) {
        Report("Scenes/Game.xml:0: the game scene is missing");
    } else if (auto scene = platform::Template::Parse(std::move(*sceneText), "Scenes/Game.xml", error);
               !scene || !scene->Validate(scratch, error)) {
        Report(error);
    }
}

void ContentChecker::CheckLevels() {
    const auto levels = resources.List("Levels", ".xml");
    std::set<std::string> names(levels.begin(), levels.end());
    for (const std::string& file : resources.ListRecursive("Levels")) {
        if (!EndsWith(file, ".xml") || names.count(WithoutExtension(file)) == 0) {
            Report(file + ":0: not a level file: only .xml files directly in Levels are played");
        }
    }
    // Level files are numbered 1..n with no gap, each with its configuration.
    for (std::size_t n = 1; n <= levels.size(); ++n) {
        const std::string name = "Levels/" + std::to_string(n);
        if (names.count(name) == 0) {
            Report(name + ".xml:0: missing: the level files must be numbered 1 to " + std::to_string(levels.size()));
            continue;
        }
        CheckLevel(name);
        if (!resources.Find("LevelConfigs/" + std::to_string(n), {".xml"})) {
            Report("LevelConfigs/" + std::to_string(n) + ".xml:0: missing: level " + std::to_string(n) +
                   " has no configuration");
        }
    }
}

void ContentChecker::CheckLevel(const std::string& name) {
    const std::string source = name + ".xml";
    auto text = resources.ReadText(name, ".xml");
    std::string error;
    auto placements = text ? LevelFile::Parse(std::move(*text), source, error) : std::nullopt;
    if (!placements) {
        Report(text ? error : source + ":0: unreadable");
        return;
    }
    bool hasBird = false;
    for (const LevelPlacement& placement : *placements) {
        if (placement.name.rfind("Birds_Player", 0) == 0) {
            hasBird = true;  // the chosen bird's template is placed, whatever the asset says
            continue;
        }
        if (!resources.Find(placement.templatePath, {".xml"})) {
            Report(source + ":" + std::to_string(placement.line) + ": template " + placement.templatePath +
                   " not found");
        }
    }
    if (!hasBird) {
        Report(source + ":1: the level has no bird (an object named Birds_Player)");
    }
}

void ContentChecker::CheckAssets() {
    CheckAssetFolder<LevelConfig>(resources, "LevelConfigs", defects);
    CheckAssetFolder<ThemeConfig>(resources, "ThemeConfigs", defects);
    CheckAssetFolder<StorePencilConfig>(resources, "PencilConfigs", defects);
    if (!resources.Find("PencilConfigs/1", {".xml"})) {
        Report("PencilConfigs/1.xml:0: missing: pencil 1 is always owned");
    }
    if (!resources.Find("Prefabs/Birds/Player1", {".xml"})) {
        Report("Prefabs/Birds/Player1.xml:0: missing: bird 1 is always owned");
    }
}

}  // namespace inkloop
