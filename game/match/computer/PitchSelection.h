#pragma once
// How a pitch is chosen: an aim inside the strike zone and a stick direction. The direction picks
// one of eight pitch types laid out every 45 degrees; its length decides how far that type's
// character replaces the plain pitch. Also the small curves that turn ratings into play factors.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

struct PlayerRatings;

struct PitchType {
    std::string_view mName;
    float mAngle_deg;
    // Relative speed (the four-seam fastball is 1), rise (positive lifts) and side break
    // (positive towards +x of the stick's frame).
    float mSpeedFactor;
    float mVerticalFactor;
    float mHorizontalFactor;
    std::string_view mCode;
};

// Nine rows: the last repeats the first at 360 degrees so that a lookup past 315 finds an upper row.
inline constexpr uint32_t kPitchTypeRowCount = 9;
inline constexpr std::array<PitchType, kPitchTypeRowCount> kPitchTypeTable{{
    {"Slider", 0.0f, 0.9f, -0.2f, 1.0f, "SLD"},
    {"Cut Fastball", 45.0f, 0.95f, 0.9f, 0.4f, "CFB"},
    {"4 Seam Fastball", 90.0f, 1.0f, 1.0f, 0.0f, "FB4"},
    {"2 Seam Fastball", 135.0f, 0.95f, 0.9f, -0.4f, "FB2"},
    {"Screwball", 180.0f, 0.9f, 0.5f, -0.8f, "SCB"},
    {"Change-up", 225.0f, 0.75f, 0.3f, -0.3f, "CHP"},
    {"Forkball", 270.0f, 0.85f, -0.1f, 0.0f, "FRK"},
    {"Curve", 315.0f, 0.8f, -0.8f, 0.8f, "CRV"},
    {"Slider", 360.0f, 0.9f, -0.2f, 1.0f, "SLD"},
}};

// The plain pitch a stick at rest gives.
inline constexpr float kNeutralSpeedFactor = 0.9f;
inline constexpr float kNeutralVerticalFactor = 0.9f;
inline constexpr float kNeutralHorizontalFactor = 0.0f;

struct PitchSelection {
    // The aim carried into the field through the strike zone's frame.
    Vectormath::Scalar::Aos::Point3 mTarget{0.0f, 0.0f, 0.0f};
    float mSpeedFactor = kNeutralSpeedFactor;
    float mVerticalFactor = kNeutralVerticalFactor;
    float mHorizontalFactor = kNeutralHorizontalFactor;
    // The rows blended, -1 for the plain pitch.
    int32_t mFromRow = -1;
    int32_t mToRow = -1;
    float mBlend = 0.0f;
};

// The aim (across the plate, up, from the zone's centre) and the stick direction; `mirrored` (a
// pitcher who throws left) negates the stick's x. A stick not longer than 0.1 leaves the plain
// pitch. Otherwise the direction snaps to the nearest of the eight types, and each factor is the
// type's times the stick's length plus the plain pitch's times the rest; a length above 1 is not
// limited.
PitchSelection computePitchParameters(bool mirrored, float aimX, float aimY, float stickX, float stickY);

// The two table rows and the blend weight between them that a stick direction selects for a
// pitcher of that hand (-1, -1, 0 for the plain pitch); the rows name the types shown.
struct PitchTypeCandidates {
    int32_t mFromRow = -1;
    int32_t mToRow = -1;
    float mBlend = 0.0f;
};
PitchTypeCandidates pitchTypeCandidates(bool mirrored, float stickX, float stickY);

// What a selection becomes with the pitcher's velocity and junk ratings: the launch speed (m/s,
// 36.5 to 45.5 before the factor) and the two spins (rad/s; vertical 130 to 170 and horizontal
// 50 to 250 before their factors).
struct PitchLaunchValues {
    float mSpeed;
    float mVerticalSpin;
    float mHorizontalSpin;
};
PitchLaunchValues pitchLaunchValues(const PitchSelection& selection, const PlayerRatings& pitcher);

// The shown value of a 0..1 rating: 100 x^1.65 + 1, kept within 1..100.
float ratingDisplayCurve(float x);
// 2x below 0.1, then 0.25x + 0.175: the two lines meet at (0.1, 0.2).
float twoSlopeCurve(float x);

} // namespace Vornak::dov
