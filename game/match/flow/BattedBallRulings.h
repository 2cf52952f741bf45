#pragma once
// The fair-or-foul rulings of a batted ball. The ball's hit state asks them as the ball lands,
// rolls, is touched in a missed catch or is fielded, and posts what they call with its reason; it
// keeps the ruled marks, so only the first call of a hit counts. Home plate is the origin, x runs
// along the first-base line and y along the third-base line.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

// On a foul line is fair.
constexpr float kFoulLineMargin = 0.15f;
// Beyond any doubt that comes from the ball's roll along a foul line.
constexpr float kWellFoul = -5.0f;

constexpr bool isFair(float x, float y) { return x > -kFoulLineMargin && y > -kFoulLineMargin; }
constexpr bool isWellFoul(float x, float y) { return x <= kWellFoul || y <= kWellFoul; }

struct FairFoulCall {
    enum class Verdict : uint8_t { None, Fair, Foul };

    Verdict mVerdict = Verdict::None;
    // The rule that fired, "FAIR: ..." or "FOUL: ..."; null without a verdict.
    const char* mLabel = nullptr;
    // A fair call in the air (a landing in the outfield, a fielder's touch): the fence may still
    // make it a ground-rule double or a home run. A fair call on the ground is the hit's last.
    bool mAwardMayFollow = false;
    // A foul hit sharply towards foul ground: SharpFoulBall goes before it.
    bool mSharp = false;
};

// A first touch of something: in the outfield fair or foul by where it is; in the infield foul on
// anything but ground, or on ground well foul; else no call, and the roll decides.
FairFoulCall callLanding(float x, float y, bool onGround);
// Every frame of the hit: foul below the field, a sharp foul, foul once a flight heading into the
// foul out-of-play zone is well foul; after a landing, fair or foul as the ball stops, leaves the
// infield or travels clearly one way.
FairFoulCall callRolling(const Vectormath::Scalar::Aos::Vector3& at, const Vectormath::Scalar::Aos::Vector3& velocity,
                         bool landed, bool headingFoulOutOfPlay);
// A fielder takes the ball after it touched ground: fair or foul where he has it.
FairFoulCall callFielded(float x, float y);
// A fielder touches the ball and misses it: fair or foul where it is.
FairFoulCall callTouched(float x, float y);

// Below the field the ball is foul and dead.
inline bool isBelowField(const Vectormath::Scalar::Aos::Vector3& at) { return at.getZ() < 0.0f; }
// Where a predicted flight meets the foul out-of-play zone: deep in foul ground and high there, the
// ball is ruled foul as soon as it is well foul.
bool isHighIntoFoulZone(const Vectormath::Scalar::Aos::Vector3& at);

} // namespace Vornak::dov
