/*
 * Checks small value helpers at their edges: signs and clamps, division by zero, three-way and
 * code comparisons, and counters that wrap. Each expectation stands alone and shares no state with
 * the others.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/ValueOperators.h"

using namespace Vornak;
using Vectormath::Scalar::Aos::Vector2;

TEST(ValueOperators, SignsClampsAndZeroDivisorsFollowTheirEdgeRules)
{
    EXPECT_EQ(sign(-7), -1);
    EXPECT_EQ(sign(0), 0);
    EXPECT_EQ(sign(3), 1);
    EXPECT_EQ(sign(-0.0f), 0.0f);
    EXPECT_EQ(sign(-2.5f), -1.0f);
    EXPECT_TRUE(std::signbit(-0.0f));
    EXPECT_EQ(clamp01(1.5f), 1.0f);
    EXPECT_EQ(clamp01(-0.25f), 0.0f);
    EXPECT_EQ(clamp01(0.5f), 0.5f);

    struct Case {
        Vector2 divisor;
        float x;
        float y;
    };
    // A zero divisor component yields 0 instead of infinity: 6 / 0 gives 0, while 4 / 2 beside it
    // still gives 2.
    const Case cases[] = {{{2.0f, 0.0f}, 2.0f, 0.0f}, {{0.0f, 0.0f}, 0.0f, 0.0f}, {{4.0f, -3.0f}, 1.0f, -2.0f}};
    for (const Case& c : cases) {
        const Vector2 quotient = divideComponentwise({4.0f, 6.0f}, c.divisor);
        EXPECT_EQ(quotient.getX(), c.x);
        EXPECT_EQ(quotient.getY(), c.y);
    }
}

TEST(ValueOperators, ComparisonsAnswerThreeWaysAndRefuseCodesOutOfRange)
{
    const uint32_t small = 2;
    // Read as signed this would be -1 and sort below 2, so the test fails if the comparison is not
    // unsigned.
    const uint32_t large = 0xFFFFFFFFu;
    EXPECT_EQ(compareThreeWay(&small, &small), 0);
    EXPECT_EQ(compareThreeWay(&large, &small), 1);
    EXPECT_EQ(compareThreeWay(&small, &large), -1);

    const int32_t two = 2;
    const int32_t three = 3;
    const int32_t five = 5;
    EXPECT_TRUE(isGreaterCode(&three, &two));
    EXPECT_TRUE(isGreaterOrEqualCode(&two, &two));
    EXPECT_FALSE(isGreaterCode(&two, &three));
    // Code 5 is refused: both orders answer false, so a false result does not imply that the
    // opposite comparison holds.
    EXPECT_FALSE(isGreaterCode(&two, &five));
    EXPECT_FALSE(isGreaterCode(&five, &two));
    EXPECT_FALSE(isGreaterOrEqualCode(&two, &five));
    EXPECT_FALSE(isGreaterOrEqualCode(&five, &two));
}

// The first parameter is the lowest value and the second the number of values: <0, 4> runs 0 to 3,
// <1, 9> runs 1 to 9. Steps may exceed a whole round: 2 - 16 = -14 is a multiple of 7 and lands on
// 0.
TEST(ValueOperators, CyclicCountersWrapWithinTheirRange)
{
    EXPECT_EQ((CyclicCounter<0, 4>(0) - 1).getValue(), 3);
    EXPECT_EQ((CyclicCounter<0, 4>(3) + 1).getValue(), 0);
    EXPECT_EQ((CyclicCounter<0, 7>(2) - 16).getValue(), 0);
    EXPECT_EQ((CyclicCounter<0, 2>(1) + 3).getValue(), 0);
    EXPECT_EQ((CyclicCounter<1, 9>(9) + 1).getValue(), 1);
    EXPECT_EQ((CyclicCounter<1, 9>(1) + 17).getValue(), 9);
    EXPECT_EQ((CyclicCounter<1, 9>(1) - 1).getValue(), 9);
}
