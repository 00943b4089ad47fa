/*
 * Turns replay text into a Replay, one line at a time. Parse splits each line into fields and
 * ParseLine picks a command by the first of them; single samples go straight to Add, while circles
 * and polylines become a position function that AddStroke samples. The replay built so far, the
 * pointer state and the last time carry over between lines, which is how order and pairing are
 * checked. A failing step stores its message through Fail and returns false up to Parse, which
 * adds the line number and gives up.
 */
#include "platform/input/ReplayParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/ContentLimits.h"

namespace inkloop::platform {

namespace {
// Slack for comparing times in seconds. A stroke starting at 0.1 and lasting 0.2 ends at
// 0.30000000000000004 in doubles, and a next line written as 0.3 must still be accepted.
constexpr double TIME_EPSILON = 1e-9;

// The fields are views into the caller's text and are valid only while that text lives. Counting
// '\r' as a separator lets files with CRLF line ends parse the same way.
std::vector<std::string_view> SplitFields(std::string_view line) {
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) {
            ++at;
        }
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') {
            ++end;
        }
        // Trailing separators leave end equal to at, so an empty field is never returned; callers
        // rely on this when they use front() or fields[0].
        if (end > at) {
            fields.push_back(line.substr(at, end - at));
        }
        at = end;
    }
    return fields;
}

// Only chooses the command: "-x" passes here and is rejected later by Number.
bool IsNumberStart(std::string_view field) {
    const char c = field.front();
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
}
}  // namespace

std::optional<Replay> ReplayParser::Parse(std::string_view text, std::string* error) {
    int lineNumber = 0;
    std::size_t at = 0;
    // The comparison includes text.size() so that the piece after the last newline is visited too;
    // for empty text that is one blank line.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        ++lineNumber;
        const auto fields = SplitFields(text.substr(at, end - at));
        if (!fields.empty() && !ParseLine(fields)) {
            if (error != nullptr) {
                *error = "line " + std::to_string(lineNumber) + ": " + problem;
            }
            return std::nullopt;
        }
        at = end + 1;
    }
    // The replay is a member, so without the move it would be copied. The parser gives its result
    // away here and is good for one text.
    return std::move(replay);
}

bool ReplayParser::ParseLine(const std::vector<std::string_view>& fields) {
    if (fields[0] == "circle") {
        return ParseCircle(fields);
    }
    if (fields[0] == "polyline") {
        return ParsePolyline(fields);
    }
    if (fields[0] == "level") {
        return ParseLevel(fields);
    }
    // Must come before the sample test, since a key line starts with a number as well.
    if (IsNumberStart(fields[0]) && fields.size() >= 2 && fields[1] == "key") {
        return ParseKey(fields);
    }
    if (IsNumberStart(fields[0])) {
        return ParseSample(fields);
    }
    return Fail("unknown command '" + std::string(fields[0]) + "'");
}

bool ReplayParser::ParseLevel(const std::vector<std::string_view>& fields) {
    if (fields.size() != 1) {
        return Fail("expected 'level' alone on its line");
    }
    // A stroke may not span two levels, because the time restarts between its samples.
    if (pressed) {
        return Fail("level while the pointer is down");
    }
    // Stores the index the next sample will get: after 10 samples that is 10. Two level lines in a
    // row store the same index, which makes the level between them empty.
    replay.levelStarts.push_back(replay.samples.size());
    lastTime = 0.0;  // the next level's clock starts again
    return true;
}

bool ReplayParser::ParseKey(const std::vector<std::string_view>& fields) {
    constexpr std::size_t MAX_KEY_NAME = 32;
    double time = 0.0;
    if (fields.size() != 3) {
        return Fail("expected 'T key NAME'");
    }
    if (!StartTime(fields[0], time)) {
        return false;
    }
    const std::string_view name = fields[2];
    const bool word = name.size() <= MAX_KEY_NAME && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
               c == '_';
    });
    if (!word) {
        return Fail("key name '" + std::string(name.substr(0, MAX_KEY_NAME)) + "' is not a word of letters, digits, +, - and _");
    }
    // Keys are counted apart from samples but held to the same limit.
    if (replay.keys.size() >= static_cast<std::size_t>(ContentLimits::Current().maxReplaySamples)) {
        return Fail("more than " + std::to_string(ContentLimits::Current().maxReplaySamples) + " keys");
    }
    // The level is the number of level lines read so far, and the sample index is that of the
    // sample not yet added. After one level line and 12 samples in all, a key gets level 1 and
    // beforeSample 12.
    replay.keys.push_back({time, std::string(name), static_cast<int>(replay.levelStarts.size()), replay.samples.size()});
    lastTime = std::max(lastTime, time);
    return true;
}

// Returns false in every case, so that a caller can report and leave in one statement.
bool ReplayParser::Fail(std::string message) {
    problem = std::move(message);
    return false;
}

bool ReplayParser::Number(std::string_view field, const char* what, double& out) {
    const char* first = field.data();
    if (!field.empty() && field.front() == '+') {
        ++first;  // from_chars takes no leading plus
    }
    const char* last = field.data() + field.size();
    auto [end, status] = std::from_chars(first, last, out);
    // Stopping short of the end means trailing characters, as in "12px". from_chars also accepts
    // "inf" and "nan", which the finite check turns away. An empty field, as from "speed=", fails
    // with an error status.
    if (status != std::errc() || end != last || !std::isfinite(out)) {
        return Fail("bad number '" + std::string(field) + "' for " + what);
    }
    return true;
}

// Equal times are allowed. After a shape the previous time is the shape's end, so the next line
// may not start while the stroke is still running.
bool ReplayParser::StartTime(std::string_view field, double& out) {
    if (!Number(field, "the time", out)) {
        return false;
    }
    if (out < 0.0) {
        return Fail("time " + std::string(field) + " is negative");
    }
    if (out + TIME_EPSILON < lastTime) {
        return Fail("time " + std::string(field) + " is before the previous time " + std::to_string(lastTime));
    }
    return true;
}

// Checks nothing: callers have already tested the coordinates, the pointer state and the sample
// limit. It does not change pressed either.
void ReplayParser::Add(bool contact, double time, double x, double y) {
    PointerSample sample;
    sample.contact = contact;
    sample.inputId = PointerSample::MOUSE_ID;
    sample.position = {static_cast<float>(x), static_cast<float>(y)};
    sample.time = time;
    replay.samples.push_back(sample);
    // StartTime lets a time lie slightly below the last one; the maximum keeps such steps from
    // adding up to a clock that runs backwards.
    lastTime = std::max(lastTime, time);
}

bool ReplayParser::ParseSample(const std::vector<std::string_view>& fields) {
    if (fields.size() != 4) {
        return Fail("expected 'T press|drag|release X Y'");
    }
    double time = 0.0;
    double x = 0.0;
    double y = 0.0;
    // Evaluation stops at the first failure, so the message kept is that of the leftmost bad
    // field.
    if (!StartTime(fields[0], time) || !Number(fields[2], "x", x) || !Number(fields[3], "y", y) ||
        !OnCanvas(x, y, 0.0)) {
        return false;
    }
    const std::string_view action = fields[1];
    if (action == "press") {
        if (pressed) {
            return Fail("press while the pointer is already down");
        }
        pressed = true;
    } else if (action == "drag" || action == "release") {
        if (!pressed) {
            return Fail(std::string(action) + " while the pointer is up");
        }
        // After this, pressed is also the contact flag of the new sample: true for press and drag,
        // false for release.
        pressed = action == "drag";
    } else {
        return Fail("unknown action '" + std::string(action) + "' (press, drag or release)");
    }
    if (replay.samples.size() >= static_cast<std::size_t>(ContentLimits::Current().maxReplaySamples)) {
        return Fail("more than " + std::to_string(ContentLimits::Current().maxReplaySamples) + " samples");
    }
    Add(pressed, time, x, y);
    return true;
}

bool ReplayParser::ParseCircle(const std::vector<std::string_view>& fields) {
    if (fields.size() < 5) {
        return Fail("expected 'circle T CX CY R [speed=V] [turns=N] [start_deg=A]'");
    }
    double start = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double radius = 0.0;
    if (!StartTime(fields[1], start) || !Number(fields[2], "cx", cx) || !Number(fields[3], "cy", cy) ||
        !Number(fields[4], "r", radius)) {
        return false;
    }
    double speed = Replay::DEFAULT_CIRCLE_SPEED;
    double turns = Replay::DEFAULT_CIRCLE_TURNS;
    double startDeg = 0.0;
    // Options may come in any order, and a repeated one takes its last value.
    for (std::size_t i = 5; i < fields.size(); ++i) {
        const std::size_t equals = fields[i].find('=');
        const std::string_view key = fields[i].substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? "" : fields[i].substr(equals + 1);
        double* target = key == "speed" ? &speed : key == "turns" ? &turns : key == "start_deg" ? &startDeg : nullptr;
        // A bare "speed" yields the right key but has no '=', so the missing sign is tested
        // separately.
        if (target == nullptr || equals == std::string_view::npos) {
            return Fail("unknown circle option '" + std::string(fields[i]) + "' (speed=, turns=, start_deg=)");
        }
        if (!Number(value, key == "speed" ? "speed" : key == "turns" ? "turns" : "start_deg", *target)) {
            return false;
        }
    }
    if (radius <= 0.0) {
        return Fail("circle radius must be positive");
    }
    if (speed <= 0.0) {
        return Fail("speed must be positive");
    }
    if (turns == 0.0) {
        return Fail("turns must not be 0");
    }
    if (pressed) {
        return Fail("circle while the pointer is down");
    }
    // Passing the radius as reach bounds the whole circle by its centre, whichever part of it the
    // stroke covers.
    if (!OnCanvas(cx, cy, radius)) {
        return false;
    }
    const double startAngle = startDeg * std::acos(-1.0) / 180.0;
    const double sweep = turns * 2.0 * std::acos(-1.0);
    // Arc length over speed. Radius 200 with the defaults gives 1.05 turns, about 1319.5 pixels,
    // and at 1200 pixels a second about 1.1 s.
    const double duration = std::fabs(sweep) * radius / speed;
    // Screen y grows downwards, so a counter-clockwise turn subtracts the sine.
    return AddStroke(start, duration, {}, [&](double s, double& x, double& y) {
        const double angle = startAngle + sweep * (s / duration);
        x = cx + radius * std::cos(angle);
        y = cy - radius * std::sin(angle);
    });
}

bool ReplayParser::ParsePolyline(const std::vector<std::string_view>& fields) {
    // Three leading fields plus at least two points make 7, and every further point adds 2.
    if (fields.size() < 7 || (fields.size() - 3) % 2 != 0) {
        return Fail("expected 'polyline T V X1 Y1 X2 Y2 [Xn Yn ...]'");
    }
    double start = 0.0;
    double speed = 0.0;
    if (!StartTime(fields[1], start) || !Number(fields[2], "speed", speed)) {
        return false;
    }
    std::vector<double> xs;
    std::vector<double> ys;
    for (std::size_t i = 3; i < fields.size(); i += 2) {
        double x = 0.0;
        double y = 0.0;
        if (!Number(fields[i], "x", x) || !Number(fields[i + 1], "y", y)) {
            return false;
        }
        if (!OnCanvas(x, y, 0.0)) {
            return false;
        }
        xs.push_back(x);
        ys.push_back(y);
    }
    if (speed <= 0.0) {
        return Fail("speed must be positive");
    }
    if (pressed) {
        return Fail("polyline while the pointer is down");
    }
    // Arc length at each point; a corner is reached at its length / speed.
    std::vector<double> lengths{0.0};
    // Points (0,0), (300,0), (300,400) give lengths 0, 300 and 700. At 100 pixels a second the
    // corner falls at 3 s and the end at 7 s.
    for (std::size_t i = 1; i < xs.size(); ++i) {
        lengths.push_back(lengths.back() + std::hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]));
    }
    std::vector<double> corners;
    // Only inner points are corners; AddStroke itself places samples at the start and the end.
    for (std::size_t i = 1; i + 1 < lengths.size(); ++i) {
        corners.push_back(lengths[i] / speed);
    }
    const double total = lengths.back();
    return AddStroke(start, total / speed, corners, [&](double s, double& x, double& y) {
        const double distance = std::min(s * speed, total);
        std::size_t segment = 1;
        // Finds the first segment whose end reaches the distance. In the example above, 5 s gives
        // distance 500, segment 2 and f = 200 / 400 = 0.5, hence (300, 200).
        while (segment + 1 < lengths.size() && lengths[segment] < distance) {
            ++segment;
        }
        const double span = lengths[segment] - lengths[segment - 1];
        // Two equal neighbouring points make a segment of length 0; f is then 1, which avoids
        // dividing by zero and lands on that point.
        const double f = span > 0.0 ? std::clamp((distance - lengths[segment - 1]) / span, 0.0, 1.0) : 1.0;
        x = xs[segment - 1] + (xs[segment] - xs[segment - 1]) * f;
        y = ys[segment - 1] + (ys[segment] - ys[segment - 1]) * f;
    });
}

// The reach widens the test on both axes: a centre at x 999950 with radius 100 is refused, while
// the same point alone passes.
bool ReplayParser::OnCanvas(double x, double y, double reach) {
    if (std::fabs(x) + reach > Replay::MAX_COORDINATE || std::fabs(y) + reach > Replay::MAX_COORDINATE) {
        return Fail("the stroke reaches beyond " + std::to_string(static_cast<long>(Replay::MAX_COORDINATE)) +
                    " pixels from the screen's corner");
    }
    return true;
}

// Adds a press, the drags and a release for a shape whose position at s seconds after its start is
// given by at. The pointer must be up beforehand, which the callers check, and it counts as up
// afterwards because pressed is left alone.
bool ReplayParser::AddStroke(double start, double duration, const std::vector<double>& cornerTimes,
                             const std::function<void(double, double&, double&)>& at) {
    // Counted before anything is sampled: a slow or huge shape must not fill the memory.
    const double wanted = duration * Replay::SAMPLE_RATE + static_cast<double>(cornerTimes.size()) + 3.0;
    const int limit = ContentLimits::Current().maxReplaySamples;
    // The estimate counts the 60 Hz ticks and corners, plus 3 for press, final drag and release.
    // Written as a negated comparison it refuses NaN as well as infinity, which a tiny speed can
    // produce.
    if (!(wanted <= static_cast<double>(limit) - static_cast<double>(replay.samples.size()))) {
        return Fail("the shape would take more than " + std::to_string(limit) + " samples in all (too slow or too long)");
    }
    std::vector<double> offsets;
    // Starts at 1 because the press covers offset 0, and stops short of the duration because the
    // end is added below. Dividing k each time avoids the drift of repeatedly adding 1/60.
    for (long k = 1; k / Replay::SAMPLE_RATE < duration - TIME_EPSILON; ++k) {
        offsets.push_back(k / Replay::SAMPLE_RATE);
    }
    for (double corner : cornerTimes) {
        // Corners at the very start or end come from repeated points there and would only double
        // the press or the final drag.
        if (corner > TIME_EPSILON && corner < duration - TIME_EPSILON) {
            offsets.push_back(corner);
        }
    }
    // A shape without length, such as a polyline whose points all coincide, gets a press and a
    // release with no drag.
    if (duration > 0.0) {
        offsets.push_back(duration);
    }
    std::sort(offsets.begin(), offsets.end());
    // A corner can fall on a tick, as one at 3 s does on tick 180, and must give one drag. unique
    // compares neighbours only, so the sort has to come first.
    offsets.erase(std::unique(offsets.begin(), offsets.end(),
                              [](double a, double b) { return std::fabs(a - b) < TIME_EPSILON; }),
                  offsets.end());

    double x = 0.0;
    double y = 0.0;
    at(0.0, x, y);
    Add(true, start, x, y);
    for (double offset : offsets) {
        at(offset, x, y);
        Add(true, start + offset, x, y);
    }
    // x and y still hold the last sampled position, so the release lies exactly where the final
    // drag ended.
    Add(false, start + duration, x, y);
    return true;
}

}  // namespace inkloop::platform
