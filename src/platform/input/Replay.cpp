#include "platform/input/Replay.h"

#include <fstream>

#include "platform/core/ContentLimits.h"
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
    // Only a plain file is a replay: a directory would read as empty and a
    // device such as /dev/zero would never end.
    std::error_code status;
    if (!std::filesystem::is_regular_file(file, status)) {
        Log::Error("cannot read replay " + file.string() + ": not a regular file");
        return std::nullopt;
    }
    const std::uintmax_t limit = static_cast<std::uintmax_t>(ContentLimits::Current().maxReplayMegabytes) << 20;
    const std::uintmax_t size = std::filesystem::file_size(file, status);
    if (status || size > limit) {
        Log::Error("cannot read replay " + file.string() + ": larger than " +
                   std::to_string(ContentLimits::Current().maxReplayMegabytes) + " MB");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("cannot read replay " + file.string());
        return std::nullopt;
    }
    // Read at most the limit, should the file grow while it is read.
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::string error;
    auto replay = Parse(text, &error);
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
