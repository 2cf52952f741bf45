// Whole computer games set up as the developer tools set up a quick game, played in Stadium01.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/graphics/vfx/VfxPool.h"
#include "game/match/ball/Ball.h"
#include "game/match/ball/BallImpacts.h"
#include "game/match/ball/BallStates.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateTeams.h"
#include "game/players/testsupport/WholeGame.h"
#include "game/testsupport/EffectLog.h"

namespace Vornak::dov {
namespace {

using Testing::WholeGame;

// Each row a fresh debug game of nine innings from its counter, played until a batted ball is
// ruled where it lands (one caught in the air never lands, and the play goes on to the next): the
// crew the counter draws, the umpire's calls in order, and why the ball was ruled as it was. Where
// it came down decides: a ball that fell through the field would be ruled foul below it. A
// counter repeated gives the same game.
struct DebugGameCase {
    uint32_t counter;
    uint32_t crew;
    std::vector<std::string> calls;
    const char* ruling;
};

void PrintTo(const DebugGameCase& c, std::ostream* out) { *out << "counter " << c.counter; }

class DebugGameAtStadium01 : public WholeGame, public ::testing::WithParamInterface<DebugGameCase> {
public:
    const BallStateHit& hitState() const
    {
        return static_cast<const BallStateHit&>(mRoot->getBall().mBall->getState(Ball::kHit));
    }
};

TEST_P(DebugGameAtStadium01, PlaysPitchesAndRulesABattedBallWhereItLands)
{
    const DebugGameCase& c = GetParam();
    startGame(c.counter);
    const MatchSetup& setup = getMatchSetup();
    EXPECT_EQ(setup.mStadiumName, "Stadium1");
    EXPECT_EQ(setup.mUmpireCrewNumber, c.crew);
    EXPECT_EQ(mRoot->getSituation().mScheduledInnings, kExhibitionInnings);
    EXPECT_EQ(mRoot->getTeams().getHome().mTeam->getTeamID(), kHomeTeamID);
    EXPECT_EQ(mRoot->getTeams().getAway().mTeam->getTeamID(), kAwayTeamID);

    ASSERT_TRUE(playUntil("BallHit", 120.0f));
    for (uint32_t frame = 0; frame < 90 * 60 && !hitState().getRulingLabel(); ++frame)
        advance(1);
    ASSERT_NE(hitState().getRulingLabel(), nullptr);
    EXPECT_STREQ(hitState().getRulingLabel(), c.ruling);
    EXPECT_GT(mRoot->getBall().mBall->getPosition().getZ(), -0.05f);
    EXPECT_EQ(entriesStartingWith({"BallRuled", "StrikeRuled", "BallHit", "FairBallRuled", "FoulBallRuled",
                                   "HomerunRuled"}),
              c.calls);
    EXPECT_TRUE(flowMonitorSilent());
}

constexpr const char* kOnGroundFair = "FAIR: on ground fair travelling fair";
constexpr const char* kHeadingFoul = "FOUL: heading foul out of play";
const DebugGameCase kDebugGameCases[] = {
    {400, 1, {"StrikeRuled 1 kind 0", "StrikeRuled 2 kind 0", "BallRuled 1", "BallHit", "FairBallRuled"},
     kOnGroundFair},
    {400, 1, {"StrikeRuled 1 kind 0", "StrikeRuled 2 kind 0", "BallRuled 1", "BallHit", "FairBallRuled"},
     kOnGroundFair},
    {279, 2, {"BallRuled 1", "BallRuled 2", "BallHit", "FoulBallRuled", "StrikeRuled 1 kind 2"}, kHeadingFoul},
    {340, 3, {"BallRuled 1", "BallHit", "FoulBallRuled", "StrikeRuled 1 kind 2"}, kHeadingFoul},
    // A strikeout before the one ruled.
    {983, 2,
     {"StrikeRuled 1 kind 0", "StrikeRuled 2 kind 1", "StrikeRuled 3 kind 1", "StrikeRuled 1 kind 0", "BallHit",
      "FairBallRuled"},
     kOnGroundFair},
};
INSTANTIATE_TEST_SUITE_P(Counters, DebugGameAtStadium01, ::testing::ValuesIn(kDebugGameCases));

// The checks every finished game passes.
void expectSoundGame(const WholeGame& game)
{
    EXPECT_TRUE(game.gameEnded());
    EXPECT_TRUE(game.endedWithin(WholeGame::kLongestGame_s));
    EXPECT_TRUE(game.runsMatchLineScore());
    EXPECT_TRUE(game.halfInningsHadThreeOuts());
    EXPECT_TRUE(game.plateAppearancesMatchBattersFaced());
    EXPECT_TRUE(game.decisionsAreWhole());
    EXPECT_TRUE(game.noPlayHitTheTimeLimit());
    EXPECT_TRUE(game.flowMonitorSilent());
    EXPECT_TRUE(game.gatherersCountedNothing());
}

// The quick debug game of two innings, played to its end: it ends after two innings, or in extra
// innings from a tie, within an hour of play, and the finished game is sound. From counter 0 it is
// the same game every time, its line score and decisions pinned.
TEST_F(WholeGame, TheTwoInningDebugGameEndsAfterTwoInningsOrInExtras)
{
    startGame(0, 2);
    ASSERT_TRUE(playToEnd(kLongestGame_s)) << lineScoreText();
    EXPECT_EQ(lineScoreText(), "away 0 2 / home 0 1");
    EXPECT_EQ(decisionsText(), "W away #19, L home #1");
    ASSERT_FALSE(halves().empty());
    const HalfInning& last = halves().back();
    EXPECT_GE(last.mInning, 2u);
    if (last.mInning > 2) {
        uint32_t runsAfterTwo[2] = {0, 0};
        for (const LineScoreEntry& entry : mRoot->getStatistics().getLineScore())
            runsAfterTwo[entry.mTop ? 1 : 0] += entry.mInning <= 2 ? entry.mRuns : 0;
        EXPECT_EQ(runsAfterTwo[0], runsAfterTwo[1]) << lineScoreText();
    }
    expectSoundGame(*this);
}

// The same game with the match's effects shown: they draw nothing from the counter, so it is the
// game pinned above, and after its closing shot every effect is back in its pool, none of which grew
// past its first batch.
TEST_F(WholeGame, TheTwoInningDebugGameWithItsEffectsShownIsTheSameGameAndLeavesNoEffectBehind)
{
    Testing::EffectLog effects;
    effects.publishMatchEffects();
    effects.install(*mHost);
    // As the game builds it at start-up, once the effect templates are in.
    buildImpactEffectTable();
    startGame(0, 2);
    ASSERT_TRUE(playToEnd(kLongestGame_s)) << lineScoreText();
    EXPECT_EQ(lineScoreText(), "away 0 2 / home 0 1");
    EXPECT_EQ(decisionsText(), "W away #19, L home #1");
    EXPECT_FALSE(effects.lines("spawned BallHit").empty());
    EXPECT_FALSE(effects.lines("spawned PitchLg").empty());
    EXPECT_EQ(effects.manager().getActiveCount(), 0u);
    for (uint32_t i = 0; i < effects.manager().getPoolCount(); ++i) {
        const Graphics::VfxPool& pool = *effects.manager().getPool(i);
        EXPECT_EQ(pool.getFreeCount(), pool.getTemplate()->mBatchSize) << effects.nameOf(pool.getTemplate());
    }
    releaseImpactEffectTable();
    effects.uninstall();
}

// A whole game of nine innings from each counter, teams 1 and 2 at Stadium01, played to its
// closing cinematic: it is sound, and it is the game pinned here, line score, pitching decisions
// and box score alike, in every process and every time (counter 0 is played twice). In the first
// the centre fielder catches fly balls for outs (the ball caught for an out, fielded by him, the
// out ruled as a catch).
struct NineInningCase {
    uint32_t counter;
    const char* lineScore;
    const char* decisions;
    // The box score text's FNV-1a hash: seventy-odd plate appearances are too many to pin as text.
    uint32_t boxScoreHash;
    bool centreFielderCatches;
};

void PrintTo(const NineInningCase& c, std::ostream* out) { *out << "counter " << c.counter; }

uint32_t fnv1a(const std::string& text)
{
    uint32_t hash = 2166136261u;
    for (const char c : text)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash;
}

class NineInningGame : public WholeGame, public ::testing::WithParamInterface<NineInningCase> {
public:
    uint32_t centreFieldFlyOuts() const
    {
        const std::vector<std::string>& log = mLog.entries();
        uint32_t outs = 0;
        for (size_t i = 0; i + 3 < log.size(); ++i) {
            if (log[i] == "BallCaughtForOut" && log[i + 1] == "BallFielded 8" && log[i + 3].starts_with("OutRuled") &&
                log[i + 3].ends_with("kind 4"))
                ++outs;
        }
        return outs;
    }
};

TEST_P(NineInningGame, IsPlayedToItsEndSoundlyAndTheSameWayEveryTime)
{
    const NineInningCase& c = GetParam();
    startGame(c.counter);
    ASSERT_TRUE(playToEnd(kLongestGame_s)) << lineScoreText();
    expectSoundGame(*this);
    EXPECT_EQ(lineScoreText(), c.lineScore);
    EXPECT_EQ(decisionsText(), c.decisions);
    EXPECT_EQ(fnv1a(boxScoreText()), c.boxScoreHash) << boxScoreText();
    if (c.centreFielderCatches) {
        EXPECT_GT(centreFieldFlyOuts(), 0u) << boxScoreText();
    }
}

const NineInningCase kNineInningCases[] = {
    {0, "away 0 1 0 0 1 0 0 0 0 / home 0 1 0 0 0 3 0 0 x", "L away #24, W home #1, S home #4", 3267790676u, true},
    {0, "away 0 1 0 0 1 0 0 0 0 / home 0 1 0 0 0 3 0 0 x", "L away #24, W home #1, S home #4", 3267790676u, true},
    {1, "away 0 0 0 1 0 1 0 1 0 / home 0 0 0 0 0 0 0 1 0", "W away #19, S away #23, L home #1", 68977872u, false},
    {2, "away 0 0 1 0 1 0 3 0 0 / home 0 0 0 0 0 3 0 0 1", "W away #19, S away #24, L home #1", 2102762920u, false},
};
INSTANTIATE_TEST_SUITE_P(Counters, NineInningGame, ::testing::ValuesIn(kNineInningCases));

} // namespace
} // namespace Vornak::dov
