#pragma once

#include <set>
#include <string>
#include <string_view>

namespace inkloop {

// The display levels a player has won, kept in the prefs as runs of levels
// ("1-12,15,17-18") so that a long career stays a short text.
class WonLevels final {
public:
    // Entries that are not a level or a run of levels are left out.
    [[nodiscard]] static WonLevels Parse(std::string_view text);
    [[nodiscard]] std::string ToText() const;

    [[nodiscard]] bool Contains(int displayLevel) const { return levels.contains(displayLevel); }
    void Add(int displayLevel) { levels.insert(displayLevel); }

private:
    std::set<int> levels;
};

}  // namespace inkloop
