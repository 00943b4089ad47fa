// One scripted session that visits the store, toggles every setting, wins,
// loses and watches every kind of advert; the analytics file it leaves is
// read back and held against the game's list of events: every kind appears,
// and each carries exactly its parameters, in order, with their types.
#include <map>
#include <optional>
#include <set>

#include "InterfaceFixture.h"
#include "platform/services/LocalAdService.h"

using namespace inkloop;

namespace {

// One line of analytics.jsonl: its top-level fields and its parameters, each
// as its JSON kind ('s' text, 'n' number, 'b' bool) and text.
struct Line {
    // A map, since the order of the top-level fields is not checked; the parameters below are a
    // vector because theirs is.
    std::map<std::string, std::pair<char, std::string>> fields;
    std::vector<std::pair<std::string, std::pair<char, std::string>>> params;
    // Tells an empty params object from none at all; an event listed without parameters may not
    // carry even an empty one.
    bool hasParams = false;
};

// Reads the flat objects the game writes (one nested "params" object at most).
class LineReader {
public:
    // Keeps a reference, so the text must outlive the reader. The position is never reset, so one
    // reader serves one Read.
    explicit LineReader(const std::string& text) : text(text) {}

    // Walks the text once from left to right and gives nullopt at the first thing it did not
    // expect. Blanks between tokens are not skipped, and an object without a single key is
    // refused, since a key must follow the opening brace.
    std::optional<Line> Read() {
        Line line;
        if (!Expect('{')) {
            return std::nullopt;
        }
        while (true) {
            auto key = String();
            if (!key || !Expect(':')) {
                return std::nullopt;
            }
            if (*key == "params") {
                line.hasParams = true;
                if (!Expect('{')) {
                    return std::nullopt;
                }
                // A line cut off in here still ends the loop: Peek gives a null character at the
                // end, String then finds no opening quote and the read fails.
                while (Peek() != '}') {
                    auto name = String();
                    auto value = name && Expect(':') ? Value() : std::nullopt;
                    if (!value) {
                        return std::nullopt;
                    }
                    line.params.emplace_back(*name, *value);
                    if (Peek() == ',') {
                        ++at;
                    }
                }
                // The loop stopped on the closing brace without consuming it.
                ++at;
            } else {
                auto value = Value();
                if (!value) {
                    return std::nullopt;
                }
                line.fields[*key] = *value;
            }
            if (Peek() == ',') {
                ++at;
                continue;
            }
            // The brace must also be the last character, so two objects on one line or trailing
            // text make the line unreadable.
            return Expect('}') && at == text.size() ? std::optional<Line>(line) : std::nullopt;
        }
    }

private:
    // The null character stands for the end of the text, which lets callers compare without
    // checking the bounds themselves.
    char Peek() const { return at < text.size() ? text[at] : '\0'; }
    // Moves on only when the character matches; after a failure the position is unchanged.
    bool Expect(char c) {
        if (Peek() != c) {
            return false;
        }
        ++at;
        return true;
    }
    std::optional<std::string> String() {
        if (!Expect('"')) {
            return std::nullopt;
        }
        std::string out;
        while (at < text.size() && text[at] != '"') {
            // The backslash is dropped and the character after it taken as it stands, so an
            // escaped quote joins the text instead of ending it.
            if (text[at] == '\\') {
                ++at;
            }
            out += text[at++];
        }
        return Expect('"') ? std::optional<std::string>(out) : std::nullopt;
    }
    // Text is read by String; anything else is the run of characters up to the next comma or
    // closing brace. For "level":5} that run is 5, which gives ('n', "5"). A null, an array or a
    // nested object gives nullopt.
    std::optional<std::pair<char, std::string>> Value() {
        if (Peek() == '"') {
            auto s = String();
            return s ? std::optional(std::pair<char, std::string>('s', *s)) : std::nullopt;
        }
        const std::size_t start = at;
        while (at < text.size() && text[at] != ',' && text[at] != '}') {
            ++at;
        }
        const std::string word = text.substr(start, at - start);
        if (word == "true" || word == "false") {
            return std::pair<char, std::string>('b', word);
        }
        // The cast is needed because isdigit is undefined for negative char values. The first
        // character alone decides that the word is a number.
        if (!word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-')) {
            return std::pair<char, std::string>('n', word);
        }
        return std::nullopt;
    }

    const std::string& text;
    std::size_t at = 0;
};

// Parameter types of the game's list: text, int (a whole number), float, bool.
enum class Type { Text, Int, Float, Bool };
using Params = std::vector<std::pair<std::string, Type>>;

// The order counts here and in the lists below: ParamsFit compares position by position.
const Params LEVEL_STATS = {
    {"used_ink", Type::Text}, {"spend_time", Type::Float}, {"used_tip", Type::Bool}, {"real_level", Type::Int}};
const Params CUSTOM_LEVEL_STATS = {{"used_ink", Type::Text},
                                   {"spend_time", Type::Float},
                                   {"used_tip", Type::Bool},
                                   {"show_level", Type::Int},
                                   {"real_level", Type::Int}};
const Params IS_READY = {{"isReady", Type::Bool}};

// Custom events by name; purchase_item has two forms (pencil, bird).
const std::map<std::string, std::vector<std::optional<Params>>> CUSTOM = {
    {"click_settings", {std::nullopt}},
    {"open_music", {std::nullopt}},
    {"close_music", {std::nullopt}},
    {"open_sound", {std::nullopt}},
    {"close_sound", {std::nullopt}},
    {"open_vibration", {std::nullopt}},
    {"close_vibration", {std::nullopt}},
    {"restart", {CUSTOM_LEVEL_STATS}},
    {"click_tip", {CUSTOM_LEVEL_STATS}},
    {"quit", {CUSTOM_LEVEL_STATS}},
    {"force_ad", {IS_READY}},
    {"click_winExtraVideo", {IS_READY}},
    {"click_storeLimitRewardedVideo", {IS_READY}},
    {"click_storePopLimitRewardedVideo", {IS_READY}},
    {"purchase_item",
     {Params{{"name", Type::Text}, {"coin", Type::Int}, {"left_coin", Type::Int}, {"show_level", Type::Int}},
      Params{{"name", Type::Text}, {"coin", Type::Int}, {"left_coin", Type::Int}}}},
    {"OnNimboAdsDidError", {Params{{"message", Type::Text}}}},
};

// Standard events: their own fields (beside "event") and their parameters.
struct Standard {
    std::map<std::string, char> fields;
    std::optional<Params> params;
};
// An entry works in two directions: lines are checked against it, and the test fails until the
// scripted session has sent that event at least once. The same holds for CUSTOM.
const std::map<std::string, Standard> STANDARD = {
    {"level_start", {{{"level", 'n'}}, std::nullopt}},
    {"level_complete", {{{"level", 'n'}}, LEVEL_STATS}},
    {"level_fail", {{{"level", 'n'}}, LEVEL_STATS}},
    {"ad_start", {{{"rewarded", 'b'}, {"placement", 's'}}, std::nullopt}},
    {"ad_complete", {{{"rewarded", 'b'}, {"placement", 's'}}, std::nullopt}},
    {"ad_skip", {{{"rewarded", 'b'}, {"placement", 's'}}, std::nullopt}},
    {"store_opened", {{{"store_type", 's'}}, std::nullopt}},
    {"store_item_click", {{{"store_type", 's'}, {"item_id", 's'}}, std::nullopt}},
};

// Int is judged by the number's spelling: 5 fits, while 5.0 and 5e3 do not. Float takes any
// number, 5 included, so a float that happens to be whole still passes.
bool Fits(Type type, const std::pair<char, std::string>& value) {
    switch (type) {
        case Type::Text: return value.first == 's';
        case Type::Bool: return value.first == 'b';
        case Type::Float: return value.first == 'n';
        case Type::Int: return value.first == 'n' && value.second.find_first_of(".eE") == std::string::npos;
    }
    return false;
}

// A nullopt expectation means that no params object may be present. Otherwise the sizes are
// compared first, which keeps the index below within both lists.
bool ParamsFit(const Line& line, const std::optional<Params>& expected) {
    if (!expected) {
        return !line.hasParams;
    }
    if (!line.hasParams || line.params.size() != expected->size()) {
        return false;
    }
    for (std::size_t i = 0; i < expected->size(); ++i) {
        if (line.params[i].first != (*expected)[i].first || !Fits((*expected)[i].second, line.params[i].second)) {
            return false;
        }
    }
    return true;
}

// The kind of a line ("custom:restart", "level_start"), or why it is not one of the list.
std::string Check(const Line& line, std::string& why) {
    const auto event = line.fields.find("event");
    if (event == line.fields.end()) {
        why = "no event";
        return {};
    }
    if (event->second.second == "custom") {
        const auto name = line.fields.find("name");
        // A missing name is treated like an unknown one, so both end in the same reason.
        const auto known = name != line.fields.end() ? CUSTOM.find(name->second.second) : CUSTOM.end();
        // Exactly two fields, event and name; the params object is kept apart from them and does
        // not count.
        if (known == CUSTOM.end() || line.fields.size() != 2) {
            why = "not a custom event of the list";
            return {};
        }
        // Any one form is enough. A purchase_item with four parameters can fit only the pencil's
        // form, one with three only the bird's.
        for (const auto& form : known->second) {
            if (ParamsFit(line, form)) {
                return "custom:" + known->first;
            }
        }
        why = "parameters of " + known->first;
        return {};
    }
    const auto known = STANDARD.find(event->second.second);
    // The one more is "event" itself, which the table leaves out: level_start has to have two
    // fields, event and level.
    if (known == STANDARD.end() || line.fields.size() != known->second.fields.size() + 1) {
        why = "not a standard event of the list";
        return {};
    }
    // Since the number of fields already agrees, finding each expected one also proves that there
    // is no extra one.
    for (const auto& [field, kind] : known->second.fields) {
        const auto found = line.fields.find(field);
        if (found == line.fields.end() || found->second.first != kind) {
            why = "field " + field;
            return {};
        }
    }
    if (!ParamsFit(line, known->second.params)) {
        why = "parameters";
        return {};
    }
    return known->first;
}

}  // namespace

// Drives the script and holds its helpers. The advert mode is switched while the session runs, so
// a single file can contain completed, skipped and failed adverts.
class AnalyticsFileTest : public InterfaceFixture {
protected:
    // Casting to a reference throws std::bad_cast if the game runs with another advert service, so
    // a wrong setup ends the test at once.
    platform::LocalAdService& Ads() { return dynamic_cast<platform::LocalAdService&>(*GameContext::Ads()); }
    void Watch() { session->RunSeconds(4.0); }
    // Two taps send both the close and the open event of a switch and leave the setting as it was.
    void ToggleTwice(const std::string& row) {
        TapObject("Canvas/Settings/Card/" + row + "/Switch");
        session->RunSeconds(0.3);
        TapObject("Canvas/Settings/Card/" + row + "/Switch");
        session->RunSeconds(0.3);
    }
    // The order matters: each step needs the screen, the coins and the advert mode left by the one
    // before it.
    void ScriptedSession() {
        {
            // The inner scope ends this Prefs before Start, so the session begins with the coins
            // already saved.
            platform::Prefs prefs(data);
            prefs.SetInt(Constants::MY_COIN, 400);
        }
        Start(5, "ready");
        session->RunSeconds(2.5);
        // Settings: every switch off and on again.
        TapObject("Canvas/Game/SettingsButton");
        session->RunSeconds(0.5);
        for (const char* row : {"MusicRow", "SoundRow", "VibrationRow"}) {
            ToggleTwice(row);
        }
        TapObject("Canvas/Settings/Card/Close");
        session->RunSeconds(0.5);
        // The store: a pencil and a bird bought, a video on the store screen, one from the pop-up.
        TapObject("Canvas/Game/StoreButton");
        session->RunSeconds(0.5);
        TapObject("Canvas/Store/Body/PencilContent/StorePencil_2");
        TapObject("Canvas/Store/Body/BirdContent/StoreBird_2");
        TapObject("Canvas/Store/Body/VideoButton");
        Watch();
        // After the two purchases the balance has to be too low for this bird, because the tap
        // must open the pop-up whose video button is pressed next.
        TapObject("Canvas/Store/Body/BirdContent/StoreBird_6");
        session->RunSeconds(0.5);
        TapObject("PopupCanvas/LessCoin/Content/UIEVideo/UIBVideo");
        Watch();
        TapObject("Canvas/Store/TopBar/Close");
        session->RunSeconds(2.5);
        // The tip advert, skipped; a failing store video.
        Ads().SetMode(platform::AdMode::Skip);
        TapObject("Canvas/Game/TipButton");
        Watch();
        Ads().SetMode(platform::AdMode::Fail);
        TapObject("Canvas/Game/StoreButton");
        session->RunSeconds(2.5);
        TapObject("Canvas/Store/Body/VideoButton");
        session->RunSeconds(0.5);
        TapObject("Canvas/Store/TopBar/Close");
        // Back to ready before the win, since the extra-coin advert and the forced one after it
        // have to complete.
        Ads().SetMode(platform::AdMode::Ready);
        session->RunSeconds(2.5);
        // A restart, a loss, then a win with its extra-coin advert and a forced advert after it.
        Ui().TapRestart();
        session->RunSeconds(1.0);
        Manager().Lose();
        session->RunSeconds(1.0);
        WinLevel();
        TapObject("Canvas/WinPanel/Card/ExtraCoin");
        Watch();
        // Puts the forced advert's clock 91 s back, past its 90 s limit. This is done after the
        // extra-coin advert, so that the forced one falls due on the way to the next level.
        GameGlobalStatic::forceAdTimeAt = static_cast<float>(session->RealSeconds()) - 91.0f;
        session->RunSeconds(3.0);  // count-up and flight, then the forced advert
        Watch();
        // Has to come last: it ends the session and is the step that sends the quit event.
        session->Quit();
    }
};

TEST_F(AnalyticsFileTest, AScriptedSessionWritesEveryEventOfTheListAndNothingElse) {
    ScriptedSession();
    std::set<std::string> seen;
    int lineNumber = 0;
    for (const std::string& text : AnalyticsLines()) {
        ++lineNumber;
        LineReader reader(text);
        const std::optional<Line> line = reader.Read();
        // An assertion, because the line is dereferenced right below.
        ASSERT_TRUE(line) << "line " << lineNumber << " is not one JSON object: " << text;
        std::string why;
        const std::string kind = Check(*line, why);
        EXPECT_FALSE(kind.empty()) << "line " << lineNumber << ": " << why << ": " << text;
        // A line that fits nothing adds an empty kind, which stands for no event in the loops
        // below.
        seen.insert(kind);
    }
    for (const auto& [name, forms] : CUSTOM) {
        EXPECT_TRUE(seen.count("custom:" + name)) << name << " was never sent";
    }
    for (const auto& [name, standard] : STANDARD) {
        EXPECT_TRUE(seen.count(name)) << name << " was never sent";
    }
    // The set of kinds records purchase_item without its form, so the two forms are told apart
    // here by the item's name.
    EXPECT_EQ(CountAnalytics("\"purchase_item\",\"params\":{\"name\":\"2\""), 1) << "the pencil's form";
    EXPECT_EQ(CountAnalytics("\"purchase_item\",\"params\":{\"name\":\"StoreBird_2\""), 1) << "the bird's form";
    EXPECT_EQ(CountAnalytics("\"ad_complete\",\"rewarded\":false,\"placement\":\"video\""), 1) << "the forced advert";
}
