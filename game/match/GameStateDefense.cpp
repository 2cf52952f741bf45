/*
 * Answers the fielding code's questions about who covers what, by scanning the fielder records in
 * order of position, and keeps the earliest time the ball can reach each base. Those times are
 * unset at the start and end of a play. A pitch's aftermath or a hit prediction starts the
 * per-frame update, which runs until the play ends.
 */
#include "game/match/GameStateDefense.h"

#include <algorithm>

#include "game/match/GameStateRoot.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;

GameStateDefense::GameStateDefense(GameStateRoot& root) : mRoot(root)
{
    clearEarliestTimes();
    Game::SimulationComponent& component = root.getComponent();
    component.subscribe(&GameStateDefense::onPlayStarting, this);
    component.subscribe(&GameStateDefense::onPlayEnding, this);
    component.subscribe(&GameStateDefense::followOn<PlayAfterPitch>, this);
    component.subscribe(&GameStateDefense::followOn<HitPredictionAvailable>, this);
}

void GameStateDefense::clearEarliestTimes() { mEarliestArrival_s.fill(kUnsetBaseTime_s); }

void GameStateDefense::refreshEarliestTimes()
{
    clearEarliestTimes();
    // Position 0 means no fielder, so the scans start at 1. Each base keeps the smallest time: 3.2
    // and 2.7 give 2.7. A base nobody betters keeps the unset value.
    for (uint32_t position = 1; position < kFielderCount; ++position) {
        for (uint32_t base = 0; base < kBaseCount; ++base)
            mEarliestArrival_s[base] = std::min(mEarliestArrival_s[base], mFielders[position].mBases[base].time);
    }
}

// The lowest matching position wins, and 0 means none. A record not yet marked updated is passed
// over, even if its fielder is in the cutoff state.
int32_t GameStateDefense::cutoffManWithRole(int32_t role) const
{
    for (int32_t position = 1; position < int32_t(kFielderCount); ++position) {
        const FielderRecord& record = mFielders[position];
        if (record.mStateId == PlayerStateId::CutoffMan && record.mUpdated && record.mCutoffRole == role)
            return position;
    }
    return 0;
}

bool GameStateDefense::nearerCutoffWithSameRole(int32_t position) const
{
    const FielderRecord& own = mFielders[position];
    // Each fielder is measured to his own cutoff point, not to a shared one. The comparison is
    // strict, so two at 4 m each both get false, while one at 4 m gets true if another is at 3 m.
    const float reach = length(own.mCutoffPoint - own.mPosition);
    for (int32_t other = 1; other < int32_t(kFielderCount); ++other) {
        const FielderRecord& record = mFielders[other];
        if (other != position && record.mStateId == PlayerStateId::CutoffMan &&
            record.mCutoffRole == own.mCutoffRole && length(record.mCutoffPoint - record.mPosition) < reach)
            return true;
    }
    return false;
}

// Positions 1 to 6 are the pitcher, the catcher and the four infielders; the outfielders, 7 to 9,
// are left out.
bool GameStateDefense::infielderOnBall() const
{
    for (int32_t position = 1; position <= 6; ++position) {
        const PlayerStateId state = mFielders[position].mStateId;
        if (state == PlayerStateId::TrackingBall || state == PlayerStateId::ChasingBall ||
            state == PlayerStateId::CarryingBall)
            return true;
    }
    return false;
}

// Answers the first tracking fielder by position within 5 m of the point, the limit included,
// which need not be the nearest one. The excluded position lets a fielder leave himself out.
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

void GameStateDefense::onFrame(float)
{
    updateDefenseTimes();
    // The fielding code's deflection check joins here once the fielders exist.
}

void GameStateDefense::onPlayStarting(PlayStarting) { clearEarliestTimes(); }

void GameStateDefense::onPlayEnding(PlayEnding)
{
    clearEarliestTimes();
    // Without this the update would go on after the play and work on times that were just cleared.
    mRoot.getComponent().disconnectTick(&GameStateDefense::onFrame, this);
}

template <typename E>
void GameStateDefense::followOn(E)
{
    // Both can come in one play; one callback is enough.
    mRoot.getComponent().disconnectTick(&GameStateDefense::onFrame, this);
    // Connecting again after the disconnect keeps a single update per tick, whichever event comes
    // first.
    mRoot.getComponent().connectEveryTick(&GameStateDefense::onFrame, this);
}

} // namespace Vornak::dov
