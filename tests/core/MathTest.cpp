#include "platform/core/Math.h"

#include <gtest/gtest.h>

using namespace inkloop::platform;

TEST(Vec2, NormalizedOfZeroIsZero) {
    EXPECT_EQ(Vec2{}.Normalized(), Vec2{});
    EXPECT_FLOAT_EQ(Vec2(3, 4).Normalized().x, 0.6f);
}
