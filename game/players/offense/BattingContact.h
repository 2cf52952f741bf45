#pragma once
// The arithmetic of the bat meeting the ball, apart from the state that drives it: the at-bat's
// contact zone and exit-speed bonus from the batter's ratings, the timing of a swing, the quality
// meters of the contact and the power swing, and the contact model that turns a swing or a bunt
// into a batted ball's launch. Every random draw comes from the state given, in the order below.
#include <cstdint>

#include "base/GlobalRandomState.h"
#include "game/match/state/BatterPhase.h"

namespace Vornak::dov {

// The zone radius at a scale of 1, metres in the strike zone's frame.
constexpr float kContactZoneRadius = 0.36f;
// A timing offset is the ball's distance before the plate plane at contact in these units.
constexpr float kTimingUnit_m = 1.8f;

struct SwingPreparation {
    float mContactZoneScale = 1.0f;
    float mExitSpeedBonus = 0.0f;
};

// `humanEgo` is the egoFactor of a human batter's ego, or negative for the computer; the
// matchup is same-handed when the pitcher's and the batter's hand flags agree.
SwingPreparation prepareSwing(float contact, float power, float humanEgo, bool sameHanded);

// On time within one unit; beyond two units very early or very late.
TimingCategory timingCategoryOf(float timingOffset);
// The swing clip of that timing: 3334 on time, 3336 to 3339 for the mistimed kinds.
int32_t swingClipOf(TimingCategory category);

// A contact swing's quality from one draw r: 0.7-0.9 at ego factor 0, 0.6-0.8 at 1.
float contactSwingQuality(float egoFactor, float r);
// The power load's meter at clip progress p: a triangle peaking at 1 half-way, sharpened or
// softened for a human by his ego factor; `humanEgo` negative for the computer.
float loadSwingQuality(float progress, float humanEgo);

// A batted ball's launch: speed m/s, spins as the ball's launch takes them, angles in degrees.
struct BattedBall {
    float mExitSpeed = 0.0f;
    float mSidespin = 0.0f;
    float mBackspin = 0.0f;
    float mLaunchAngle_deg = 0.0f;
    float mSprayAngle_deg = 0.0f;
};

struct SwingContactInput {
    // Where the pitch crosses the plate plane and where the swing aims, strike-zone frame.
    float mPlateX = 0.0f;
    float mPlateY = 0.0f;
    float mTargetX = 0.0f;
    float mTargetY = 0.0f;
    float mContactZoneScale = 1.0f;
    float mExitSpeedBonus = 0.0f;
    float mTimingOffset = 0.0f;
    float mSwingQuality = 0.0f;
    bool mBatsLeft = false;
};

enum class ContactResult { Hit, MissedByTiming, MissedByPlace, Whiffed };

// The swing's contact: a timing or place miss draws nothing; past them one draw decides the
// whiff (never inside half the zone radius) and a hit draws its side-spin.
ContactResult evaluateSwingContact(const SwingContactInput& input, RandomState& random, BattedBall& ball);
// A bunt touches the ball within one zone radius on both axes, unmirrored; a touch draws its
// side-spin. False for a miss, which draws nothing.
bool evaluateBuntContact(const SwingContactInput& input, RandomState& random, BattedBall& ball);

} // namespace Vornak::dov
