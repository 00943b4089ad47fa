#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/Template.h"

namespace inkloop::platform {
class Resources;
class Scene;
}

namespace inkloop {

// Loads every level, template and data asset of a content folder and lists
// each defect as "file:line: reason" (line 0 when a whole file is missing):
// what will not load, values out of range, templates and pictures that fields
// name but the folder lacks, parts a template must carry, settings past the
// content limits, files in Levels that are not levels, and what would lock a
// level (see LevelChecker).
// Component types and layers must be registered before it runs.
class ContentChecker final {
public:
    explicit ContentChecker(const platform::Resources& resources) : resources(resources) {}

    [[nodiscard]] std::vector<std::string> Check();
    // One player level against this content: its objects and what would lock
    // it, its NAME.config.xml and the syntax of its NAME.replay when they are
    // there. Defects are "file:line: reason" with the file as given.
    [[nodiscard]] std::vector<std::string> CheckLevelFile(const std::filesystem::path& levelFile);

    // The visible world on the reference 1080 x 1920 screen, in world units.
    static constexpr float REFERENCE_HALF_WIDTH = 5.625f;
    static constexpr float REFERENCE_HALF_HEIGHT = 10.0f;

private:
    void CheckSettings();
    void CheckTemplates();
    void CheckTemplate(platform::Scene& scratch, const std::string& name);
    void CheckReferences(const std::string& file, const platform::TemplateNode& node);
    // A parsed template by resource name, read once; null when missing or malformed.
    const platform::Template* TemplateNamed(const std::string& name);
    void CheckLevels();
    void CheckAssets();
    void CheckLevel(const std::string& name);
    void CheckPlacements(const std::string& source, std::optional<std::string> text, const std::string& readError);
    void CheckPlayerConfig(const std::filesystem::path& configFile);
    void CheckPlayerReplay(const std::filesystem::path& replayFile);
    void Report(std::string defect) { defects.push_back(std::move(defect)); }

    const platform::Resources& resources;
    std::vector<std::string> defects;
    std::map<std::string, std::unique_ptr<platform::Template>> templates;
    // This check lists every template's own defects, so a level that places a
    // malformed one need not list it again.
    bool templatesReported = false;
};

}  // namespace inkloop
