// The fielder-table queries of the defence that the throwing, carrying, cutoff and tending states
// share: who covers a base and when, the cutoff men, close plays, and who goes for the ball.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/match/ball/Ball.h"
#include "game/match/field/BaseBags.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::length;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// Loops over the defence run from 1 to 9, which leaves 0 free to mean "nobody" in the results
// below.
constexpr int32_t kFirstFielder = 1;
constexpr int32_t kLastFielder = 9;
constexpr int32_t kPitcher = 1;
constexpr int32_t kSecondBaseman = 4;
// Positions above 6 count as outfielders in the chase rules.
constexpr int32_t kLastInfielder = 6;
// A backing fielder or a cutoff man is taken to run to a bag at this speed.
constexpr float kCoverRunSpeed = 6.0f;
// Bounds on the runner's time to a base minus the ball's, both exclusive. A runner due at 4.0 s
// against a ball due at 3.0 s gives 1.0, a close play; one due at 5.5 s gives 2.5, which is not.
constexpr float kCloseLow_s = -1.0f;
constexpr float kCloseHigh_s = 2.0f;
constexpr float kCarrierNear = 10.0f;
constexpr float kTrackerNear = 5.0f;
// Multiplied by the speed and then by the velocity, so the lead grows with the square of the
// speed: 6.5 m at 10 m/s, 26 m at 20 m/s.
constexpr float kLeadFactor = 0.065f;

// The base each cutoff role serves: three short relays, then the long relays to third and home.
constexpr std::array<BaseId, 5> kCutoffRoleBase{BaseId::Second, BaseId::Third, BaseId::Home, BaseId::Third,
                                                BaseId::Home};

Vector2 ground(const Vector3& v) { return Vector2(v.getX(), v.getY()); }

} // namespace

// Takes the smallest offer among the fielders and returns it with the position that made it. A
// tending fielder offers his own stored time, while a backing one is timed over the straight line
// to the bag, so 12 m counts as 2 s. A cutoff man makes an offer for whichever base is asked
// about, whatever his role. On equal times the lower position number stays.
CoverOffer GameStateDefense::earliestCoverTime(BaseId base) const
{
    CoverOffer best;
    if (!isBase(base))
        return best;
    const Vector2 bag = bagCentre(base);
    for (int32_t p = kFirstFielder; p <= kLastFielder; ++p) {
        const FielderRecord& r = mFielders[uint32_t(p)];
        float offer = kUnsetBaseTime_s;
        if (r.mStateId == PlayerStateId::TendingBase && r.mBase == base)
            offer = r.mTimeToCover_s;
        else if ((r.mStateId == PlayerStateId::BackingBase && r.mBase == base) || r.mStateId == PlayerStateId::CutoffMan)
            offer = length(r.mPosition - bag) / kCoverRunSpeed;
        if (offer < best.time)
            best = {offer, p};
    }
    return best;
}

// Gathers one cover offer per base, indexed by base number, and hands them to the free function of
// the same name. The `dov::` is needed there, because the member's name hides the free function
// inside the class.
BaseOptions GameStateDefense::computeBaseOptions(const Physics::CharacterController& holder, float arm,
                                                 float addedTimeA, float addedTimeB, const Vector2& position,
                                                 float releaseDelay) const
{
    std::array<CoverOffer, kBaseCount> covers;
    for (uint32_t b = 0; b < kBaseCount; ++b)
        covers[b] = earliestCoverTime(BaseId(b));
    return dov::computeBaseOptions(holder, arm, addedTimeA + addedTimeB, position, releaseDelay, covers);
}

// `BaseId::None` accepts a cutoff man of any role; a real base accepts just the roles that
// `kCutoffRoleBase` maps to it. No role serves first, so asking for first gives 0, as does having
// no matching cutoff man.
int32_t GameStateDefense::nearestCutoffManFor(BaseId base) const
{
    const Ball* ball = mRoot.getBall().mBall;
    const Vector2 at = ball ? ball->getGroundPosition() : Vector2(0.0f, 0.0f);
    int32_t nearest = 0;
    float nearestDistance = 0.0f;
    for (int32_t p = kFirstFielder; p <= kLastFielder; ++p) {
        const FielderRecord& r = mFielders[uint32_t(p)];
        if (r.mStateId != PlayerStateId::CutoffMan)
            continue;
        // The range test has to come before the lookup, since the role is used as an array index.
        if (base != BaseId::None
            && (r.mCutoffRole < 0 || r.mCutoffRole >= int32_t(kCutoffRoleBase.size())
                || kCutoffRoleBase[uint32_t(r.mCutoffRole)] != base))
            continue;
        const float distance = length(r.mPosition - at);
        if (nearest == 0 || distance < nearestDistance) {
            nearest = p;
            nearestDistance = distance;
        }
    }
    return nearest;
}

int32_t GameStateDefense::nearestCutoffMan() const { return nearestCutoffManFor(BaseId::None); }

// Compares each runner's time to the base with the ball's earliest arrival there. A negative
// margin means the runner gets in first.
bool GameStateDefense::closePlayAt(BaseId base) const
{
    if (!isBase(base))
        return false;
    // One unset arrival at any base, not just the one asked about, rules out a close play. The
    // small tolerance keeps the float comparison from missing the unset value.
    for (float arrival : mEarliestArrival_s)
        if (arrival >= kUnsetBaseTime_s - 0.0001f)
            return false;
    const RunnerTable& runners = mRoot.getRunnerTable();
    for (uint32_t i = 0; i < runners.getCount(); ++i) {
        const float margin = runners[i].timeToBase[uint32_t(base)] - mEarliestArrival_s[uint32_t(base)];
        if (margin > kCloseLow_s && margin < kCloseHigh_s)
            return true;
    }
    return false;
}

// The carrier counts only while his own entry for this base has `byThrow` at 0; exactly 10 m is
// still near.
bool GameStateDefense::carrierNearBag(BaseId base) const
{
    if (!isBase(base))
        return false;
    const Vector2 bag = bagCentre(base);
    for (int32_t p = kFirstFielder; p <= kLastFielder; ++p) {
        const FielderRecord& r = mFielders[uint32_t(p)];
        if (r.mStateId == PlayerStateId::CarryingBall && r.mBases[uint32_t(base)].byThrow == 0
            && length(r.mPosition - bag) <= kCarrierNear)
            return true;
    }
    return false;
}

// Leaves out the asking fielder, so that his own tracking can't talk him out of the chase in
// `shouldChaseBall`.
bool GameStateDefense::trackerNearItsPoint(int32_t position) const
{
    for (int32_t p = kFirstFielder; p <= kLastFielder; ++p) {
        const FielderRecord& r = mFielders[uint32_t(p)];
        if (p != position && r.mStateId == PlayerStateId::TrackingBall && r.mUpdated
            && length(r.mPosition - r.mBallPoint) <= kTrackerNear)
            return true;
    }
    return false;
}

// True until the play clock reaches the predicted contact; at that exact moment it is already
// false.
bool GameStateDefense::landingAhead() const
{
    const GameStateBall& ball = mRoot.getBall();
    return ball.mBall && ball.mBall->getStateNumber() == Ball::kHit && ball.mHitPrediction.valid
        && ball.mHitPrediction.contactClock > mRoot.getTime().mPlayTime_s;
}

// Ranks the fielders by distance to a point ahead of the moving ball, then decides whether the
// runner-up is worth sending too. `second` comes back as 0 when one man is enough.
ChaserPair GameStateDefense::twoBestChasers() const
{
    const GameStateBall& facts = mRoot.getBall();
    const Vector2 ball = facts.mBall ? facts.mBall->getGroundPosition() : Vector2(0.0f, 0.0f);
    const Vector3 velocity = facts.ballVelocity();
    const Vector2 v = ground(velocity);
    const Vector2 lead = ball + v * (kLeadFactor * length(v));
    ChaserPair pair;
    float d1 = 0.0f;
    float d2 = 0.0f;
    for (int32_t p = kFirstFielder; p <= kLastFielder; ++p) {
        const float d = length(mFielders[uint32_t(p)].mPosition - lead);
        // On the first pass `second` receives 0 and `d2` a meaningless 0, which is why the other
        // branch tests for an empty slot before it compares distances.
        if (pair.first == 0 || d < d1) {
            pair.second = pair.first;
            d2 = d1;
            pair.first = p;
            d1 = d;
        } else if (pair.second == 0 || d < d2) {
            pair.second = p;
            d2 = d;
        }
    }
    // While a hit is still on its way to its predicted contact, an outfielder ranked second is
    // kept without further tests.
    if (pair.second > kLastInfielder && landingAhead())
        return pair;
    const Vector2 first = mFielders[uint32_t(pair.first)].mPosition;
    const Vector2 second = mFielders[uint32_t(pair.second)].mPosition;
    // These distances are to the ball itself, not to the lead point. If the leader isn't the
    // closer of the two to the ball, both go.
    if (length(first - ball) >= length(second - ball))
        return pair;
    // The ratio allowed rises from 1.0 for chasers within 3 m of each other to 1.5 at 15 m or
    // more. At 9 m apart `s` is 0.5 and the limit 1.25: distances of 10 m and 12 m keep both, 10 m
    // and 13 m drop the second.
    const float s = std::clamp((length(first - second) - 3.0f) / 12.0f, 0.0f, 1.0f);
    if (d1 < 5.0f || d2 / (d1 + 0.01f) > 1.0f - s + 1.5f * s)
        pair.second = 0;
    return pair;
}

// Nobody chases while a planned throw is unfinished. Otherwise a fielder defers to another who is
// tracking close to his point, except that an outfielder goes straight to the ranking while the
// landing is ahead. A dropped second chaser is 0, which matches no position from 1 to 9.
bool GameStateDefense::shouldChaseBall(int32_t position) const
{
    const GameStateBall& ball = mRoot.getBall();
    if (ball.mThrowPlanned && !ball.mThrowFinished)
        return false;
    if ((position > kLastInfielder && landingAhead()) || !trackerNearItsPoint(position)) {
        const ChaserPair pair = twoBestChasers();
        return position == pair.first || position == pair.second;
    }
    return false;
}

bool GameStateDefense::keepTendingBase(int32_t position, BaseId base) const
{
    if (!isBase(base) || position < kFirstFielder || position > kLastFielder)
        return false;
    // First base is given up by the pitcher when there is any cutoff man, and by position 4 when
    // he would keep second. The nested call asks about second, so it can't recurse again.
    if (base == BaseId::First
        && ((position == kPitcher && nearestCutoffMan() != 0)
            || (position == kSecondBaseman && keepTendingBase(kSecondBaseman, BaseId::Second))))
        return false;
    const Vector2 bag = bagCentre(base);
    const float v = length(bag - mFielders[uint32_t(position)].mPosition);
    if (carrierNearBag(base))
        return false;
    const GameStateBall& ball = mRoot.getBall();
    // With a throw to this bag pending, only its receiver stays, however the distances compare.
    // Throw codes are the base plus one.
    if (ball.mThrowPlanned && !ball.mThrowFinished && ball.mThrowBaseCode == int32_t(base) + 1)
        return position == ball.mReceiver;

    // `o` becomes the distance from the bag to the nearest other fielder going for the ball, `t`
    // that of the nearest other fielder tending it, and `k` the latter's position.
    float o = kUnsetBaseTime_s;
    float t = kUnsetBaseTime_s;
    int32_t k = 0;
    for (int32_t p = kFirstFielder; p <= kLastFielder; ++p) {
        if (p == position)
            continue;
        const FielderRecord& r = mFielders[uint32_t(p)];
        const float d = length(r.mPosition - bag);
        if (r.mStateId == PlayerStateId::TrackingBall || r.mStateId == PlayerStateId::ChasingBall)
            o = std::min(o, d);
        else if (r.mStateId == PlayerStateId::TendingBase && r.mBase == base && d < t) {
            t = d;
            k = p;
        }
    }
    if (o < 3.0f)
        return false;
    if (k == 0)
        return true;
    const Vector2 at = ball.mBall ? ball.mBall->getGroundPosition() : Vector2(0.0f, 0.0f);
    // The metre of handicap falls on whichever tender is closer to the ball. With both 4 m from
    // the bag, that one leaves (4 < 5) and the other stays (4 < 4 fails), so they don't both
    // abandon it.
    const float u = length(at - mFielders[uint32_t(position)].mPosition) < length(at - mFielders[uint32_t(k)].mPosition)
                        ? 1.0f
                        : 0.0f;
    if (t < 5.0f && t < u + v)
        return false;
    // Decides only when the other tender is 5 m or more away, since nearer cases that get here
    // have `v` no larger than `t`. Against a rival at 7 m, a fielder at 12 m leaves and one at 10
    // m stays.
    return !(v / (t + 0.01f) > 1.5f);
}

// Also brings `mThrowFinished` up to date, which `shouldChaseBall` and `keepTendingBase` read.
void GameStateDefense::updateDefenseTimes()
{
    refreshEarliestTimes();
    mRoot.getBall().checkThrowFinished();
}

} // namespace Vornak::dov
