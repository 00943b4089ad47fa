/*
 * Feeds arbitrary bytes to the game's content, replay and preference readers and aborts when a
 * result breaks a promise the rest of the game may rely on. Each entry point first calls Quiet,
 * which sets up the log, layers and components once for the process, and then parses the bytes in
 * memory or, for some preference inputs, from a scratch file. Refused input is a normal outcome,
 * but the parsers' errors must say where it went wrong. Accepted input is checked against the
 * limits. The entry points return 0 in both cases, as libFuzzer expects.
 */
#include "fuzz/FuzzTargets.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "game/LevelConfig.h"
#include "game/LevelFile.h"
#include "game/StorePencilConfig.h"
#include "game/ThemeConfig.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/DataAsset.h"
#include "platform/content/Template.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ContentLimits.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/ScratchFolder.h"
#include "platform/core/Scene.h"
#include "platform/input/Replay.h"
#include "platform/storage/Prefs.h"

namespace inkloop::fuzz {

namespace {

using platform::ContentLimits;

// Aborts instead of returning a failure, because a crash is what makes libFuzzer report an input
// and keep it. It does not depend on NDEBUG as assert does.
void Require(bool promise, const char* what) {
    if (!promise) {
        std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
        std::abort();
    }
}

// Copies by length, so zero bytes in the input stay part of the text.
std::string Text(const std::uint8_t* data, std::size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// The limit itself still counts as within. NaN and infinities do not.
bool Within(float value, float limit) { return std::isfinite(value) && std::fabs(value) <= limit; }

// A refusal says where: "source:line: reason".
void RequireWhere(const std::string& error, std::string_view source) {
    // Searching with rfind from position 0 can match only at the very start, which makes this a
    // prefix test.
    Require(error.rfind(std::string(source) + ":", 0) == 0, "an error starts with its source and line");
}

// A component with a field of every kind a template can set.
class Probe final : public platform::Behaviour {
public:
    float speed = 0.0f;
    int count = 0;
    bool flag = false;
    platform::Vec2 size;
    platform::Vec3 offset;
    platform::Color tint;
    std::vector<platform::Vec2> path;
    std::string prefab;
    platform::Ref<platform::Transform> target;

    // Rules such as Within follow the field they belong to: speed is the one with a range, 0 to
    // 100, and prefab the one that names a template.
    static void DeclareFields(platform::FieldSet<Probe>& fields) {
        fields.Add("speed", &Probe::speed).Within(0.0, 100.0).Add("count", &Probe::count).Add("flag", &Probe::flag);
        fields.Add("size", &Probe::size).Add("offset", &Probe::offset).Add("tint", &Probe::tint);
        fields.Add("path", &Probe::path).Add("prefab", &Probe::prefab).NamesTemplate();
        fields.Add("target", &Probe::target);
    }
    void OnDestroy() override { target.Reset(); }
};

// A part the probe needs beside it.
class Marker final : public platform::Behaviour {
public:
    static void DeclareFields(platform::FieldSet<Marker>&) {}
};

// Logs of refused content go nowhere: the fuzzer reads only crashes.
void Quiet() {
    // A fuzzing run calls the readers many times in one process, so the flag keeps this shared
    // setup to the first call.
    static bool muted = false;
    if (!muted) {
        platform::Log::SetSink([](platform::LogLevel, std::string_view) {});
        platform::Layers::Reset();
        platform::Layers::Define(8, "Line");
        platform::ComponentRegistry::Register<Marker>("Marker");
        platform::ComponentRegistry::Register<Probe>("Probe", {"Marker"});
        muted = true;
    }
}

// Walks the tree depth first, with the root at depth 0, so a limit of n allows n levels. The
// running total is shared by all branches and counts components too: a root with two components
// and one bare child makes 1 + 2 + 1 = 4.
void CheckNode(const platform::TemplateNode& node, int depth, int& nodes) {
    Require(depth < ContentLimits::Current().maxTemplateDepth, "templates nest within the limit");
    nodes += 1 + static_cast<int>(node.components.size());
    Require(nodes <= ContentLimits::Current().maxTemplateNodes, "templates hold no more nodes than the limit");
    for (float value : {node.position.x, node.position.y, node.position.z, node.scale.x, node.scale.y, node.scale.z}) {
        Require(Within(value, ContentLimits::WORLD_EXTENT), "positions and scales stay within the world");
    }
    for (const platform::TemplateNode& child : node.children) {
        CheckNode(child, depth + 1, nodes);
    }
}

template <class T>
void ParseAsset(const std::string& text, const char* type) {
    std::string error;
    // The parsed value is dropped at once. What counts here is that parsing ends cleanly or gives
    // an error with its place.
    if (!platform::DataAsset::Parse<T>(text, "fuzz.xml", type, error)) {
        RequireWhere(error, "fuzz.xml");
    }
}

}  // namespace

int LevelReader(const std::uint8_t* data, std::size_t size) {
    Quiet();
    std::string error;
    auto placements = LevelFile::Parse(Text(data, size), "fuzz.xml", error);
    if (!placements) {
        RequireWhere(error, "fuzz.xml");
        return 0;
    }
    // Checks what was accepted: x and y of position and scale, and the rotation about z.
    for (const LevelPlacement& placement : *placements) {
        Require(placement.line >= 1, "every placement has its line");
        for (float value : {placement.position.x, placement.position.y, placement.scale.x, placement.scale.y}) {
            Require(Within(value, ContentLimits::WORLD_EXTENT), "positions and scales stay within the world");
        }
        Require(Within(placement.rotation.z, ContentLimits::MAX_ROTATION), "rotations stay within ten turns");
    }
    return 0;
}

int TemplateReader(const std::uint8_t* data, std::size_t size) {
    Quiet();
    std::string error;
    auto tmpl = platform::Template::Parse(Text(data, size), "fuzz.xml", error);
    if (!tmpl) {
        RequireWhere(error, "fuzz.xml");
        return 0;
    }
    int nodes = 0;
    CheckNode(tmpl->Root(), 0, nodes);
    platform::Scene scratch;
    // A template can parse and still be refused here, so this error has to name its source as
    // well.
    if (!tmpl->Validate(scratch, error)) {
        RequireWhere(error, "fuzz.xml");
    }
    // Checked after either outcome, so whatever validation builds in the scene has to be gone
    // again even when it stops at an error.
    Require(scratch.Roots().empty(), "a validated or refused template leaves nothing in the scene");
    return 0;
}

int DataAssets(const std::uint8_t* data, std::size_t size) {
    Quiet();
    const std::string text = Text(data, size);
    // The same bytes go to all four types, as each parse is told which type it should find.
    ParseAsset<LevelConfig>(text, "LevelConfig");
    ParseAsset<ThemeConfig>(text, "ThemeConfig");
    ParseAsset<StorePencilConfig>(text, "StorePencilConfig");
    ParseAsset<ContentLimits>(text, "Limits");
    std::string error;
    // Parses this type a second time because ParseAsset drops its result, and the picture name is
    // needed for the check. An empty name is allowed.
    if (auto pencil = platform::DataAsset::Parse<StorePencilConfig>(text, "fuzz.xml", "StorePencilConfig", error)) {
        Require(pencil->pencil.empty() || platform::Resources::IsSafeName(pencil->pencil),
                "a pencil picture is a name inside the content folder");
    }
    return 0;
}

int ReplayReader(const std::uint8_t* data, std::size_t size) {
    Quiet();
    std::string error;
    auto replay = platform::Replay::Parse(Text(data, size), &error);
    if (!replay) {
        // Parse is given no source name here, so its errors start with the line alone.
        Require(error.rfind("line ", 0) == 0, "a refused replay names its line");
        return 0;
    }
    Require(replay->Samples().size() <= static_cast<std::size_t>(ContentLimits::Current().maxReplaySamples),
            "a replay holds no more samples than the limit");
    for (const platform::PointerSample& sample : replay->Samples()) {
        Require(sample.time >= 0.0 && std::isfinite(sample.time), "sample times are finite and not negative");
        Require(Within(sample.position.x, static_cast<float>(platform::Replay::MAX_COORDINATE)) &&
                    Within(sample.position.y, static_cast<float>(platform::Replay::MAX_COORDINATE)),
                "samples stay on the canvas");
    }
    return 0;
}

// The first byte picks how the rest is used: as a series of writes and reads
// of keys and values on a store in memory, each read back as written; or as
// the bytes of a saved file that the store must open, or move aside, and then
// use.
int PrefsValues(const std::uint8_t* data, std::size_t size) {
    Quiet();
    if (size == 0) {
        return 0;
    }
    // One first byte in eight, 32 of the 256 values, takes the saved file path. The others run the
    // series in memory.
    if (data[0] % 8 == 0) {
        // One folder for the whole fuzzing run, gone when it ends.
        static const platform::ScratchFolder scratch("inkloop-fuzz-prefs");
        const std::filesystem::path& folder = scratch.Path();
        if (folder.empty()) {
            return 0;
        }
        std::error_code ignored;
        // Clears whatever the input before left, including a file moved aside, so that each input
        // meets the same empty folder and a crash can be repeated from its input alone.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            std::filesystem::remove_all(entry.path(), ignored);
        }
        // The temporary stream closes at the end of the statement, before the store opens the
        // file. The first byte chose the path and is left out.
        std::ofstream(folder / platform::Prefs::FILE_NAME, std::ios::binary)
            .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
        platform::Prefs prefs(folder);
        (void)prefs.GetInt("myCoin");
        Require(prefs.SetInt("myCoin", 50) && prefs.GetInt("myCoin") == 50, "a store opened on any file takes writes");
        return 0;
    }
    platform::Prefs prefs{std::filesystem::path()};
    std::size_t at = 1;
    // Each round needs at least an operation byte and a key length byte. That also keeps size - at
    // - 2 below from wrapping under zero.
    while (at + 2 <= size) {
        const std::uint8_t op = data[at];
        // Lengths are cut to what is left. With 8 bytes and a key length of 3 at index 2, the key
        // is bytes 3 to 5, the value's length is at 6, and one byte at most is left for the value.
        const std::size_t keyLength = std::min<std::size_t>(data[at + 1] % 16, size - at - 2);
        const std::string key = Text(data + at + 2, keyLength);
        at += 2 + keyLength;
        // The key may have used up the input. Then the value is empty, since size - at - 1 would
        // wrap round, and at ends one past size, which stops the loop.
        const std::size_t valueLength = at < size ? std::min<std::size_t>(data[at] % 64, size - at - 1) : 0;
        const std::string value = at < size ? Text(data + at + 1, valueLength) : std::string();
        at += 1 + valueLength;
        if (op % 3 == 0) {
            // The store may refuse a key or value. Only a write it accepted has to read back.
            if (prefs.SetString(key, value)) {
                Require(prefs.GetString(key) == value, "a string reads back as written");
            }
        } else if (op % 3 == 1) {
            int number = 0;
            for (char c : value) {
                // Makes a number from the value's bytes, in unsigned arithmetic because signed
                // overflow is undefined. The text "ab" gives 97 * 31 + 98 = 3105.
                number = static_cast<int>(static_cast<unsigned>(number) * 31u + static_cast<unsigned char>(c));
            }
            if (prefs.SetInt(key, number)) {
                Require(prefs.GetInt(key, number + 1) == number, "a number reads back as written");
                Require(prefs.GetString(key, "none") == "none", "a number is no string");
            }
        } else {
            // The key may never have been written, so deleting a missing key has to work too.
            prefs.DeleteKey(key);
            Require(!prefs.HasKey(key), "a deleted key is gone");
        }
    }
    return 0;
}

}  // namespace inkloop::fuzz
