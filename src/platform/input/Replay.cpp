#include "platform/input/Replay.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/input/ReplayParser.h"

namespace inkloop::platform {

std::optional<Replay> Replay::Parse(std::string_view text, std::string* error) {
    ReplayParser parser;
    return parser.Parse(text, error);
}

std::size_t Replay::LevelStart(int level) const {
    if (level <= 0) {
        return 0;
    }
    const auto index = static_cast<std::size_t>(level - 1);
    return index < levelStarts.size() ? levelStarts[index] : samples.size();
}

std::optional<Replay> Replay::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("cannot read replay " + file.string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto replay = Parse(text.str(), &error);
    if (!replay) {
        // "line N: ..." becomes "file:N: ..." as compilers print it.
        Log::Error(file.string() + ":" + error.substr(5));
    }
    return replay;
}

void Replay::Shift(float dx, float dy) {
    for (PointerSample& sample : samples) {
        sample.position.x += dx;
        sample.position.y += dy;
    }
}

}  // namespace inkloop::platform
