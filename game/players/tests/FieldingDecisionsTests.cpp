/*
 * Checks the fielding decisions as plain functions, with numbers in and a plan or a yes or no out,
 * and no match or player behind them. The special-catch tests depend on the global random counter:
 * they set it before the call, predict each draw from its counter, and check how far it moved. The
 * geometry and tender tests draw nothing; their rows mostly stand in pairs on either side of a
 * limit, so a shifted threshold fails one of the two.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/GlobalRandomState.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/players/computer/SpecialCatchDecision.h"
#include "game/players/defense/ChasingBall.h"
#include "game/players/defense/CutoffGeometry.h"
#include "game/players/defense/TenderDecisions.h"

using namespace Vornak;
using namespace Vornak::dov;
using Vectormath::Scalar::Aos::Vector2;

namespace {

// The first counter from which the next draw lands inside [low, high).
uint32_t counterDrawing(float low, float high)
{
    // Tests counter + 1 because a draw advances the counter before using it. The search ends only
    // when some draw falls inside the range, so an empty range would never return.
    uint32_t counter = 0;
    while (counterFloat01(counter + 1) < low || counterFloat01(counter + 1) >= high)
        ++counter;
    return counter;
}

// Runs in a straight line from -0.04 s at a draw of 0 to 0.02 s at 1, so a draw of 0.5 gives
// -0.01.
float jitterAt(uint32_t counter)
{
    const float w = counterFloat01(counter);
    return 0.02f * w - 0.04f * (1.0f - w);
}

TEST(SpecialCatch, LeapDiveOrSlideByShortfallHeightAndFirstBounce)
{
    constexpr float kMeet = 5.0f;
    enum class Move { None, Leap, Dive, Slide };
    const struct {
        const char* name;
        float shortfall;
        float ballHeight;
        bool wall;
        bool outfielder;
        bool chargingIn;
        float firstContact;
        Move move;
        // Seconds relative to the meeting with the ball, before jitter; negative is earlier. The
        // leap at -0.66 thus starts around 4.34 s for a meeting at 5 s.
        float lead;
        // Draws after the try and the two jitters.
        uint32_t laterDraws;
    } cases[] = {
        {"high above him: leap", 1.0f, 3.5f, false, false, false, 9.0f, Move::Leap, -0.66f, 1},
        {"short by 1.6 m: dive", 1.6f, 1.0f, false, false, false, 9.0f, Move::Dive, 0.23f * 0.875f - 0.6f, 1},
        {"short by 1.3 m: nothing", 1.3f, 1.0f, false, false, false, 9.0f, Move::None, 0.0f, 1},
        {"short, but off the wall: no dive", 1.6f, 1.0f, true, false, false, 9.0f, Move::None, 0.0f, 1},
        {"charging in on the first bounce: slide", 0.0f, 1.0f, false, true, true, kMeet - 0.07f, Move::Slide, -0.8f, 2},
        {"charging in, meeting it late: nothing", 0.0f, 1.0f, false, true, true, kMeet - 0.3f, Move::None, 0.0f, 2},
        {"backing up on the first bounce: nothing", 0.0f, 1.0f, false, true, false, kMeet - 0.07f, Move::None, 0.0f, 1},
    };
    for (const auto& c : cases) {
        // A perfect fielder always tries; his own jitter is then nothing.
        constexpr uint32_t kCounter = 40;
        // Draw 41 decides the try, 42 is the jitter used below and 43 the fielder's own.
        resetGlobalRandomState(kCounter);
        SpecialCatchInputs in;
        in.fielding = 1.0f;
        in.shortfall = c.shortfall;
        in.ballHeight = c.ballHeight;
        in.meetTime_s = kMeet;
        in.firstContact_s = c.firstContact;
        in.predictionValid = true;
        in.firstContactHighOrWall = c.wall;
        in.outfielder = c.outfielder;
        in.chargingIn = c.chargingIn;
        const SpecialCatchPlan plan = decideSpecialCatch(in);
        const float expected = kMeet + c.lead + jitterAt(kCounter + 2);
        // A time of -1 means that the move is not planned, so each row also proves that the other
        // move was left out.
        EXPECT_NEAR(plan.leapAt_s, c.move == Move::Leap ? expected : -1.0f, 1e-5f) << c.name;
        const bool dives = c.move == Move::Dive || c.move == Move::Slide;
        EXPECT_NEAR(plan.diveAt_s, dives ? expected : -1.0f, 1e-5f) << c.name;
        EXPECT_EQ(plan.slideOnly, c.move == Move::Slide) << c.name;
        // The number of draws is checked because every later draw in the game shifts with it.
        // Charging in costs one more even when no slide follows: the counter ends at 45 instead of
        // 44.
        EXPECT_EQ(getGlobalRandomState().mCounter, kCounter + 3 + c.laterDraws) << c.name;
    }
}

TEST(SpecialCatch, TheTryIsADrawAgainstFieldingAndTheHumanBattersEgo)
{
    // The same shortfall and height as the leap row above, so that whether he tries is all that
    // varies.
    SpecialCatchInputs leap;
    leap.shortfall = 1.0f;
    leap.ballHeight = 3.5f;
    leap.meetTime_s = 5.0f;
    // A draw of 0.5: a perfect fielder tries; against a human batter of ego 0 he tries only below
    // 0.4; a fielder rated 0 tries only below 0.1.
    const uint32_t counter = counterDrawing(0.45f, 0.55f);
    // A weight of -1 stands for no human batter. Against ego 1 the perfect fielder still tries at
    // a draw near 0.5.
    const struct {
        float fielding;
        float batterEgoWeight;
        bool tries;
    } cases[] = {{1.0f, -1.0f, true}, {1.0f, 0.0f, false}, {1.0f, 1.0f, true}, {0.0f, -1.0f, false}};
    for (const auto& c : cases) {
        resetGlobalRandomState(counter);
        leap.fielding = c.fielding;
        leap.batterEgoWeight = c.batterEgoWeight;
        const SpecialCatchPlan plan = decideSpecialCatch(leap);
        // An untried leap is at -1 and a tried one at over 4 s, so the sign alone tells them
        // apart.
        EXPECT_EQ(plan.leapAt_s > 0.0f, c.tries) << c.fielding << " " << c.batterEgoWeight;
        // A fielder who does not try draws once.
        EXPECT_EQ(getGlobalRandomState().mCounter, counter + (c.tries ? 4u : 1u));
    }
}

TEST(CutoffGeometry, RelaysStandOnTheLineFromTheirBagToTheBall)
{
    const struct {
        int32_t role;
        float ballDistance;
        float fromBag;
    } cases[] = {
        {0, 30.0f, 13.0f}, {0, 60.0f, 16.0f}, {0, 90.0f, 19.0f}, {2, 120.0f, 19.0f},
        {3, 90.0f, 36.0f}, {4, 50.0f, 20.0f},
    };
    // In the role 0 rows the relay stands 10 m plus a tenth of the ball's distance from the bag,
    // so 60 m gives 16. Roles 3 and 4 stand at 40 percent of it: 36 of 90 and 20 of 50.
    for (const auto& c : cases) {
        const Vector2 bag = touchPoint(cutoffRoleBase(c.role));
        const Vector2 towards = normalize(Vector2(0.6f, 0.8f));
        const Vector2 point = cutoffPoint(c.role, bag + c.ballDistance * towards);
        EXPECT_NEAR(length(point - bag), c.fromBag, 1e-3f) << c.role << " " << c.ballDistance;
        // Length alone would accept a point on the wrong side of the bag; a dot product of 1
        // between unit vectors fixes the direction too.
        EXPECT_NEAR(dot(normalize(point - bag), towards), 1.0f, 1e-5f) << c.role;
    }
    EXPECT_STREQ(cutoffRoleLabel(1), "CO-3");
    EXPECT_STREQ(cutoffRoleLabel(4), "R-H");
    EXPECT_EQ(shortRelayFor(BaseId::Home), 2);
    // First base has no short relay, and -1 says so.
    EXPECT_EQ(shortRelayFor(BaseId::First), -1);
}

TEST(CutoffGeometry, AShortRelayCutsAThrowWithNoPlayOneTooLateOrOneOffLineNearItsTarget)
{
    const Vector2 target(0.0f, 0.0f);
    const struct {
        const char* name;
        float fromTarget;
        float speed;
        float offLine;
        bool closePlay;
        bool cut;
    } cases[] = {
        {"no play at the base", 40.0f, 40.0f, 0.0f, false, true},
        {"on time and on line", 40.0f, 40.0f, 0.0f, true, false},
        {"too slow to arrive in time", 60.0f, 20.0f, 0.0f, true, true},
        {"1.3 m off within 20 m", 20.0f, 40.0f, 1.3f, true, true},
        {"1.1 m off within 20 m", 20.0f, 40.0f, 1.1f, true, false},
        {"5 m off beyond 35 m", 36.0f, 40.0f, 5.0f, true, false},
    };
    // The timing rows take 40 m at 40 m/s, 1 s, as on time, and 60 m at 20 m/s, 3 s, as too late.
    for (const auto& c : cases) {
        PassingThrow passing;
        passing.target = target;
        // Flying along -x, passing `offLine` to the side of the target.
        passing.ball = Vector2(std::sqrt(c.fromTarget * c.fromTarget - c.offLine * c.offLine), c.offLine);
        // Flying parallel to x, the ball passes the target at exactly its y offset, and the square
        // root above keeps the straight distance at fromTarget: for 20 and 1.3, x is about 19.96.
        passing.ballVelocity = Vector2(-c.speed, 0.0f);
        passing.closePlay = c.closePlay;
        EXPECT_EQ(shouldCutThrow(passing), c.cut) << c.name;
    }
}

TEST(TenderDecisions, TheSpotAndWhenHeLeavesTheBagForTheThrow)
{
    // The bases are 27.432 m apart, and he stands 0.525 m in from the bag along both axes, towards
    // the infield: (26.907, 0.525) at first.
    EXPECT_NEAR(tendingSpot(BaseId::First).getX(), 27.432f - 0.525f, 1e-5f);
    EXPECT_NEAR(tendingSpot(BaseId::First).getY(), 0.525f, 1e-5f);
    EXPECT_NEAR(tendingSpot(BaseId::Home).getX(), 0.525f, 1e-5f);
    EXPECT_NEAR(tendingSpot(BaseId::Third).getX(), 0.525f, 1e-5f);
    EXPECT_NEAR(tendingSpot(BaseId::Third).getY(), 27.432f - 0.525f, 1e-5f);
    // Each limit is caught between two rows: 1.2 and 1.3 m off line, 7 and 9 m out for a slow
    // ball, 14 and 16 m out with no play. The last row shows that a close play keeps him on the
    // bag even with no runner.
    const struct {
        const char* name;
        IncomingThrow incoming;
        bool leaves;
    } cases[] = {
        {"12 m out, passing 1.3 m off", {12.0f, 30.0f, 1.3f, false, false}, true},
        {"12 m out, passing 1.2 m off", {12.0f, 30.0f, 1.2f, false, false}, false},
        {"25 m out, far off line", {25.0f, 30.0f, 8.0f, false, false}, false},
        {"died short: 8 m/s, 9 m out", {9.0f, 8.0f, 0.0f, false, false}, true},
        {"slow but close: 8 m/s, 7 m out", {7.0f, 8.0f, 0.0f, false, false}, false},
        {"no play, within 15 m", {14.0f, 30.0f, 0.0f, true, false}, true},
        {"no play, beyond 15 m", {16.0f, 30.0f, 0.0f, true, false}, false},
        {"no runner, but a close play", {14.0f, 30.0f, 0.0f, true, true}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tenderLeavesForThrow(c.incoming), c.leaves) << c.name;
}

TEST(ChaseLead, HalfASecondAheadOfASlowRollerAndAcrossTheLineOfAFastOne)
{
    const Vector2 ball(30.0f, 10.0f);
    constexpr float kCrossing_s = 1.2f;
    const struct {
        float speed;
        float ahead;
    } cases[] = {{3.0f, 1.5f}, {4.0f, 2.0f}, {6.0f, 0.5f * 3.0f + 0.5f * 7.2f}, {10.0f, 12.0f}};
    for (const auto& c : cases) {
        // The ball rolls along y only, so x must stay at 30: the lead lies on the ball's own line.
        const Vector2 lead = leadOfRollingBall(ball, Vector2(0.0f, c.speed), kCrossing_s);
        EXPECT_NEAR(lead.getX(), 30.0f, 1e-5f) << c.speed;
        EXPECT_NEAR(lead.getY(), 10.0f + c.ahead, 1e-4f) << c.speed;
    }
}

} // namespace
