/*
 * Checks a content folder and gathers the defects as text in one list instead of stopping at the
 * first. Check goes through settings, templates, levels and assets in that order, while
 * CheckLevelFile looks at one player level and its companion files against the same content. Both
 * clear the list at the start and return a copy of it. Field references and level placements share
 * one cache of parsed templates, and templatesReported tells the level check whether the
 * templates' own defects are already listed.
 */
#include "game/ContentChecker.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

#include "game/GameWorld.h"
#include "game/LevelChecker.h"
#include "game/LevelConfig.h"
#include "game/LevelFile.h"
#include "game/PlayerLevelFiles.h"
#include "game/StorePencilConfig.h"
#include "game/ThemeConfig.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/DataAsset.h"
#include "platform/content/Resources.h"
#include "platform/content/Template.h"
#include "platform/core/ContentLimits.h"
#include "platform/core/Scene.h"
#include "platform/input/Replay.h"
#include "platform/nav/NavSettings.h"

namespace inkloop {

namespace {

// The size test must come first: with a suffix longer than the text, the unsigned subtraction
// would wrap round to a huge position.
bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Cuts at the last dot, so "Levels/12.xml" gives "Levels/12". A name without a dot comes back
// whole, because substr accepts npos as a length.
std::string WithoutExtension(const std::string& file) { return file.substr(0, file.rfind('.')); }

// Loads every asset of a folder; `more` looks further into each one that loads.
template <class T>
void CheckAssetFolder(const platform::Resources& resources, const std::string& folder, std::vector<std::string>& out,
                      const std::function<void(const std::string&, const T&)>& more = {}) {
    for (const std::string& name : resources.List(folder)) {
        std::string error;
        auto asset = platform::DataAsset::Load<T>(resources, name, T::TYPE_NAME, error);
        if (!asset) {
            out.push_back(error);
        } else if (more) {
            // Reached only when a callback was passed; calling an empty std::function would throw.
            more(name, *asset);
        }
    }
}

// Looks at this node alone and not at its children, so a part that sits deeper in a template does
// not count as being on its root.
bool HasComponent(const platform::TemplateNode& node, const std::string& type) {
    return std::any_of(node.components.begin(), node.components.end(),
                       [&type](const platform::TemplateComponent& component) { return component.type == type; });
}

// "Levels/12.xml": a level file's name is its number.

}  // namespace

std::vector<std::string> ContentChecker::Check() {
    // Only the defects start afresh. The template cache lives as long as the checker, so a second
    // run sees templates as they were first read.
    defects.clear();
    CheckSettings();
    CheckTemplates();
    // Must follow CheckTemplates and precede CheckLevels, which reads the flag through the
    // callback given to LevelChecker.
    templatesReported = true;
    CheckLevels();
    CheckAssets();
    return defects;
}

void ContentChecker::CheckSettings() {
    const std::string source = std::string(GameWorld::NAVIGATION_RESOURCE) + ".xml";
    std::string error;
    const auto navigation = GameWorld::LoadNavigation(resources, error);
    if (!navigation) {
        Report(error);
        return;
    }
    // The number of nodes depends on the area covered, so it is measured on the reference view:
    // 11.25 by 20 world units.
    const platform::NavBounds view{-REFERENCE_HALF_WIDTH, REFERENCE_HALF_WIDTH, -REFERENCE_HALF_HEIGHT,
                                   REFERENCE_HALF_HEIGHT};
    // Kept as a double, so that a very small spacing with a count beyond the range of int can
    // still be compared and printed.
    const double nodes = navigation->NodeCount(view);
    const int limit = platform::ContentLimits::Current().maxNavNodes;
    if (nodes > limit) {
        Report(source + ":0: nodeSpacing " + platform::field::FormatNumber(navigation->nodeSpacing) + " would make " +
               platform::field::FormatNumber(nodes) + " nodes, more than the limit of " + std::to_string(limit));
    }
}

const platform::Template* ContentChecker::TemplateNamed(const std::string& name) {
    auto known = templates.find(name);
    if (known != templates.end()) {
        return known->second.get();
    }
    std::unique_ptr<platform::Template> parsed;
    std::string error;
    if (auto text = resources.ReadText(name, ".xml")) {
        if (auto tmpl = platform::Template::Parse(std::move(*text), name + ".xml", error)) {
            parsed = std::make_unique<platform::Template>(std::move(*tmpl));
        }
    }
    // A failure is stored as null too, so a missing or malformed template is not read again each
    // time it is named. The map owns the templates through pointers and drops none, so a returned
    // pointer stays valid while more are added.
    return templates.emplace(name, std::move(parsed)).first->second.get();
}

void ContentChecker::CheckTemplates() {
    platform::Scene scratch;
    for (const std::string& file : resources.ListRecursive("Prefabs")) {
        if (EndsWith(file, ".xml")) {
            CheckTemplate(scratch, WithoutExtension(file));
        }
    }
    // The scene lies outside Prefabs, so the loop above does not meet it, and unlike a single
    // prefab it must exist.
    if (!resources.Find("Scenes/Game", {".xml"})) {
        Report("Scenes/Game.xml:0: the game scene is missing");
    } else {
        CheckTemplate(scratch, "Scenes/Game");
    }
}

// Reads, parses, validates and then follows references. Each stage needs the one before it, so a
// template that fails one is reported once and left.
void ContentChecker::CheckTemplate(platform::Scene& scratch, const std::string& name) {
    const std::string file = name + ".xml";
    auto text = resources.ReadText(name, ".xml");
    std::string error;
    auto tmpl = text ? platform::Template::Parse(std::move(*text), file, error) : std::nullopt;
    if (!tmpl) {
        // Moving the string out leaves the optional engaged, so text still tells a file that could
        // not be read from one that was read but did not parse.
        Report(text ? error : file + ":0: unreadable");
        return;
    }
    if (!tmpl->Validate(scratch, error)) {
        Report(error);
        return;
    }
    CheckReferences(file, tmpl->Root());
}

// Fields that name a template or a picture must name one that is there, and a
// named template must carry the parts its user needs on its root.
void ContentChecker::CheckReferences(const std::string& file, const platform::TemplateNode& node) {
    for (const platform::TemplateComponent& component : node.components) {
        const platform::ComponentRegistry::Entry* type = platform::ComponentRegistry::Find(component.type);
        for (const auto& [field, value] : component.fields) {
            // A type that is not registered, or a field without a rule, gives null here and is
            // passed over, as is an empty value, which names nothing.
            const platform::FieldRule* rule = type != nullptr ? type->rule(field) : nullptr;
            if (rule == nullptr || value.empty()) {
                continue;
            }
            const std::string where = file + ":" + std::to_string(component.line) + ": " + component.type + "." + field;
            if (rule->names == platform::FieldRule::Names::Sprite && !resources.Find(value, {".svg", ".png"})) {
                Report(where + ": picture " + value + " not found");
            } else if (rule->names == platform::FieldRule::Names::Template) {
                // Only the root of the named template is looked at, never its own references, so
                // templates that name each other cannot send this into an endless recursion.
                const platform::Template* named = TemplateNamed(value);
                if (named == nullptr) {
                    Report(where + ": template " + value + " not found or malformed");
                    // Without a parsed template there is no root on which to look for the parts.
                    continue;
                }
                for (const std::string& part : rule->parts) {
                    if (!HasComponent(named->Root(), part)) {
                        Report(where + ": template " + value + " has no " + part + " on its root");
                    }
                }
            }
        }
    }
    for (const platform::TemplateNode& child : node.children) {
        // Children come from the same file, so their component lines are reported under the same
        // file name.
        CheckReferences(file, child);
    }
}

void ContentChecker::CheckLevels() {
    // Level files are numbered 1..n with no gap, each with its configuration;
    // anything else in the folder is not a level.
    std::set<std::string> names;
    for (const std::string& file : resources.ListRecursive("Levels")) {
        if (LevelFile::IsLevelFileName(file)) {
            names.insert(WithoutExtension(file));
        } else {
            Report(file + ":0: not a level file: the Levels folder holds only level files named by their number (1.xml, "
                          "2.xml, ...)");
        }
    }
    // The count of files sets the range. With 1, 2 and 4 present the loop runs to 3 and reports 3
    // as missing.
    for (std::size_t n = 1; n <= names.size(); ++n) {
        const std::string name = "Levels/" + std::to_string(n);
        if (names.count(name) == 0) {
            Report(name + ".xml:0: missing: the level files must be numbered 1 to " + std::to_string(names.size()));
            continue;
        }
        CheckLevel(name);
        // Tests only that the configuration exists; CheckAssets loads it and reports what is wrong
        // inside.
        if (!resources.Find("LevelConfigs/" + std::to_string(n), {".xml"})) {
            Report("LevelConfigs/" + std::to_string(n) + ".xml:0: missing: level " + std::to_string(n) +
                   " has no configuration");
        }
    }
}

void ContentChecker::CheckLevel(const std::string& name) {
    const std::string source = name + ".xml";
    CheckPlacements(source, resources.ReadText(name, ".xml"), source + ":0: unreadable");
}

// Common path of content levels and player levels. An empty text means that reading failed, and
// readError is then reported in place of a parse error.
void ContentChecker::CheckPlacements(const std::string& source, std::optional<std::string> text,
                                     const std::string& readError) {
    std::string error;
    auto placements = text ? LevelFile::Parse(std::move(*text), source, error) : std::nullopt;
    if (!placements) {
        Report(text ? error : readError);
        return;
    }
    LevelChecker level(
        source, [this](const std::string& templateName) { return TemplateNamed(templateName); },
        [this](const std::string& templateName) {
            // True only for a template whose file exists and whose own defects this run has
            // listed. A missing file gives false even during Check, which keeps it apart from a
            // malformed one.
            return templatesReported && resources.Find(templateName, {".xml"}).has_value();
        });
    for (std::string& defect : level.Check(*placements)) {
        Report(std::move(defect));
    }
}

std::vector<std::string> ContentChecker::CheckLevelFile(const std::filesystem::path& levelFile) {
    defects.clear();
    // This run does not go through the templates, so a malformed one that the level places has not
    // been reported elsewhere.
    templatesReported = false;
    std::string error;
    auto text = PlayerLevelFiles::Read(levelFile, error);
    CheckPlacements(levelFile.string(), std::move(text), error);
    // The configuration and the replay are checked even if the level itself failed, so one run
    // covers all three files.
    CheckPlayerConfig(PlayerLevelFiles::ConfigFileOf(levelFile));
    CheckPlayerReplay(PlayerLevelFiles::ReplayFileOf(levelFile));
    return defects;
}

void ContentChecker::CheckPlayerConfig(const std::filesystem::path& configFile) {
    std::error_code missing;
    // This overload returns false on an error instead of throwing.
    if (!std::filesystem::exists(configFile, missing)) {
        return;  // the defaults
    }
    std::string error;
    auto text = PlayerLevelFiles::Read(configFile, error);
    auto config = text ? platform::DataAsset::Parse<LevelConfig>(std::move(*text), configFile.string(),
                                                                 LevelConfig::TYPE_NAME, error)
                       : std::nullopt;
    if (!config) {
        // Holds the message of whichever step failed, the reading or the parsing.
        Report(error);
    } else if (config->theme > 0 && !resources.Find("ThemeConfigs/" + std::to_string(config->theme), {".xml"})) {
        // A theme of 0 or less names no file and is not looked up; theme 3 needs
        // ThemeConfigs/3.xml.
        Report(configFile.string() + ":1: theme: ThemeConfigs/" + std::to_string(config->theme) + ".xml not found");
    }
}

// Parses the replay and counts its levels but does not play it, so a clean result says nothing
// about whether the solution wins.
void ContentChecker::CheckPlayerReplay(const std::filesystem::path& replayFile) {
    std::error_code missing;
    if (!std::filesystem::exists(replayFile, missing)) {
        return;  // a level without a solution yet
    }
    std::string error;
    auto text = PlayerLevelFiles::Read(replayFile, error);
    if (!text) {
        Report(error);
        return;
    }
    auto replay = platform::Replay::Parse(*text, &error);
    if (!replay) {
        // "line N: reason" from the parser.
        Report(replayFile.string() + ":" + error.substr(error.rfind("line ", 0) == 0 ? 5 : 0));
    } else if (replay->LevelCount() > 1) {
        Report(replayFile.string() + ":0: a solution plays one level; this one has " +
               std::to_string(replay->LevelCount()));
    }
}

void ContentChecker::CheckAssets() {
    CheckAssetFolder<LevelConfig>(resources, "LevelConfigs", defects);
    CheckAssetFolder<ThemeConfig>(resources, "ThemeConfigs", defects);
    CheckAssetFolder<StorePencilConfig>(
        resources, "PencilConfigs", defects, [this](const std::string& name, const StorePencilConfig& pencil) {
            // An empty picture name is allowed; a name that is given must exist as either .svg or
            // .png.
            if (!pencil.pencil.empty() && !resources.Find(pencil.pencil, {".svg", ".png"})) {
                Report(name + ".xml:1: pencil: picture " + pencil.pencil + " not found");
            }
        });
    // UpdateDrawColor falls back to this file when the chosen pencil's does not load, so content
    // without it has no pencil to fall back on.
    if (!resources.Find("PencilConfigs/1", {".xml"})) {
        Report("PencilConfigs/1.xml:0: missing: pencil 1 is always owned");
    }
    if (!resources.Find("Prefabs/Birds/Player1", {".xml"})) {
        Report("Prefabs/Birds/Player1.xml:0: missing: bird 1 is always owned");
    }
}

}  // namespace inkloop
