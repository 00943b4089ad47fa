/*
 * Checks the easing curves as pure functions from progress to value, and their lookup by name. One
 * parameterised test runs the same endpoint, clamping and overshoot checks on each row of a table,
 * and two plain tests cover midpoints, refused names and the separate punch curve. Tweens depend
 * on these rules: a curve that missed 0 or 1 at its ends would make an animated value jump.
 */
#include "platform/tween/Eases.h"

#include <gtest/gtest.h>

#include <string>

using namespace inkloop::platform;

namespace {

// One table row: the name to look up, the ease it must give, and whether the curve is expected to
// leave the range 0 to 1.
struct EaseCase {
    const char* name;
    Ease ease;
    bool overshoots;
};

// Carries no state of its own; it exists to hand each row to the test body through GetParam.
class EaseEndpoints : public ::testing::TestWithParam<EaseCase> {};

}  // namespace

TEST_P(EaseEndpoints, StartsAtZeroEndsAtOneAndOvershootsOnlyWhenSprung) {
    const EaseCase& c = GetParam();
    EXPECT_EQ(Eases::FromName(c.name), c.ease);
    // Compared exactly, not within a tolerance, so that a finished tween can land on its target
    // with no rounding left over.
    EXPECT_EQ(Eases::Evaluate(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(Eases::Evaluate(c.ease, 1.0f), 1.0f);
    // Progress outside 0 to 1 is clamped: -0.5 gives the start value and 2 the end value, even for
    // the curves that overshoot in between.
    EXPECT_EQ(Eases::Evaluate(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(Eases::Evaluate(c.ease, 2.0f), 1.0f);
    // Close to the ends the value is close to the ends: no jump at either side.
    EXPECT_NEAR(Eases::Evaluate(c.ease, 0.001f), 0.0f, 0.02f);
    EXPECT_NEAR(Eases::Evaluate(c.ease, 0.999f), 1.0f, 0.02f);
    // Starting from 0 and 1 means that only samples outside the normal range can move these two.
    // The 999 inner samples then give the curve's real extremes.
    float lowest = 0.0f;
    float highest = 1.0f;
    for (int i = 1; i < 1000; ++i) {
        const float v = Eases::Evaluate(c.ease, static_cast<float>(i) / 1000.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // Tests both directions at once: a springy curve must leave the range and the others must stay
    // inside. The margin of 0.01 keeps rounding from counting as overshoot.
    EXPECT_EQ(lowest < -0.01f || highest > 1.01f, c.overshoots) << c.name << " " << lowest << " " << highest;
}

// A new ease gets these checks only when a row is added here. The lambda turns the row's name into
// the test's name, so names must be unique and use characters GoogleTest accepts, such as letters
// and digits.
INSTANTIATE_TEST_SUITE_P(All, EaseEndpoints,
                         ::testing::Values(EaseCase{"linear", Ease::Linear, false},
                                           EaseCase{"easeInQuad", Ease::EaseInQuad, false},
                                           EaseCase{"easeOutQuad", Ease::EaseOutQuad, false},
                                           EaseCase{"easeInOutQuad", Ease::EaseInOutQuad, false},
                                           EaseCase{"easeInCubic", Ease::EaseInCubic, false},
                                           EaseCase{"easeOutCubic", Ease::EaseOutCubic, false},
                                           EaseCase{"easeInOutCubic", Ease::EaseInOutCubic, false},
                                           EaseCase{"easeInSine", Ease::EaseInSine, false},
                                           EaseCase{"easeOutSine", Ease::EaseOutSine, false},
                                           EaseCase{"easeInOutSine", Ease::EaseInOutSine, false},
                                           EaseCase{"easeInBack", Ease::EaseInBack, true},
                                           EaseCase{"easeOutBack", Ease::EaseOutBack, true},
                                           EaseCase{"easeInOutBack", Ease::EaseInOutBack, true},
                                           EaseCase{"spring", Ease::Spring, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Eases, SymmetricEasesPassTheMiddleAtHalfAndUnknownNamesAreRefused) {
    EXPECT_FLOAT_EQ(Eases::Evaluate(Ease::Linear, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Eases::Evaluate(Ease::EaseInOutQuad, 0.5f), 0.5f);
    EXPECT_NEAR(Eases::Evaluate(Ease::EaseInOutBack, 0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(Eases::Evaluate(Ease::EaseInOutSine, 0.5f), 0.5f, 1e-6f);
    EXPECT_LT(Eases::Evaluate(Ease::EaseOutQuad, 0.5f), 1.0f);
    // An out curve runs ahead of linear, so at half time it is past 0.5 but, without overshoot,
    // still short of 1.
    EXPECT_GT(Eases::Evaluate(Ease::EaseOutQuad, 0.5f), 0.5f);
    EXPECT_FALSE(Eases::FromName("easeOutElastic"));
    // Lookup is case-sensitive: "linear" is accepted but "Linear" is not.
    EXPECT_FALSE(Eases::FromName("Linear"));
}

TEST(Eases, PunchSwingsOutFirstAndComesBack) {
    EXPECT_EQ(Eases::Punch(0.0f), 0.0f);
    EXPECT_EQ(Eases::Punch(1.0f), 0.0f);
    // Unlike the eases, a punch starts and ends at 0. It is already above 0.8 at 8% of its time,
    // then dies away to rest.
    EXPECT_GT(Eases::Punch(0.08f), 0.8f);
    EXPECT_NEAR(Eases::Punch(0.999f), 0.0f, 0.01f);
}
