#pragma once
// A fielder going to meet a ball still in the air, a batted ball or a throw to him: he plans where
// and when he can first reach it (the flight path's reach query), runs there, re-plans every
// 1.2 s or when he arrives, and leaves the ball to a better-placed tracker or gives it up when he
// cannot reach it. On a long easy fly he waves the others off; a computer fielder may decide once
// on a leap, a dive or a running slide. His plan stands in his fielder record for the others.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "game/players/defense/Defense.h"

namespace Vornak::dov {

class TrackingBall : public Defense {
public:
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    void onCatchMissed(CatchMissed event) override;
    void updateFielding(float timeStep_s) override;

    bool isThrow() const { return mIsThrow; }
    bool isReachable() const { return mReachable; }
    bool isWavingOff() const { return mWavingOff; }
    // On the play clock.
    float getMeetTime() const { return mMeetTime_s; }
    float getShortfall() const { return mShortfall; }
    Vectormath::Scalar::Aos::Vector2 getMeetPoint() const { return mMeetPoint; }
    float getLeapAt() const { return mLeapAt_s; }
    float getDiveAt() const { return mDiveAt_s; }
    bool isSlideOnly() const { return mSlideOnly; }

private:
    void planMeeting(bool firstPlan);
    void replan(float elapsed_s);
    void reconsider(float elapsed_s);
    void publishTracking();
    void startWaveOff();
    void endWaveOff();
    void cancelTimers();

    bool mIsThrow = false;
    bool mWavingOff = false;
    bool mReachable = false;
    float mMeetTime_s = -1.0f;
    float mShortfall = -1.0f;
    Vectormath::Scalar::Aos::Vector2 mMeetPoint{0.0f, 0.0f};
    float mLean = 0.0f;
    bool mEffortPosted = false;
    bool mSpecialRolled = false;
    float mLeapAt_s = -1.0f;
    float mDiveAt_s = -1.0f;
    bool mSlideOnly = false;
};

} // namespace Vornak::dov
