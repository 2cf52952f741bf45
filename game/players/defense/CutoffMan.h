#pragma once
// An infielder lined up between a far-away ball and a base to relay or cut off the throw. He walks
// to his role's cutoff point, raises his arms once there, and for a computer defence decides
// whether to cut off a throw that passes him, going for it, or steps out of its way. Every 0.1 s
// he checks that he is still the right cutoff man for where the ball and the throw are going.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "game/players/defense/Defense.h"

namespace Vornak::dov {

class CutoffMan : public Defense {
public:
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    void onThrowPredictionAvailable(ThrowPredictionAvailable event) override;
    void updateFielding(float timeStep_s) override;
    void writeDebugText(DebugTextSink& sink) const override;

    // A CutoffRole value.
    int32_t getRole() const { return mRole; }
    Vectormath::Scalar::Aos::Vector2 getCutoffPoint() const { return mCutoffPoint; }
    bool isSignalled() const { return mSignalled; }
    bool hasStepped() const { return mStepped; }

private:
    void recheck(float elapsed_s);
    // A shortstop or second baseman nearest a ball deep in the outfield becomes the long relay
    // when a play at home or third may be close; true when the role changed.
    bool considerLongRelay();
    void signalForBall();
    // Steps out of the throw's path, sideways to it.
    void stepAside(const Vectormath::Scalar::Aos::Vector2& ballVelocity);

    int32_t mRole = 0;
    Vectormath::Scalar::Aos::Vector2 mCutoffPoint{0.0f, 0.0f};
    bool mSignalled = false;
    bool mStepped = false;
};

} // namespace Vornak::dov
