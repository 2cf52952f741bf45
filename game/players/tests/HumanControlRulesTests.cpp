// The human batter's and pitcher's arithmetic without a match: the steering assist, the swing
// target's moves and the swing axis's triggers, the pitch-type choices, the target's speed and the
// aim game's start, drift, accuracy, grade and slow motion.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/players/human/HumanBattingRules.h"
#include "game/players/human/HumanPitchingRules.h"
#include "game/players/human/SteeringAssist.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Vector2;

// The rules take the elapsed time as an argument, so a test sets its own frame length and expects
// distances as speed x 1/60.
constexpr float kFrame_s = 1.0f / 60.0f;

// Checks each axis on its own, so both may be off by the tolerance at once. A tolerance of zero
// asks for equal values, which the repeatability check of the aim game's start relies on.
void expectNear(const Vector2& actual, const Vector2& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.getX(), expected.getX(), tolerance);
    EXPECT_NEAR(actual.getY(), expected.getY(), tolerance);
}

// An aim game with its preview at the zone's centre and full assist.
AimGameState aimGame(const Vector2& cursor, const Vector2& drift, float progress, bool power)
{
    AimGameState game;
    // With the preview at the origin, the cursor's coordinates are also its miss, so the tests can
    // write expected positions straight from the formulas.
    game.mPreview = Vector2(0.0f, 0.0f);
    game.mCursor = cursor;
    game.mDrift = drift;
    game.mProgress = progress;
    game.mAssist = 1.0f;
    game.mPower = power;
    return game;
}

TEST(SteeringAssistTest, InputClosingOnTheGoalPassesAndTheRestIsDampedByTheAssist)
{
    // The goal is passed as a unit direction, not as a point, so the input's closing part is its
    // dot product with this vector.
    const Vector2 up(0.0f, 1.0f);
    // Towards the goal: unchanged at any assist.
    expectNear(dampOffGoalSteering(Vector2(0.0f, 0.5f), up, 1.0f), Vector2(0.0f, 0.5f));
    // Across it: 1 - 0.8 assist of it is left.
    expectNear(dampOffGoalSteering(Vector2(1.0f, 0.0f), up, 1.0f), Vector2(0.2f, 0.0f));
    // An assist of 0.1 takes away only 0.08 of the sideways input: 1 - 0.8 x 0.1 = 0.92.
    expectNear(dampOffGoalSteering(Vector2(1.0f, 0.0f), up, 0.1f), Vector2(0.92f, 0.0f));
    // Diagonal: the closing part along the input's own direction passes.
    const Vector2 diagonal(0.6f, 0.8f);
    // The dot product of (0.6, 0.8) with up is 0.8, so the closing part is (0.48, 0.64). The
    // remaining (0.12, 0.16) shrinks to a fifth, which gives (0.504, 0.672): slower than the input
    // but in the same direction.
    const Vector2 closing = diagonal * 0.8f;
    expectNear(dampOffGoalSteering(diagonal, up, 1.0f), (diagonal - closing) * 0.2f + closing);
    // No goal known (the point sits on it): everything is damped.
    expectNear(dampOffGoalSteering(Vector2(0.0f, 1.0f), Vector2(0.0f, 0.0f), 1.0f), Vector2(0.0f, 0.2f));
}

TEST(SteeringAssistTest, AZeroVectorHasAZeroDirection)
{
    const Vector2 unit = unitOrZero(Vector2(0.0f, 0.0f));
    // Dividing by a zero length would give NaN, which fails an equality check, so these two lines
    // also prove that the division is avoided.
    EXPECT_EQ(unit.getX(), 0.0f);
    EXPECT_EQ(unit.getY(), 0.0f);
    // The cut-off lies above zero: a length of 0.005 still counts as no direction, while 0.02 is
    // stretched to full unit length.
    expectNear(unitOrZero(Vector2(0.0f, 0.005f)), Vector2(0.0f, 0.0f));
    expectNear(unitOrZero(Vector2(0.0f, 0.02f)), Vector2(0.0f, 1.0f));
}

TEST(SteeringAssistTest, TheAssistShrinksWithTheEgo)
{
    // The argument is the ego as a share from 0 to 1, not the 0 to 99 rating, so 1.0 here stands
    // for ego 99.
    EXPECT_FLOAT_EQ(egoAssist(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(egoAssist(1.0f), 0.1f);
}

TEST(HumanBattingRulesTest, TheStickMovesTheTargetMirroredAndWithinReach)
{
    struct Case {
        Vector2 stick;
        bool mirrored;
        Vector2 expected;
    };
    // One frame's travel at full deflection. The crossing is passed as null in these cases, so the
    // assist of 1 has nothing to damp against and the whole step is expected.
    const float step = kSwingTargetSpeed * kFrame_s;
    for (const Case& c : std::vector<Case>{
             {{1.0f, 0.0f}, false, {step, 0.0f}},
             {{1.0f, 0.0f}, true, {-step, 0.0f}},
             {{0.0f, -1.0f}, true, {0.0f, -step}},
         }) {
        // Mirroring flips only the sideways axis: the third case is mirrored too, yet its downward
        // step keeps its sign.
        expectNear(steerSwingTarget(Vector2(0.0f, 0.0f), c.stick, nullptr, 1.0f, kFrame_s, c.mirrored), c.expected);
    }
    // Full deflection for a second from near the edge stops at the reach on both axes.
    for (const Vector2 stick : {Vector2(1.0f, 1.0f), Vector2(-1.0f, -1.0f)}) {
        // Starts at 0.6 on both axes in the stick's direction, so the limit is tested in the upper
        // right and the lower left corner.
        Vector2 target(0.6f * stick.getX(), 0.6f * stick.getY());
        for (int frame = 0; frame < 60; ++frame)
            target = steerSwingTarget(target, stick, nullptr, 0.0f, kFrame_s, false);
        // Both axes end at the full reach together, so the limit is a square. A round limit would
        // stop the diagonal at about 0.71 of the reach on each axis.
        expectNear(target, stick * kSwingTargetReach);
    }
}

TEST(HumanBattingRulesTest, WithTheCrossingKnownMovingAwayFromItIsDamped)
{
    // The crossing lies straight above the target, so pushing up is all closing and pushing down
    // has no closing part. With assist 1 the downward step keeps 1 - 0.8 = 0.2 of its length.
    const Vector2 crossing(0.0f, 0.5f);
    const Vector2 towards = steerSwingTarget(Vector2(0.0f, 0.0f), Vector2(0.0f, 1.0f), &crossing, 1.0f, kFrame_s, false);
    const Vector2 away = steerSwingTarget(Vector2(0.0f, 0.0f), Vector2(0.0f, -1.0f), &crossing, 1.0f, kFrame_s, false);
    EXPECT_NEAR(towards.getY(), kSwingTargetSpeed * kFrame_s, 1e-6f);
    EXPECT_NEAR(away.getY(), -0.2f * kSwingTargetSpeed * kFrame_s, 1e-6f);
}

TEST(HumanBattingRulesTest, TheAssistPullsTheTargetTowardsTheCrossingWithoutAClamp)
{
    // The crossing is put beyond the reach on purpose: the pull has to carry the target past the
    // limit that holds the stick.
    const Vector2 crossing(1.0f, 0.0f);
    // Ego 0: 3.5/60 of the distance in a frame; ego 99: a tenth of that.
    expectNear(pullTowardsCrossing(Vector2(0.0f, 0.0f), crossing, egoAssist(0.0f), kFrame_s),
               Vector2(3.5f / 60.0f, 0.0f));
    // Ego 99 leaves an assist of 0.1, so the share closed in a frame is 3.5 x 0.1 / 60 = 0.35/60.
    expectNear(pullTowardsCrossing(Vector2(0.0f, 0.0f), crossing, egoAssist(1.0f), kFrame_s),
               Vector2(0.35f / 60.0f, 0.0f));
    // Each frame closes a share of what is left, so the target nears the crossing without passing
    // it. After 600 frames it is practically at 1.0.
    Vector2 target(0.0f, 0.0f);
    for (int frame = 0; frame < 600; ++frame)
        target = pullTowardsCrossing(target, crossing, 1.0f, kFrame_s);
    EXPECT_GT(target.getX(), kSwingTargetReach);
}

TEST(HumanBattingRulesTest, TheSwingAxisTriggersOnItsEdges)
{
    using A = AnalogSwingAction;
    using P = BatterPhase;
    // The phase is an input set by the row, not a result of the earlier action, so a row can hold
    // the batter in Ready to show that the axis alone does not trigger again.
    struct Step {
        P phase;
        float axis;
        A expected;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // The rows bracket the thresholds. Held forward, the axis must drop back (0.2 is enough)
    // before 0.5 swings again; held back, -0.29 frees it and -0.31 loads anew. During a load 0.31
    // is already a power swing, and after a swing 0.5 does nothing while 0.19 checks it.
    for (const Case& c : std::vector<Case>{
             {"held forward from the start swings once",
              {{P::Ready, 1.0f, A::ContactSwing}, {P::Swung, 1.0f, A::None}, {P::Ready, 1.0f, A::None},
               {P::Ready, 0.2f, A::None}, {P::Ready, 0.5f, A::ContactSwing}}},
             {"pulled back then pushed is a power swing",
              {{P::Ready, -0.5f, A::BeginLoad}, {P::Loading, -0.9f, A::None}, {P::Loading, 0.0f, A::None},
               {P::Loading, 0.31f, A::PowerSwing}}},
             {"held back loads once",
              {{P::Ready, -1.0f, A::BeginLoad}, {P::Ready, -1.0f, A::None}, {P::Ready, -0.29f, A::None},
               {P::Ready, -0.31f, A::BeginLoad}}},
             {"falling back after a swing checks it",
              {{P::Ready, 1.0f, A::ContactSwing}, {P::Swung, 0.5f, A::None}, {P::Swung, 0.19f, A::CheckSwing}}},
             {"nothing while stepped out", {{P::SteppedOut, 1.0f, A::None}, {P::SteppedOut, -1.0f, A::None}}},
         }) {
        // The arming remembers between calls whether the axis has been let go, so one object has
        // to last through a case's steps and each case needs a new one. A fresh arming per step
        // would make a held stick swing again.
        AnalogSwingArming arming;
        for (const Step& step : c.steps)
            EXPECT_EQ(analogSwingAction(step.phase, step.axis, arming), step.expected) << c.what << " at " << step.axis;
    }
}

TEST(HumanPitchingRulesTest, TheStickChoosesAPitchTypeOnlyPastTheThreshold)
{
    // The threshold itself does not count: 0.85 chooses nothing, and 0.86 does.
    EXPECT_FALSE(pointedPitchType(Vector2(0.85f, 0.0f), false).has_value());
    const auto full = pointedPitchType(Vector2(0.0f, 0.86f), false);
    // The assertion ends the test here if no type was chosen, because reading an empty optional on
    // the next line would be undefined.
    ASSERT_TRUE(full.has_value());
    expectNear(*full, Vector2(0.0f, 1.0f));
    const auto mirrored = pointedPitchType(Vector2(0.9f, 0.0f), true);
    ASSERT_TRUE(mirrored.has_value());
    // The chosen type is a unit direction however far the stick is pushed, and mirroring negates
    // x: 0.9 to the right becomes (-1, 0).
    expectNear(*mirrored, Vector2(-1.0f, 0.0f));
}

TEST(HumanPitchingRulesTest, FixedSelectionsAndCyclingGoRoundTheEightSectors)
{
    // Sectors are 45 degrees apart, counted from the right towards up. Number 3 is at 135 degrees,
    // hence (-0.707, 0.707); number 7 is at 315 degrees, (0.707, -0.707), and mirrored it becomes
    // (-0.707, -0.707).
    const float half = std::sqrt(0.5f);
    expectNear(fixedPitchType(0, false), Vector2(1.0f, 0.0f));
    expectNear(fixedPitchType(3, false), Vector2(-half, half));
    expectNear(fixedPitchType(7, true), Vector2(-half, -half));
    struct Case {
        Vector2 current;
        float axis;
        bool mirrored;
        Vector2 expected;
    };
    // In the mirrored row, sector 7 is stored as (-0.707, -0.707). Read without the mirror it
    // would look like sector 5 at 225 degrees and cycle to the wrong type. In the last row (1,
    // 0.3) is at about 17 degrees, so it snaps to sector 0 and moves on to sector 1.
    for (const Case& c : std::vector<Case>{
             // Curve (315) on to Slider (0), and back.
             {fixedPitchType(7, false), 1.0f, false, fixedPitchType(0, false)},
             {fixedPitchType(0, false), -1.0f, false, fixedPitchType(7, false)},
             {fixedPitchType(2, false), 1.0f, false, fixedPitchType(3, false)},
             // The sector is read through the same mirror.
             {fixedPitchType(7, true), 1.0f, true, fixedPitchType(0, true)},
             // No type yet: the four-seam fastball either way.
             {Vector2(0.05f, 0.0f), 1.0f, false, Vector2(0.0f, 1.0f)},
             {Vector2(0.0f, 0.0f), -1.0f, true, Vector2(0.0f, 1.0f)},
             // A stick's direction between sectors snaps to the nearest first.
             {unitOrZero(Vector2(1.0f, 0.3f)), 1.0f, false, fixedPitchType(1, false)},
         }) {
        expectNear(cycledPitchType(c.current, c.axis, c.mirrored), c.expected);
    }
}

TEST(HumanPitchingRulesTest, TheTargetSpeedFollowsTheAccuracyOnlyBetweenHumans)
{
    // With the flag off the speed stays at 4.0 even at accuracy 0, where the flag on would give
    // 7.5.
    EXPECT_FLOAT_EQ(pitchTargetSpeed(false, 0.0f), 4.0f);
    EXPECT_FLOAT_EQ(pitchTargetSpeed(true, 1.0f), 3.7f);
    EXPECT_FLOAT_EQ(pitchTargetSpeed(true, 0.0f), 7.5f);
    // The speed falls in a straight line from 7.5 to 3.7 as accuracy rises, so halfway it is 7.5 -
    // 0.5 x 3.8 = 5.6.
    EXPECT_FLOAT_EQ(pitchTargetSpeed(true, 0.5f), 5.6f);
}

TEST(HumanPitchingRulesTest, TheAimCursorStartsAboveTheTargetAndDriftsFromTheCounter)
{
    // Target and preview differ on both axes, so a start measured from the preview or a drift
    // aimed at the target would show up below.
    const Vector2 target(0.1f, -0.1f);
    const Vector2 preview(0.2f, 0.0f);
    RandomState first{1234};
    RandomState again{1234};
    const AimGameStart start = startAimGame(target, preview, 0.5f, true, first);
    const AimGameStart same = startAimGame(target, preview, 0.5f, true, again);
    // Equal counters afterwards mean both calls drew the same number of random values. A start
    // that matched but drew differently would shift every later draw.
    EXPECT_EQ(first.mCounter, again.mCounter);
    expectNear(start.mCursor, same.mCursor, 0.0f);
    expectNear(start.mDrift, same.mDrift, 0.0f);
    EXPECT_NEAR(start.mCursor.getY(), target.getY() + 0.5f, 1e-6f);
    EXPECT_LE(std::fabs(start.mCursor.getX() - target.getX()), 0.2f);
    // Without the push the cursor would reach the preview at the end; the push is 1.7 x weight
    // (0.7..1.3) x wildness (1.05 at accuracy 0.5) x 1.5 for a power pitch.
    const Vector2 base = (preview - start.mCursor) / kAimGameDuration_s;
    // Taking the base drift away leaves the random push alone. Only its length is checked, between
    // about 1.87 and 3.48; its direction is left open.
    const float push = Vectormath::Scalar::Aos::length(start.mDrift - base);
    EXPECT_GE(push, 1.7f * 0.7f * 1.05f * 1.5f - 1e-4f);
    EXPECT_LE(push, 1.7f * 1.3f * 1.05f * 1.5f + 1e-4f);
    // At least the offset, one try in the disc and the weight.
    EXPECT_GE(first.mCounter, 1234u + 4u);
}

TEST(HumanPitchingRulesTest, TheDriftEndsOnThePreviewWhenItsEndAlreadyLiesThere)
{
    // The cursor is 0.5 above the preview and drifts down by 0.5 over the whole game, so the
    // predicted miss is zero and the pull has nothing to correct.
    AimGameState game = aimGame(Vector2(0.0f, 0.5f), Vector2(0.0f, -0.5f) / kAimGameDuration_s, 0.0f, false);
    // Looks one step ahead so that the progress never reaches 1 inside the loop.
    while (game.mProgress + kFrame_s / kAimGameDuration_s < 1.0f) {
        // The test advances the progress itself, because drifting moves the cursor only. Both must
        // move on by the same frame or the predicted end would slide off the preview.
        game.mProgress += kFrame_s / kAimGameDuration_s;
        driftAimCursor(game, kFrame_s);
        expectNear(game.driftedEnd(), game.mPreview, 1e-4f);
    }
    // The loop stops up to a step before the end, so the cursor is still short by the drift of
    // that last stretch.
    EXPECT_LT(Vectormath::Scalar::Aos::length(game.mCursor - game.mPreview), 0.02f);
}

TEST(HumanPitchingRulesTest, ThePullClosesTheDriftedMissByTheAssist)
{
    // At progress 1 no time is left, so the predicted end is the cursor itself. It drifts to
    // 0.016667 first and is then pulled back by 0.05 of that, to 0.015833. Pulling first would
    // find no miss and leave 0.016667.
    AimGameState game = aimGame(Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f), 1.0f, false);
    driftAimCursor(game, kFrame_s);
    // Drifted to 1/60, then 3/60 of that miss taken back.
    EXPECT_NEAR(game.mCursor.getX(), kFrame_s * (1.0f - 3.0f * kFrame_s), 1e-6f);
}

TEST(HumanPitchingRulesTest, SteeringTheCursorIsDampedAwayFromThePreviewAndStaysInBounds)
{
    // Steering down heads for the preview and passes undamped at the power pitch's speed of 8: 0.5
    // - 8/60 = 0.3667.
    AimGameState game = aimGame(Vector2(0.0f, 0.5f), Vector2(0.0f, 0.0f), 0.0f, true);
    steerAimCursor(game, Vector2(0.0f, -1.0f), kFrame_s, false);
    EXPECT_NEAR(game.mCursor.getY(), 0.5f - 8.0f * kFrame_s, 1e-6f);
    game.mCursor = Vector2(0.0f, 0.5f);
    // Without power the speed is 5.6, and steering up leads away from the preview, so with assist
    // 1 only a fifth remains: 0.5 + 0.2 x 5.6 / 60 = 0.5187.
    game.mPower = false;
    steerAimCursor(game, Vector2(0.0f, 1.0f), kFrame_s, false);
    EXPECT_NEAR(game.mCursor.getY(), 0.5f + 0.2f * 5.6f * kFrame_s, 1e-6f);
    // With no assist nothing is damped, so two seconds of steering are plenty to reach the bounds.
    // The call is mirrored, so a stick to the left ends at the right bound.
    game.mAssist = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
        steerAimCursor(game, Vector2(-1.0f, 1.0f), kFrame_s, true);
    expectNear(game.mCursor, Vector2(1.5f, 1.4f));
}

TEST(HumanPitchingRulesTest, AccuracyAndGradeFollowTheMiss)
{
    struct Case {
        float miss;
        bool power;
        float accuracy;
        int32_t grade;
    };
    // Accuracy is full up to a miss of 0.02 and zero from 0.5 on, with (0.5 - miss) / 0.48 in
    // between. A miss of 0.3 gives 0.4167: raised to 1.5 for a power pitch it is 0.269, and times
    // 0.7 otherwise it is 0.292, both grade 4.
    for (const Case& c : std::vector<Case>{
             {0.0f, true, 1.0f, 1},
             {0.02f, true, 1.0f, 1},
             {0.3f, true, std::pow(0.2f / 0.48f, 1.5f), 4},
             {0.3f, false, 0.7f * 0.2f / 0.48f, 4},
             {0.5f, true, 0.0f, 5},
             {2.0f, false, 0.0f, 5},
             {0.1f, false, 0.7f * 0.4f / 0.48f, 3},
         }) {
        const float accuracy = aimAccuracy(Vector2(c.miss, 0.0f), Vector2(0.0f, 0.0f), c.power);
        EXPECT_NEAR(accuracy, c.accuracy, 1e-5f) << c.miss;
        EXPECT_EQ(aimGrade(accuracy), c.grade) << c.miss;
    }
    // A plain number worked out beforehand, so the curve is not checked only against the same
    // formula written in the table.
    EXPECT_NEAR(aimAccuracy(Vector2(0.3f, 0.0f), Vector2(0.0f, 0.0f), true), 0.269f, 0.001f);
    // A boundary belongs to the worse grade: exactly 0.8 is already 2, 0.6 is 3 and 0.2 is 5.
    for (const auto& [accuracy, grade] : std::vector<std::pair<float, int32_t>>{
             {0.81f, 1}, {0.8f, 2}, {0.61f, 2}, {0.6f, 3}, {0.41f, 3}, {0.21f, 4}, {0.2f, 5}, {0.0f, 5}}) {
        EXPECT_EQ(aimGrade(accuracy), grade) << accuracy;
    }
}

TEST(HumanPitchingRulesTest, TimeSlowsForALowEgo)
{
    // The second argument halves the slowdown: at ego 0 time runs 0.3 slower without it and 0.15
    // slower with it. At full ego neither setting slows time.
    EXPECT_FLOAT_EQ(aimGameTimeScale(0.0f, false), 0.7f);
    EXPECT_FLOAT_EQ(aimGameTimeScale(0.0f, true), 0.85f);
    EXPECT_FLOAT_EQ(aimGameTimeScale(1.0f, false), 1.0f);
    EXPECT_FLOAT_EQ(aimGameTimeScale(1.0f, true), 1.0f);
}

} // namespace
} // namespace Vornak::dov
