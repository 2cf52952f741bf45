// The summary's level bar after the award, step by step: the runs it fills, the levels it shows,
// the "Fill" cue's steps and the star-point counter's targets.
#include <gtest/gtest.h>

#include <vector>

#include "game/screens/postgame/LevelBarRun.h"

namespace Vornak::dov::postgame {
namespace {

struct Shown {
    float mValue;
    uint32_t mLevel;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    return out << shown.mValue << "@" << shown.mLevel;
}

// Steps until the bar stops: what each showed, and at which steps the cue sounded and a level was gained.
struct BarRun {
    std::vector<Shown> mShown;
    std::vector<size_t> mCues;
    std::vector<size_t> mLevelsGained;
};

BarRun runToTheEnd(LevelBarRun& bar)
{
    BarRun run;
    for (size_t step = 0; step < 100; ++step) {
        const LevelBarRun::Step advanced = bar.advance();
        run.mShown.push_back({advanced.mShown, advanced.mLevel});
        if (advanced.mFillCue)
            run.mCues.push_back(step);
        if (advanced.mLevelGained)
            run.mLevelsGained.push_back(step);
        if (advanced.mFinished)
            break;
    }
    return run;
}

} // namespace

TEST(LevelBarRun, WithoutALevelItFillsFromTheOldProgressToTheNewAndTheCounterRunsToZero)
{
    LevelBarRun bar;
    bar.start(3, 0.25f, {}, 0.75f, 0.125f, 1000);
    const LevelBarRun::Countdown countdown = bar.retargetCountdown();
    EXPECT_EQ(countdown.mTarget, 0);
    // Four steps to go count as the fewest, ten.
    EXPECT_EQ(countdown.mTicks, LevelBarRun::kFewestCountTicks);
    const BarRun run = runToTheEnd(bar);
    EXPECT_EQ(run.mShown, (std::vector<Shown>{{0.375f, 3}, {0.5f, 3}, {0.625f, 3}, {0.75f, 3}}));
    EXPECT_TRUE(run.mLevelsGained.empty());
}

TEST(LevelBarRun, ALevelGainedFillsToOneShowsTheNewLevelThenFillsFromZero)
{
    LevelBarRun bar;
    bar.start(3, 0.5f, {4}, 0.25f, 0.25f, 1000);
    // Half a bar of the three quarters to run: the counter gives up two thirds of its points.
    EXPECT_EQ(bar.retargetCountdown().mTarget, 1000 - 666);
    LevelBarRun::Step step = bar.advance();
    EXPECT_EQ((Shown{step.mShown, step.mLevel}), (Shown{0.75f, 3}));
    step = bar.advance();
    EXPECT_TRUE(step.mLevelGained);
    EXPECT_EQ((Shown{step.mShown, step.mLevel}), (Shown{1.0f, 4}));
    EXPECT_EQ(bar.getFill(), 0.0f);
    EXPECT_EQ(bar.getFillTarget(), 0.25f);
    // After the level-gained story the last run takes the counter to 0.
    EXPECT_EQ(bar.retargetCountdown().mTarget, 0);
    step = bar.advance();
    EXPECT_TRUE(step.mFinished);
    EXPECT_EQ((Shown{step.mShown, step.mLevel}), (Shown{0.25f, 4}));
}

TEST(LevelBarRun, TheFillCueSoundsOnTheFirstAndEveryFourthStepAcrossLevels)
{
    LevelBarRun bar;
    bar.start(7, 0.0f, {8, 9}, 0.5f, 0.125f, 5000);
    const LevelBarRun::Countdown first = bar.retargetCountdown();
    // A whole bar of two and a half.
    EXPECT_EQ(first.mTarget, 5000 - 2000);
    EXPECT_EQ(first.mTicks, 10);
    const BarRun run = runToTheEnd(bar);
    // 8 steps to the first end, 8 to the second, 4 to a half.
    EXPECT_EQ(run.mLevelsGained, (std::vector<size_t>{7, 15}));
    EXPECT_EQ(run.mShown.size(), 20u);
    EXPECT_EQ(run.mShown.back(), (Shown{0.5f, 9}));
    EXPECT_EQ(run.mCues, (std::vector<size_t>{0, 4, 8, 12, 16}));
}

} // namespace Vornak::dov::postgame
