#include <gtest/gtest.h>

#include <vector>

#include "platform/client/ClientAnswers_local.h"
#include "platform/client/tests/ClientTestFixture.h"

namespace ClientTests {
namespace {

struct StatsListener {
    StatsListener() : received(this, &StatsListener::onReceived), stored(this, &StatsListener::onStored) {}
    void onReceived(UserStatsReceived_t* answer) { heard.push_back(answer->m_eResult); }
    void onStored(UserStatsStored_t*) { heard.push_back(-1); }

    CCallback<StatsListener, UserStatsReceived_t> received;
    CCallback<StatsListener, UserStatsStored_t> stored;
    std::vector<int> heard;
};

using ClientCallbacks = ClientFixture;

TEST_F(ClientCallbacks, AnswersArriveOnTheNextPumpInTheOrderTheyWereMade)
{
    start("", "Tester");
    StatsListener listener;
    EXPECT_EQ(listener.received.m_nCallbackFlags & CCallbackBase::k_ECallbackFlagsRegistered, 1);
    EXPECT_EQ(listener.received.m_iCallback, UserStatsReceived_t::k_iCallback);
    ASSERT_TRUE(SteamUserStats()->StoreStats());
    ASSERT_TRUE(SteamUserStats()->RequestCurrentStats());
    EXPECT_TRUE(listener.heard.empty());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(listener.heard, (std::vector<int>{-1, k_EResultOK}));
    SteamAPI_RunCallbacks();
    EXPECT_EQ(listener.heard.size(), 2u);
}

struct Chained {
    void onFound(LeaderboardFindResult_t* answer, bool)
    {
        ++finds;
        // A request made while answers are delivered is answered on a later pump.
        if (finds == 1)
            result.Set(SteamUserStats()->FindLeaderboard("Second"), this, &Chained::onFound);
        board = answer->m_hSteamLeaderboard;
    }
    CCallResult<Chained, LeaderboardFindResult_t> result;
    int finds = 0;
    SteamLeaderboard_t board = 0;
};

TEST_F(ClientCallbacks, ACallResultHearsItsOwnCallOnceAndARequestInsideAPumpWaitsForTheNext)
{
    start("", "Tester");
    Chained chained;
    chained.result.Set(SteamUserStats()->FindLeaderboard("First"), &chained, &Chained::onFound);
    Heard<LeaderboardFindResult_t> other;
    other.wait(SteamUserStats()->FindLeaderboard("Other"));
    SteamAPI_RunCallbacks();
    EXPECT_EQ(chained.finds, 1);
    EXPECT_TRUE(chained.result.IsActive());
    EXPECT_EQ(other.answers.size(), 1u);
    EXPECT_FALSE(other.result.IsActive());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(chained.finds, 2);
    EXPECT_STREQ(SteamUserStats()->GetLeaderboardName(chained.board), "Second");
    SteamAPI_RunCallbacks();
    EXPECT_EQ(chained.finds, 2);
}

TEST_F(ClientCallbacks, CancelledAndDestroyedListenersHearNothing)
{
    start("", "Tester");
    Heard<LeaderboardFindResult_t> cancelled;
    cancelled.wait(SteamUserStats()->FindLeaderboard("Board"));
    cancelled.result.Cancel();
    {
        StatsListener gone;
        ASSERT_TRUE(SteamUserStats()->RequestCurrentStats());
    }
    StatsListener later;
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(cancelled.answers.empty());
    // A callback hears the answers delivered while it is registered, whenever they were made.
    EXPECT_EQ(later.heard, (std::vector<int>{k_EResultOK}));
}

} // namespace
} // namespace ClientTests
