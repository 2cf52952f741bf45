/*
 * Checks how a season's star points are kept per user and put on the season's board. Each
 * published game goes through a storage object that fetches the user's five variables, merges the
 * game, writes them back and posts the total. The tests read the variables and the board back from
 * the platform, then cover a failed fetch and the uploader's second attempt after a sign-in.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/season/platform/PlatformUploads.h"
#include "game/season/platform/SeasonModeTUSLeaderboardStorage.h"
#include "game/season/platform/StarPointUploader.h"
#include "game/season/testsupport/PlatformTestWorld.h"

namespace Vornak::dov::Testing {
namespace {

using Values = std::vector<int64_t>;
constexpr const char* kBoard = "LdbSeasonShort";

class SeasonStorageTest : public PlatformTest {
public:
    void onEvent(bool ok) { mEvents.push_back(ok); }

protected:
    SeasonStorageTest() : PlatformTest(true) {}

    // Publishes one game of the season and answers its event.
    bool publish(uint32_t season, uint32_t points, uint32_t logo, uint32_t ego)
    {
        // A new storage object for each game: whatever it knows of earlier games must come from
        // the platform, not from memory.
        SeasonModeTUSLeaderboardStorage storage(kPlatformUser, kBoard, season);
        Event::ConnectionHandle connection = storage.getEventSource().connect(&SeasonStorageTest::onEvent, this);
        mEvents.clear();
        EXPECT_TRUE(storage.publishGame(points, points, logo, ego));
        settle();
        EXPECT_EQ(storage.getOperation(), SeasonModeTUSLeaderboardStorage::kNone);
        // Exactly one event, and a true one; a second event would fail the test too.
        return mEvents == std::vector<bool>{true};
    }
    Values variables()
    {
        // The log has to listen before the read is queued, or it could miss the answer.
        ResultLogTUS log(mNetwork.getStorageSource());
        mNetwork.queueVariablesRead(kPlatformUser, {1, 2, 3, 4, 5});
        frames(2);
        // The values come in the order season, best game, total, logo and ego. Without an answer
        // the list is empty, so the comparison fails instead of reading past the end.
        return log.mResults.empty() ? Values{} : log.mResults.back().mCommand.mVariablesRead;
    }
    std::vector<std::pair<int64_t, uint32_t>> board()
    {
        std::vector<std::pair<int64_t, uint32_t>> rows;
        for (const auto& entry : boardEntries(kBoard))
            rows.emplace_back(entry.mScore, readEntryGameData(entry).mLogo);
        return rows;
    }

    using ResultLogTUS = Application::Network::Testing::ResultLog<Application::Network::TUSResult>;
    std::vector<bool> mEvents;
};

TEST_F(SeasonStorageTest, KeepsTheSeasonsBestAndTotalAndPostsTheTotal)
{
    ASSERT_TRUE(publish(5, 200, 3, 70));
    EXPECT_EQ(variables(), (Values{5, 200, 200, 3, 70}));
    EXPECT_EQ(board(), (std::vector<std::pair<int64_t, uint32_t>>{{200, 3}}));
    // A better game raises the best and the total.
    ASSERT_TRUE(publish(5, 350, 4, 80));
    // The best becomes 350 and the total 200 + 350 = 550; logo and ego follow the better game.
    EXPECT_EQ(variables(), (Values{5, 350, 550, 4, 80}));
    EXPECT_EQ(board(), (std::vector<std::pair<int64_t, uint32_t>>{{550, 4}}));
    // One no better changes nothing, and the operation still ends.
    ASSERT_TRUE(publish(5, 100, 2, 90));
    // 100 does not beat 350, so not even the total grows.
    EXPECT_EQ(variables(), (Values{5, 350, 550, 4, 80}));
    // Another season starts afresh.
    ASSERT_TRUE(publish(6, 50, 1, 60));
    // The stored season 5 differs from 6, so 50 replaces both 350 and 550 although it is smaller.
    EXPECT_EQ(variables(), (Values{6, 50, 50, 1, 60}));
}

TEST_F(SeasonStorageTest, AFailedFetchResetsTheAggregateAndAnswersFalse)
{
    SeasonModeTUSLeaderboardStorage storage(kPlatformUser, kBoard, 5);
    Event::ConnectionHandle connection = storage.getEventSource().connect(&SeasonStorageTest::onEvent, this);
    SteamUser()->signOut();
    storage.fetch();
    settle();
    EXPECT_EQ(mEvents, std::vector<bool>{false});
    // Logo 1 and ego 99 are the values of a reset aggregate.
    EXPECT_EQ(storage.getAggregate().mLogo, 1u);
    EXPECT_EQ(storage.getAggregate().mEgo, 99u);
}

TEST_F(SeasonStorageTest, TheUploaderResendsAFailedSubmissionWhenTheUserIsBack)
{
    StarPointUploader& uploader = StarPointUploader::instance();
    SteamUser()->signOut();
    // The variables checked below show the order of the first four values: logo, ego, points and
    // season.
    uploader.submitStarPoints({4, 65, 420, 5, 1}, kPlatformUser, kBoard);
    settle();
    EXPECT_TRUE(uploader.needsResend());
    SteamUser()->signIn(7, "Tester");
    frames(2);
    runPendingPlatformUploads();
    settle();
    EXPECT_FALSE(uploader.needsResend());
    // A total of 420 and not 840 shows that the failed attempt was not counted.
    EXPECT_EQ(variables(), (Values{5, 420, 420, 4, 65}));
    EXPECT_EQ(board(), (std::vector<std::pair<int64_t, uint32_t>>{{420, 4}}));
}

} // namespace
} // namespace Vornak::dov::Testing
