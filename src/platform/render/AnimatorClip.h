#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace inkloop::platform {

// A run of pictures an Animator shows for one value of its parameter: the
// frames follow each other every frameSeconds of scaled time and loop. A clip
// marked `once` plays to its end once it has started, whatever the parameter
// does meanwhile, and does not start again until `rest` seconds after it ended.
struct AnimatorClip {
    int value = 0;
    float frameSeconds = 0.1f;
    bool once = false;
    float rest = 0.0f;
    std::vector<std::string> frames;  // sprite names; never empty once parsed

    [[nodiscard]] double Length() const { return frameSeconds * static_cast<double>(frames.size()); }
    // The frame shown `elapsed` seconds after the clip started (the last one
    // for a once clip that has ended).
    [[nodiscard]] const std::string& FrameAt(double elapsed) const;

    // Clips separated by ";", each a whole value, the seconds a frame, the
    // options "once" and "rest=S", then one or more sprite names:
    // "1 0.15 Birds/Idle Birds/Blink; 2 0.12 once rest=2.5 Birds/Preen".
    // False, with the reason in error and out unchanged, on a malformed clip.
    static bool ParseList(std::string_view text, std::vector<AnimatorClip>& out, std::string& error);
};

}  // namespace inkloop::platform
