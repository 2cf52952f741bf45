#pragma once
// A fielder with the ball in his throwing hand throws it at the target of the throw plan. On entry
// he picks one of seven throws (ThrowKind) and plays its clip at a rate for the distance; timed
// steps then play the throw's sound, release the ball, move his body as the throw wants and, at
// the end, send him to whatever coverage the play needs. Every frame he turns his aim towards the
// target and republishes his ball-to-base options.
//
// Leaving the state before the release cancels the throw: no ball leaves his hand, and the state
// he enters carries or throws it.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "game/match/flight/PitchDelivery.h"
#include "game/players/defense/Defense.h"
#include "game/players/defense/ThrowKind.h"

namespace Vornak::Animation {
class BTLinearBlendNode;
}

namespace Vornak::dov {

class ThrowingBall : public Defense {
public:
    // The throw's sound comes this long before the release, its end this long before the clip's.
    static constexpr float kSoundLead_s = 0.2f;
    static constexpr float kEndLead_s = 0.2f;
    // A catcher throwing this soon after the play after the pitch began makes a quick throw.
    static constexpr float kQuickThrowWindow_s = 1.0f;
    static constexpr uint32_t kThrowSound = 208;

    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    void updateFielding(float timeStep_s) override;

    ThrowKind getKind() const { return mKind; }
    float getRate() const { return mRate; }
    bool isQuickThrow() const { return mQuickThrow; }
    // Seconds until the release; 0 once it is due, -1 before a throw starts.
    float getTimeToRelease() const { return mTimeToRelease_s; }
    const ThrowRequest& getRequest() const { return mRequest; }
    // The aim blend's value: 0.5 while he faces the target.
    float getAimBlend() const { return mAimBlend; }

private:
    // +1 for a right-handed thrower and every catcher, -1 for a left-hander.
    float handSign() const;
    void setQuickThrowPower();
    ThrowKind chooseKind();
    void startThrow();
    void applyMotion();
    void publishOptions();
    void releaseUpperBodyLayer();
    void cancelThrowSteps();

    void onBeforeRelease(float elapsed_s);
    void onRelease(float elapsed_s);
    void onThrowEnd(float elapsed_s);
    void onTurnThrowSlow(float elapsed_s);
    void onStepEnd(float elapsed_s);

    ThrowKind mKind = ThrowKind::OverhandThrow;
    float mRate = 1.0f;
    bool mQuickThrow = false;
    ThrowRequest mRequest;
    Vectormath::Scalar::Aos::Vector2 mDirection{0.0f, 0.0f};
    float mTimeToRelease_s = -1.0f;
    bool mTurnToTarget = false;
    float mMaxTurnAngle = 0.0f;
    float mAimBlend = 0.5f;
    Animation::BTLinearBlendNode* mAimBlendNode = nullptr;
    Vectormath::Scalar::Aos::Vector2 mSavedFacing{1.0f, 0.0f};
    bool mUsedUpperBodyLayer = false;
};

} // namespace Vornak::dov
