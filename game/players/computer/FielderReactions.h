#pragma once
// The computer's first decisions for a fielder, by his defensive position: what he does when a
// batted ball's prediction comes in, and the bases he falls back on covering when he has no ball
// to play.
#include <array>
#include <cstdint>

#include "game/match/PlayerStateId.h"
#include "game/match/field/BaseId.h"
#include "game/match/flight/HitPrediction.h"

namespace Vornak::dov {

// The batted ball as the fielders read it.
struct BattedBallView {
    HitKind mKind = HitKind::Weak;
    HitZone mZone = HitZone::BehindHome;
    // Degrees: 0 along the first-base line, 45 to centre field, 90 along the third-base line.
    float mAngle_deg = 45.0f;
    // Where it first comes down (or strikes something).
    float mContactX = 0.0f;
    float mContactY = 0.0f;
    // The runners the match counts on the bases, the batter-runner among them.
    uint32_t mRunnersOnBase = 0;
};

// A change of state with its base or cutoff role; state None leaves him as he is.
struct FielderReaction {
    PlayerStateId mState = PlayerStateId::None;
    BaseId mBase = BaseId::None;
    int32_t mIndex = 0;
};

// The reaction of the fielder at `position` (1..9) to the ball; `inCatching` says the catcher is
// still crouched behind the plate, from where he tends home when nothing else calls him.
FielderReaction firstReaction(int32_t position, const BattedBallView& ball, bool inCatching);

// Per position, the bases he covers in order of preference; None where the row is shorter.
using CoverageRow = std::array<BaseId, 3>;
const CoverageRow& fallbackCoverage(int32_t position);

} // namespace Vornak::dov
