/*
 * Drives the statistics commands of the network interface against the test platform client and
 * checks the results it publishes. Each fixture test queues commands, then steps frames: a frame
 * first lets the interface send commands and deliver results, then lets the platform answer, so an
 * answer given in one frame reaches mLog in the next. That is why a single command gets frames(2)
 * before its result is examined. The client's call log shows which platform calls were made, and
 * planned answers stand for failures. The last test needs no fixture, since it calls only static
 * functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/network/testsupport/NetworkTestFixture.h"

namespace Vornak::Application::Network::Testing {
namespace {

using Names = std::vector<std::string>;
using Values = std::vector<int32_t>;

// The read test relies on this order: the value written for index i is expected at index i of the
// result.
const Names kGameStatistics = {"STAT_HOMERUNS",        "STAT_STRIKEOUTS",       "STAT_ACCOUNTLEVEL",
                               "STAT_MAXEGO_WIN",      "STAT_SEASONGAMES_WON",  "STAT_LONGEST_HOMERUN",
                               "STAT_TOTALSTARPOINTS", "STAT_NUM_SEASONSWON"};

class NetworkStatistics : public NetworkFixture {
protected:
    // The base set-up has to come first, because it creates the folder, signs account 7 in and
    // sets the clock before the interface is initialised. No leaderboards are passed, as these
    // tests use none.
    void SetUp() override
    {
        NetworkFixture::SetUp();
        initialise({});
    }
    // Connected while the fixture is constructed, before SetUp runs. The base class already holds
    // mNetwork by then, and it outlives this log on the way down.
    ResultLog<SteamStatsResult> mLog{mNetwork.getStatsSource()};
};

TEST_F(NetworkStatistics, AReadGivesTheValuesInTheOrderOfTheNames)
{
    // Each statistic gets its own value, 10 * i + 1, so a swapped or shifted pair shows up: index
    // 0 holds 1, index 3 holds 31 and index 7 holds 71.
    for (size_t i = 0; i < kGameStatistics.size(); ++i)
        ASSERT_TRUE(SteamUserStats()->SetStat(kGameStatistics[i].c_str(), int32_t(10 * i + 1)));
    const uint32_t id = mNetwork.queueStatsRead(0, kGameStatistics);
    frames(2);
    // ASSERT rather than EXPECT, because the next line indexes the vector and must not run when it
    // is empty. The reference stays valid as no further frame adds a result.
    ASSERT_EQ(mLog.mResults.size(), 1u);
    const SteamStatsResult& result = mLog.mResults[0];
    EXPECT_EQ(result.mHeader.mService, kServiceStatistics);
    EXPECT_EQ(result.mHeader.mEventCode, EventCode::kStatisticsReceived);
    EXPECT_EQ(result.mHeader.mError, 0);
    EXPECT_EQ(result.mCommand.mRequestId, id);
    EXPECT_EQ(result.mCommand.mValues, (Values{1, 11, 21, 31, 41, 51, 61, 71}));
}

TEST_F(NetworkStatistics, AWriteWhoseNamesAndValuesDifferInNumberFailsUnsent)
{
    ClientTesting::keepLog(true);
    // Three names against two values. The command must still produce one failed result, while the
    // empty call log shows that nothing reached the platform.
    mNetwork.queueStatsWrite(0, {"A", "B", "C"}, {1, 2});
    frames(2);
    ASSERT_EQ(mLog.mResults.size(), 1u);
    EXPECT_EQ(mLog.mResults[0].mHeader.mEventCode, EventCode::kStatisticsFailed);
    EXPECT_EQ(mLog.mResults[0].mHeader.mError, kInterfaceError);
    EXPECT_TRUE(ClientTesting::takeLog().empty());
}

TEST_F(NetworkStatistics, AnAchievementIsSetAtOnceAndStoredByALaterEmptyWrite)
{
    ClientTesting::keepLog(true);
    EXPECT_EQ(mNetwork.unlockAchievement(0, "TROPHY_GREAT_SWING"), 0);
    // Checked before any frame runs, which proves that the achievement call is made inside
    // unlockAchievement and not by the queue. Taking the log also empties it, so the next check
    // sees StoreStats alone.
    EXPECT_EQ(ClientTesting::takeLog(), (Names{"ISteamUserStats::SetAchievement TROPHY_GREAT_SWING"}));
    frames(2);
    EXPECT_EQ(ClientTesting::takeLog(), (Names{"ISteamUserStats::StoreStats"}));
    ASSERT_EQ(mLog.mResults.size(), 1u);
    EXPECT_EQ(mLog.mResults[0].mHeader.mEventCode, EventCode::kStatisticsStored);
    EXPECT_TRUE(mLog.mResults[0].mCommand.mNames.empty());
    EXPECT_TRUE(mLog.mResults[0].mCommand.mValues.empty());
}

TEST_F(NetworkStatistics, CommandsWaitForTheOneInFlightAndFailWhenItsAnswerNeverComes)
{
    // Another game's answer is not this command's: it stays in flight, and the next waits.
    ClientTesting::planAnswer("ISteamUserStats::RequestCurrentStats", ClientTesting::Fault::OtherGame);
    const uint32_t first = mNetwork.queueStatsRead(0, {"STAT_HOMERUNS"});
    const uint32_t second = mNetwork.queueStatsWrite(0, {"STAT_HOMERUNS"}, {3});
    // Five frames would be plenty for both commands if the first had been answered, so the empty
    // log shows that the second is held back.
    frames(5);
    EXPECT_TRUE(mLog.mResults.empty());
    // The patience is measured on the fixture's clock, which moves only here, so the frames above
    // cannot use it up however long they really take.
    mClock += NetworkInterfaceWin32::kAnswerPatience_s + 1;
    // Both results must arrive within these frames and in queue order: the read fails, which frees
    // the way for the write to be sent and stored.
    frames(2);
    ASSERT_EQ(mLog.mResults.size(), 2u);
    EXPECT_EQ(mLog.mResults[0].mCommand.mRequestId, first);
    EXPECT_EQ(mLog.mResults[0].mHeader.mEventCode, EventCode::kStatisticsFailed);
    EXPECT_EQ(mLog.mResults[1].mCommand.mRequestId, second);
    EXPECT_EQ(mLog.mResults[1].mHeader.mEventCode, EventCode::kStatisticsStored);
}

TEST_F(NetworkStatistics, FailuresCarryTheStatusOfTheUser)
{
    struct Case {
        const char* name;
        bool signedIn;
        int32_t status;
    };
    // Both cases end in the same event and error code. Only the online status tells a missing user
    // from a bad answer given to a signed-in one.
    for (const Case c : {Case{"signed out", false, NetworkInterfaceBase::kNoConnection},
                         Case{"failed answer", true, NetworkInterfaceBase::kOnline}}) {
        SCOPED_TRACE(c.name);
        mLog.mResults.clear();
        if (c.signedIn)
            SteamUser()->signIn(7, "Tester");
        else
            SteamUser()->signOut();
        ClientTesting::planAnswer("ISteamUserStats::RequestCurrentStats", ClientTesting::Fault::Failure);
        mNetwork.queueStatsRead(0, {"STAT_HOMERUNS"});
        frames(2);
        ASSERT_EQ(mLog.mResults.size(), 1u);
        EXPECT_EQ(mLog.mResults[0].mHeader.mEventCode, EventCode::kStatisticsFailed);
        EXPECT_EQ(mLog.mResults[0].mHeader.mError, kInterfaceError);
        EXPECT_EQ(mLog.mResults[0].mHeader.mOnlineStatus, c.status);
        ClientTesting::reset();
    }
}

TEST(NetworkStatusTexts, EveryStatusHasTheGamesText)
{
    struct Case {
        int32_t status;
        bool noConnection;
        const char* text;
    };
    // The text depends on both arguments: status 0 with the noConnection flag gives the same text
    // as status 4 without it. Status 77 covers a number outside the known range.
    const Case cases[] = {
        {0, false, ""},
        {1, false, "Not signed in to Steam."},
        {2, false, "Create a Steam account to use online features."},
        {3, false, "Online service is disabled due to parental control restrictions."},
        {4, false, "No network connection."},
        {0, true, "No network connection."},
        {6, false, "Cannot use Online features, system software must be updated."},
        {7, false, "Cannot use Online features, a newer patch exists."},
        {9, false, ""},
        {10, false, "Cannot use Online features due to unknown error!"},
        {77, false, ""},
    };
    // EXPECT_STREQ compares characters, not pointers, and a mismatch prints the status and lets
    // the remaining rows run.
    for (const Case& c : cases)
        EXPECT_STREQ(NetworkInterfaceBase::getOnlineStatusText(c.status, c.noConnection), c.text) << c.status;
    EXPECT_TRUE(NetworkInterfaceBase::isSignInStatus(1));
    EXPECT_TRUE(NetworkInterfaceBase::isSignInStatus(4));
    EXPECT_FALSE(NetworkInterfaceBase::isSignInStatus(3));
}

} // namespace
} // namespace Vornak::Application::Network::Testing
