/*
 * Turns an aim and a stick direction into a target point and three pitch factors, then into launch
 * speed and spins for a given pitcher. computePitchParameters does the table lookup;
 * pitchTypeCandidates reuses it for the row numbers, and pitchLaunchValues scales its factors by
 * ratings. The two curves at the end stand apart from that path.
 */
#include "game/match/computer/PitchSelection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/match/ball/Strikezone.h"
#include "game/season/teams/PlayerRatings.h"

namespace Vornak::dov {

namespace {

constexpr float kSectorWidth_deg = 45.0f;
constexpr float kNoTypeLength = 0.1f;

// A rating's spread either side of the middle value: mid + spread * r - spread * (1 - r).
float spreadAround(float mid, float spread, float rating) { return mid + spread * rating - spread * (1.0f - rating); }

} // namespace

PitchSelection computePitchParameters(bool mirrored, float aimX, float aimY, float stickX, float stickY)
{
    using Vectormath::Scalar::Aos::Point3;
    const PlateFrame& frame = getPlateFrame();
    PitchSelection selection;
    selection.mTarget = Point3(kStrikeZoneCentre + frame.mAcross * aimX + frame.mUp * aimY);

    const float length = std::sqrt(stickX * stickX + stickY * stickY);
    if (length <= kNoTypeLength)
        return selection;
    // Mirroring changes the type a direction selects: (1, 0) is 0 degrees, a Slider, but 180, a
    // Screwball, for a mirrored pitcher.
    float angle = std::atan2(stickY, mirrored ? -stickX : stickX) * (180.0f / std::numbers::pi_v<float>);
    if (angle < 0.0f)
        angle += 360.0f;
    // Rounds to the nearest type. The mask brings 8 back to 0: 350 degrees gives 372.5 / 45, cut
    // to 8, and ends at the Slider.
    const int32_t sector = int32_t((angle + 0.5f * kSectorWidth_deg) / kSectorWidth_deg) & 7;
    const float sectorAngle = float(sector) * kSectorWidth_deg;
    // Skipping row 0 keeps upper[-1] valid. Sector angles coincide with the rows' angles, so the
    // lower row is the chosen type and the blend comes out 0.
    const auto upper = std::find_if(kPitchTypeTable.begin() + 1, kPitchTypeTable.end(),
                                    [&](const PitchType& row) { return row.mAngle_deg > sectorAngle + 0.01f; });
    if (upper == kPitchTypeTable.end())
        return selection;
    const PitchType& from = upper[-1];
    const PitchType& to = *upper;
    const float blend = std::clamp((sectorAngle - from.mAngle_deg) / (to.mAngle_deg - from.mAngle_deg), 0.0f, 1.0f);
    const auto mix = [&](float PitchType::*factor, float neutral) {
        // A Change-up at half length gets speed 0.75 * 0.5 + 0.5 * 0.9 = 0.825.
        return (from.*factor * (1.0f - blend) + to.*factor * blend) * length + (1.0f - length) * neutral;
    };
    selection.mSpeedFactor = mix(&PitchType::mSpeedFactor, kNeutralSpeedFactor);
    selection.mVerticalFactor = mix(&PitchType::mVerticalFactor, kNeutralVerticalFactor);
    selection.mHorizontalFactor = mix(&PitchType::mHorizontalFactor, kNeutralHorizontalFactor);
    selection.mToRow = int32_t(upper - kPitchTypeTable.begin());
    selection.mFromRow = selection.mToRow - 1;
    selection.mBlend = blend;
    return selection;
}

PitchTypeCandidates pitchTypeCandidates(bool mirrored, float stickX, float stickY)
{
    const PitchSelection selection = computePitchParameters(mirrored, 0.0f, 0.0f, stickX, stickY);
    return {selection.mFromRow, selection.mToRow, selection.mBlend};
}

PitchLaunchValues pitchLaunchValues(const PitchSelection& selection, const PlayerRatings& pitcher)
{
    // A rating of 0.5 gives the middle value. With junk 1, a full-length Curve gets a vertical
    // spin of 170 * -0.8 = -136.
    return {spreadAround(41.0f, 4.5f, pitcher.mVelocity) * selection.mSpeedFactor,
            spreadAround(150.0f, 20.0f, pitcher.mJunk) * selection.mVerticalFactor,
            spreadAround(150.0f, 100.0f, pitcher.mJunk) * selection.mHorizontalFactor};
}

// The upper limit takes effect at x = 1, where the sum is 101.
float ratingDisplayCurve(float x) { return std::clamp(100.0f * std::pow(x, 1.65f) + 1.0f, 1.0f, 100.0f); }

float twoSlopeCurve(float x) { return x < 0.1f ? 2.0f * x : 0.25f * x + 0.175f; }

} // namespace Vornak::dov
