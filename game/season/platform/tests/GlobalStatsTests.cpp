/*
 * Checks the global statistics record by itself, then its whole way through the platform. The
 * first four tests pin the byte layout, the limits put on values read back, the weights of a merge
 * and the board scores. The fixture then sends a game's contribution through fetch, merge, store
 * and leaderboard posting, and keeps what the storage's event reports. Its SetUp has the
 * statistics read first, because the mirror takes no counts before that read has answered.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "game/season/platform/GlobalStatsTUSStorage.h"
#include "game/season/platform/PlatformUploads.h"
#include "game/season/platform/SteamStats.h"
#include "game/season/testsupport/PlatformTestWorld.h"

namespace Vornak::dov::Testing {
namespace {

using Record = GlobalStatsRecord;
using Bytes = std::array<uint8_t, Record::kSize>;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Overwrites sizeof(T) bytes in the machine's own byte order. Nothing checks the range, so offset
// + sizeof(T) must stay within Record::kSize.
template <typename T>
void poke(Bytes& bytes, uint32_t offset, T value)
{
    const auto raw = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
    std::copy(raw.begin(), raw.end(), bytes.begin() + offset);
}

// Only the star points vary; the other five totals stay 1, 3, 1, 4 and 0, which the layout and
// board tests count on. The logo is one-based: logo 5 lands in mTeams[4].
Record gameOf(int64_t starPoints, uint32_t ego, uint32_t logo)
{
    return Record::contribution({starPoints, 1, 3, 1, 4, 0}, ego, logo);
}

TEST(GlobalStatsRecord, LaysOutItsBlocksByteForByte)
{
    Record record = gameOf(250, 60, 5);
    record.mRunningTotal = 9;
    const Bytes bytes = record.encode();
    Bytes expected{};
    poke<int32_t>(expected, 0, 2);
    const int64_t totals[] = {250, 1, 3, 1, 4, 0};
    // Blocks start at byte 8 and are 112 bytes apart: an 8-byte total, an 8-byte mean and twelve
    // 8-byte team shares. Six of them end at 8 + 6 * 112 = 680, where the running total sits.
    for (uint32_t k = 0; k < 6; ++k) {
        poke<int64_t>(expected, 8 + 112 * k, totals[k]);
        poke<double>(expected, 16 + 112 * k, 60.0);
        poke<double>(expected, 24 + 112 * k + 8 * 4, 1.0);
    }
    poke<int32_t>(expected, 680, 9);
    // Comparing whole arrays also proves that the bytes no field covers, such as 4 to 7, are
    // written as zero.
    EXPECT_EQ(bytes, expected);
}

TEST(GlobalStatsRecord, AcceptsBlocksOfFourTo688BytesAndReadsDamagedValuesSafely)
{
    const Record stored = gameOf(250, 60, 5);
    const Bytes bytes = stored.encode();
    Record read;
    ASSERT_TRUE(read.decode(bytes));
    EXPECT_EQ(read.encode(), bytes);
    // A short block leaves the rest of a fresh record.
    ASSERT_TRUE(read.decode({bytes.data(), 16}));
    // Sixteen bytes end right after the first block's total (bytes 8 to 15), so its mean at byte
    // 16 already comes from the fresh record.
    EXPECT_EQ(read.mBlocks[0].mTotal, 250);
    EXPECT_EQ(read.mBlocks[0].mMeanEgo, 0.0);
    EXPECT_EQ(read.mBlocks[1].mTotal, 0);
    for (const size_t size : {size_t(3), size_t(700)}) {
        std::vector<uint8_t> block(size, 0x7f);
        EXPECT_FALSE(read.decode(block)) << size;
        // A refused block resets the record; the 250 from the decode before must not survive.
        EXPECT_EQ(read.encode(), Record().encode()) << size;
    }

    // Bad values do not make decode fail. Each is brought into range by itself: negative or
    // non-finite ones become 0, and a mean above 99 becomes 99.
    Bytes damaged = bytes;
    poke<int64_t>(damaged, 8, -40);
    poke<double>(damaged, 16, std::nan(""));
    poke<double>(damaged, 16 + 112, 150.0);
    poke<double>(damaged, 16 + 224, -3.0);
    poke<double>(damaged, 24 + 8, std::numeric_limits<double>::infinity());
    poke<int32_t>(damaged, 680, -5);
    ASSERT_TRUE(read.decode(damaged));
    EXPECT_EQ(read.mBlocks[0].mTotal, 0);
    EXPECT_EQ(read.mBlocks[0].mMeanEgo, 0.0);
    EXPECT_EQ(read.mBlocks[1].mMeanEgo, 99.0);
    EXPECT_EQ(read.mBlocks[2].mMeanEgo, 0.0);
    EXPECT_EQ(read.mBlocks[0].mTeams[1], 0.0);
    EXPECT_EQ(read.mRunningTotal, 0);
}

TEST(GlobalStatsRecord, MergesAGameByItsShareOfTheTotal)
{
    Record record = Record::contribution({4, 4, 4, 4, 4, 4}, 40, 1);
    // The weight is the game's total over the total before the merge, 1 / 4 and not 1 / 5: 40 *
    // 0.75 + 80 * 0.25 = 50. The team shares move by the same weight.
    record.merge(Record::contribution({1, 1, 1, 1, 1, 1}, 80, 2));
    for (const GlobalStatsBlock& block : record.mBlocks) {
        EXPECT_EQ(block.mTotal, 5);
        EXPECT_DOUBLE_EQ(block.mMeanEgo, 50.0);
        EXPECT_DOUBLE_EQ(block.mTeams[0], 0.75);
        EXPECT_DOUBLE_EQ(block.mTeams[1], 0.25);
    }
    // An empty block takes the game whole; a game larger than the block weighs no more than it.
    Record empty;
    empty.merge(gameOf(10, 30, 3));
    EXPECT_EQ(empty.mBlocks[0].mMeanEgo, 30.0);
    EXPECT_EQ(empty.mBlocks[0].mTeams[2], 1.0);
    // 100 / 1 is capped at a weight of 1, so the mean becomes 90 and nothing is left of the 20.
    Record small = gameOf(1, 20, 1);
    small.merge(gameOf(100, 90, 2));
    EXPECT_EQ(small.mBlocks[0].mMeanEgo, 90.0);
    // Totals saturate.
    Record full = gameOf(kMax - 1, 50, 1);
    full.merge(gameOf(10, 50, 1));
    EXPECT_EQ(full.mBlocks[0].mTotal, kMax);
}

TEST(GlobalStatsRecord, DerivesEachBoardsScoreFromTheMeanEgo)
{
    struct Case {
        uint32_t block;
        int64_t total;
        double mean;
        int64_t score;
    };
    // Block 0 scores its bare total. The others multiply it by a factor that runs from 1 at mean 0
    // to 100 at mean 99, and not in a straight line: 49.5 gives about 32.8, not 50.5. The product
    // saturates at kMax, and a total of 0 scores 0.
    const Case cases[] = {
        {0, 777, 99.0, 777},    {1, 10, 99.0, 1000}, {1, 10, 0.0, 10}, {4, 10, 49.5, 328},
        {2, kMax / 2, 99.0, kMax}, {3, 0, 99.0, 0},
    };
    for (const Case& c : cases) {
        GlobalStatsBlock block;
        block.mTotal = c.total;
        block.mMeanEgo = c.mean;
        EXPECT_EQ(block.score(c.block), c.score) << c.block << " " << c.total << " " << c.mean;
    }
    GlobalStatsBlock teams;
    teams.mTeams[3] = 0.4;
    teams.mTeams[6] = 0.4;
    // On a tie the lower index wins, and the answer is one-based: index 3 gives team 4.
    EXPECT_EQ(teams.mostUsedTeam(), 4u);
}

class GlobalStatsStorageTest : public PlatformTest {
public:
    void onFetched(GlobalStatsFetched fetched)
    {
        // A fetch without a record is kept as an empty entry, so the size of mFetched still counts
        // the events.
        mFetched.push_back(fetched.mRecord ? std::optional<Record>(*fetched.mRecord) : std::nullopt);
    }

protected:
    GlobalStatsStorageTest() : PlatformTest(true) {}
    void SetUp() override
    {
        PlatformTest::SetUp();
        SteamStats::instance().request();
        frames(2);
        mConnection = getGlobalStatsStorage().getFetchedSource().connect(&GlobalStatsStorageTest::onFetched, this);
    }
    int64_t topScore(const char* board)
    {
        const auto entries = boardEntries(board);
        // -1 tells an empty board from a posted score of 0, which the great catches board really
        // holds.
        return entries.empty() ? -1 : entries[0].mScore;
    }

    Event::ConnectionHandle mConnection;
    std::vector<std::optional<Record>> mFetched;
    Plinth::Testing::CapturingSink mReports;
};

TEST_F(GlobalStatsStorageTest, TheFirstGameOfAFirstRunIsMergedStoredAndPosted)
{
    startGlobalStatsGather(kPlatformUser, gameOf(300, 99, 6));
    settle();
    // The missing record was created empty, fetched again and the game merged into it.
    ASSERT_EQ(mFetched.size(), 1u);
    ASSERT_TRUE(mFetched[0].has_value());
    EXPECT_EQ(mFetched[0]->mBlocks[0].mTotal, 300);
    ASSERT_EQ(mReports.m_lines.size(), 1u);
    EXPECT_EQ(mReports.m_lines[0].text, "Error occured when fetching TUS Data \n");
    EXPECT_EQ(topScore("LdbStatsTotalStarpoints"), 300);
    // At mean 99 the factor is 100, so 3 hits post 300 and 4 strikeouts 400, while the star points
    // board keeps the bare 300.
    EXPECT_EQ(topScore("LdbStatsHits"), 300);
    EXPECT_EQ(topScore("LdbStatsStrikeouts"), 400);
    EXPECT_EQ(topScore("LdbStatsGreatCatches"), 0);
    EXPECT_EQ(SteamStats::instance().get(SteamStats::kTotalStarPoints), 300);

    // The next game merges into what was stored.
    startGlobalStatsGather(kPlatformUser, gameOf(100, 99, 6));
    settle();
    ASSERT_EQ(mFetched.size(), 2u);
    EXPECT_EQ(mFetched[1]->mBlocks[0].mTotal, 400);
    EXPECT_EQ(topScore("LdbStatsTotalStarpoints"), 400);
    EXPECT_EQ(SteamStats::instance().get(SteamStats::kTotalStarPoints), 400);
    int32_t platformValue = 0;
    // Asks the platform itself, so the new total is known to have left the mirror.
    ASSERT_TRUE(SteamUserStats()->GetStat("STAT_TOTALSTARPOINTS", &platformValue));
    EXPECT_EQ(platformValue, 400);
}

TEST_F(GlobalStatsStorageTest, SignedOutTheGameWaitsAndGoesWhenTheUserIsBack)
{
    SteamUser()->signOut();
    GameUploads uploads;
    uploads.mBoard = "LdbExhibitionInnings9";
    uploads.mStarPoints = 120;
    uploads.mLogo = 3;
    uploads.mEgo = 50;
    uploads.mContribution = gameOf(120, 50, 3);
    postGameUploads(uploads);
    // Running the queue while signed out must leave both entries in it.
    runPendingPlatformUploads();
    settle();
    EXPECT_EQ(getPendingPlatformUploads().mScores.size(), 1u);
    EXPECT_EQ(getPendingPlatformUploads().mGlobalStats.size(), 1u);
    EXPECT_TRUE(mFetched.empty());

    SteamUser()->signIn(7, "Tester");
    frames(2);
    runPendingPlatformUploads();
    settle();
    EXPECT_TRUE(getPendingPlatformUploads().mScores.empty());
    EXPECT_TRUE(getPendingPlatformUploads().mGlobalStats.empty());
    // 120 and not 240: the attempt made while signed out left nothing behind that is counted
    // twice.
    EXPECT_EQ(topScore("LdbExhibitionInnings9"), 120);
    EXPECT_EQ(topScore("LdbStatsTotalStarpoints"), 120);
    ASSERT_EQ(mFetched.size(), 1u);
    EXPECT_EQ(mFetched[0]->mBlocks[0].mTotal, 120);
}

} // namespace
} // namespace Vornak::dov::Testing
