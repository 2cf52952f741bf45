/*
 * Checks the rules that turn a team's box into pitching decisions, sacrifices and a player's game
 * line. The tests fill records by hand, run a rule on them and read the result from the changed
 * records or from a statistics line. Tables of named rows cover the decisions and the sacrifices;
 * the other tests build on one box step by step, so later checks depend on what earlier steps left
 * in it. Leads are seen from the pitcher's own team: negative means behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/match/stats/BoxScoreRules.h"

using namespace Vornak::dov;

namespace {

PlayerKey player(int32_t id) { return {7, id, false}; }

// A pitcher's time on the mound: the lead he found, the lead he left (the last pitcher's is set by
// the game's end) and the outs he got.
PitcherRecord stint(int32_t id, int32_t leadOnEntry, int32_t leadOnExit, uint32_t outs, uint32_t runnersOnEntry = 0)
{
    // Fields not passed keep their defaults, so a test that needs a starter, a finished game or
    // pitch counts sets them on the returned record.
    PitcherRecord record;
    record.mPitcher = player(id);
    record.mLeadOnEntry = leadOnEntry;
    record.mLeadOnExit = leadOnExit;
    record.mOutsRecorded = outs;
    record.mRunnersOnEntry = runnersOnEntry;
    return record;
}

std::vector<PitchingDecision> decisionsOf(const TeamBox& box)
{
    // Kept in pitching order, so one vector comparison checks each decision and the number of
    // pitchers together.
    std::vector<PitchingDecision> decisions;
    for (const PitcherRecord& record : box.mPitchers)
        decisions.push_back(record.mDecision);
    return decisions;
}

constexpr PitchingDecision None = PitchingDecision::None;
constexpr PitchingDecision Win = PitchingDecision::Win;
constexpr PitchingDecision Loss = PitchingDecision::Loss;
constexpr PitchingDecision Save = PitchingDecision::Save;

} // namespace

TEST(BoxScoreRules, PitchingDecisionsFollowTheLeadEachPitcherFoundAndLeft)
{
    struct Case {
        const char* mName;
        std::vector<PitcherRecord> mHome;
        std::vector<PitcherRecord> mAway;
        uint32_t mHomeRuns;
        uint32_t mAwayRuns;
        std::vector<PitchingDecision> mHomeDecisions;
        std::vector<PitchingDecision> mAwayDecisions;
    };
    // A lead of 2 kept for three outs is saved, a lead of 5 is not. Two outs suffice with a lead
    // of 4 and two runners on: the runners, the batter and the man on deck make four, the tying
    // run. Nine outs save even a lead of 8. In the blown lead the home team goes from 0 to -2 to 1
    // and ends at 4 - 5 = -1, so its third pitcher loses, and the away pitcher who came in at -1
    // wins.
    const Case cases[] = {
        {"a closer who keeps a two-run lead for three outs saves it",
         {stint(1, 0, 2, 24), stint(2, 2, 0, 3)}, {stint(11, 0, 0, 24)}, 4, 2, {Win, Save}, {Loss}},
        {"a five-run lead for three outs is no save",
         {stint(1, 0, 5, 24), stint(2, 5, 0, 3)}, {stint(11, 0, 0, 24)}, 7, 2, {Win, None}, {Loss}},
        {"the tying run on deck makes a four-run lead a save chance",
         {stint(1, 0, 4, 25), stint(2, 4, 0, 2, 2)}, {stint(11, 0, 0, 24)}, 5, 1, {Win, Save}, {Loss}},
        {"three innings of relief save any lead",
         {stint(1, 0, 8, 18), stint(2, 8, 0, 9)}, {stint(11, 0, 0, 24)}, 9, 1, {Win, Save}, {Loss}},
        {"a closer who got no out saves nothing",
         {stint(1, 0, 1, 26), stint(2, 1, 0, 0)}, {stint(11, 0, 0, 24)}, 1, 0, {Win, None}, {Loss}},
        {"a blown lead: the win and the loss go to the pitchers on the mound when the lead last changed",
         {stint(1, 0, -2, 12), stint(2, -2, 1, 9), stint(3, 1, 0, 3)},
         {stint(11, 0, 2, 15), stint(12, 2, -1, 3), stint(13, -1, 0, 9)}, 4, 5, {None, None, Loss},
         {None, None, Win}},
        {"a complete game: the winner cannot also save",
         {stint(1, 0, 0, 24)}, {stint(11, 0, 0, 27)}, 0, 3, {Loss}, {Win}},
    };
    for (const Case& c : cases) {
        TeamBox home;
        TeamBox away;
        // The rule writes into the records, so each row is copied into fresh boxes and the table
        // stays as written.
        home.mPitchers = c.mHome;
        away.mPitchers = c.mAway;
        assignPitchingDecisions(home, away, c.mHomeRuns, c.mAwayRuns);
        EXPECT_EQ(decisionsOf(home), c.mHomeDecisions) << c.mName;
        EXPECT_EQ(decisionsOf(away), c.mAwayDecisions) << c.mName;
        // The last pitchers finish the game with the final margin.
        EXPECT_TRUE(home.mPitchers.back().mFinishedGame) << c.mName;
        // The zero given as the last pitcher's exit lead is overwritten by the call. The run
        // counts are unsigned, so they are cast before subtracting: 4 against 5 gives -1 instead
        // of wrapping round.
        EXPECT_EQ(home.mPitchers.back().mLeadOnExit, int32_t(c.mHomeRuns) - int32_t(c.mAwayRuns)) << c.mName;
        EXPECT_EQ(away.mPitchers.back().mLeadOnExit, int32_t(c.mAwayRuns) - int32_t(c.mHomeRuns)) << c.mName;
    }
}

TEST(BoxScoreRules, APitcherWhoHasNotThrownIsRenamedAndOneWhoHasLeavesWithTheScore)
{
    TeamBox box;
    PitcherRecord& starter = box.mPitchers.emplace_back();
    starter.mPitcher = player(1);
    starter.mStarter = true;

    // With no pitch thrown the record is reused under the new name and keeps its starter mark. The
    // starter reference is not used from here on, since a call that appends may move the vector's
    // storage.
    changePitchers(box, player(2), 0, 0);
    ASSERT_EQ(box.mPitchers.size(), 1u);
    EXPECT_EQ(box.mPitchers[0].mPitcher.playerId, 2);
    EXPECT_TRUE(box.mPitchers[0].mStarter);

    box.mPitchers[0].mPitches = 40;
    box.mPitchers[0].mFinishedGame = true;
    // The same lead of -2 closes the old record and opens the new one, which also notes the three
    // runners on base.
    changePitchers(box, player(3), -2, 3);
    ASSERT_EQ(box.mPitchers.size(), 2u);
    EXPECT_EQ(box.mPitchers[0].mLeadOnExit, -2);
    EXPECT_FALSE(box.mPitchers[0].mFinishedGame);
    const PitcherRecord& reliever = box.mPitchers[1];
    EXPECT_EQ(reliever.mPitcher.playerId, 3);
    EXPECT_EQ(reliever.mLeadOnEntry, -2);
    EXPECT_EQ(reliever.mRunnersOnEntry, 3u);
    EXPECT_FALSE(reliever.mStarter);
    EXPECT_EQ(reliever.mPitches, 0u);

    // A team without a pitcher gets its first.
    TeamBox empty;
    changePitchers(empty, player(4), 1, 0);
    ASSERT_EQ(empty.mPitchers.size(), 1u);
    EXPECT_EQ(empty.mPitchers[0].mLeadOnEntry, 1);
}

TEST(BoxScoreRules, SacrificesNeedTheRunOrTheAdvanceTheyBought)
{
    using R = PlateAppearanceResult;
    // A row's out count is taken after the play, so the outs before it are the difference: 2 - 1
    // leaves one and allows the bunt, 3 - 1 leaves two and does not. For a bunt out, a run or a
    // moved runner is enough, without a valid prediction; the fly needs the prediction, a run and
    // more than 50 m.
    struct Case {
        const char* mName;
        R mBefore;
        SacrificeFacts mPlay;
        R mAfter;
    };
    // valid, contact distance, runs this play, outs, outs this play, bunt contact, runner moved
    const Case cases[] = {
        {"a deep fly that scores a run", R::OutInPlay, {true, 50.5f, 1, 1, 1, false, true}, R::SacrificeFly},
        {"a fly met at 50 m is too short", R::OutInPlay, {true, 50.0f, 1, 1, 1, false, true}, R::OutInPlay},
        {"a deep fly that scores nobody", R::OutInPlay, {true, 80.0f, 0, 1, 1, false, true}, R::OutInPlay},
        {"no prediction, no sacrifice fly", R::OutInPlay, {false, 80.0f, 1, 1, 1, false, true}, R::OutInPlay},
        {"a bunt out that moves a runner with nobody out", R::OutInPlay, {false, 0, 0, 1, 1, true, true},
         R::SacrificeBunt},
        {"a bunt the fielders botch while a runner moves", R::ReachedOnError, {false, 0, 0, 0, 0, true, true},
         R::SacrificeBunt},
        {"a bunt that scores from third with one out before", R::OutInPlay, {false, 0, 1, 2, 1, true, false},
         R::SacrificeBunt},
        {"a bunt with two out before the play", R::OutInPlay, {false, 0, 0, 3, 1, true, true}, R::OutInPlay},
        {"a bunt that moves nobody", R::OutInPlay, {false, 0, 0, 1, 1, true, false}, R::OutInPlay},
        {"a bunt single stays a single", R::Single, {false, 0, 0, 0, 0, true, true}, R::Single},
        {"a swinging out that moves a runner", R::OutInPlay, {false, 0, 0, 1, 1, false, true}, R::OutInPlay},
    };
    for (const Case& c : cases) {
        PlateAppearanceRecord plateAppearance;
        plateAppearance.mResult = c.mBefore;
        // Changes the result in place or leaves it alone, so the refused rows expect the result
        // they began with.
        creditSacrifice(plateAppearance, c.mPlay);
        EXPECT_EQ(plateAppearance.mResult, c.mAfter) << c.mName;
    }
}

TEST(BoxScoreRules, APlayersGameLineCountsHisPlateAppearancesRunsAndStints)
{
    using R = PlateAppearanceResult;
    TeamBox box;
    // Player 5's ten results give five at-bats: the walk, the hit by pitch, both sacrifices and
    // the unfinished appearance do not count. His runs batted in add up to 1 + 2 + 1 = 4.
    for (auto [result, rbi] : {std::pair{R::Single, 0u}, {R::Double, 1u}, {R::HomeRun, 2u}, {R::Walk, 0u},
                               {R::HitByPitch, 0u}, {R::Strikeout, 0u}, {R::FieldersChoice, 0u},
                               {R::SacrificeFly, 1u}, {R::SacrificeBunt, 0u}, {R::InProgress, 0u}})
        box.mPlateAppearances.push_back({player(5), result, rbi});
    // Player 6's records are there to be left out: his triple, runs batted in and run would show
    // up in the totals below.
    box.mPlateAppearances.push_back({player(6), R::Triple, 3});
    // After the two players come bases stolen, caught stealing and scored. Player 5's one run is
    // counted from here; his home run result adds none by itself.
    box.mRunners.push_back({player(5), player(1), 2, false, true});
    box.mRunners.push_back({player(5), player(1), 0, true, false});
    box.mRunners.push_back({player(6), player(1), 1, false, true});

    // An unscoped key stands for the player whatever his team.
    OffensiveStatistics line;
    addGameBatting(box, {99, 5, true}, line);
    EXPECT_EQ(line.mGamesBatting, 1u);
    EXPECT_EQ(line.mAtBats, 5u);
    EXPECT_EQ(line.mHits, 3u);
    EXPECT_EQ(line.mDoubles, 1u);
    EXPECT_EQ(line.mTriples, 0u);
    EXPECT_EQ(line.mHomeruns, 1u);
    EXPECT_EQ(line.mRbi, 4u);
    EXPECT_EQ(line.mBaseOnBalls, 1u);
    EXPECT_EQ(line.mHitByPitch, 1u);
    EXPECT_EQ(line.mStrikeOuts, 1u);
    EXPECT_EQ(line.mSacrificeFlies, 1u);
    EXPECT_EQ(line.mSacrificeHits, 1u);
    EXPECT_EQ(line.mRuns, 1u);
    EXPECT_EQ(line.mCaughtStealing, 1u);
    EXPECT_EQ(line.mStolenBases, 2u);

    // A batter still at the plate has not played a game yet.
    TeamBox leadOff;
    leadOff.mPlateAppearances.push_back({player(8)});
    OffensiveStatistics waiting;
    addGameBatting(leadOff, player(8), waiting);
    EXPECT_EQ(waiting.mGamesBatting, 0u);

    PitcherRecord starter = stint(1, 0, 3, 27);
    starter.mStarter = true;
    starter.mFinishedGame = true;
    starter.mDecision = Win;
    starter.mPitches = 101;
    starter.mHitsAllowed = 4;
    starter.mWalks = 2;
    starter.mStrikeouts = 9;
    starter.mHitBatsmen = 1;
    starter.mBattersFaced = 31;
    // The second stint must leave player 1's line alone. His complete game is read from his own
    // starter and finish marks, not from how many pitchers the box holds.
    box.mPitchers = {starter, stint(2, 3, 3, 0)};
    PitchingStatistics pitching;
    addGamePitching(box, player(1), pitching);
    EXPECT_EQ(pitching.mGames, 1u);
    EXPECT_EQ(pitching.mGamesStarted, 1u);
    EXPECT_EQ(pitching.mGamesFinished, 1u);
    EXPECT_EQ(pitching.mCompleteGames, 1u);
    EXPECT_EQ(pitching.mShutouts, 1u);
    EXPECT_EQ(pitching.mWins, 1u);
    EXPECT_EQ(pitching.mOutsPitched, 27u);
    EXPECT_EQ(pitching.mTotalPitches, 101u);
    EXPECT_EQ(pitching.mHits, 4u);
    EXPECT_EQ(pitching.mBaseOnBalls, 2u);
    EXPECT_EQ(pitching.mStrikeOuts, 9u);
    EXPECT_EQ(pitching.mBattersHitByPitch, 1u);
    EXPECT_EQ(pitching.mBattersFaced, 31u);

    // A run allowed spoils the shutout, not the complete game.
    box.mPitchers[0].mRunsAllowed = 1;
    box.mPitchers[0].mEarnedRuns = 1;
    PitchingStatistics scoredOn;
    addGamePitching(box, player(1), scoredOn);
    EXPECT_EQ(scoredOn.mCompleteGames, 1u);
    EXPECT_EQ(scoredOn.mShutouts, 0u);
    EXPECT_EQ(scoredOn.mRunsAllowed, 1u);
    EXPECT_EQ(scoredOn.mEarnedRuns, 1u);
}

// The two lookups differ when nobody matches: a runner gives null, while a pitcher falls back to
// the last record and gives null only for an empty list. Comparing addresses shows that the box's
// own record comes back, not a copy.
TEST(BoxScoreRules, RunnersAreFoundFromTheNewestRecordAndPitchersFromTheFirst)
{
    TeamBox box;
    box.mRunners.push_back({player(5), player(1)});
    box.mRunners.push_back({player(5), player(2)});
    ASSERT_NE(findRunner(box, player(5)), nullptr);
    EXPECT_EQ(findRunner(box, player(5)), &box.mRunners[1]);
    EXPECT_EQ(findRunner(box, player(6)), nullptr);

    EXPECT_EQ(findPitcher(box, player(1)), nullptr) << "no pitcher at all";
    box.mPitchers = {stint(1, 0, 0, 0), stint(2, 0, 0, 0)};
    EXPECT_EQ(findPitcher(box, player(1)), &box.mPitchers[0]);
    EXPECT_EQ(findPitcher(box, player(9)), &box.mPitchers[1]) << "an unknown pitcher means the current one";
}
