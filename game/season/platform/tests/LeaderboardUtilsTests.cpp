/*
 * Checks how a score gets to a leaderboard and back. The plain tests cover the choice of board,
 * the bytes of a score record, its conversion to the platform's upload and the reading of an
 * entry's game data. The fixtures then post through LeaderboardUtils and compare what the board
 * returns, and follow a friends download into the cache of friends' top scores.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "game/season/platform/LeaderboardFriendTopScoreCache.h"
#include "game/season/platform/LeaderboardUtils.h"
#include "game/season/testsupport/PlatformTestWorld.h"

namespace Vornak::dov::Testing {
namespace {

using Application::Network::LeaderboardEntry;

TEST(LeaderboardNames, GamesFindTheirBoards)
{
    const std::pair<uint32_t, const char*> exhibitions[] = {
        {1, "LdbExhibitionInnings1"}, {9, "LdbExhibitionInnings9"}, {10, "LdbExhibitionInnings10"},
        {12, "LdbExhibitionInnings10"}};
    for (const auto& [innings, name] : exhibitions)
        EXPECT_EQ(exhibitionLeaderboardName(innings), name) << innings;
    // Indexes are zero-based and stop at the last board, so 12 innings share index 9 with 10
    // innings.
    EXPECT_EQ(exhibitionLeaderboardIndex(12), 9u);
    EXPECT_STREQ(seasonLengthLeaderboardName(0), "LdbSeasonSingleGame");
    EXPECT_STREQ(seasonLengthLeaderboardName(3), "LdbSeasonLong");
    EXPECT_EQ(seasonLengthLeaderboardName(4), nullptr);
}

TEST(ScoreRecord, HoldsTheScoreTheSizeAndTheGameData)
{
    const ScoreRecord record = buildScoreRecord(0x0102030405060708, 0x1122334455667788, 7, 42);
    // The score takes bytes 0 to 7, lowest byte first. The 11 after it is the length of the game
    // data: logo, ego and kind at one byte each, plus the 8-byte total. That total is stored
    // highest byte first, the other way round from the score.
    const uint8_t expected[24] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 11,   0,    0,    0,
                                  7,    42,   0,    0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0};
    for (uint32_t i = 0; i < kScoreRecordSize; ++i)
        EXPECT_EQ(record[i], i < 24 ? expected[i] : 0) << i;
}

TEST(ScoreRecord, ReachesThePlatformClampedWithTheGameDataInLittleEndianWords)
{
    // The record holds 64 bits but the platform takes 32, so 2^40 must arrive as the largest
    // int32_t and not as its low bits, which are 0.
    const std::pair<int64_t, int32_t> scores[] = {{1234, 1234},
                                                  {int64_t(1) << 40, std::numeric_limits<int32_t>::max()},
                                                  {-(int64_t(1) << 40), std::numeric_limits<int32_t>::min()}};
    for (const auto& [score, sent] : scores) {
        const auto upload = toUpload(buildScoreRecord(score, 0x0102, 3, 80));
        EXPECT_EQ(upload.mScore, sent) << score;
        EXPECT_EQ(upload.mDetailCount, 3);
        // The 11 bytes of game data fill three words. The first holds logo 3, ego 80 (0x50), kind
        // 0 and the total's top byte; the last holds the total's low three bytes 00 01 02 and a
        // zero, which read as 0x00020100.
        EXPECT_EQ(uint32_t(upload.mDetails[0]), 0x00005003u);
        EXPECT_EQ(uint32_t(upload.mDetails[1]), 0u);
        EXPECT_EQ(uint32_t(upload.mDetails[2]), 0x00020100u);
    }
}

TEST(ScoreRecord, ReadsBackWithinItsBounds)
{
    struct Case {
        uint8_t logo, ego, kind;
        uint32_t shownLogo, shownEgo, shownKind;
    };
    // Reading keeps the logo within 1 to 12, the ego at 99 or less and the kind within 1 to 2, so
    // callers can rely on these ranges whatever the board holds.
    const Case cases[] = {{0, 50, 0, 1, 50, 1}, {12, 200, 2, 12, 99, 2}, {13, 99, 5, 12, 99, 2}};
    for (const Case& c : cases) {
        ScoreRecord record = buildScoreRecord(10, 987654321, c.logo, c.ego);
        // buildScoreRecord takes no kind and writes 0, so the byte is set by hand.
        record[14] = c.kind;
        const auto upload = toUpload(record);
        LeaderboardEntry entry{};
        entry.mDetailsSize = 32;
        std::copy(std::begin(upload.mDetails), std::end(upload.mDetails), entry.mDetails);
        const EntryGameData data = readEntryGameData(entry);
        EXPECT_EQ(data.mLogo, c.shownLogo) << int(c.logo);
        EXPECT_EQ(data.mEgo, c.shownEgo) << int(c.ego);
        EXPECT_EQ(data.mKind, c.shownKind) << int(c.kind);
        EXPECT_EQ(data.mTotal, 987654321);
    }
    Plinth::Testing::CapturingSink reports;
    LeaderboardEntry shortEntry{};
    // Eight bytes cannot hold the 11 of the game data. The reader must then ignore the 0x0505 it
    // does have, which would give logo 5 and ego 5, return its defaults and report once.
    shortEntry.mDetailsSize = 8;
    shortEntry.mDetails[0] = 0x0505;
    const EntryGameData data = readEntryGameData(shortEntry);
    EXPECT_EQ(std::tie(data.mLogo, data.mEgo, data.mKind, data.mTotal), std::make_tuple(1u, 99u, 1u, int64_t(0)));
    ASSERT_EQ(reports.m_lines.size(), 1u);
    EXPECT_EQ(reports.m_lines[0].channel, 3);
}

class LeaderboardPosting : public PlatformTest {};

TEST_F(LeaderboardPosting, AScoreIsKeptPendingUntilItsAnswerAndReadsBack)
{
    LeaderboardUtils& poster = LeaderboardUtils::instance();
    // The first 1500 is the score the board ranks by; the second travels in the game data and
    // comes back as mTotal.
    const uint32_t id = poster.postScore(1500, 1500, 4, 77, "LdbExhibitionInnings9", kPlatformUser);
    EXPECT_EQ(poster.getPendingUploads(), std::vector<uint32_t>{id});
    frames(3);
    EXPECT_TRUE(poster.getPendingUploads().empty());
    const std::vector<LeaderboardEntry> entries = boardEntries("LdbExhibitionInnings9");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mUserId, 7u);
    EXPECT_EQ(entries[0].mScore, 1500);
    const EntryGameData data = readEntryGameData(entries[0]);
    EXPECT_EQ(std::tie(data.mLogo, data.mEgo, data.mTotal), std::make_tuple(4u, 77u, int64_t(1500)));
}

class FriendTopScores : public PlatformTest {
public:
    void onUpdated(std::string board) { mUpdated.push_back(std::move(board)); }

protected:
    // Leaves the given account signed in, so the last call decides who the user is for the rest of
    // the test. The frames let the score be answered before another account takes over.
    void postAs(uint64_t account, const char* name, int64_t score)
    {
        SteamUser()->signIn(account, name);
        LeaderboardUtils::instance().postScore(score, score, 1, 50, kBoard, kPlatformUser);
        frames(3);
    }

    static constexpr const char* kBoard = "LdbSeasonShort";
    std::vector<std::string> mUpdated;
};

TEST_F(FriendTopScores, AFriendsDownloadKeepsTheScoredFriendsWithoutTheUserHimself)
{
    postAs(8, "Rival", 500);
    postAs(12, "Loner", 900);
    // Tester posts last because the friends download must run as him.
    postAs(7, "Tester", 700);
    LeaderboardFriendTopScoreCache& cache = LeaderboardFriendTopScoreCache::instance();
    Event::ConnectionHandle connection = cache.getUpdateSource().connect(&FriendTopScores::onUpdated, this);
    // Posting scores does not fill the cache; only the download below does.
    EXPECT_EQ(cache.find(kBoard), nullptr);
    mNetwork.getFriendCache().requestFriends(mNetwork, kPlatformUser);
    frame();
    mNetwork.queueFriendsDownload(kPlatformUser, kBoard, false);
    frames(3);
    EXPECT_EQ(mUpdated, std::vector<std::string>{kBoard});
    const auto* entry = cache.find(kBoard);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mHandle, mNetwork.findLeaderboard(kBoard)->getHandle());
    // Tester leads Rival; the stranger is no friend, and friends without a score are left out.
    ASSERT_EQ(entry->mFriends.size(), 1u);
    EXPECT_EQ(entry->mFriends[0].mName, "Rival");
    EXPECT_EQ(entry->mFriends[0].mScore, 500);
    // The rank is the one on the whole board: Loner 900, Tester 700, Rival 500. Among friends
    // alone Rival would be second.
    EXPECT_EQ(entry->mFriends[0].mRank, 3);
}

} // namespace
} // namespace Vornak::dov::Testing
