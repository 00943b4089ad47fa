#pragma once

#include <filesystem>

#include "game/CommandLine.h"

namespace inkloop {

// A headless run on the virtual clock: plays until the level is won or lost,
// or the time runs out, and prints one JSON line. The exit code says whether
// the expected result came (0), did not (1), or the run could not start (3).
int RunHeadless(const CommandLine& commandLine, const std::filesystem::path& resources);

// A window run on the real clock, until the player closes it.
int RunWindow(const CommandLine& commandLine, const std::filesystem::path& resources);

}  // namespace inkloop
