#pragma once

#include <filesystem>

#include "game/CommandLine.h"

namespace inkloop {

// A scripted editor session: --edit FILE --headless --replay SESSION. The
// replay's pointer and keys drive the editor on the virtual clock (its times
// count from the start of the run); the run ends when the replay has been
// played and the level's proof, if one was started, has come back. It prints
// one JSON line: the file, whether it is saved, the play-test's wins, whether
// a solution was kept and the proof. Without a replay it ends a second after
// the editor opened (a screenshot of the level in the editor). Exit 0 when
// the replay was played, 3 when the session could not start, 4 when a
// screenshot asked for was not written.
int RunEditHeadless(const CommandLine& commandLine, const std::filesystem::path& resources);

}  // namespace inkloop
