// The lowest rating, the decided series and the frame-time check, by the cases they are asked.
#include <gtest/gtest.h>

#include <vector>

#include "game/match/FrameTimeMonitor.h"
#include "game/match/MatchChecks.h"

using namespace Vornak::dov;

namespace {

// A series between teams 1 (home of the first game) and 2, each game won by the team given.
PlayoffSeries seriesOf(uint32_t length, std::vector<int32_t> winners, int32_t firstTeam = 1)
{
    PlayoffSeries series;
    series.mSeriesLength = length;
    for (const int32_t winner : winners) {
        SeasonGameRecord& game = series.mGames.emplace_back();
        game.mHomeTeamID = firstTeam;
        game.mAwayTeamID = 2;
        game.mPlayed = true;
        (winner == firstTeam ? game.mHomeRuns : game.mAwayRuns) = 1;
    }
    return series;
}

} // namespace

TEST(MatchChecks, TheLowestRatingOfFour)
{
    EXPECT_EQ(lowestRating({40, 12, 12, 99}), 12u);
    EXPECT_EQ(lowestRating({99, 98, 97, 0}), 0u);
}

TEST(MatchChecks, ASeriesIsDecidedByAMajorityOfItsLength)
{
    const struct {
        const char* name;
        PlayoffSeries series;
        bool decided;
    } cases[] = {
        {"no games", seriesOf(5, {}), false},
        {"best of five at 3-1", seriesOf(5, {1, 2, 1, 1}), true},
        {"best of five at 2-2", seriesOf(5, {1, 2, 1, 2}), false},
        {"best of five, three for the other team", seriesOf(5, {2, 2, 1, 2}), true},
        {"best of four needs three", seriesOf(4, {1, 1, 2, 2}), false},
        {"best of four at 3-0", seriesOf(4, {2, 2, 2}), true},
        {"a first team that is not set", seriesOf(3, {0, 0}, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasMajorityWin(c.series), c.decided) << c.name;
}

TEST(MatchChecks, FrameTimesPassWithinATenthOverTheTargetWhateverTheirThreeSpikes)
{
    constexpr double kTarget = 1.0 / 60.0;
    std::vector<double> ring(16, kTarget * 1.09);
    ring[2] = ring[7] = ring[11] = 0.5;
    EXPECT_TRUE(frameTimeWithinTarget(ring, kTarget));
    // A fourth spike counts.
    ring[13] = 0.5;
    EXPECT_FALSE(frameTimeWithinTarget(ring, kTarget));
    std::vector<double> slow(16, kTarget * 1.11);
    EXPECT_FALSE(frameTimeWithinTarget(slow, kTarget));
    // Empty slots count as instant frames.
    slow.resize(32, 0.0);
    EXPECT_TRUE(frameTimeWithinTarget(slow, kTarget));
    EXPECT_TRUE(frameTimeWithinTarget(std::vector<double>(3, 1.0), kTarget));
}

TEST(MatchChecks, TheFrameMonitorRecordsAnActiveSettingOnlyOnceItsFramesMissTheTarget)
{
    constexpr double kTarget = 1.0 / 60.0;
    FrameTimeMonitor monitor(kTarget);
    double now = 10.0;
    const auto frames = [&](size_t count, double duration) {
        for (size_t i = 0; i < count; ++i)
            monitor.sample(now += duration);
    };
    monitor.sample(now);
    // Slow frames without a setting being tried record nothing.
    frames(FrameTimeMonitor::kRingSize, 2.0 * kTarget);
    EXPECT_EQ(monitor.lastAcceptedSetting(), FrameTimeMonitor::kNoSetting);
    frames(FrameTimeMonitor::kRingSize, kTarget);
    monitor.setActiveSetting(2);
    frames(FrameTimeMonitor::kRingSize, kTarget);
    EXPECT_TRUE(monitor.withinTarget());
    EXPECT_EQ(monitor.lastAcceptedSetting(), FrameTimeMonitor::kNoSetting);
    // The ring wraps: the newest slow frames replace the fast ones until the mean misses.
    frames(FrameTimeMonitor::kRingSize / 2, 1.5 * kTarget);
    EXPECT_EQ(monitor.lastAcceptedSetting(), 2);
    EXPECT_FALSE(monitor.withinTarget());
}
