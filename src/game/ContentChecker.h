#pragma once

#include <string>
#include <vector>

namespace inkloop::platform {
class Resources;
}

namespace inkloop {

// Loads every level, template and data asset of a content folder and lists
// each defect as "file:line: reason" (line 0 when a whole file is missing).
// Component types and layers must be registered before it runs.
class ContentChecker final {
public:
    explicit ContentChecker(const platform::Resources& resources) : resources(resources) {}

    [[nodiscard]] std::vector<std::string> Check();

    // The visible world on the reference 1080 x 1920 screen, in world units.
    static constexpr float REFERENCE_HALF_WIDTH = 5.625f;
    static constexpr float REFERENCE_HALF_HEIGHT = 10.0f;

private:
    void CheckSettings();
    void CheckTemplates();
    void CheckLevels();
    void CheckAssets();
    void CheckLevel(const std::string& name);
    void Report(std::string defect) { defects.push_back(std::move(defect)); }

    const platform::Resources& resources;
    std::vector<std::string> defects;
};

}  // namespace inkloop
