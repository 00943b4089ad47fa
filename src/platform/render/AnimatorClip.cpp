/*
 * Reads clips from text and picks the frame for a time since the clip began. ParseList splits
 * entries at ";" and ParseClip checks each one, including that it has a frame, which FrameAt
 * relies on.
 */
#include "platform/render/AnimatorClip.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/content/FieldParse.h"

namespace inkloop::platform {

namespace {

bool ParseClip(const std::vector<std::string_view>& words, AnimatorClip& clip) {
    const std::optional<int> value = words.size() >= 3 ? field::ParseInt(words[0]) : std::nullopt;
    const std::optional<float> seconds = value ? field::ParseFloat(words[1]) : std::nullopt;
    // Written as a negated comparison so that NaN is refused too. FrameAt divides by this value.
    if (!seconds || !(*seconds > 0.0f) || !std::isfinite(*seconds)) {
        return false;
    }
    clip.value = *value;
    clip.frameSeconds = *seconds;
    size_t at = 2;
    // Options end at the first other word, and the rest are frames: "2 0.1 once rest=1 a b" has
    // frames a and b. A later "once" would be a frame name.
    for (; at < words.size(); ++at) {
        if (words[at] == "once") {
            clip.once = true;
        } else if (words[at].starts_with("rest=")) {
            const std::optional<float> rest = field::ParseFloat(words[at].substr(5));
            if (!rest || !(*rest >= 0.0f) || !std::isfinite(*rest)) {
                return false;
            }
            clip.rest = *rest;
        } else {
            break;
        }
    }
    clip.frames.assign(words.begin() + static_cast<std::ptrdiff_t>(at), words.end());
    return !clip.frames.empty();
}

}  // namespace

const std::string& AnimatorClip::FrameAt(double elapsed) const {
    const auto step = static_cast<long long>(std::floor(std::max(elapsed, 0.0) / frameSeconds));
    const auto count = static_cast<long long>(frames.size());
    // With three frames of 0.25 seconds, 1.0 second gives step 4: a looping clip shows index 1, a
    // once clip stays on index 2.
    const long long index = once ? std::min(step, count - 1) : step % count;
    return frames[static_cast<size_t>(index)];
}

bool AnimatorClip::ParseList(std::string_view text, std::vector<AnimatorClip>& out, std::string& error) {
    std::vector<AnimatorClip> parsed;
    while (!text.empty()) {
        const size_t end = std::min(text.find(';'), text.size());
        const std::string_view entry = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::vector<std::string_view> words = field::Words(entry);
        if (words.empty()) {
            continue;  // a trailing ";"
        }
        AnimatorClip clip;
        if (!ParseClip(words, clip)) {
            error = "clip '" + std::string(entry) +
                    "' is a whole value, seconds a frame above 0, options once and rest=S, then sprites";
            return false;
        }
        parsed.push_back(std::move(clip));
    }
    // Reached only when every entry parsed, so a failure keeps the old list. Empty text clears it.
    out = std::move(parsed);
    return true;
}

}  // namespace inkloop::platform
