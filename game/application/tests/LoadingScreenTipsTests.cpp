// The loading screen's label dots and the pro-tip bag.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/application/LoadingScreenTips.h"

namespace Harvo::Testing {
namespace {

using Vornak::dov::TipBag;

TEST(LoadingScreen, TheDotsStartFromTheSecondTextAndCycle)
{
    // The index moves on before its text is returned, so five calls from 0 visit 1, 2, 3, 0 and 1,
    // which is where it ends.
    int32_t index = 0;
    for (const char* expected : {"LOADING.", "LOADING..", "LOADING...", "LOADING", "LOADING."})
        EXPECT_STREQ(Vornak::dov::advanceLoadingDots(index), expected);
    EXPECT_EQ(index, 1);
}

TEST(LoadingScreen, TwentyDrawsGiveDifferentTipsAndTheTwentyFirstStartsANewRound)
{
    // The last seed is above the largest int32_t, 2147483647.
    for (const uint32_t seed : {0u, 7u, 4000000000u}) {
        SCOPED_TRACE(seed);
        TipBag bag(seed);
        std::set<std::string> seen;
        for (uint32_t draw = 0; draw < 20; ++draw)
            seen.insert(bag.draw());
        // The set drops repeated texts, so it reaches 20 only if no draw repeated.
        EXPECT_EQ(seen.size(), 20u);
        EXPECT_EQ(bag.getRemainingCount(), 3u);

        // A fresh round holds all 23 again, so the draw may repeat one of the twenty.
        const std::string next = bag.draw();
        // The refill comes with three tips still undrawn: 23 less this draw leaves 22, not 2.
        EXPECT_EQ(bag.getRemainingCount(), 22u);
        EXPECT_EQ(bag.getDrawsSinceRefill(), 1u);
        bool isTip = false;
        for (const char* tip : Vornak::dov::kProTips)
            isTip = isTip || next == tip;
        EXPECT_TRUE(isTip) << next;
    }
}

TEST(LoadingScreen, TheSameCounterDrawsTheSameTips)
{
    TipBag first(41);
    TipBag second(41);
    // Thirty draws run ten past the refill, so the second round must match too.
    for (uint32_t draw = 0; draw < 30; ++draw)
        EXPECT_STREQ(first.draw(), second.draw()) << draw;
}

} // namespace
} // namespace Harvo::Testing
