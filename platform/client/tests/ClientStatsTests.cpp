#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/CapturingSink.h"
#include "platform/client/ISteamFriends.h"
#include "platform/client/ISteamUtils.h"
#include "platform/client/tests/ClientTestFixture.h"

namespace ClientTests {
namespace {

using ClientTesting::Fault;

constexpr const char* kAccounts = "; the accounts of this machine\n"
                                  "account = 7, Tester\n"
                                  "account = 8, Rival\n"
                                  "account = 9, Stranger\n"
                                  "friends = 7, 8\n";

struct StatsAnswers {
    StatsAnswers() : received(this, &StatsAnswers::onReceived), stored(this, &StatsAnswers::onStored) {}
    void onReceived(UserStatsReceived_t* answer) { receivedAnswers.push_back(*answer); }
    void onStored(UserStatsStored_t* answer) { storedAnswers.push_back(*answer); }

    CCallback<StatsAnswers, UserStatsReceived_t> received;
    CCallback<StatsAnswers, UserStatsStored_t> stored;
    std::vector<UserStatsReceived_t> receivedAnswers;
    std::vector<UserStatsStored_t> storedAnswers;
};

using ClientStats = ClientFixture;

TEST_F(ClientStats, SignedOutEveryStatisticsCallAnswersFalseAndNoBoardCallGivesAHandle)
{
    start("", nullptr);
    ISteamUserStats& stats = *SteamUserStats();
    int32_t value = 5;
    bool achieved = false;
    EXPECT_FALSE(stats.RequestCurrentStats());
    EXPECT_FALSE(stats.SetStat("Wins", 1));
    EXPECT_FALSE(stats.GetStat("Wins", &value));
    EXPECT_FALSE(stats.StoreStats());
    EXPECT_FALSE(stats.SetAchievement("FirstWin"));
    EXPECT_FALSE(stats.GetAchievement("FirstWin", &achieved));
    EXPECT_EQ(stats.FindLeaderboard("Board"), k_uAPICallInvalid);
    EXPECT_EQ(value, 5);
}

TEST_F(ClientStats, StatisticsReadZeroUntilSetAndKeepTheirValuesAcrossARestart)
{
    start("", "Tester");
    ISteamUserStats& stats = *SteamUserStats();
    int32_t value = -1;
    ASSERT_TRUE(stats.GetStat("NeverSet", &value));
    EXPECT_EQ(value, 0);
    // No read has answered yet: writes still count.
    ASSERT_TRUE(stats.SetStat("HomeRuns", 3));
    ASSERT_TRUE(stats.SetStat("HomeRuns", 4));
    ASSERT_TRUE(stats.SetAchievement("FirstHomer"));
    EXPECT_FALSE(stats.SetStat("", 1));

    SteamAPI_Shutdown();
    start("", "Tester");
    ASSERT_TRUE(stats.GetStat("HomeRuns", &value));
    EXPECT_EQ(value, 4);
    bool achieved = false;
    ASSERT_TRUE(stats.GetAchievement("FirstHomer", &achieved));
    EXPECT_TRUE(achieved);
    ASSERT_TRUE(stats.GetAchievement("NotYet", &achieved));
    EXPECT_FALSE(achieved);
}

TEST_F(ClientStats, AnAchievementSetForTheFirstTimeIsReportedOnce)
{
    start("", "Tester");
    Plinth::Testing::CapturingSink sink;
    ASSERT_TRUE(SteamUserStats()->SetAchievement("SeasonWon"));
    ASSERT_TRUE(SteamUserStats()->SetAchievement("SeasonWon"));
    int reports = 0;
    for (const auto& line : sink.m_lines)
        reports += line.channel == Plinth::PChannel::Detail && line.text == "Achievement unlocked: SeasonWon\n";
    EXPECT_EQ(reports, 1);
}

TEST_F(ClientStats, StatisticsAnswersFollowTheFaultPlan)
{
    const uint64_t game = SteamUtils()->GetAppID() & 0xFFFFFFu;
    struct Case {
        std::optional<Fault> fault;
        bool accepted;
        size_t answers;
        EResult result;
        uint64_t gameId;
    };
    const Case cases[] = {
        {std::nullopt, true, 1, k_EResultOK, game},
        {Fault::Failure, true, 1, k_EResultFail, game},
        {Fault::IOFailure, true, 1, k_EResultIOFailure, game},
        {Fault::OtherGame, true, 1, k_EResultOK, game + 1},
        {Fault::Dropped, true, 0, k_EResultOK, game},
        {Fault::SignedOut, false, 0, k_EResultOK, game},
    };
    start(kAccounts, "Tester");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault ? int(*c.fault) : -1);
        StatsAnswers answers;
        for (const char* call : {"ISteamUserStats::RequestCurrentStats", "ISteamUserStats::StoreStats"}) {
            if (c.fault)
                ClientTesting::planAnswer(call, *c.fault);
        }
        EXPECT_EQ(SteamUserStats()->RequestCurrentStats(), c.accepted);
        EXPECT_EQ(SteamUserStats()->StoreStats(), c.accepted);
        SteamAPI_RunCallbacks();
        ASSERT_EQ(answers.receivedAnswers.size(), c.answers);
        ASSERT_EQ(answers.storedAnswers.size(), c.answers);
        if (c.answers) {
            EXPECT_EQ(answers.receivedAnswers[0].m_eResult, c.result);
            EXPECT_EQ(answers.receivedAnswers[0].m_nGameID, c.gameId);
            EXPECT_EQ(answers.receivedAnswers[0].m_steamIDUser, CSteamID(7));
            EXPECT_EQ(answers.storedAnswers[0].m_eResult, c.result);
        }
    }
}

TEST_F(ClientStats, ListedAccountsSignInUnderTheirIdsWithTheirFriendsAndFolders)
{
    start(kAccounts, "Rival");
    EXPECT_EQ(SteamUser()->GetSteamID(), CSteamID(8));
    ISteamFriends& friends = *SteamFriends();
    ASSERT_EQ(friends.GetFriendCount(k_EFriendFlagImmediate), 1);
    EXPECT_EQ(friends.GetFriendByIndex(0, k_EFriendFlagImmediate), CSteamID(7));
    EXPECT_EQ(friends.GetFriendByIndex(1, k_EFriendFlagImmediate), CSteamID());
    EXPECT_EQ(friends.GetFriendCount(k_EFriendFlagNone), 0);
    EXPECT_STREQ(friends.GetFriendPersonaName(CSteamID(9)), "Stranger");
    EXPECT_STREQ(friends.GetFriendPersonaName(CSteamID(99)), "");

    // Each account's remote files are its own; the first listed account keeps the folder.
    ASSERT_TRUE(SteamRemoteStorage()->FileWrite("save.sav", "rival", 5));
    signIn("Tester");
    EXPECT_EQ(SteamUser()->GetSteamID(), CSteamID(7));
    EXPECT_FALSE(SteamRemoteStorage()->FileExists("save.sav"));
    EXPECT_TRUE(std::filesystem::exists(mFolder + "/remote.8/save.sav"));

    // An unlisted name keeps the start-up account.
    signIn("Visitor");
    EXPECT_EQ(SteamUser()->GetSteamID(), CSteamID(1));
    EXPECT_EQ(friends.GetFriendCount(k_EFriendFlagImmediate), 0);
    EXPECT_STREQ(friends.GetFriendPersonaName(CSteamID(1)), "Visitor");
}

TEST_F(ClientStats, ASettingsLineThatIsNoAccountOrFriendsLineIsReportedAndSkipped)
{
    Plinth::Testing::CapturingSink sink;
    start("account = 7, Tester\n"
          "account = 0, Nobody\n"
          "account = 7, Again\n"
          "account = 12\n"
          "friends = 7, 44\n"
          "colour = blue\n"
          "account = 5, Second\n",
          "Second");
    EXPECT_EQ(SteamUser()->GetSteamID(), CSteamID(5));
    for (int line : {2, 3, 4, 5, 6}) {
        const std::string text = mFolder + "/client.ini(" + std::to_string(line) + "): not an account or friends line, skipped\n";
        EXPECT_TRUE(sink.has(Plinth::PChannel::Warning, text)) << line;
    }
    EXPECT_EQ(SteamFriends()->GetFriendCount(k_EFriendFlagImmediate), 0);
}

} // namespace
} // namespace ClientTests
