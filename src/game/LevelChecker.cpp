/*
 * Holds a level's placements against the templates they name and collects the defects as text
 * lines. One pass over the placements notes whether a bird and a final line were named, looks each
 * other template up, and sends roots tagged as lines or dynamic obstacles on to their own checks.
 * The two level-wide defects can be judged only after that pass, so they come last in the list.
 * All the checks append to the shared defects member, which Check empties first and returns as a
 * copy.
 */
#include "game/LevelChecker.h"

#include <algorithm>
#include <cmath>

#include "game/Constants.h"
#include "game/ContentChecker.h"
#include "platform/content/FieldParse.h"
#include "platform/content/Template.h"

namespace inkloop {

using platform::TemplateComponent;
using platform::TemplateNode;

namespace {

// Searching backwards from position 0 tries that one position, so this is a prefix test that does
// not scan the rest of the text.
bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// Gives the first component of that type, or null. The pointer leads into the node's own list, so
// it is good only while the template stays loaded and unchanged.
const TemplateComponent* ComponentOf(const TemplateNode& node, std::string_view type) {
    for (const TemplateComponent& component : node.components) {
        if (component.type == type) {
            return &component;
        }
    }
    return nullptr;
}

// A field that is absent and one written as empty both come back as empty text; the callers treat
// the two alike.
std::string FieldOf(const TemplateComponent& component, std::string_view name) {
    for (const auto& [field, value] : component.fields) {
        if (field == name) {
            return value;
        }
    }
    return {};
}

std::string Point(float x, float y) {
    return "(" + platform::field::FormatNumber(x) + ", " + platform::field::FormatNumber(y) + ")";
}

}  // namespace

std::vector<std::string> LevelChecker::Check(const std::vector<LevelPlacement>& placements) {
    // The list outlives a call, so without this a second Check on the same object would repeat the
    // first one's defects.
    defects.clear();
    bool hasBird = false;
    bool hasFinalLine = false;
    for (const LevelPlacement& placement : placements) {
        if (StartsWith(placement.name, Constants::BIRD_PREFIX)) {
            hasBird = true;  // the chosen bird's template is placed, whatever the asset says
            continue;
        }
        // The name makes the final line, so a template that fails has one report, its own.
        const bool final = StartsWith(placement.name, Constants::FINAL_LINES_PREFIX);
        hasFinalLine = hasFinalLine || final;
        const platform::Template* tmpl = lookup(placement.templatePath);
        if (tmpl == nullptr) {
            // With no exists callback a null lookup is reported as not found. With one, a template
            // that is there but could not be read adds nothing here.
            if (!exists || !exists(placement.templatePath)) {
                Report(placement, "template " + placement.templatePath + " not found");
            }
            continue;
        }
        const TemplateNode& root = tmpl->Root();
        // The root's tag picks the check, not the placement's name. A template with another tag is
        // tested just for being there and readable.
        if (root.tag == Constants::LINE) {
            CheckLine(placement, root, final);
        }
        if (root.tag == Constants::OBSTACLE_DYNAMIC) {
            CheckDynamicObstacle(placement, root);
        }
    }
    if (!hasBird) {
        defects.push_back(source + ":1: the level has no bird (an object named Birds_Player)");
    }
    if (!hasFinalLine) {
        defects.push_back(source + ":1: the level has no final line (an object named Lines_Final...): it cannot be won");
    }
    return defects;
}

// Reports at most one defect per line, since each step relies on the one before: the view check
// needs a first child that is known to be the target.
void LevelChecker::CheckLine(const LevelPlacement& placement, const TemplateNode& root, bool final) {
    const TemplateComponent* line = ComponentOf(root, "DotLine");
    const std::string target = line != nullptr ? FieldOf(*line, "target") : std::string();
    // The order matters: front() may be called only once the children are known not to be empty.
    // The empty target is refused by itself, or a line without DotLine would match a first child
    // that has no name.
    if (root.children.empty() || target.empty() || root.children.front().name != target) {
        Report(placement, "the first child of the line template " + placement.templatePath +
                              " must be the line's target (DotLine.target), or the bird cannot find it");
        return;
    }
    if (!final) {
        return;
    }
    if (target != Constants::FINAL_TARGET) {
        Report(placement, "the target of the final line " + placement.templatePath + " must be named " +
                              std::string(Constants::FINAL_TARGET));
        return;
    }
    CheckFinalTargetInView(placement, root.children.front());
}

void LevelChecker::CheckDynamicObstacle(const LevelPlacement& placement, const TemplateNode& root) {
    const TemplateComponent* dynamic = ComponentOf(root, "DynamicObject");
    const std::string checkStop = dynamic != nullptr ? FieldOf(*dynamic, "checkStop") : std::string();
    // A missing component and a missing field both leave checkStop empty, so they end in the same
    // report as a value of "false".
    if (checkStop != "true" && checkStop != "1") {
        Report(placement, "the dynamic obstacle " + placement.templatePath +
                              " has no rest detection (a DynamicObject with checkStop=\"true\"): the level "
                              "could never be lost");
    }
}

// The placed root takes the placement's position, turn about z and scale; the
// target sits at its local position under it.
void LevelChecker::CheckFinalTargetInView(const LevelPlacement& placement, const TemplateNode& target) {
    // Degrees to radians, then scale, turn and shift, in that order. A target at (1.5, 0) under
    // scale (2, 1), turned by 90 degrees and placed at (1, 2), gives lx = 3 and ly = 0, and so
    // lands at (1, 5).
    const float angle = placement.rotation.z * 3.14159265358979f / 180.0f;
    const float lx = target.position.x * placement.scale.x;
    const float ly = target.position.y * placement.scale.y;
    const float x = placement.position.x + lx * std::cos(angle) - ly * std::sin(angle);
    const float y = placement.position.y + lx * std::sin(angle) + ly * std::cos(angle);
    constexpr float HALF_WIDTH = ContentChecker::REFERENCE_HALF_WIDTH;
    constexpr float HALF_HEIGHT = ContentChecker::REFERENCE_HALF_HEIGHT;
    // Tests the target's origin, not its size, and a point exactly on the edge still counts as
    // inside.
    if (std::fabs(x) > HALF_WIDTH || std::fabs(y) > HALF_HEIGHT) {
        Report(placement, "the final target at " + Point(x, y) + " lies outside the view (" +
                              Point(HALF_WIDTH, HALF_HEIGHT) + " from the centre on a 1080 x 1920 screen)");
    }
}

void LevelChecker::Report(const LevelPlacement& placement, const std::string& reason) {
    defects.push_back(source + ":" + std::to_string(placement.line) + ": " + placement.name + ": " + reason);
}

}  // namespace inkloop
