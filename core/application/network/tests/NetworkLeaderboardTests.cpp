/*
 * Checks the leaderboard commands from the queue to the platform call and back to the result.
 * Scores are placed directly through the platform, then commands are queued on the network
 * interface and frames are run until their results reach mLog. Besides the results, the tests read
 * the tables kept on the board itself and the platform's log of calls. Planned faults and a clock
 * moved by hand bring about failed, lost and late answers. The cases depend on commands being
 * served in queue order, with a later one waiting for the one under way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/network/testsupport/NetworkTestFixture.h"

namespace Vornak::Application::Network::Testing {
namespace {

using ClientTesting::Fault;
using Lines = std::vector<std::string>;

constexpr const char* kBoard = "Star Points Innings 9";

class NetworkLeaderboards : public NetworkFixture {
protected:
    void SetUp() override
    {
        NetworkFixture::SetUp();
        // Two of Tester's friends have scores, and a stranger too.
        uploadAs(8, "Rival", 500);
        uploadAs(9, "Third", 300);
        uploadAs(12, "Loner", 900);
        // The uploads leave Loner signed in. Tester must be back before initialise, because a
        // board looked up while signed out is not found.
        SteamUser()->signIn(7, "Tester");
        initialise({"Other Board", kBoard});
        ASSERT_TRUE(mNetwork.findLeaderboard(kBoard)->isFound());
    }

    // Stores a score for another account without using the network interface, and leaves that
    // account signed in. The first callback run fills in the board's handle, which the upload
    // needs; the second completes the upload before the caller signs in someone else. The forced
    // update stores the given score even where a better one exists.
    static void uploadAs(uint64_t id, const char* name, int32_t score)
    {
        SteamUser()->signIn(id, name);
        const SteamAPICall_t find = SteamUserStats()->FindLeaderboard(kBoard);
        struct Finder {
            void onFound(LeaderboardFindResult_t* answer, bool) { board = answer->m_hSteamLeaderboard; }
            // The call result points back at this local object, so the callback has to run before
            // the function returns, as it does below.
            CCallResult<Finder, LeaderboardFindResult_t> result;
            SteamLeaderboard_t board = 0;
        } finder;
        finder.result.Set(find, &finder, &Finder::onFound);
        SteamAPI_RunCallbacks();
        SteamUserStats()->UploadLeaderboardScore(finder.board, k_ELeaderboardUploadScoreMethodForceUpdate, score, nullptr, 0);
        SteamAPI_RunCallbacks();
    }

    // The network's own board object, whose tables the tests read next to the results.
    const LeaderboardSteam& board() const { return *mNetwork.findLeaderboard(kBoard); }
    ResultLog<LeaderboardResult> mLog{mNetwork.getLeaderboardSource()};
};

TEST_F(NetworkLeaderboards, AFriendsDownloadListsTheScoredFriendsThenTheCachedOnesWithout)
{
    // The friends have to be cached before the download is handled, as the rows without a score
    // come from that cache.
    mNetwork.getFriendCache().requestFriends(mNetwork, 0);
    frame();
    ASSERT_NE(mNetwork.getFriendCache().findEntry(0), nullptr);
    mNetwork.queueFriendsDownload(0, kBoard, false);
    frames(2);
    ASSERT_EQ(mLog.mResults.size(), 1u);
    EXPECT_EQ(mLog.mResults[0].mHeader.mEventCode, EventCode::kFriendsBoardDownloaded);
    // The download holds Rival and Third; the cache adds Quiet and Idle.
    std::vector<std::pair<uint64_t, int>> rows;
    // The cache holds 8, 9, 10 and 11. The download gives 8 and 9 with scores, so only 10 and 11
    // are added, with the flag 0. Loner has the highest score but is no friend and does not
    // appear.
    for (const LeaderboardEntry& entry : board().getFriendsTable().mEntries)
        rows.emplace_back(entry.mUserId, entry.mHasScore);
    EXPECT_EQ(rows, (std::vector<std::pair<uint64_t, int>>{{8, 1}, {9, 1}, {10, 0}, {11, 0}}));
    EXPECT_EQ(board().getFriendsTable().mEntries[0].mScore, 500);
    // Eight details of four bytes each make 32, although the score was uploaded without any.
    EXPECT_EQ(board().getFriendsTable().mEntries[0].mDetailsSize, 32);
}

TEST_F(NetworkLeaderboards, EachKindAsksThePlatformForItsRange)
{
    ClientTesting::keepLog(true);
    const std::string handle = std::to_string(board().getHandle());
    mNetwork.queueRangeDownload(0, kBoard, 3, 20, false);
    mNetwork.queueAroundUserDownload(0, kBoard, 10, false);
    mNetwork.queueOwnEntryDownload(0, kBoard, false);
    mNetwork.queueFriendsDownload(0, kBoard, false);
    LeaderboardUpload upload;
    upload.mScore = 250;
    mNetwork.queueScoreUpload(0, kBoard, upload);
    // A single command takes two frames in the other tests and five take six here, so the frame
    // that hands out one answer also sends the next command.
    frames(6);
    const std::string download = "ISteamUserStats::DownloadLeaderboardEntries " + handle;
    // After the handle come the request kind and the two ends of the range. Start 3 and count 20
    // give 3 and 3 + 20 = 23; the count of 10 around the user gives -5 and 10. The own entry is
    // the same request kind with both ends 0. The whole log is compared, so an extra call would
    // fail the test too.
    EXPECT_EQ(ClientTesting::takeLog(), (Lines{download + " 0 3 23", download + " 1 -5 10", download + " 1 0 0",
                                               download + " 2 1 1000",
                                               "ISteamUserStats::UploadLeaderboardScore " + handle + " 1 250"}));
    ASSERT_EQ(mLog.mResults.size(), 5u);
    // In queue order. The download around the user has no code of its own and shares the one of
    // the range download.
    const int32_t codes[] = {EventCode::kRangeDownloaded, EventCode::kRangeDownloaded, EventCode::kOwnEntryDownloaded,
                             EventCode::kFriendsBoardDownloaded, EventCode::kScoreUploaded};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(mLog.mResults[i].mHeader.mEventCode, codes[i]) << i;
    // The own entry was asked before the upload: Tester had none yet.
    EXPECT_EQ(board().getOwnEntry()->mUserId, 0u);
}

TEST_F(NetworkLeaderboards, ACancelEndsTheQueuedDownloadsAtOnceAndKeepsTheUpload)
{
    mNetwork.queueRangeDownload(0, kBoard, 1, 10, false);
    // Sends the range download before the rest is queued, so the cancel meets one download under
    // way and one still waiting.
    mNetwork.processCommandBuffers();
    LeaderboardUpload upload;
    upload.mScore = 700;
    const uint32_t uploadId = mNetwork.queueScoreUpload(0, kBoard, upload);
    const uint32_t ownId = mNetwork.queueOwnEntryDownload(0, kBoard, false);
    // The last argument asks for the cancel. It ends the downloads queued before this one, but not
    // this one, which completes below.
    const uint32_t friendsId = mNetwork.queueFriendsDownload(0, kBoard, true);
    // Both cancelled downloads come in the same frame, in queue order, with empty tables.
    mNetwork.processCommandBuffers();
    ASSERT_EQ(mLog.mResults.size(), 2u);
    EXPECT_EQ(mLog.mResults[0].mCancelled, 1);
    EXPECT_EQ(mLog.mResults[0].mCommand.mKind, LeaderboardCommand::kRangeDownload);
    EXPECT_EQ(mLog.mResults[1].mCommand.mRequestId, ownId);
    EXPECT_EQ(mLog.mResults[1].mCancelled, 1);
    EXPECT_EQ(board().getRangeTable().getEntryCount(), 0u);
    // The range download's late answer only frees the service; the upload goes first.
    frames(4);
    // Two cancelled downloads, the upload and the friends download make four: the late answer of
    // the range download adds no result.
    ASSERT_EQ(mLog.mResults.size(), 4u);
    EXPECT_EQ(mLog.mResults[2].mCommand.mRequestId, uploadId);
    EXPECT_EQ(mLog.mResults[2].mHeader.mEventCode, EventCode::kScoreUploaded);
    EXPECT_EQ(mLog.mResults[3].mCommand.mRequestId, friendsId);
    EXPECT_EQ(mLog.mResults[3].mCancelled, 0);
}

TEST_F(NetworkLeaderboards, FailedAnswersAndBoardsGiveTheKindsFailureCode)
{
    // One failure: the command to queue, the platform call to disturb and how, and the event code
    // and error expected.
    struct Case {
        const char* name;
        const char* board;
        uint32_t kind;
        const char* call;
        Fault fault;
        int32_t code;
        int32_t error;
    };
    // The event code follows the kind of the command, whatever went wrong. The error is the
    // interface's own in each case, also for a board it does not know.
    const Case cases[] = {
        // An upload the platform did not take, and a damaged download, are failures.
        {"upload refused", kBoard, LeaderboardCommand::kScoreUpload, "ISteamUserStats::UploadLeaderboardScore",
         Fault::Failure, EventCode::kScoreUploadFailed, kInterfaceError},
        {"download damaged", kBoard, LeaderboardCommand::kRangeDownload, "ISteamUserStats::DownloadLeaderboardEntries",
         Fault::IOFailure, EventCode::kRangeFailed, kInterfaceError},
        {"no handle", kBoard, LeaderboardCommand::kOwnEntryDownload, "ISteamUserStats::DownloadLeaderboardEntries",
         Fault::SignedOut, EventCode::kOwnEntryFailed, kInterfaceError},
        {"no such board", "Nobody's Board", LeaderboardCommand::kFriendsDownload, "", Fault::Failure,
         EventCode::kFriendsBoardFailed, kInterfaceError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mLog.mResults.clear();
        // Planned before the command is queued, so the fault is in place when the frames make the
        // call.
        ClientTesting::planAnswer(c.call, c.fault);
        if (c.kind == LeaderboardCommand::kScoreUpload)
            mNetwork.queueScoreUpload(0, c.board, LeaderboardUpload());
        else if (c.kind == LeaderboardCommand::kRangeDownload)
            mNetwork.queueRangeDownload(0, c.board, 1, 5, false);
        else if (c.kind == LeaderboardCommand::kOwnEntryDownload)
            mNetwork.queueOwnEntryDownload(0, c.board, false);
        else
            mNetwork.queueFriendsDownload(0, c.board, false);
        frames(2);
        ASSERT_EQ(mLog.mResults.size(), 1u);
        EXPECT_EQ(mLog.mResults[0].mHeader.mEventCode, c.code);
        EXPECT_EQ(mLog.mResults[0].mHeader.mError, c.error);
        EXPECT_TRUE(mLog.mResults[0].mTable.mEntries.empty());
        // Clears the plan between cases; the second and third disturb the same call in different
        // ways.
        ClientTesting::reset();
    }
}

TEST_F(NetworkLeaderboards, ABoardNotFoundAtStartIsAskedForAgainAndALostAnswerTimesOut)
{
    SteamUser()->signOut();
    // Signed out at this moment, so the search for the board fails. Signing in afterwards does not
    // repeat it by itself.
    mNetwork.initialise({new LeaderboardSteam("Late Board")}, 6, {});
    SteamUser()->signIn(7, "Tester");
    EXPECT_FALSE(mNetwork.findLeaderboard("Late Board")->isFound());
    // This command fails, as the board has no handle yet, but it sets off a new search, and the
    // board is found by the time the result is in.
    mNetwork.queueRangeDownload(0, "Late Board", 1, 5, false);
    frames(2);
    ASSERT_EQ(mLog.mResults.size(), 1u);
    EXPECT_EQ(mLog.mResults[0].mHeader.mEventCode, EventCode::kRangeFailed);
    EXPECT_TRUE(mNetwork.findLeaderboard("Late Board")->isFound());

    // Only the first of the two downloads loses its answer. The second waits behind it, so three
    // frames bring no new result and the log stays at one.
    ClientTesting::planAnswer("ISteamUserStats::DownloadLeaderboardEntries", Fault::Dropped);
    mNetwork.queueRangeDownload(0, "Late Board", 1, 5, false);
    const uint32_t next = mNetwork.queueRangeDownload(0, "Late Board", 1, 5, false);
    frames(3);
    EXPECT_EQ(mLog.mResults.size(), 1u);
    // One second past the patience. The lost download then fails, which frees the service for the
    // waiting one, and that one succeeds.
    mClock += NetworkInterfaceWin32::kAnswerPatience_s + 1;
    frames(3);
    ASSERT_EQ(mLog.mResults.size(), 3u);
    EXPECT_EQ(mLog.mResults[1].mHeader.mEventCode, EventCode::kRangeFailed);
    EXPECT_EQ(mLog.mResults[2].mCommand.mRequestId, next);
    EXPECT_EQ(mLog.mResults[2].mHeader.mEventCode, EventCode::kRangeDownloaded);
}

} // namespace
} // namespace Vornak::Application::Network::Testing
