/*
 * Checks the mirror of the platform's statistics: when it may be changed, what it sends and which
 * answers it accepts. The tests seed the platform or plan a fault, let frames pass so that answers
 * arrive, and compare the log of platform calls line by line. Because the log is emptied as it is
 * taken, each comparison covers only the calls since the last one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/season/advancement/ExperienceLevels.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/season/platform/SteamStats.h"
#include "game/season/testsupport/PlatformTestWorld.h"

namespace Vornak::dov::Testing {
namespace {

using Lines = std::vector<std::string>;

class SteamStatsTest : public PlatformTest {
protected:
    SteamStats& stats() { return SteamStats::instance(); }
    // What a store sends: each name with its value, in the table's order, then the store.
    static Lines storeLines(const std::array<int32_t, SteamStats::kFieldCount>& values)
    {
        Lines lines;
        for (uint32_t i = 0; i < SteamStats::kFieldCount; ++i)
            lines.push_back(std::string("ISteamUserStats::SetStat ") + SteamStats::kNames[i] + " " +
                            std::to_string(values[i]));
        lines.push_back("ISteamUserStats::StoreStats");
        return lines;
    }
};

TEST_F(SteamStatsTest, NothingChangesOrGoesOutBeforeTheReadHasAnswered)
{
    // Gives each field its own value, 10 for the first up to 80 for the eighth, so a mix-up of two
    // fields would show.
    for (uint32_t i = 0; i < SteamStats::kFieldCount; ++i)
        ASSERT_TRUE(SteamUserStats()->SetStat(SteamStats::kNames[i], int32_t(i + 1) * 10));
    // Drops the calls made by the seeding.
    ClientTesting::takeLog();
    stats().add(SteamStats::kHomeruns, 1);
    stats().store();
    EXPECT_NE(stats().request(), 0u);
    frames(2);
    // The single line proves that the early store sent nothing.
    EXPECT_EQ(ClientTesting::takeLog(), Lines{"ISteamUserStats::RequestCurrentStats"});
    ASSERT_TRUE(stats().isReceived());
    // The platform's values stand; the home run before the answer was never counted.
    EXPECT_EQ(stats().get(SteamStats::kHomeruns), 10);
    EXPECT_EQ(stats().get(SteamStats::kNumSeasonsWon), 80);
    // Once received, nothing is asked again.
    EXPECT_EQ(stats().request(), 0u);

    stats().add(SteamStats::kHomeruns, 1);
    stats().raiseTo(SteamStats::kLongestHomerun, 395);
    // 2 is below the seeded value, so raiseTo must leave the field alone.
    stats().raiseTo(SteamStats::kMaxEgoWin, 2);
    stats().store();
    frames(2);
    // A store sends every field, changed or not. Only the home runs (10 + 1) and the longest home
    // run (60 raised to 395) differ from the seed.
    EXPECT_EQ(ClientTesting::takeLog(), storeLines({11, 20, 30, 40, 50, 395, 70, 80}));
}

TEST_F(SteamStatsTest, AFailedOrForeignAnswerLeavesTheValuesUnreceived)
{
    ClientTesting::planAnswer("ISteamUserStats::RequestCurrentStats", ClientTesting::Fault::Failure);
    stats().request();
    frames(3);
    EXPECT_FALSE(stats().isReceived());
    // A read of the same names by someone else is not this mirror's answer.
    mNetwork.queueStatsRead(kPlatformUser, {SteamStats::kNames.begin(), SteamStats::kNames.end()});
    frames(3);
    EXPECT_FALSE(stats().isReceived());
}

TEST_F(SteamStatsTest, SignedOutNothingIsAskedOrSent)
{
    SteamUser()->signOut();
    // 0 means that no request was made, as it does once the values are received.
    EXPECT_EQ(stats().request(), 0u);
    frames(2);
    EXPECT_FALSE(stats().isReceived());
    EXPECT_TRUE(ClientTesting::takeLog().empty());
}

TEST_F(SteamStatsTest, AStoresAnswerDoesNotUndoACountMadeSince)
{
    stats().request();
    frames(2);
    ASSERT_TRUE(stats().isReceived());
    stats().add(SteamStats::kStrikeouts, 1);
    stats().store();
    // The store went out with 1. Its answer arrives after this second count and must not set the
    // field back from 2.
    stats().add(SteamStats::kStrikeouts, 1);
    frames(3);
    EXPECT_EQ(stats().get(SteamStats::kStrikeouts), 2);
}

TEST_F(SteamStatsTest, ALevelGainedReachesThePlatformOnceTheStatisticsAreRead)
{
    ActorXP account(nullptr);
    // Before the read the level rises in the game alone.
    account.addExperience(experienceForLevel(2));
    ASSERT_EQ(account.mLevel, 2u);
    frames(2);
    EXPECT_TRUE(ClientTesting::takeLog().empty());
    stats().request();
    frames(2);
    ClientTesting::takeLog();
    // experienceForLevel gives the whole experience a level needs, while addExperience takes an
    // amount to add, hence the difference.
    account.addExperience(experienceForLevel(3) - account.mXp);
    ASSERT_EQ(account.mLevel, 3u);
    frames(2);
    const Lines sent = ClientTesting::takeLog();
    // One line for each field and one for the store itself. The lines follow the table, so a
    // field's index also finds its line.
    ASSERT_EQ(sent.size(), SteamStats::kFieldCount + 1);
    EXPECT_EQ(sent[SteamStats::kAccountLevel], "ISteamUserStats::SetStat STAT_ACCOUNTLEVEL 3");
}

} // namespace
} // namespace Vornak::dov::Testing
