#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/client/tests/ClientTestFixture.h"

namespace ClientTests {
namespace {

using ClientTesting::Fault;

constexpr const char* kAccounts = "account = 1, Ann\n"
                                  "account = 2, Ben\n"
                                  "account = 3, Cal\n"
                                  "account = 4, Dee\n"
                                  "friends = 2, 4\n";

class ClientLeaderboards : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        start(kAccounts, "Ann");
        mBoard = find("Season Length 10");
        ASSERT_NE(mBoard, 0u);
    }

    SteamLeaderboard_t find(const char* name)
    {
        return answerOf<LeaderboardFindResult_t>(SteamUserStats()->FindLeaderboard(name)).m_hSteamLeaderboard;
    }
    LeaderboardScoreUploaded_t upload(const char* who, int32_t score, ELeaderboardUploadScoreMethod method,
                                      std::vector<int32_t> details = {})
    {
        signIn(who);
        return answerOf<LeaderboardScoreUploaded_t>(
            SteamUserStats()->UploadLeaderboardScore(mBoard, method, score, details.data(), int(details.size())));
    }
    // "name:rank:score" for each downloaded entry.
    std::vector<std::string> download(const char* who, ELeaderboardDataRequest request, int start, int end)
    {
        signIn(who);
        const auto answer = answerOf<LeaderboardScoresDownloaded_t>(
            SteamUserStats()->DownloadLeaderboardEntries(mBoard, request, start, end));
        std::vector<std::string> rows;
        for (int i = 0; i < answer.m_cEntryCount; ++i) {
            LeaderboardEntry_t entry{};
            EXPECT_TRUE(SteamUserStats()->GetDownloadedLeaderboardEntry(answer.m_hSteamLeaderboardEntries, i, &entry,
                                                                        nullptr, 0));
            const char* names[] = {"?", "Ann", "Ben", "Cal", "Dee"};
            const uint64_t id = entry.m_steamIDUser.ConvertToUint64();
            rows.push_back(std::string(id < 5 ? names[id] : "?") + ":" + std::to_string(entry.m_nGlobalRank) + ":" +
                           std::to_string(entry.m_nScore));
        }
        return rows;
    }

    SteamLeaderboard_t mBoard = 0;
};

using Rows = std::vector<std::string>;

TEST_F(ClientLeaderboards, ABoardIsFoundByAnyNameAndKeepsItsHandle)
{
    EXPECT_EQ(find("Season Length 10"), mBoard);
    const SteamLeaderboard_t other = find("Innings 3 (odd name)");
    EXPECT_NE(other, mBoard);
    EXPECT_STREQ(SteamUserStats()->GetLeaderboardName(other), "Innings 3 (odd name)");
    EXPECT_STREQ(SteamUserStats()->GetLeaderboardName(12345), "");
    EXPECT_EQ(SteamUserStats()->DownloadLeaderboardEntries(12345, k_ELeaderboardDataRequestGlobal, 1, 10),
              k_uAPICallInvalid);
}

TEST_F(ClientLeaderboards, DownloadsRankBestFirstWithTiesByTheEarlierUpload)
{
    upload("Cal", 300, k_ELeaderboardUploadScoreMethodKeepBest);
    upload("Ben", 500, k_ELeaderboardUploadScoreMethodKeepBest);
    upload("Ann", 300, k_ELeaderboardUploadScoreMethodKeepBest);
    struct Case {
        const char* who;
        ELeaderboardDataRequest request;
        int start, end;
        Rows rows;
    };
    const Case cases[] = {
        {"Ann", k_ELeaderboardDataRequestGlobal, 1, 10, {"Ben:1:500", "Cal:2:300", "Ann:3:300"}},
        {"Ann", k_ELeaderboardDataRequestGlobal, 2, 2, {"Cal:2:300"}},
        {"Ann", k_ELeaderboardDataRequestGlobal, 4, 9, {}},
        {"Ann", k_ELeaderboardDataRequestGlobalAroundUser, -1, 0, {"Cal:2:300", "Ann:3:300"}},
        {"Ben", k_ELeaderboardDataRequestGlobalAroundUser, -5, 1, {"Ben:1:500", "Cal:2:300"}},
        {"Dee", k_ELeaderboardDataRequestGlobalAroundUser, -5, 5, {}},
        // His own entry and his friends' (Ben's friend Dee has none).
        {"Ben", k_ELeaderboardDataRequestFriends, 0, 0, {"Ben:1:500"}},
        {"Dee", k_ELeaderboardDataRequestFriends, 0, 0, {"Ben:1:500"}},
        {"Cal", k_ELeaderboardDataRequestFriends, 0, 0, {"Cal:2:300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.who) + " " + std::to_string(int(c.request)) + " " + std::to_string(c.start));
        EXPECT_EQ(download(c.who, c.request, c.start, c.end), c.rows);
    }
}

TEST_F(ClientLeaderboards, AKeptBestUploadThatIsNotBetterChangesNothingAndAForcedOneReplaces)
{
    struct Case {
        int32_t score;
        ELeaderboardUploadScoreMethod method;
        bool changed;
        int32_t kept;
    };
    const Case cases[] = {
        {200, k_ELeaderboardUploadScoreMethodKeepBest, true, 200},
        {150, k_ELeaderboardUploadScoreMethodKeepBest, false, 200},
        {200, k_ELeaderboardUploadScoreMethodKeepBest, false, 200},
        {250, k_ELeaderboardUploadScoreMethodKeepBest, true, 250},
        {100, k_ELeaderboardUploadScoreMethodForceUpdate, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        const LeaderboardScoreUploaded_t answer = upload("Ann", c.score, c.method, {c.score, 7});
        EXPECT_EQ(answer.m_bSuccess, 1);
        EXPECT_EQ(answer.m_bScoreChanged, c.changed);
        EXPECT_EQ(answer.m_nScore, c.score);
        EXPECT_EQ(answer.m_nGlobalRankNew, 1);
        EXPECT_EQ(download("Ann", k_ELeaderboardDataRequestGlobal, 1, 1), Rows{"Ann:1:" + std::to_string(c.kept)});
    }
    EXPECT_EQ(SteamUserStats()->UploadLeaderboardScore(mBoard, ELeaderboardUploadScoreMethod(7), 1, nullptr, 0),
              k_uAPICallInvalid);
}

TEST_F(ClientLeaderboards, DetailsComeBackCutToTheReadersRoom)
{
    upload("Ann", 40, k_ELeaderboardUploadScoreMethodForceUpdate, {11, 22, 33});
    const auto answer = answerOf<LeaderboardScoresDownloaded_t>(
        SteamUserStats()->DownloadLeaderboardEntries(mBoard, k_ELeaderboardDataRequestGlobal, 1, 1));
    ASSERT_EQ(answer.m_cEntryCount, 1);
    LeaderboardEntry_t entry{};
    int32_t details[4] = {-1, -1, -1, -1};
    ASSERT_TRUE(SteamUserStats()->GetDownloadedLeaderboardEntry(answer.m_hSteamLeaderboardEntries, 0, &entry, details, 2));
    EXPECT_EQ(entry.m_cDetails, 3);
    EXPECT_EQ(std::vector<int32_t>(details, details + 4), (std::vector<int32_t>{11, 22, -1, -1}));
    EXPECT_FALSE(SteamUserStats()->GetDownloadedLeaderboardEntry(answer.m_hSteamLeaderboardEntries, 1, &entry, details, 2));
}

TEST_F(ClientLeaderboards, BoardAnswersFollowTheFaultPlan)
{
    struct Case {
        Fault fault;
        bool handle;
        size_t answers;
        bool ioFailure;
        uint8_t foundOrStored;
        // A lost or damaged answer may follow a request that was carried out.
        int32_t kept;
    };
    const Case cases[] = {
        {Fault::Failure, true, 1, false, 0, 90},
        {Fault::IOFailure, true, 1, true, 1, 10},
        {Fault::Dropped, true, 0, false, 0, 10},
        {Fault::SignedOut, false, 0, false, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fault));
        upload("Ann", 90, k_ELeaderboardUploadScoreMethodForceUpdate);
        for (const char* call : {"ISteamUserStats::FindLeaderboard", "ISteamUserStats::UploadLeaderboardScore"})
            ClientTesting::planAnswer(call, c.fault);
        Heard<LeaderboardFindResult_t> found;
        Heard<LeaderboardScoreUploaded_t> uploaded;
        const SteamAPICall_t findCall = SteamUserStats()->FindLeaderboard("Another");
        const SteamAPICall_t uploadCall =
            SteamUserStats()->UploadLeaderboardScore(mBoard, k_ELeaderboardUploadScoreMethodForceUpdate, 10, nullptr, 0);
        EXPECT_EQ(findCall != k_uAPICallInvalid, c.handle);
        EXPECT_EQ(uploadCall != k_uAPICallInvalid, c.handle);
        found.wait(findCall);
        uploaded.wait(uploadCall);
        SteamAPI_RunCallbacks();
        ASSERT_EQ(found.answers.size(), c.answers);
        ASSERT_EQ(uploaded.answers.size(), c.answers);
        if (c.answers) {
            EXPECT_EQ(found.ioFailures[0], c.ioFailure);
            EXPECT_EQ(found.answers[0].m_bLeaderboardFound, c.foundOrStored);
            EXPECT_EQ(uploaded.answers[0].m_bSuccess, c.foundOrStored);
        }
        EXPECT_EQ(download("Ann", k_ELeaderboardDataRequestGlobal, 1, 1), Rows{"Ann:1:" + std::to_string(c.kept)});
    }
}

} // namespace
} // namespace ClientTests
