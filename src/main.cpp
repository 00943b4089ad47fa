// The inkloop command line: a window run, a headless run on the virtual
// clock that prints one JSON line at exit, or a check of all content.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "game/CommandLine.h"
#include "game/ContentChecker.h"
#include "game/GameRunner.h"
#include "editor/EditorSession.h"
#include "game/GameWorld.h"
#include "platform/content/Resources.h"

namespace fs = std::filesystem;
using namespace inkloop;

namespace {

// The content folder when none is given: where an installed copy keeps it (from
// the binary's folder, so an unpacked tree works anywhere), next to the binary,
// the source tree of a build folder, then the working folder.
fs::path DefaultResources() {
    std::error_code error;
    const fs::path exe = fs::canonical("/proc/self/exe", error);
    const fs::path bin = exe.parent_path();
    for (const fs::path& candidate : {bin / INKLOOP_RESOURCES_FROM_BIN, bin / "resources",
                                      bin.parent_path().parent_path() / "resources", fs::current_path() / "resources"}) {
        if (fs::is_directory(candidate / "Levels", error)) {
            return candidate.lexically_normal();
        }
    }
    return fs::current_path() / "resources";
}

int CheckContent(const fs::path& resourcesDir, const std::string& levelFile) {
    platform::Resources resources(resourcesDir);
    std::string error;
    if (!GameWorld::LoadLayers(resources, error) || !GameWorld::LoadLimits(resources, error)) {
        std::cout << error << '\n';
        return 1;
    }
    GameWorld::RegisterComponents();
    ContentChecker checker(resources);
    const auto defects = levelFile.empty() ? checker.Check() : checker.CheckLevelFile(levelFile);
    for (const std::string& defect : defects) {
        std::cout << defect << '\n';
    }
    const char* fine = levelFile.empty() ? "content ok" : "level ok";
    std::cout << (defects.empty() ? fine : std::to_string(defects.size()) + " defect(s)") << std::endl;
    return defects.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto commandLine = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!commandLine) {
        std::cerr << "inkloop: " << error << '\n';
        return 2;
    }
    if (commandLine->help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (commandLine->version) {
        std::cout << "inkloop " << INKLOOP_VERSION << '\n';
        return 0;
    }
    const fs::path resources =
        commandLine->resourcesDir.empty() ? DefaultResources() : fs::path(commandLine->resourcesDir);
    if (commandLine->checkContent) {
        return CheckContent(resources, commandLine->levelFile);
    }
    if (commandLine->headless && !commandLine->editFile.empty()) {
        return RunEditHeadless(*commandLine, resources);
    }
    return commandLine->headless ? RunHeadless(*commandLine, resources) : RunWindow(*commandLine, resources);
}
