/*
 * These tests cover the batting and pitching records of a season: their score, the text of a
 * pitching line, lookup by identity, adding a game to a season, and the column tables that tie
 * counters to the database. Lookup and accumulation share one matching rule, in which the player
 * must agree and the team may be waived. The column tables are compared with the tables of a fresh
 * save, so a change to either side must be made in both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/season/statistics/PerformanceStatistics.h"
#include "game/testsupport/SaveFixtures.h"

using namespace Vornak::dov;
using Vornak::Game::Testing::answerOf;
using Vornak::dov::db::Testing::FreshSave;

namespace {

// At bats are set to one more than the hits, so the two counters differ and a sum that mixed them
// up would show.
OffensiveStatistics batter(PlayerStatisticsIdentity identity, uint32_t hits)
{
    OffensiveStatistics record;
    record.mIdentity = identity;
    record.mHits = hits;
    record.mAtBats = hits + 1;
    return record;
}

PitchingStatistics pitcher(PlayerStatisticsIdentity identity, uint32_t outs, uint32_t pitches)
{
    PitchingStatistics record;
    record.mIdentity = identity;
    record.mOutsPitched = outs;
    record.mTotalPitches = pitches;
    return record;
}

} // namespace

TEST(PerformanceStatistics, ScoresWeighEveryCounter)
{
    // A fresh record must score exactly 0, so no weight may add a constant or divide by an empty
    // counter.
    const OffensiveStatistics empty;
    EXPECT_EQ(empty.getIdentity(), PlayerStatisticsIdentity{});
    EXPECT_EQ(empty.performanceScore(), 0.0f);
    EXPECT_EQ(PitchingStatistics().performanceScore(), 0.0f);

    OffensiveStatistics hitter;
    // Hits include the extra-base hits, so singles are 5 - 1 - 1 - 1 = 2. The outs are at bats
    // less hits, 10 - 5 = 5, at 0.3 each.
    hitter.mHits = 5;
    hitter.mDoubles = 1;
    hitter.mTriples = 1;
    hitter.mHomeruns = 1;
    hitter.mBaseOnBalls = 2;
    hitter.mHitByPitch = 1;
    hitter.mRbi = 3;
    hitter.mRuns = 2;
    hitter.mStolenBases = 2;
    hitter.mAtBats = 10;
    hitter.mStrikeOuts = 4;
    hitter.mCaughtStealing = 1;
    // 2 singles + 2 + 2.5 + 3 + 2 + 0.5 + 3.6 + 1 + 1 - 1.5 (5 outs) - 0.8 - 0.5
    EXPECT_FLOAT_EQ(hitter.performanceScore(), 14.8f);

    PitchingStatistics ace;
    // An out and a strikeout are worth 0.3 each, giving 8.1 and 2.7. A shutout and a save add 1
    // each, an earned run takes 1, and a home run, a walk or a hit batter takes 0.3. The total is
    // 9.6.
    ace.mOutsPitched = 27;
    ace.mStrikeOuts = 9;
    ace.mShutouts = 1;
    ace.mSaves = 1;
    ace.mEarnedRuns = 2;
    ace.mHomeRuns = 1;
    ace.mBaseOnBalls = 2;
    ace.mBattersHitByPitch = 1;
    EXPECT_FLOAT_EQ(ace.performanceScore(), 8.1f + 2.7f + 1 + 1 - 2 - 0.3f - 0.6f - 0.3f);
}

TEST(PerformanceStatistics, BoxScoreLinesScoreAsTheScorerCountsThem)
{
    OffensiveStatistics batterLine;
    // One single gives 1, the double 2 and the walk 1. Two outs take 0.6 and the strikeout 0.2,
    // which leaves 3.2.
    batterLine.mAtBats = 4;
    batterLine.mHits = 2;
    batterLine.mDoubles = 1;
    batterLine.mBaseOnBalls = 1;
    batterLine.mStrikeOuts = 1;
    EXPECT_FLOAT_EQ(batterLine.performanceScore(), 3.2f);

    PitchingStatistics pitcherLine;
    // 9 outs give 2.7 and 4 strikeouts 1.2. The earned run takes 1 and the two walks 0.6, which
    // leaves 2.3.
    pitcherLine.mOutsPitched = 9;
    pitcherLine.mStrikeOuts = 4;
    pitcherLine.mEarnedRuns = 1;
    pitcherLine.mBaseOnBalls = 2;
    EXPECT_FLOAT_EQ(pitcherLine.performanceScore(), 2.3f);
}

TEST(PerformanceStatistics, DescribeWritesTheChosenPartsOfAPitchersLine)
{
    struct Case {
        uint32_t mOuts, mHits, mEarnedRuns, mWalks, mStrikeouts;
        uint32_t mFlags;
        uint32_t mAbbreviated;
        const char* mText;
    };
    constexpr uint32_t kAll = kPitchingLineInnings | kPitchingLineHits | kPitchingLineEarnedRuns |
                              kPitchingLineWalks | kPitchingLineStrikeouts;
    // The digit after the point counts outs, not tenths: 20 outs are 6 innings and 2 outs, written
    // 6.2. A count of one is written without its number, as in "earned run" or "ER", and larger
    // counts take the plural only in the long form.
    const Case cases[] = {
        {20, 3, 1, 2, 5, kAll, 0, "6.2 IP, 3 hits, earned run, 2 walks, 5 strikeouts"},
        {20, 3, 1, 2, 5, kAll, 1, "6.2 IP, 3 H, ER, 2 BB, 5 K"},
        // Only 1 means abbreviated.
        {20, 3, 1, 2, 5, kAll, 2, "6.2 IP, 3 hits, earned run, 2 walks, 5 strikeouts"},
        {0, 1, 0, 0, 0, kPitchingLineHits, 1, "H"},
        {0, 0, 0, 0, 0, kPitchingLineHits, 1, ""},
        // The innings are written even for no outs; zero counts are left out.
        {0, 0, 0, 0, 0, kAll, 0, "0.0 IP"},
        {27, 0, 2, 1, 0, kAll, 0, "9.0 IP, 2 earned runs, walk"},
        // Unchosen parts stay out, and the first written part takes no separator.
        {7, 4, 3, 1, 1, kPitchingLineWalks | kPitchingLineStrikeouts, 0, "walk, strikeout"},
    };
    for (const Case& c : cases) {
        PitchingStatistics line;
        line.mOutsPitched = c.mOuts;
        line.mHits = c.mHits;
        line.mEarnedRuns = c.mEarnedRuns;
        line.mBaseOnBalls = c.mWalks;
        line.mStrikeOuts = c.mStrikeouts;
        std::string text;
        line.appendLine(text, c.mFlags, c.mAbbreviated);
        EXPECT_EQ(text, c.mText) << "flags " << c.mFlags << ", abbreviated " << c.mAbbreviated;
    }

    // It appends to what the caller wrote.
    PitchingStatistics reliever;
    reliever.mStrikeOuts = 2;
    // The separator depends on the text already there, so the first part after a name starts with
    // a comma, while in an empty string it does not.
    std::string text = "Reliever";
    reliever.appendLine(text, kPitchingLineStrikeouts, 1);
    EXPECT_EQ(text, "Reliever, 2 K");
}

TEST(PerformanceStatistics, LookupsMatchTeamAndPlayerOrAnyTeam)
{
    CumulativeStatistics batch;
    // The third value of an identity waives the team. The first record belongs to team 1 only, and
    // the second matches under any team.
    batch.mBatting = {batter({1, 5, false}, 1), batter({0, 6, true}, 2)};
    batch.mPitching = {pitcher({1, 5, false}, 3, 0)};
    // The waiver works from either side: team 2 finds player 5 only when the search asks for any
    // team, while team 3 finds player 6 because the record allows it. A wrong player is never
    // found, even with the waiver.
    const struct {
        int32_t teamID, playerID;
        bool anyTeam;
        int expected; // index into the batting records, -1 for none
    } cases[] = {
        {1, 5, false, 0}, {2, 5, false, -1}, {2, 5, true, 0}, {3, 6, false, 1}, {1, 7, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.teamID << "/" << c.playerID << "/" << c.anyTeam);
        // The result points into the batch and is compared by address, so it stays valid only
        // while the batch's vectors are left unchanged.
        const OffensiveStatistics* found = findBatting(c.teamID, c.playerID, c.anyTeam, batch);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : &batch.mBatting[size_t(c.expected)]);
    }
    EXPECT_EQ(findPitching(2, 5, true, batch), &batch.mPitching[0]);
    EXPECT_EQ(findPitching(2, 5, false, batch), nullptr);
}

TEST(PerformanceStatistics, AccumulateAddsMatchingRecordsOnly)
{
    CumulativeStatistics season;
    season.mBatting = {batter({1, 5, false}, 10), batter({1, 6, false}, 20), batter({1, 7, false}, 30)};
    for (int32_t id = 1; id <= 7; ++id)
        season.mPitching.push_back(pitcher({1, id, false}, 100, 0));
    CumulativeStatistics game;
    // The game's batch is filed under any team, as the quick simulation makes it; player 7 is missing.
    game.mBatting = {batter({1, 6, true}, 2), batter({1, 5, true}, 1)};
    game.mPitching = {pitcher({1, 7, true}, 27, 110), pitcher({1, 1, true}, 3, 12)};

    CumulativeStatistics::accumulate(season, game);
    // Player 5 had 10 hits and 11 at bats. The game adds 1 and 2, which makes 11 and 13.
    EXPECT_EQ(season.mBatting[0].mHits, 11u);
    EXPECT_EQ(season.mBatting[0].mAtBats, 13u);
    EXPECT_EQ(season.mBatting[1].mHits, 22u);
    // Player 7 did not bat in this game, so the season's 30 hits and 31 at bats stay.
    EXPECT_EQ(season.mBatting[2].mHits, 30u);
    EXPECT_EQ(season.mBatting[2].mAtBats, 31u);
    EXPECT_EQ(season.mPitching[0].mOutsPitched, 103u);
    EXPECT_EQ(season.mPitching[0].mTotalPitches, 12u);
    // The seventh pitcher of a roster counts like the others.
    EXPECT_EQ(season.mPitching[6].mOutsPitched, 127u);
    EXPECT_EQ(season.mPitching[6].mTotalPitches, 110u);
    // Player 4 has no pitching record in the game and keeps the starting 100 outs.
    EXPECT_EQ(season.mPitching[3].mOutsPitched, 100u);
}

TEST_F(FreshSave, ColumnTablesFollowTheSeasonTablesColumns)
{
    const auto columnsOf = [this](const char* table) {
        std::vector<std::string> names;
        for (const auto& row : answerOf(connection, (std::string("PRAGMA table_info(") + table + ")").c_str()))
            names.push_back(row[1]);
        // ID, seasonID, playerID and isPlayoffs come first.
        return std::vector<std::string>(names.begin() + 4, names.end());
    };
    std::vector<std::string> batting, pitching;
    for (const auto& column : battingStatisticsColumns)
        batting.push_back(column.mName);
    for (const auto& column : pitchingStatisticsColumns)
        pitching.push_back(column.mName);
    // Comparing whole lists checks the order as well as the names, so a column added in the middle
    // of a table must go to the same place in the array.
    EXPECT_EQ(batting, columnsOf("season_stats_batting"));
    EXPECT_EQ(pitching, columnsOf("season_stats_pitching"));

    // Each column reads its own counter.
    OffensiveStatistics record;
    // Each column writes its own number through its member pointer. If two columns shared a
    // counter, the later number would replace the earlier one.
    for (size_t i = 0; i < battingStatisticsColumns.size(); ++i)
        record.*battingStatisticsColumns[i].mCounter = uint32_t(i + 1);
    EXPECT_EQ(record.mGamesBatting, 1u);
    EXPECT_EQ(record.mHomeruns, 7u);
    EXPECT_EQ(record.mSacrificeFlies, 15u);
    PitchingStatistics pitching17;
    for (size_t i = 0; i < pitchingStatisticsColumns.size(); ++i)
        pitching17.*pitchingStatisticsColumns[i].mCounter = uint32_t(i + 1);
    EXPECT_EQ(pitching17.mOutsPitched, 8u);
    EXPECT_EQ(pitching17.mRunsAllowed, 17u);
    // No pitching column points at the total pitches, so that counter is still 0 after the loop.
    EXPECT_EQ(pitching17.mTotalPitches, 0u);
}
