/*
 * Turns the words of the command line into a filled CommandLine, or stops at the first mistake
 * with a message. Each word is split at "=" if it has one, tried as a flag, then looked up in a
 * table of setters that check and store its value. Rules between options are checked after the
 * last word, so their order does not matter. When an option with a value is given twice, the later
 * value stands.
 */
#include "game/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace inkloop {

namespace {

bool ParseNumber(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be used up, so "5s" is refused. from_chars accepts "inf" and "nan",
    // which the last test turns away. With trailing text, out has already been written, so callers
    // must not use it after false.
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ParseWhole(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // "2.5" stops at the dot and is refused; a number too large for int comes back as an error
    // code, not as a wrapped value.
    return !text.empty() && ec == std::errc() && ptr == end;
}

// "DX,DY": two finite numbers.
bool ParsePair(const std::string& text, double& x, double& y) {
    // Splits at the first comma: "1,-2.5" gives 1 and -2.5, while "1,2,3" leaves "2,3" as the
    // second number and is refused. Spaces before a number are refused too.
    const auto comma = text.find(',');
    return comma != std::string::npos && ParseNumber(text.substr(0, comma), x) && ParseNumber(text.substr(comma + 1), y);
}

using ValueSetter = std::function<bool(CommandLine&, const std::string&, std::string&)>;

// Built once, on the first call. A setter either stores the value and returns true, or fills in
// the error and returns false.
const std::map<std::string, ValueSetter>& ValueOptions() {
    static const std::map<std::string, ValueSetter> options = {
        {"--level",
         [](CommandLine& c, const std::string& v, std::string& e) {
             // Refusing 0 keeps it free to mean "not given", which the checks at the end of Parse
             // rely on.
             if (!ParseWhole(v, c.level) || c.level < 1) {
                 e = "--level takes a level number of 1 or more, not '" + v + "'";
                 return false;
             }
             return true;
         }},
        {"--level-file",
         [](CommandLine& c, const std::string& v, std::string& e) {
             // The length test demands a name before the ending and also keeps size() - 4 from
             // wrapping round on short text. The ending is case-sensitive: "A.XML" is refused.
             if (v.size() <= 4 || v.compare(v.size() - 4, 4, ".xml") != 0) {
                 e = "--level-file takes a level file NAME.xml, not '" + v + "'";
                 return false;
             }
             c.levelFile = v;
             return true;
         }},
        {"--edit",
         [](CommandLine& c, const std::string& v, std::string& e) {
             if (v.size() <= 4 || v.compare(v.size() - 4, 4, ".xml") != 0) {
                 e = "--edit takes a level file NAME.xml, not '" + v + "'";
                 return false;
             }
             c.editFile = v;
             return true;
         }},
        {"--data-dir", [](CommandLine& c, const std::string& v, std::string&) { c.dataDir = v; return true; }},
        {"--resources", [](CommandLine& c, const std::string& v, std::string&) { c.resourcesDir = v; return true; }},
        {"--max-seconds",
         [](CommandLine& c, const std::string& v, std::string& e) {
             // 0 is refused because in this field it means that no limit was given.
             if (!ParseNumber(v, c.maxSeconds) || c.maxSeconds <= 0) {
                 e = "--max-seconds takes a positive number of seconds, not '" + v + "'";
                 return false;
             }
             return true;
         }},
        {"--replay", [](CommandLine& c, const std::string& v, std::string&) { c.replayFile = v; return true; }},
        {"--replay-shift",
         [](CommandLine& c, const std::string& v, std::string& e) {
             if (!ParsePair(v, c.replayShiftX, c.replayShiftY)) {
                 e = "--replay-shift takes DX,DY in world units, not '" + v + "'";
                 return false;
             }
             return true;
         }},
        {"--expect",
         [](CommandLine& c, const std::string& v, std::string& e) {
             // An empty value fails here as well, so a non-empty expect later means the option was
             // given.
             if (v != "win" && v != "lose") {
                 e = "--expect takes win or lose, not '" + v + "'";
                 return false;
             }
             c.expect = v;
             return true;
         }},
        {"--record", [](CommandLine& c, const std::string& v, std::string&) { c.recordFile = v; return true; }},
        {"--screenshot", [](CommandLine& c, const std::string& v, std::string&) { c.screenshotFile = v; return true; }},
        {"--at",
         [](CommandLine& c, const std::string& v, std::string& e) {
             // Negative times are refused because a value below 0 stands for a screenshot at exit;
             // 0 itself is allowed.
             if (!ParseNumber(v, c.screenshotAt) || c.screenshotAt < 0) {
                 e = "--at takes the seconds at which to take the screenshot, not '" + v + "'";
                 return false;
             }
             return true;
         }},
        {"--screen",
         [](CommandLine& c, const std::string& v, std::string& e) {
             // "800x600" splits at the x into 800 and 600; a capital X is not recognised. Both
             // numbers go into locals first, so the fields change only when the pair is valid.
             const auto x = v.find('x');
             int width = 0;
             int height = 0;
             const bool parsed = x != std::string::npos && ParseWhole(v.substr(0, x), width) &&
                                 ParseWhole(v.substr(x + 1), height);
             if (!parsed || width < 1 || height < 1 || width > CommandLine::MAX_SCREEN_SIDE || height > CommandLine::MAX_SCREEN_SIDE) {
                 e = "--screen takes WIDTHxHEIGHT in pixels (each 1 to " + std::to_string(CommandLine::MAX_SCREEN_SIDE) +
                     "), not '" + v + "'";
                 return false;
             }
             c.screenWidth = width;
             c.screenHeight = height;
             return true;
         }},
        {"--ads",
         [](CommandLine& c, const std::string& v, std::string& e) {
             if (v != "ready" && v != "never" && v != "skip" && v != "fail") {
                 e = "--ads takes ready, never, skip or fail, not '" + v + "'";
                 return false;
             }
             c.ads = v;
             return true;
         }},
    };
    return options;
}

// The options that take no value.
bool* Flag(CommandLine& c, const std::string& name) {
    // Returns a pointer into c for the caller to set, valid only as long as c lives. Null sends
    // the name on to the options with values.
    if (name == "--headless") return &c.headless;
    if (name == "--check-content") return &c.checkContent;
    if (name == "--help" || name == "-h") return &c.help;
    if (name == "--version") return &c.version;
    if (name == "--world-only") return &c.worldOnly;
    return nullptr;
}

}  // namespace

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& arguments, std::string& error) {
    CommandLine result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Only words starting with "--" are split, at the first "=", so "--record=a=b" has the
        // value "a=b". "--record=" counts as having a value, an empty one, and does not take the
        // next word.
        if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // Flags are tried first because they must not use up the word after them.
        if (bool* flag = Flag(result, name)) {
            if (value) {
                error = name + " takes no value";
                return std::nullopt;
            }
            *flag = true;
            continue;
        }
        auto option = ValueOptions().find(name);
        if (option == ValueOptions().end()) {
            error = "unknown option '" + arguments[i] + "' (see --help)";
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            // Steps past the value so that the loop does not read it as an option. The word is
            // taken as it stands, so "--replay-shift -1,2" works despite the leading dash.
            value = arguments[++i];
        }
        if (!option->second(result, *value, error)) {
            return std::nullopt;
        }
    }
    // Done after the loop so that --headless may stand before or after --max-seconds. An explicit
    // limit is above 0 and is kept.
    if (result.maxSeconds == 0.0 && result.headless) {
        result.maxSeconds = DEFAULT_HEADLESS_SECONDS;
    }
    // --replay is not excluded, since a headless editor session is driven by one.
    if (!result.editFile.empty() && (result.level > 0 || !result.levelFile.empty() || result.checkContent)) {
        error = "--edit opens its own level; give it without --level, --level-file or --check-content";
        return std::nullopt;
    }
    if (result.level > 0 && !result.levelFile.empty()) {
        error = "--level and --level-file name two different levels; give one";
        return std::nullopt;
    }
    if (!result.expect.empty() && !result.headless) {
        error = "--expect needs --headless";
        return std::nullopt;
    }
    return result;
}

std::string CommandLine::Usage() {
    // The defaults are written out by hand here (60 seconds, 1080x1920), so a change to the fields
    // or constants has to be repeated in this text, as does a new option.
    return "usage: inkloop [options]\n"
           "  --headless            run without a window on the virtual clock; print one JSON line at exit\n"
           "  --level N             start at display level N instead of the saved one; a win saves the\n"
           "                        next level and the coins, as in play\n"
           "  --level-file FILE     play a player's level file NAME.xml (its NAME.config.xml beside it);\n"
           "                        its win saves nothing: no coins, no level, no won levels\n"
           "  --edit FILE           edit the level file NAME.xml in the editor (a new level when there is\n"
           "                        none); headless with --replay: a scripted editor session\n"
           "  --data-dir DIR        where saved progress and analytics go (headless: a throw-away folder)\n"
           "  --resources DIR       the content folder\n"
           "  --max-seconds S       stop after S seconds (headless default 60)\n"
           "  --replay FILE         feed the pointer from a replay\n"
           "  --replay-shift DX,DY  move every point of the replay by DX,DY world units\n"
           "  --expect win|lose     exit 0 only when this result came (headless)\n"
           "  --record FILE         write the pointer samples of this run as a replay\n"
           "  --screenshot FILE     write a PNG of the screen (at exit, or at --at T seconds)\n"
           "  --at T                when to take the screenshot\n"
           "  --world-only          headless: the screenshot shows the level without the interface\n"
           "  --screen WxH          headless: the screen's size in pixels (default 1080x1920)\n"
           "  --ads=ready|never|skip|fail  how the local advert service answers\n"
           "  --check-content       load every level, template and asset; list defects as file:line: reason\n"
           "                        (with --level-file: that one level, its configuration and solution)\n"
           "  --version             the version of the game\n"
           "  --help                this text\n";
}

}  // namespace inkloop
