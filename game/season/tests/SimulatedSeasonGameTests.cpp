/*
 * Plays whole season games against a fresh database and checks that score, batting and pitching
 * counters agree, then tests the bullpen and decision rules on their own. A SimulatedSeasonGame is
 * built from a game record; its start call takes the connection and the caller's RandomState,
 * whose counter moves on with the draws, and getState is read once start has succeeded. Equal
 * counters give equal games, which is what lets one test compare two runs and another pin a
 * complete result. The balance test instead relies on relations that hold whatever is drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <utility>
#include <string>
#include <vector>

#include "game/season/records/SimulatedSeasonGame.h"
#include "game/season/tests/SeasonFixtures.h"

using namespace Vornak::dov;
using Vornak::RandomState;
using Vornak::dov::db::Testing::FreshSave;

namespace {

SeasonGameRecord gameBetween(int32_t home, int32_t away, int32_t homeNumber = 0, int32_t awayNumber = 0)
{
    SeasonGameRecord game;
    game.mGameID = 1;
    game.mHomeTeamID = home;
    game.mAwayTeamID = away;
    game.mHomeGameNumber = homeNumber;
    game.mAwayGameNumber = awayNumber;
    return game;
}

// Taking the counter as a pointer to member lets one helper sum batting and pitching records
// alike; an empty list gives 0.
template <typename Record>
uint32_t sumOf(const std::vector<Record>& records, uint32_t Record::*counter)
{
    return std::accumulate(records.begin(), records.end(), 0u,
                           [counter](uint32_t sum, const Record& record) { return sum + record.*counter; });
}

// Flattens a game into one string, so a single comparison covers score, events and counters, and a
// mismatch prints both games. An event reads like "|homerun - M. Zeller@1b", with t or b for the
// half of the inning.
std::string describe(const SimulatedGameState& state)
{
    std::string text = std::to_string(state.mRuns[0]) + "-" + std::to_string(state.mRuns[1]);
    for (const SimulationEventText& event : state.mEventTexts)
        text += "|" + event.mText + "@" + std::to_string(event.mInning) + (event.mTopHalf ? "t" : "b");
    // The order of records counts too, since values are written without player IDs. The separators
    // keep neighbouring numbers apart: 1,12 cannot pass for 11,2.
    for (const auto& batch : state.mStatistics) {
        for (const auto& record : batch.mBatting)
            for (const auto& column : battingStatisticsColumns)
                text += "," + std::to_string(record.*column.mCounter);
        for (const auto& record : batch.mPitching)
            text += ";" + std::to_string(record.mTotalPitches) + "/" + std::to_string(record.mOutsPitched);
    }
    return text;
}

} // namespace

TEST_F(FreshSave, SimulatedGamesFromOneCounterAgree)
{
    const SeasonGameRecord game = gameBetween(3, 8, 4, 5);
    // Two states with the same start are needed; with a shared one the second game would go on
    // from where the first stopped drawing.
    RandomState first{123456}, second{123456};
    SimulatedSeasonGame a(game), b(game);
    ASSERT_EQ(a.start(connection, 0, first), Plinth::PE_OK);
    ASSERT_EQ(b.start(connection, 0, second), Plinth::PE_OK);
    EXPECT_EQ(describe(a.getState()), describe(b.getState()));
    EXPECT_EQ(first.mCounter, second.mCounter);
    // Guards against a game that agrees with its twin merely because it hardly draws from the
    // caller's state.
    EXPECT_GT(first.mCounter, 123456u + 100u);
}

TEST_F(FreshSave, SimulatedGamesKeepTheirBooksBalanced)
{
    // Whatever the draws, the counters of a game tell one consistent story.
    uint32_t closersInEarly = 0;
    for (uint32_t counter = 0; counter < 40; ++counter) {
        SCOPED_TRACE(counter);
        // The two IDs add up to 13, so a team never meets itself: counter 0 gives 1 against 12,
        // counter 5 gives 6 against 7, counter 11 gives 12 against 1.
        const SeasonGameRecord game = gameBetween(1 + int32_t(counter % 12), 12 - int32_t(counter % 12), int32_t(counter), int32_t(counter + 1));
        // Starting points lie 7919 apart, so that games taking a few hundred draws do not run over
        // the same stretch of the sequence.
        RandomState random{counter * 7919};
        SimulatedSeasonGame job(game);
        ASSERT_EQ(job.start(connection, 0, random), Plinth::PE_OK);
        const SimulatedGameState& state = job.getState();
        EXPECT_NE(state.mRuns[kHomeSide], state.mRuns[kAwaySide]);
        uint32_t wins = 0, losses = 0;
        for (uint32_t side : {kHomeSide, kAwaySide}) {
            const CumulativeStatistics& mine = state.mStatistics[side];
            // Sides are 0 and 1, so 1 - side is the opponent. What one side's batters did has to
            // reappear in the other side's pitching records.
            const CumulativeStatistics& theirs = state.mStatistics[1 - side];
            // Records exist for players who never appeared as well: at most 8 + 7 = 15 of the 18
            // can have batted.
            EXPECT_EQ(mine.mBatting.size(), 18u);
            EXPECT_EQ(mine.mPitching.size(), 7u);
            // The score moves by runs batted in.
            EXPECT_EQ(sumOf(mine.mBatting, &OffensiveStatistics::mRbi), uint32_t(state.mRuns[side]));
            // Complete innings of three outs, at least nine.
            const uint32_t outs = sumOf(theirs.mPitching, &PitchingStatistics::mOutsPitched);
            // This holds for the home side too, so its last half-inning is played to three outs
            // even when it already leads.
            EXPECT_EQ(outs % 3, 0u);
            EXPECT_GE(outs, 27u);
            EXPECT_EQ(sumOf(theirs.mPitching, &PitchingStatistics::mHits), sumOf(mine.mBatting, &OffensiveStatistics::mHits));
            EXPECT_EQ(sumOf(theirs.mPitching, &PitchingStatistics::mStrikeOuts),
                      sumOf(mine.mBatting, &OffensiveStatistics::mStrikeOuts));
            // A plate appearance ends as an at-bat, a walk, a hit by pitch or one of two kinds of
            // sacrifice; the sum fails if an outcome is counted on one side only.
            EXPECT_EQ(sumOf(theirs.mPitching, &PitchingStatistics::mBattersFaced),
                      sumOf(mine.mBatting, &OffensiveStatistics::mAtBats) +
                          sumOf(mine.mBatting, &OffensiveStatistics::mBaseOnBalls) +
                          sumOf(mine.mBatting, &OffensiveStatistics::mHitByPitch) +
                          sumOf(mine.mBatting, &OffensiveStatistics::mSacrificeHits) +
                          sumOf(mine.mBatting, &OffensiveStatistics::mSacrificeFlies));
            EXPECT_EQ(sumOf(mine.mPitching, &PitchingStatistics::mGamesStarted), 1u);
            EXPECT_EQ(sumOf(mine.mPitching, &PitchingStatistics::mGamesFinished), 1u);
            // Without the closer coming in, a pitcher is only relieved once tired; a closer pitches
            // while a reliever is still rested only when he came in late in a close game.
            const int32_t lead = state.mRuns[side] - state.mRuns[1 - side];
            std::vector<std::pair<int32_t, const PitchingStatistics*>> pitchers;
            // The lookup yields null for an entry without a pitching record, which keeps the other
            // players out of the list.
            for (const LineupEntry& entry : state.mLineups[side]->getEntries())
                if (const PitchingStatistics* record = findPitching(entry.mSideID, entry.mPlayerID, true, mine))
                    pitchers.emplace_back(entry.mSecondaryPositionID, record);
            // Tells whether some pitcher of the role has appeared, or, with false, whether one is
            // still unused; mGames above 0 marks an appearance.
            const auto anyOf = [&](int32_t role, bool pitched) {
                return std::any_of(pitchers.begin(), pitchers.end(), [&](const auto& pitcher) {
                    return pitcher.first == role && (pitcher.second->mGames > 0) == pitched;
                });
            };
            const bool relieverRested = anyOf(2, false), closerPitched = anyOf(3, true);
            for (const auto& [role, record] : pitchers) {
                // The finisher is left out because nobody relieved him, so his pitch count may be
                // low.
                if (!closerPitched && record->mGames > 0 && record->mGamesFinished == 0) {
                    // The bound is strict because the relief chance is still 0 at exactly 60
                    // pitches for a starter and 20 for others.
                    EXPECT_GT(record->mTotalPitches, record->mGamesStarted ? 60u : 20u) << role;
                }
                if (record->mGamesFinished > 0) {
                    EXPECT_EQ(record->mCompleteGames, record->mGamesStarted);
                    EXPECT_EQ(record->mShutouts, record->mGamesStarted && state.mRuns[1 - side] == 0 ? 1u : 0u);
                    // A save needs a finisher who did not start and a final lead of 1 to 3 runs.
                    EXPECT_EQ(record->mSaves, !record->mGamesStarted && lead >= 1 && lead <= 3 ? 1u : 0u);
                }
            }
            // Only tallied here, since a single game need not see an early closer; the check after
            // the loop makes sure that the case came up at all.
            closersInEarly += relieverRested && closerPitched ? 1 : 0;
            wins += sumOf(mine.mPitching, &PitchingStatistics::mWins);
            losses += sumOf(mine.mPitching, &PitchingStatistics::mLosses);
            // Every starter came to the plate; a pitcher who came in may have batted in his spot.
            const uint32_t batted = sumOf(mine.mBatting, &OffensiveStatistics::mGamesBatting);
            EXPECT_GE(batted, 9u);
            // Eight batters plus the pitcher's spot, which can pass to each pitcher used: with 3
            // pitchers the limit is 11.
            EXPECT_LE(batted, 8u + sumOf(mine.mPitching, &PitchingStatistics::mGames));
        }
        // A one-run game gives no decision; any other one win and one loss.
        const int32_t margin = std::abs(state.mRuns[0] - state.mRuns[1]);
        // Wins and losses were added up over both sides, so the check has to wait until the side
        // loop is done.
        EXPECT_EQ(wins, margin >= 2 ? 1u : 0u);
        EXPECT_EQ(losses, wins);
    }
    EXPECT_GT(closersInEarly, 0u);
}

TEST(QuickSimulationRules, ACloserComesInLateInACloseGame)
{
    // The chance applies from the eighth inning, with a lead of 1 to 3 or one run behind. A level
    // score lies between those leads and still gives 0.
    const struct {
        uint32_t inning;
        int32_t lead;
        float chance;
    } cases[] = {{8, 1, 0.7f}, {8, 3, 0.7f}, {8, -1, 0.7f}, {11, 2, 0.7f}, {7, 1, 0.0f},
                 {8, 0, 0.0f}, {8, 4, 0.0f}, {8, -2, 0.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(closerEntryChance(c.inning, c.lead), c.chance) << c.inning << " " << c.lead;
}

TEST(QuickSimulationRules, StartersTireFromSixtyPitchesOthersFromTwenty)
{
    // The chance rises in a straight line and is held between 0 and 1: a starter at 115 pitches
    // gives (115 - 60) / 110 = 0.5, another pitcher at 40 gives (40 - 20) / 40 = 0.5.
    const struct {
        uint32_t pitches;
        bool isStarter;
        float chance;
    } cases[] = {{60, true, 0.0f},  {115, true, 0.5f}, {170, true, 1.0f}, {400, true, 1.0f},
                 {20, false, 0.0f}, {40, false, 0.5f}, {60, false, 1.0f}, {0, false, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(reliefChance(c.pitches, c.isStarter), c.chance) << c.pitches << " " << c.isStarter;
}

TEST(QuickSimulationRules, DecisionsGoToTheStarterAndTheFinisher)
{
    struct Expected {
        uint32_t wins, losses, completeGames, shutouts, saves;
    };
    const struct {
        bool starterFinishes;
        int32_t runsFor, runsAgainst;
        // A save does not depend on a win being given: at 1-0 the starter gets no decision, yet
        // the finisher is credited. When the starter finishes, both columns describe the same
        // record and must be equal.
        Expected starter, finisher;
    } cases[] = {
        {true, 3, 0, {1, 0, 1, 1, 0}, {1, 0, 1, 1, 0}},   // a complete-game shutout
        {true, 4, 3, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}},   // a one-run game decides nothing
        {true, 1, 5, {0, 1, 1, 0, 0}, {0, 1, 1, 0, 0}},
        {false, 5, 2, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 1}},  // saved
        {false, 1, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}},
        {false, 6, 2, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},  // too far ahead for a save
        {false, 2, 4, {0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}},
    };
    // The order of counters here must match the member order of Expected, as the two are compared
    // as plain lists.
    const auto counters = [](const PitchingStatistics& record) {
        return std::vector<uint32_t>{record.mWins, record.mLosses, record.mCompleteGames, record.mShutouts,
                                     record.mSaves};
    };
    const auto expected = [](const Expected& e) {
        return std::vector<uint32_t>{e.wins, e.losses, e.completeGames, e.shutouts, e.saves};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.runsFor) + "-" + std::to_string(c.runsAgainst));
        PitchingStatistics starter, reliever;
        // When the starter finishes, this refers to the starter's own record, so decideSide gets
        // one object through both parameters and must not count anything twice.
        PitchingStatistics& finisher = c.starterFinishes ? starter : reliever;
        decideSide(starter, finisher, c.runsFor, c.runsAgainst);
        EXPECT_EQ(counters(starter), expected(c.starter));
        EXPECT_EQ(counters(finisher), expected(c.finisher));
        EXPECT_EQ(finisher.mGamesFinished, 1u);
        EXPECT_EQ(starter.mGamesFinished, c.starterFinishes ? 1u : 0u);
    }
}

TEST_F(FreshSave, SimulationRefusesALineupItCannotPlay)
{
    // An edited save whose team has no line-up rows: nothing is drawn, nothing played.
    ASSERT_EQ(connection.exec("delete from lineup_team_configuration_baseballplayer_join where teamConfigurationID = 4"),
              Plinth::PE_OK);
    RandomState random{10};
    const SeasonGameRecord game = gameBetween(4, 5);
    SimulatedSeasonGame job(game);
    EXPECT_EQ(job.start(connection, 0, random), Plinth::PE_CORRUPT_DATA);
    // An untouched counter shows that the line-up is checked before the first draw, so a refused
    // game does not shift the games simulated after it.
    EXPECT_EQ(random.mCounter, 10u);
}

TEST_F(FreshSave, GoldenGameFromAFixedCounter)
{
    RandomState random{20261213};
    const SeasonGameRecord game = gameBetween(1, 7, 2, 1);
    SimulatedSeasonGame job(game);
    ASSERT_EQ(job.start(connection, 0, random), Plinth::PE_OK);
    const SimulatedGameState& state = job.getState();
    // The game takes 20261667 - 20261213 = 454 draws. Adding, removing or reordering a draw in the
    // simulation changes this number or the results below.
    EXPECT_EQ(random.mCounter, 20261667u);
    EXPECT_EQ(state.mRuns, (std::array<int32_t, 2>{10, 0}));
    std::vector<std::string> texts;
    // The score in an event already includes its own play, and a home run adds a second entry for
    // its runs batted in: both first entries read 2-0. The RBI entries add up to the final 10: 2 +
    // 1 + 1 + 1 + 3 + 1 + 1.
    for (const SimulationEventText& event : state.mEventTexts)
        texts.push_back(event.mText + " @" + std::to_string(event.mInning) + (event.mTopHalf ? "t " : "b ") +
                        std::to_string(event.mHomeRuns) + "-" + std::to_string(event.mAwayRuns));
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "homerun - M. Zeller @1b 2-0", "2 RBI - M. Zeller @1b 2-0", "1 RBI - J. Vasquez @1b 3-0",
                         "1 RBI - T. Keough @3b 4-0", "1 RBI - W. Castellan @8b 5-0", "3 RBI - V. Iverson @8b 8-0",
                         "1 RBI - P. Crane @8b 9-0", "homerun - F. Nakamura @9b 10-0", "1 RBI - F. Nakamura @9b 10-0"}));
    // Each team's counters summed over its players, column by column.
    const std::vector<uint32_t> expectedBatting[2] = {{9, 38, 7, 11, 3, 0, 2, 10, 1, 0, 4, 7, 1, 0, 0},
                                                      {9, 29, 1, 2, 2, 0, 0, 0, 0, 0, 1, 6, 0, 0, 0}};
    // The 17 stored counters and the pitch count.
    const std::vector<uint32_t> expectedPitching[2] = {{1, 0, 2, 1, 0, 0, 0, 27, 2, 1, 0, 1, 6, 0, 30, 1, 1, 100},
                                                       {0, 1, 3, 1, 0, 0, 0, 27, 11, 5, 2, 4, 7, 1, 43, 1, 7, 144}};
    for (uint32_t side : {kHomeSide, kAwaySide}) {
        SCOPED_TRACE(side);
        std::vector<uint32_t> batting, pitching;
        // The column table sets the order of the sums, so moving or adding a column means changing
        // the expected lists as well.
        for (const auto& column : battingStatisticsColumns)
            batting.push_back(sumOf(state.mStatistics[side].mBatting, column.mCounter));
        for (const auto& column : pitchingStatisticsColumns)
            pitching.push_back(sumOf(state.mStatistics[side].mPitching, column.mCounter));
        // The pitch count is not in the column table, so it is appended by hand as the eighteenth
        // value.
        pitching.push_back(sumOf(state.mStatistics[side].mPitching, &PitchingStatistics::mTotalPitches));
        EXPECT_EQ(batting, expectedBatting[side]);
        EXPECT_EQ(pitching, expectedPitching[side]);
    }
}
