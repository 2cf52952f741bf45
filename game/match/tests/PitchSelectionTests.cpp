/*
 * Pins down how the pitcher's stick becomes a pitch: its angle picks a type, its length weighs
 * that type against the plain pitch, and the pitcher's ratings turn the resulting factors into a
 * speed and two spins. The aim takes a separate way, from plate coordinates into the field and
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/match/ball/Strikezone.h"
#include "game/match/computer/PitchSelection.h"
#include "game/season/teams/PlayerRatings.h"

using namespace Vornak::dov;

namespace {

constexpr float kTolerance = 0.0001f;

// One stick coordinate of a direction: x when `axis` is false, y when it is true. 0 degrees points
// right and 90 up, so 225 at length 0.5 gives -0.3536 for both.
float degrees(float angle_deg, float length, bool axis)
{
    const float radians = angle_deg * 3.14159265f / 180.0f;
    return length * (axis ? std::sin(radians) : std::cos(radians));
}

} // namespace

// The plain pitch has the factors 0.9, 0.9 and 0, and the stick's length is the weight of the
// picked type. A fastball at length 1.5 therefore overshoots: 0.9 + 1.5 * (1.0 - 0.9) = 1.05.
// Mirroring swaps left and right, so it changes a stick held right but not one held up.
TEST(PitchSelection, TheStickPicksTheNearestTypeAndItsLengthBlendsItWithThePlainPitch)
{
    const struct {
        const char* name;
        bool mirrored;
        float stickX, stickY;
        float speed, vertical, horizontal;
        int32_t fromRow, toRow;
    } cases[] = {
        {"at rest", false, 0.05f, 0.05f, 0.9f, 0.9f, 0.0f, -1, -1},
        {"a tenth is still at rest", false, 0.0f, 0.1f, 0.9f, 0.9f, 0.0f, -1, -1},
        {"up: four-seam fastball", false, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 2, 3},
        {"up, mirrored: the same", true, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 2, 3},
        {"right: slider", false, 1.0f, 0.0f, 0.9f, -0.2f, 1.0f, 0, 1},
        {"right, mirrored: screwball", true, 1.0f, 0.0f, 0.9f, 0.5f, -0.8f, 4, 5},
        {"half a change-up", false, degrees(225, 0.5f, false), degrees(225, 0.5f, true), 0.825f, 0.6f, -0.15f, 5, 6},
        {"350 degrees wraps to the slider", false, degrees(350, 1, false), degrees(350, 1, true), 0.9f, -0.2f, 1.0f, 0, 1},
        {"down-right: curve against the repeated row", false, degrees(315, 1, false), degrees(315, 1, true), 0.8f, -0.8f, 0.8f, 7, 8},
        {"300 degrees snaps to the curve", false, degrees(300, 1, false), degrees(300, 1, true), 0.8f, -0.8f, 0.8f, 7, 8},
        {"down: forkball", false, 0.0f, -1.0f, 0.85f, -0.1f, 0.0f, 6, 7},
        {"beyond full length is not limited", false, 0.0f, 1.5f, 1.05f, 1.05f, 0.0f, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PitchSelection selection = computePitchParameters(c.mirrored, 0.0f, 0.0f, c.stickX, c.stickY);
        EXPECT_NEAR(selection.mSpeedFactor, c.speed, kTolerance);
        EXPECT_NEAR(selection.mVerticalFactor, c.vertical, kTolerance);
        EXPECT_NEAR(selection.mHorizontalFactor, c.horizontal, kTolerance);
        // Both rows are -1 while the stick rests, so they must be checked before they serve as an
        // index.
        EXPECT_EQ(selection.mFromRow, c.fromRow);
        EXPECT_EQ(selection.mToRow, c.toRow);
        // Stays 0 even between two types: at 300 degrees the curve's factors come out unmixed.
        EXPECT_EQ(selection.mBlend, 0.0f);

        const PitchTypeCandidates candidates = pitchTypeCandidates(c.mirrored, c.stickX, c.stickY);
        EXPECT_EQ(candidates.mFromRow, c.fromRow);
        EXPECT_EQ(candidates.mToRow, c.toRow);
    }
}

TEST(PitchSelection, TheAimIsCarriedIntoTheFieldThroughTheStrikeZonesFrame)
{
    // The pitch is mirrored here and the aim still is not: 0.2 across stays on the same side.
    const PitchSelection selection = computePitchParameters(true, 0.2f, -0.1f, 0.0f, 1.0f);
    // Across the plate is (1, -1, 0) / sqrt 2 from the zone's centre (0.7, 0.7, 1).
    EXPECT_NEAR(selection.mTarget.getX(), 0.84142136f, kTolerance);
    // 0.2 / sqrt 2 = 0.1414 is added to x and taken from y; the height is 1 - 0.1.
    EXPECT_NEAR(selection.mTarget.getY(), 0.55857864f, kTolerance);
    EXPECT_NEAR(selection.mTarget.getZ(), 0.9f, kTolerance);
    const PlatePoint back = toPlateFrame(Vectormath::Scalar::Aos::Vector3(selection.mTarget));
    EXPECT_NEAR(back.mAcross, 0.2f, kTolerance);
    EXPECT_NEAR(back.mUp, -0.1f, kTolerance);
}

// The speed runs from 36.5 to 45.5 with velocity, the vertical spin from 130 to 170 with junk, and
// the horizontal spin is 150 at middling junk and 250 at the top. The curve with top ratings thus
// gives 0.8 * 45.5 = 36.4, -0.8 * 170 = -136 and 0.8 * 250 = 200.
TEST(PitchSelection, LaunchValuesSpreadVelocityAndJunkAroundTheirMiddlesTimesTheFactors)
{
    const struct {
        const char* name;
        float stickX, stickY;
        float velocity, junk;
        float speed, vertical, horizontal;
    } cases[] = {
        {"plain pitch, top velocity, no junk", 0.0f, 0.0f, 1.0f, 0.0f, 40.95f, 117.0f, 0.0f},
        {"fastball, no velocity, top junk", 0.0f, 1.0f, 0.0f, 1.0f, 36.5f, 170.0f, 0.0f},
        {"slider, middling pitcher", 1.0f, 0.0f, 0.5f, 0.5f, 36.9f, -30.0f, 150.0f},
        {"curve, top junk", degrees(315, 1, false), degrees(315, 1, true), 1.0f, 1.0f, 36.4f, -136.0f, 200.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRatings pitcher;
        pitcher.mVelocity = c.velocity;
        pitcher.mJunk = c.junk;
        const PitchLaunchValues values = pitchLaunchValues(computePitchParameters(false, 0, 0, c.stickX, c.stickY), pitcher);
        EXPECT_NEAR(values.mSpeed, c.speed, kTolerance);
        EXPECT_NEAR(values.mVerticalSpin, c.vertical, kTolerance);
        EXPECT_NEAR(values.mHorizontalSpin, c.horizontal, kTolerance);
    }
}

TEST(PitchSelection, ResponseCurvesMeetTheirEnds)
{
    EXPECT_EQ(ratingDisplayCurve(0.0f), 1.0f);
    EXPECT_EQ(ratingDisplayCurve(1.0f), 100.0f);
    // The curve sags: the middle lies well below the 50.5 of a straight line.
    EXPECT_NEAR(ratingDisplayCurve(0.5f), 32.864f, 0.001f);
    // Up to 0.1 the result is twice the input; from there to 0.5 it gains just 0.1 more.
    EXPECT_NEAR(twoSlopeCurve(0.05f), 0.1f, kTolerance);
    EXPECT_NEAR(twoSlopeCurve(0.1f), 0.2f, kTolerance);
    EXPECT_NEAR(twoSlopeCurve(0.5f), 0.3f, kTolerance);
}
