#pragma once

namespace inkloop::platform {

// How much a content file or a replay may ask of the process. A file past a
// limit is refused with a clear error instead of exhausting the stack or the
// memory. The defaults leave shipped content far inside every limit; a game
// may set others at start-up (the game reads Settings/Limits.xml).
struct ContentLimits {
    // Positions, sizes and shape points stay within this many world units of
    // the origin (about a thousand screens): there a float still resolves a
    // tenth of a millimetre and Box2D's mass sums keep their sign.
    static constexpr float WORLD_EXTENT = 1.0e4f;
    // Rotations in degrees, ten turns either way.
    static constexpr float MAX_ROTATION = 3600.0f;

    // Objects nested inside one another in a template; the reader recurses per level.
    int maxTemplateDepth = 64;
    // Objects and components of one template or scene.
    int maxTemplateNodes = 50000;
    // Object elements of one level file.
    int maxLevelObjects = 50000;
    // Pointer samples of one replay, shapes expanded: 2 million is over 9 hours at 60 Hz.
    int maxReplaySamples = 2000000;
    // Megabytes of one replay file read into memory.
    int maxReplayMegabytes = 64;
    // Nodes of the walking graph: the shipped grid has about 30,000.
    int maxNavNodes = 2000000;

    template <class Fields>
    static void DeclareFields(Fields& fields) {
        fields.Add("maxTemplateDepth", &ContentLimits::maxTemplateDepth).Within(1, 1.0e9);
        fields.Add("maxTemplateNodes", &ContentLimits::maxTemplateNodes).Within(1, 1.0e9);
        fields.Add("maxLevelObjects", &ContentLimits::maxLevelObjects).Within(1, 1.0e9);
        fields.Add("maxReplaySamples", &ContentLimits::maxReplaySamples).Within(1, 1.0e9);
        fields.Add("maxReplayMegabytes", &ContentLimits::maxReplayMegabytes).Within(1, 1.0e9);
        fields.Add("maxNavNodes", &ContentLimits::maxNavNodes).Within(1, 1.0e9);
    }

    // The limits in force for the whole process.
    static ContentLimits& Current() {
        static ContentLimits current;
        return current;
    }
};

}  // namespace inkloop::platform
