// The contact model on its own: the at-bat's zone and bonus, the timing of a swing, the quality
// meters, and the swing and bunt contacts with the draws they make.
#include <gtest/gtest.h>

#include <cmath>

#include "base/GlobalRandomState.h"
#include "game/players/offense/BattingContact.h"

namespace Vornak::dov {
namespace {

TEST(BattingContact, PrepareSwingByRatingsEgoAndMatchup)
{
    struct Case {
        // A negative ego marks the computer; a human's runs from 0 to 1.
        float contact, power, humanEgo;
        bool sameHanded;
        float zone, bonus;
    };
    const Case cases[] = {
        // The computer: 12 m/s at full power down to -4 m/s at none.
        {0.5f, 0.5f, -1.0f, true, 1.0f * 0.96f, 4.0f - 0.2f},
        {0.0f, 1.0f, -1.0f, false, 0.7f * 1.04f, 12.0f + 0.2f},
        {1.0f, 0.0f, -1.0f, true, 1.3f * 0.96f, -4.0f - 0.2f},
        // A human at ego 0 keeps the whole zone and at least 2 m/s.
        {1.0f, 0.0f, 0.0f, false, 1.3f * 1.04f, 2.0f + 0.2f},
        // At the top ego the zone shrinks to 70 % and a powerless bonus falls to -10.
        {1.0f, 0.0f, 1.0f, true, 1.3f * 0.7f * 0.96f, -10.0f - 0.2f},
        {0.0f, 1.0f, 1.0f, true, 0.7f * 0.7f * 0.96f, 12.0f - 0.2f},
    };
    for (const Case& c : cases) {
        // The fifth row traced: the zone is 1.3 x 0.7 x 0.96 = 0.8736, and the bonus is -10 - 0.2
        // = -10.2 m/s.
        const SwingPreparation prepared = prepareSwing(c.contact, c.power, c.humanEgo, c.sameHanded);
        EXPECT_NEAR(prepared.mContactZoneScale, c.zone, 1e-5f) << c.contact << " " << c.humanEgo;
        EXPECT_NEAR(prepared.mExitSpeedBonus, c.bonus, 1e-5f) << c.power << " " << c.humanEgo;
    }
}

// A positive offset is an early swing, a negative one a late swing. The limits are not
// symmetrical: exactly 2.0 is still Early while exactly -2.0 is already VeryLate, so a changed
// comparison at either end fails here.
TEST(BattingContact, TimingCategoriesAndTheirClips)
{
    struct Case {
        float offset;
        TimingCategory category;
        int32_t clip;
    };
    const Case cases[] = {
        {0.0f, TimingCategory::OnTime, 3334},     {1.0f, TimingCategory::OnTime, 3334},
        {-1.0f, TimingCategory::OnTime, 3334},    {1.5f, TimingCategory::Early, 3337},
        {2.0f, TimingCategory::Early, 3337},      {2.01f, TimingCategory::VeryEarly, 3336},
        {-1.5f, TimingCategory::Late, 3338},      {-2.0f, TimingCategory::VeryLate, 3339},
        {-5.0f, TimingCategory::VeryLate, 3339},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timingCategoryOf(c.offset), c.category) << c.offset;
        EXPECT_EQ(swingClipOf(c.category), c.clip) << c.offset;
    }
}

TEST(BattingContact, SwingQualityMeters)
{
    // The first argument is the ego and the second the draw. The four corners fit 0.7 + 0.2 x draw
    // - 0.1 x ego, so ego 0 spans 0.7 to 0.9 and ego 1 spans 0.6 to 0.8.
    EXPECT_NEAR(contactSwingQuality(0.0f, 0.0f), 0.7f, 1e-6f);
    EXPECT_NEAR(contactSwingQuality(0.0f, 1.0f), 0.9f, 1e-6f);
    EXPECT_NEAR(contactSwingQuality(1.0f, 0.0f), 0.6f, 1e-6f);
    EXPECT_NEAR(contactSwingQuality(1.0f, 1.0f), 0.8f, 1e-6f);

    // The load peaks half-way for everyone; a human's ego sharpens the peak.
    EXPECT_FLOAT_EQ(loadSwingQuality(0.5f, -1.0f), 1.0f);
    EXPECT_FLOAT_EQ(loadSwingQuality(0.5f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(loadSwingQuality(0.0f, -1.0f), 0.0f);
    // Past the end of the load the quality stays at 0 instead of turning negative.
    EXPECT_FLOAT_EQ(loadSwingQuality(1.5f, -1.0f), 0.0f);
    EXPECT_NEAR(loadSwingQuality(0.25f, -1.0f), 0.5f, 1e-6f);
    // A quarter away from the peak the plain value is 0.5. The computer keeps it, while a human's
    // is raised to a power that grows with ego: 0.5^0.6 is about 0.66 at ego 0, and 0.5^1.7 about
    // 0.31 at ego 1.
    EXPECT_NEAR(loadSwingQuality(0.75f, 0.0f), std::pow(0.5f, 0.6f), 1e-6f);
    EXPECT_NEAR(loadSwingQuality(0.75f, 1.0f), std::pow(0.5f, 1.7f), 1e-6f);
}

SwingContactInput centred()
{
    // The pitch crosses exactly at the target, so there is no place error and no chance of a
    // whiff. The crossing is at 0.2 and not 0, which leaves a spray term for the tests to see.
    // Timing offset and batting side keep their defaults, which the golden values need to be on
    // time and right-handed.
    SwingContactInput input;
    input.mPlateX = 0.2f;
    input.mPlateY = 0.0f;
    input.mTargetX = 0.2f;
    input.mTargetY = 0.0f;
    input.mContactZoneScale = 1.0f;
    input.mExitSpeedBonus = 5.0f;
    input.mSwingQuality = 1.0f;
    return input;
}

TEST(BattingContact, PerfectSwingLaunchesLevelWithItsGoldenSpeedAndDrawsWhiffThenSideSpin)
{
    resetGlobalRandomState(100);
    BattedBall ball;
    ASSERT_EQ(evaluateSwingContact(centred(), getGlobalRandomState(), ball), ContactResult::Hit);
    // Two draws: the whiff test takes counter 101 and the side spin 102. The whiff draw is spent
    // even when the chance is 0, so the side spin's place in the sequence does not shift.
    EXPECT_EQ(getGlobalRandomState().mCounter, 102u);
    EXPECT_FLOAT_EQ(ball.mLaunchAngle_deg, 0.0f);
    EXPECT_FLOAT_EQ(ball.mBackspin, 0.0f);
    // Spray 25 xm with xm = -0.2 for a right-handed batter; only the spray factor is below 1.
    EXPECT_NEAR(ball.mSprayAngle_deg, -5.0f, 1e-5f);
    // The quality is about 0.9922, which blends 60 and 8 m/s into an exit speed of about 59.6 m/s.
    const float quality = std::exp(-100.0f / 12800.0f);
    EXPECT_NEAR(ball.mExitSpeed, 60.0f * quality + 8.0f * (1.0f - quality), 1e-4f);
    // The draw spreads the side spin over -60 to 60, and the spray adds 4.3 x -5 = -21.5. Calling
    // counterFloat01(102) repeats the second draw without moving the shared counter.
    EXPECT_NEAR(ball.mSidespin, -60.0f + 120.0f * counterFloat01(102) + 4.3f * -5.0f, 1e-3f);
}

TEST(BattingContact, SwingShapesByOffsetsTimingAndSide)
{
    struct Case {
        const char* name;
        float dyRadii, timingOffset;
        bool batsLeft;
        float launch, spray;
    };
    const float r = kContactZoneRadius;
    // For the early row 0.64^1.5 = 0.512, and 0.512 x 105 - 5 = 48.76 degrees. For the left-hander
    // the crossing term turns to +5, giving 58.76, and the whole is then negated.
    const Case cases[] = {
        // Under the ball by a quarter radius: U = 0.125, a pop above the level.
        {"under", 0.25f, 0.0f, false, 155.0f * 0.125f, -5.0f},
        {"over", -0.25f, 0.0f, false, -155.0f * 0.125f, -5.0f},
        // Early swings pull, late ones push: |offset|^1.5 x 105.
        {"early", 0.0f, 0.64f, false, 0.0f, 0.512f * 105.0f - 5.0f},
        {"late", 0.0f, -0.64f, false, 0.0f, -0.512f * 105.0f - 5.0f},
        // A left-handed batter mirrors the crossing and the result.
        {"left", 0.0f, 0.64f, true, 0.0f, -(0.512f * 105.0f + 5.0f)},
    };
    for (const Case& c : cases) {
        SwingContactInput input = centred();
        // A pitch above the target means the bat passes under it. A quarter radius lies inside the
        // whiff-free half, so the hit does not depend on the counter chosen.
        input.mPlateY = c.dyRadii * r;
        input.mTimingOffset = c.timingOffset;
        input.mBatsLeft = c.batsLeft;
        resetGlobalRandomState(7);
        BattedBall ball;
        ASSERT_EQ(evaluateSwingContact(input, getGlobalRandomState(), ball), ContactResult::Hit) << c.name;
        EXPECT_NEAR(ball.mLaunchAngle_deg, c.launch, 1e-3f) << c.name;
        // Launch and backspin have opposite signs: a launch of 19.375 degrees gives about -118.2.
        // The tolerance is wider because the launch error is multiplied by 6.1.
        EXPECT_NEAR(ball.mBackspin, -6.1f * c.launch, 1e-2f) << c.name;
        EXPECT_NEAR(ball.mSprayAngle_deg, c.spray, 1e-3f) << c.name;
        EXPECT_GT(ball.mExitSpeed, 8.0f) << c.name;
    }
}

TEST(BattingContact, MissesByTimingAndPlaceDrawNothing)
{
    struct Case {
        float timingOffset, dxRadii;
        ContactResult result;
    };
    const Case cases[] = {
        {1.01f, 0.0f, ContactResult::MissedByTiming},
        {-1.01f, 0.0f, ContactResult::MissedByTiming},
        {0.0f, 1.01f, ContactResult::MissedByPlace},
    };
    for (const Case& c : cases) {
        SwingContactInput input = centred();
        input.mTimingOffset = c.timingOffset;
        input.mPlateX += c.dxRadii * kContactZoneRadius;
        resetGlobalRandomState(3);
        BattedBall ball;
        EXPECT_EQ(evaluateSwingContact(input, getGlobalRandomState(), ball), c.result);
        // A swing that misses outright must leave the shared counter alone, or later draws would
        // shift.
        EXPECT_EQ(getGlobalRandomState().mCounter, 3u);
    }
}

TEST(BattingContact, WhiffChanceGrowsFromHalfTheRadiusToTheEdge)
{
    // At 0.75 of the radius the whiff chance is 0.25; inside half the radius it is 0.
    const float scale = 1.2f;
    SwingContactInput input = centred();
    input.mContactZoneScale = scale;
    // Both the offset and the zone carry the 1.2, so the ratio stays 0.75. If the zone scale were
    // ignored, the ratio would come to 0.9 here and to 0.6 in the second loop, where whiffs would
    // then appear.
    input.mPlateY = 0.75f * kContactZoneRadius * scale;
    uint32_t whiffs = 0;
    for (uint32_t counter = 0; counter < 64; ++counter) {
        resetGlobalRandomState(counter);
        BattedBall ball;
        const ContactResult result = evaluateSwingContact(input, getGlobalRandomState(), ball);
        const bool whiff = result == ContactResult::Whiffed;
        // The whiff test is the first draw after the reset, hence counter + 1, and it whiffs
        // strictly below the chance.
        EXPECT_EQ(whiff, counterFloat01(counter + 1) < 0.25f) << counter;
        whiffs += whiff;
    }
    // Without this the loop could pass with no draw below 0.25 and so without one whiff seen.
    EXPECT_GT(whiffs, 0u);

    input.mPlateY = 0.5f * kContactZoneRadius * scale;
    for (uint32_t counter = 0; counter < 64; ++counter) {
        resetGlobalRandomState(counter);
        BattedBall ball;
        EXPECT_EQ(evaluateSwingContact(input, getGlobalRandomState(), ball), ContactResult::Hit) << counter;
    }
}

TEST(BattingContact, BuntTouchesWithinOneRadiusOnEachAxis)
{
    struct Case {
        float cx, ey;
        bool touched;
    };
    // The axes are judged apart: (1, 1) touches although it lies 1.41 radii from the target, and
    // the limit itself counts as a touch.
    const Case cases[] = {
        {0.0f, 0.0f, true}, {1.0f, 1.0f, true}, {-1.0f, 0.9f, true}, {1.01f, 0.0f, false}, {0.0f, -1.01f, false},
    };
    for (const Case& c : cases) {
        SwingContactInput input = centred();
        input.mPlateX += c.cx * kContactZoneRadius;
        input.mPlateY += c.ey * kContactZoneRadius;
        resetGlobalRandomState(20);
        BattedBall ball;
        EXPECT_EQ(evaluateBuntContact(input, getGlobalRandomState(), ball), c.touched) << c.cx << " " << c.ey;
        // A touch costs one draw, for the side spin; a miss costs none.
        EXPECT_EQ(getGlobalRandomState().mCounter, c.touched ? 21u : 20u);
    }

    // Square on the ball: 13 m/s, level, straight; off the end of the bat it dies and sprays.
    resetGlobalRandomState(20);
    BattedBall square;
    ASSERT_TRUE(evaluateBuntContact(centred(), getGlobalRandomState(), square));
    EXPECT_FLOAT_EQ(square.mExitSpeed, 13.0f);
    EXPECT_FLOAT_EQ(square.mLaunchAngle_deg, 0.0f);
    EXPECT_FLOAT_EQ(square.mSprayAngle_deg, 0.0f);
    EXPECT_NEAR(square.mSidespin, -60.0f + 120.0f * counterFloat01(21), 1e-3f);

    // One radius off across and half a radius low, so both falloffs act at once.
    SwingContactInput edge = centred();
    edge.mPlateX += kContactZoneRadius;
    edge.mPlateY -= 0.5f * kContactZoneRadius;
    BattedBall off;
    ASSERT_TRUE(evaluateBuntContact(edge, getGlobalRandomState(), off));
    // The bracket is about 0.405 and the across falloff about 0.249, so o is about 0.101 and the
    // exit speed about 3.1 m/s, close to the floor of 2.
    const float o = (0.75f * std::pow(0.5f, 5.0f) + std::exp(-0.25f / 0.2592f)) * std::exp(-1.0f / 0.72f);
    EXPECT_NEAR(off.mExitSpeed, 2.0f * (1.0f - o) + 13.0f * o, 1e-4f);
    EXPECT_NEAR(off.mLaunchAngle_deg, -77.5f, 1e-3f);
    EXPECT_NEAR(off.mSprayAngle_deg, -105.0f, 1e-3f);
    EXPECT_NEAR(off.mBackspin, 2.5f * 77.5f, 1e-3f);
}

} // namespace
} // namespace Vornak::dov
