#pragma once
// Which fielder a human steers while the ball is loose: every fielder going for the ball is scored
// by how near he is to the point he goes for, a tracker above a chaser, pointed out by the stick's
// direction when it is pushed; right after a hit only the fielders who could plausibly play it
// take part.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/maths/Vectormath.h"
#include "game/match/PlayerStateId.h"
#include "game/match/flight/HitPrediction.h"

namespace Vornak::dov {

// One fielder as the choice sees him, from his fielder record and his body.
struct FielderCandidate {
    PlayerStateId mState = PlayerStateId::None;
    Vectormath::Scalar::Aos::Vector2 mPosition{0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector2 mVelocity{0.0f, 0.0f};
    // Where he goes for the ball.
    Vectormath::Scalar::Aos::Vector2 mBallPoint{0.0f, 0.0f};
};

struct FielderChoiceInput {
    // By defensive position 1 to 9; entry 0 is not read.
    std::array<FielderCandidate, 10> mFielders{};
    // A hit's prediction is out and nobody has the ball yet: only plausible fielders.
    bool mFreshHit = false;
    HitKind mHitKind = HitKind::Weak;
    // The ball on the ground, and its ground velocity (zero while it is held).
    Vectormath::Scalar::Aos::Vector2 mBall{0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector2 mBallVelocity{0.0f, 0.0f};
    // The position selected now, 0 for none; it keeps the choice on equal scores.
    int32_t mCurrent = 0;
    // The stick's direction in the field frame; none while the stick is at rest.
    std::optional<Vectormath::Scalar::Aos::Vector2> mStick;
};

// The best position 1 to 9: a tracker within 1 m of his point at once; otherwise the highest
// score, the later position on equal scores (with nobody going for the ball, the current selection
// or else the last eligible position).
int32_t chooseFielderByStick(const FielderChoiceInput& input);

} // namespace Vornak::dov
