/*
 * Loads the line, dot, platform and bound templates and validates them one by one, then spawns two
 * ring templates into the headless world and checks their child order, body tag and dot geometry.
 * The ring checks run once per RingCase, which pairs a template with the name its first child must
 * have.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "WorldFixture.h"
#include "world/DotLine.h"

namespace inkloop::test {
namespace {

using WorldTemplates = WorldFixture;

TEST_F(WorldTemplates, EveryLineDotPlatformAndBoundTemplateBuilds) {
    int checked = 0;
    for (const char* folder : {"Prefabs/Lines", "Prefabs/Dots", "Prefabs/Platforms", "Prefabs/Bounds"}) {
        for (const std::string& name : resources.List(folder)) {
            std::string error;
            auto tmpl = templates.Load(name, error);
            // A failed load ends the whole test here, while a failed validation below is recorded
            // and the loop goes on.
            ASSERT_TRUE(tmpl) << error;
            platform::Scene scratch;
            EXPECT_TRUE(tmpl->Validate(scratch, error)) << error;
            ++checked;
        }
    }
    // Without this floor, empty folder listings would let the test pass with nothing checked.
    EXPECT_GE(checked, 9);
}

struct RingCase {
    const char* prefab;
    const char* firstChild;
    friend void PrintTo(const RingCase& c, std::ostream* os) { *os << c.prefab; }
};

// WorldFixture already derives from testing::Test, so WithParamInterface adds just the parameter;
// TestWithParam would bring in a second Test base.
class LevelRings : public WorldFixture, public testing::WithParamInterface<RingCase> {};

// The bird takes a level line's first child as its target there.
TEST_P(LevelRings, CarryTheirTargetFirstAndDotsAlongTheBand) {
    auto ring = Spawn(GetParam().prefab, {2.0f, 1.0f, 0.0f});
    ASSERT_FALSE(ring->Children().empty());
    EXPECT_EQ(ring->Children().front()->Name(), GetParam().firstChild);
    DotLine& line = *ring->GetComponent<DotLine>();
    EXPECT_EQ(line.target.Get(), &ring->Children().front()->GetTransform());
    ASSERT_TRUE(line.body);
    EXPECT_EQ(line.body->Tag(), "LineBody");
    line.InitWithDots();
    // Dots every 0.05 on a circle of radius 1 around the target.
    EXPECT_EQ(line.dots.size(), 126u);
    // Positions are in world space: the circle is centred on the spawn point (2, 1), not the
    // origin.
    for (platform::Vec2 p : line.GetAllDotPosition()) {
        EXPECT_NEAR(platform::Vec2::Distance(p, {2.0f, 1.0f}), 1.0f, 1e-4f);
    }
    EXPECT_NEAR(line.LineCenter().x, 2.0f, 0.01f);
    EXPECT_NEAR(line.LineCenter().y, 1.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Templates, LevelRings,
                         testing::Values(RingCase{"Lines/Ring", "Target"}, RingCase{"Lines/FinalRing", "FinalTarget"}));

}  // namespace
}  // namespace inkloop::test
