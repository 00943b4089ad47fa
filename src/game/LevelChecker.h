#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/LevelFile.h"

namespace inkloop::platform {
class Template;
struct TemplateNode;
}  // namespace inkloop::platform

namespace inkloop {

// Checks one level file's placements against the templates they name for
// what would make the level unplayable or lock it: a missing template, no
// bird, no final line, a final target outside the view, a line whose first
// child is not its target (the bird takes a line's first child as its
// target), a dynamic obstacle that never reports rest (the lose watch would
// wait for it for ever). Each defect is "file:line: reason".
class LevelChecker final {
public:
    // The parsed template of a resource name, or null when it is missing or malformed.
    using TemplateLookup = std::function<const platform::Template*(const std::string& name)>;
    // Whether a template file is there (so a null lookup means malformed, which
    // its own file's report says; the level adds nothing to that).
    using TemplateExists = std::function<bool(const std::string& name)>;

    LevelChecker(std::string source, TemplateLookup lookup, TemplateExists exists = {})
        : source(std::move(source)), lookup(std::move(lookup)), exists(std::move(exists)) {}

    [[nodiscard]] std::vector<std::string> Check(const std::vector<LevelPlacement>& placements);

private:
    void CheckLine(const LevelPlacement& placement, const platform::TemplateNode& root, bool final);
    void CheckDynamicObstacle(const LevelPlacement& placement, const platform::TemplateNode& root);
    void CheckFinalTargetInView(const LevelPlacement& placement, const platform::TemplateNode& target);
    void Report(const LevelPlacement& placement, const std::string& reason);

    std::string source;
    TemplateLookup lookup;
    TemplateExists exists;
    std::vector<std::string> defects;
};

}  // namespace inkloop
