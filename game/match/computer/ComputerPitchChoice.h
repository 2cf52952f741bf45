#pragma once
// Where and what the computer pitches: a target in the strike zone's frame (across the plate and
// up from its centre) and a pitch-type direction. The count decides how often the pitch leaves the
// zone and how often an in-zone pitch goes down the middle; the pitcher's accuracy sizes the zone
// he works, his junk rating how often he throws a breaking pitch, and a weak human batter gets
// easier pitches. Every value is drawn from the one random state in a fixed order.
#include <cstdint>

#include "base/GlobalRandomState.h"
#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

struct PitchChoiceSituation {
    uint32_t mBalls = 0;
    uint32_t mStrikes = 0;
    float mAccuracy = 0.0f;
    float mJunk = 0.0f;
    // The batter's side flag: the zone's sides are the batter's.
    bool mBatterHandFlag = false;
    // A human bats, with this ego weight ((ego / 99)^1.35, 0..1).
    bool mHumanBatter = false;
    float mBatterEgoWeight = 0.0f;
};

struct PitchChoice {
    Vectormath::Scalar::Aos::Vector2 mTarget{0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector2 mDirection{0.0f, 0.0f};
};

// The half-extents of the zone a pitcher of that accuracy aims at: the zone's (0.39, 0.2) widened
// by 0.048 and scaled by 0.77 at accuracy 0 up to 0.97 at 1.
Vectormath::Scalar::Aos::Vector2 pitchZoneHalfExtents(float accuracy);

PitchChoice chooseComputerPitch(RandomState& random, const PitchChoiceSituation& situation);

} // namespace Vornak::dov
