/*
 * Answers who cuts off, tracks or yields by scanning the records the fielders publish, and keeps
 * each base's earliest arrival as the minimum over those records. A scan that returns a position
 * goes upward from 1 and stops at the first match, so the lower position wins when several
 * qualify. The per-frame update does not start with the play: the play after a pitch or a hit
 * prediction connects it, and the play's end disconnects it. The play's start and end both put the
 * arrival times back to unset.
 */
#include "game/match/state/GameStateDefense.h"

#include <algorithm>

#include "game/match/ball/Ball.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

GameStateDefense::GameStateDefense(GameStateRoot& root) : mRoot(root)
{
    // The array has no initialiser of its own, so it must be filled before a query can read it.
    clearEarliestTimes();
    Game::SimulationComponent& component = root.getComponent();
    component.subscribe(&GameStateDefense::onPlayStarting, this);
    component.subscribe(&GameStateDefense::onPlayEnding, this);
    component.subscribe(&GameStateDefense::followOn<PlayAfterPitch>, this);
    component.subscribe(&GameStateDefense::followOn<HitPredictionAvailable>, this);
}

void GameStateDefense::clearEarliestTimes() { mEarliestArrival_s.fill(kUnsetBaseTime_s); }

// Starts from unset each time because the minimum can only lower a value: without the clear, a
// fielder who has since fallen behind would leave his old, smaller time in place. Offers of 4.2,
// 3.1 and 999 s for a base give 3.1.
void GameStateDefense::refreshEarliestTimes()
{
    clearEarliestTimes();
    for (uint32_t position = 1; position < kFielderCount; ++position) {
        for (uint32_t base = 0; base < kBaseCount; ++base)
            mEarliestArrival_s[base] = std::min(mEarliestArrival_s[base], mFielders[position].mBases[base].time);
    }
}

int32_t GameStateDefense::cutoffManWithRole(int32_t role) const
{
    for (int32_t position = 1; position < int32_t(kFielderCount); ++position) {
        const FielderRecord& record = mFielders[position];
        // The state id alone is not enough: until his state has published, the role in the record
        // is not yet the one he was given.
        if (record.mStateId == PlayerStateId::CutoffMan && record.mUpdated && record.mCutoffRole == role)
            return position;
    }
    return 0;
}

bool GameStateDefense::nearerCutoffWithSameRole(int32_t position) const
{
    const FielderRecord& own = mFielders[position];
    // Each man is measured to his own cutoff point. The comparison below is strict, so of two men
    // equally far from their points neither counts as nearer.
    const float reach = length(own.mCutoffPoint - own.mPosition);
    for (int32_t other = 1; other < int32_t(kFielderCount); ++other) {
        const FielderRecord& record = mFielders[other];
        if (other != position && record.mStateId == PlayerStateId::CutoffMan &&
            record.mCutoffRole == own.mCutoffRole && length(record.mCutoffPoint - record.mPosition) < reach)
            return true;
    }
    return false;
}

bool GameStateDefense::infielderOnBall() const
{
    // Positions 1 to 6 take in the pitcher and catcher as well as the four basemen; the
    // outfielders, 7 to 9, do not count.
    for (int32_t position = 1; position <= 6; ++position) {
        const PlayerStateId state = mFielders[position].mStateId;
        if (state == PlayerStateId::TrackingBall || state == PlayerStateId::ChasingBall ||
            state == PlayerStateId::CarryingBall)
            return true;
    }
    return false;
}

TrackerNear GameStateDefense::trackerNear(int32_t excluded, const Vector2& point) const
{
    constexpr float kNear = 5.0f;
    for (int32_t position = 1; position < int32_t(kFielderCount); ++position) {
        const FielderRecord& record = mFielders[position];
        if (position != excluded && record.mStateId == PlayerStateId::TrackingBall &&
            length(record.mPosition - point) <= kNear)
            return {position, record.mBallPoint};
    }
    return {};
}

bool GameStateDefense::mayTakeOver(int32_t fielder, int32_t other) const
{
    // The index is checked here because the other fielder's record is read before the static
    // overload runs its own tests.
    const Ball* ball = mRoot.getBall().mBall;
    if (!ball || other <= 0 || other >= int32_t(kFielderCount))
        return false;
    // A held ball counts as motionless, so the overload's minimum speed rules out a takeover.
    const Vector3 velocity = ball->getStateNumber() == Ball::kHeld ? Vector3(0.0f, 0.0f, 0.0f) : ball->getLinearVelocity();
    return mayTakeOver(fielder, other, mFielders[other].mStateId, ball->getPosition().getZ(),
                       length(Vector2(velocity.getX(), velocity.getY())));
}

bool GameStateDefense::mayTakeOver(int32_t fielder, int32_t other, PlayerStateId otherState, float ballHeight,
                                   float ballFlatSpeed)
{
    // Whom each fielder yields to, by position; the pitcher, catcher, first and third basemen
    // yield to nobody.
    struct Yields {
        int32_t fielder;
        std::array<int32_t, 4> others;
    };
    // Zeros pad the shorter rows and cannot match, since a position of 0 or less is refused before
    // the row is searched. Some pairs yield both ways, such as 4 with 6 and 7 with 8.
    static constexpr Yields kYields[] = {
        {4, {1, 3, 6, 0}}, {6, {1, 5, 4, 0}}, {7, {5, 6, 8, 0}}, {8, {4, 6, 7, 9}}, {9, {3, 4, 8, 0}},
    };
    const auto row = std::find_if(std::begin(kYields), std::end(kYields),
                                  [fielder](const Yields& yields) { return yields.fielder == fielder; });
    if (other <= 0 || row == std::end(kYields) || std::find(row->others.begin(), row->others.end(), other) == row->others.end())
        return false;
    if (otherState != PlayerStateId::TrackingBall || ballFlatSpeed < 5.0f)
        return false;
    const bool middleInfielders = (fielder == 4 && other == 6) || (fielder == 6 && other == 4);
    // A ball 30 m up at 20 m/s gives about 1.5, which passes for an outfielder but fails between
    // the middle infielders; at 12 m up it gives about 0.6 and passes for both.
    return ballHeight / (ballFlatSpeed + 0.01f) <= (middleInfielders ? 1.0f : 3.0f);
}

void GameStateDefense::onFrame(float)
{
    updateDefenseTimes();
    // The fielding code's deflection check joins here once the fielders exist.
}

void GameStateDefense::onPlayStarting(PlayStarting) { clearEarliestTimes(); }

void GameStateDefense::onPlayEnding(PlayEnding)
{
    clearEarliestTimes();
    mRoot.getComponent().disconnectTick(&GameStateDefense::onFrame, this);
}

template <typename E>
void GameStateDefense::followOn(E)
{
    // Both can come in one play; one callback is enough.
    mRoot.getComponent().disconnectTick(&GameStateDefense::onFrame, this);
    mRoot.getComponent().connectEveryTick(&GameStateDefense::onFrame, this);
}

} // namespace Vornak::dov
