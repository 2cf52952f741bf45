#include "game/players/human/FielderChoice.h"

#include <algorithm>

#include "game/match/field/BasePathGeometry.h"
#include "game/match/field/DefensivePosition.h"

namespace Vornak::dov {

namespace {

using Vectormath::Scalar::Aos::Vector2;

constexpr float kNoScore = -10000.0f;
constexpr float kReach_m = 100.0f;
constexpr float kTrackerWeight = 1.5f;
constexpr float kAtHisPoint_m = 1.0f;
constexpr float kSelectedBonus = 2.0f;
constexpr float kPitcherGrounderSpeed = 20.0f;
// How far ahead the infielders' filter looks, and how much farther from the plate than the
// infielder the ball may then be.
constexpr float kLookAhead_s = 0.2f;
constexpr float kInfielderMargin_m = 5.0f;

bool weakOrPopUp(HitKind kind) { return kind == HitKind::Weak || kind == HitKind::PopUp; }

// Right after a hit: the pitcher and the catcher only for what stays near the plate, an infielder
// who is not chasing only while the ball is not getting past him.
bool plausible(const FielderChoiceInput& input, int32_t position)
{
    const FielderCandidate& fielder = input.mFielders[size_t(position)];
    switch (DefensivePosition(position)) {
    case DefensivePosition::Pitcher:
        return weakOrPopUp(input.mHitKind) ||
               (input.mHitKind == HitKind::Grounder && length(input.mBallVelocity) <= kPitcherGrounderSpeed);
    case DefensivePosition::Catcher:
        return weakOrPopUp(input.mHitKind);
    case DefensivePosition::FirstBaseman:
    case DefensivePosition::SecondBaseman:
    case DefensivePosition::ThirdBaseman:
    case DefensivePosition::Shortstop: {
        if (fielder.mState == PlayerStateId::ChasingBall)
            return true;
        const float ballAhead = length(input.mBall + input.mBallVelocity * kLookAhead_s);
        const float fielderAhead = length(fielder.mPosition + fielder.mVelocity * kLookAhead_s);
        return ballAhead - fielderAhead <= kInfielderMargin_m;
    }
    default:
        return true;
    }
}

} // namespace

int32_t chooseFielderByStick(const FielderChoiceInput& input)
{
    float best = kNoScore;
    int32_t choice = 0;
    for (int32_t position = 1; position <= 9; ++position) {
        if (input.mFreshHit && !plausible(input, position))
            continue;
        const FielderCandidate& fielder = input.mFielders[size_t(position)];
        const bool tracking = fielder.mState == PlayerStateId::TrackingBall;
        const bool chasing = fielder.mState == PlayerStateId::ChasingBall;
        float score = kNoScore;
        if (tracking || chasing) {
            const Vector2 toPoint = fielder.mBallPoint - fielder.mPosition;
            const float d = length(toPoint);
            if (tracking && d < kAtHisPoint_m)
                return position;
            score = std::max(kReach_m - d, 0.0f) * (tracking ? kTrackerWeight : 1.0f);
            if (input.mStick)
                score *= dot(normalizeSafe(*input.mStick), normalizeSafe(toPoint));
        }
        if (position == input.mCurrent)
            score += kSelectedBonus;
        if (score >= best) {
            best = score;
            choice = position;
        }
    }
    return choice;
}

} // namespace Vornak::dov
