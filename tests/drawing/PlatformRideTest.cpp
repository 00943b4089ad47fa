// Scenario tests of rings riding a horizontal moving platform: a ring that
// lands on it keeps its place on it through the turns at the stoppers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "DrawingFixture.h"
#include "world/DotLine.h"
#include "world/MovingPlatform.h"

using namespace inkloop;
using namespace inkloop::platform;

namespace {

constexpr float PLATFORM_Y = -4.0f;
constexpr float PLATFORM_TOP = PLATFORM_Y + 0.15f;
constexpr float STOPPER_X = 3.7f;

// A drawn ring dropped from 0.5 above the middle of the platform, or the
// level's loose start ring with the bird in it, released by a stroke far away.
struct RideCase {
    const char* name;
    bool drawn;
    float radius;    // of a drawn ring
    float maxDrift;  // along the platform once settled
    friend void PrintTo(const RideCase& c, std::ostream* os) { *os << c.name; }
};

}  // namespace

class PlatformRideTest : public DrawingFixture, public testing::WithParamInterface<RideCase> {
protected:
    void WritePlatformLevel(bool startRingAbove) {
        WriteLevel(2, {{"MovingPlatform_1", "Platforms_MovingPlatform", {0.0f, PLATFORM_Y, 0.0f}},
                       {"Stopper_1", "Platforms_Stopper", {-STOPPER_X, PLATFORM_Y, 0.0f}},
                       {"Stopper_2", "Platforms_Stopper", {STOPPER_X, PLATFORM_Y, 0.0f}}});
        if (!startRingAbove) {
            return;
        }
        // The start ring (radius about 1) and the bird 0.5 above the platform.
        std::string level = Read("Levels/2.xml");
        const std::string low = "<x>-3</x><y>-6.5</y>";
        level.replace(level.find(low), low.size(), "<x>0</x><y>-2.35</y>");
        level.replace(level.find(low), low.size(), "<x>0</x><y>-3.15</y>");
        Write("Levels/2.xml", level);
        Write("LevelConfigs/2.xml",
              "<LevelConfig initLineStatic=\"false\" finalLineStatic=\"true\" initPlayerStatus=\"1\"/>\n");
    }

    // Runs frames until the ring has been taken on by the platform; false after 5 s.
    bool RunUntilRiding(const Ref<DotLine>& ring, SceneObject* root) {
        const double until = session->RealSeconds() + 5.0;
        while (ring && ring->GetObject().Parent() != root) {
            if (session->RealSeconds() >= until) {
                return false;
            }
            session->RunFrame();
        }
        return static_cast<bool>(ring);
    }

    SceneObject* Find(const std::string& name) {
        SceneObject* found = nullptr;
        Scene().ForEachObject([&](SceneObject& object) {
            if (object.Name() == name) {
                found = &object;
            }
            return found == nullptr;
        });
        return found;
    }
};

TEST_P(PlatformRideTest, ARingLandingOnAHorizontalPlatformRidesWithItThroughItsTurns) {
    const RideCase c = GetParam();
    WritePlatformLevel(!c.drawn);
    ASSERT_NO_FATAL_FAILURE(Start(2));
    SceneObject* root = Find("MovingPlatform_1");
    ASSERT_NE(root, nullptr);
    MovingPlatform& platform = *root->Child("Body")->GetComponent<MovingPlatform>();
    Ref<DotLine> ring;
    if (c.drawn) {
        const std::size_t lines = Factory()->lines.size();
        Play(Circle({0.0f, PLATFORM_TOP + 0.5f + c.radius}, c.radius));
        RunReplay();
        ASSERT_EQ(Factory()->lines.size(), lines + 1) << "the loop becomes a ring";
        ring = Factory()->lines.back();
    } else {
        Play(Polyline({{-4.0f, 5.0f}, {-3.0f, 5.0f}}, 600.0));
        RunReplay();
        ring = Factory()->lines.front();
    }
    auto Offset = [&] { return ring->LineCenter().x - root->GetTransform().Position().x; };
    ASSERT_TRUE(RunUntilRiding(ring, root));
    // A ring dropped on a moving surface is spun by it and rolls a little
    // before it settles (and the bird lands in it).
    session->RunSeconds(1.5);
    const float start = Offset();
    ASSERT_LT(std::fabs(start), 0.8f) << "the ring settled too near an end to judge the ride";
    float drift = 0.0f;
    int turns = 0;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        const float before = platform.originSpeed;
        session->RunFrame();
        turns += before * platform.originSpeed < 0.0f ? 1 : 0;
        drift = std::max(drift, std::fabs(Offset() - start));
        ASSERT_EQ(ring->GetObject().Parent(), root) << "the ring left the platform at frame " << frame;
    }
    EXPECT_GE(turns, 2);
    // It keeps its place: no sliding or rolling back along the platform.
    EXPECT_LT(drift, c.maxDrift);
    EXPECT_GT(ring->LineCenter().y, PLATFORM_TOP);
}

INSTANTIATE_TEST_SUITE_P(Rings, PlatformRideTest,
                         // The bird flies to the ring's target and drops again, which
                         // rocks its ring a little.
                         testing::Values(RideCase{"DrawnRing", true, 0.8f, 0.06f},
                                         RideCase{"BigDrawnRing", true, 1.0f, 0.06f},
                                         RideCase{"StartRingWithTheBird", false, 0.0f, 0.15f}),
                         [](const testing::TestParamInfo<RideCase>& info) { return std::string(info.param.name); });
