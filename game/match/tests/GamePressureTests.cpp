/*
 * Checks how a match situation turns into pressure values and how a field point is measured
 * against the infield square. The pressure rows are written straight into the live root's
 * situation, so no ruling or event takes part, and the functions then read that one shared object.
 * The field measure takes bare coordinates and needs no root.
 */
#include <gtest/gtest.h>

#include "game/match/computer/GamePressure.h"
#include "game/match/field/FieldMeasures.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/tests/GameStateFixture.h"

using namespace Vornak::dov;
using Vornak::dov::Testing::GameStateTest;

namespace {

constexpr float kTolerance = 0.0001f;

} // namespace

TEST_F(GameStateTest, PressureGrowsWithACloseScoreALateInningRunnersAndTheCount)
{
    startRoot();
    // Innings remaining count half innings and outs: the top of the seventh with one out leaves 2
    // full innings, 0.5 for the bottom half and 2/3 of 0.5, so 2.8333, and progress is 1 - 2.8333
    // / 9 = 0.6852. The tenth still has one inning remaining, yet its progress is 1.
    const struct {
        const char* name;
        uint32_t home, away, inning;
        bool top;
        uint32_t outs, runners, balls, strikes;
        float remaining, progress, situation, pitching, batting;
    } cases[] = {
        {"first pitch of the game", 0, 0, 1, true, 0, 0, 0, 0, 9.0f, 0.0f, 0.35f, 0.35f, 0.35f},
        {"five-run lead: not close", 5, 0, 1, true, 0, 0, 0, 0, 9.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"tie, bottom of the ninth, two out, bases loaded", 3, 3, 9, false, 2, 3, 0, 0, 1.0f / 6.0f, 0.9814815f, 1.0f,
         1.0f, 1.0f},
        {"seventh inning, one behind, one on", 1, 2, 7, true, 1, 1, 2, 0, 2.8333333f, 0.6851852f, 0.5496296f,
         0.6996296f, 0.5496296f},
        {"two strikes, one ball", 1, 2, 7, true, 1, 1, 1, 2, 2.8333333f, 0.6851852f, 0.5496296f, 0.5496296f,
         0.8496296f},
        {"three balls add 0.3 alone", 5, 0, 1, true, 0, 0, 3, 1, 9.0f, 0.0f, 0.0f, 0.3f, 0.0f},
        {"strikes ahead add 0.15", 5, 0, 1, true, 0, 0, 0, 1, 9.0f, 0.0f, 0.0f, 0.0f, 0.15f},
        {"extra innings: the game is over its time", 0, 0, 10, true, 0, 0, 3, 2, 0.5f + 0.5f, 1.0f, 0.7f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameStateSituation& s = situation();
        s.mHomeRuns = c.home;
        s.mAwayRuns = c.away;
        s.mInning = c.inning;
        s.mTopHalf = c.top;
        s.mOuts = c.outs;
        s.mRunnerCount = c.runners;
        s.mBalls = c.balls;
        s.mStrikes = c.strikes;
        EXPECT_NEAR(inningsRemaining(s), c.remaining, kTolerance);
        EXPECT_NEAR(gameProgress(s), c.progress, kTolerance);
        EXPECT_NEAR(situationPressure(s), c.situation, kTolerance);
        EXPECT_NEAR(pitchingPressure(s), c.pitching, kTolerance);
        EXPECT_NEAR(battingPressure(s), c.batting, kTolerance);
        // In a top half the home side fields.
        EXPECT_NEAR(playerCountPressure(s, c.top), c.pitching, kTolerance);
        // The flag asks for the home side, so its negation names the batting side in either half.
        EXPECT_NEAR(playerCountPressure(s, !c.top), c.batting, kTolerance);
    }
}

TEST(FieldMeasures, APointOutsideTheInfieldSquareMeasuresOneAndInsideItZero)
{
    // The square runs from the origin to 27.432 on both axes, and both of those corners count as
    // inside.
    const struct {
        float x, y, measure;
    } cases[] = {
        {0.0f, 0.0f, 0.0f},         {13.716f, 13.716f, 0.0f}, {27.432f, 27.432f, 0.0f}, {20.0f, 5.0f, 0.0f},
        {30.0f, 10.0f, 1.0f},       {-1.0f, -1.0f, 1.0f},     {60.0f, 60.0f, 1.0f},     {10.0f, -0.5f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outsideInfieldMeasure(c.x, c.y), c.measure) << c.x << ", " << c.y;
}
