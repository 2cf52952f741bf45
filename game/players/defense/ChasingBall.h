#pragma once
// A fielder running after a ball on the ground, or one that has come down: he aims where the ball
// will be, half a second ahead of a slow roller and, for a fast one, where it will be when he has
// crossed its line; before the first bounce of a batted ball he runs to where it will first land
// (or, off the wall, to where it will come back to). His target follows the ball smoothly unless
// it jumps. He re-decides every 0.1 s whether he is still the one who should chase.
#include "engine/core/maths/Vectormath.h"
#include "game/players/defense/Defense.h"

namespace Vornak::dov {

class ChasingBall : public Defense {
public:
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    bool isBacking() const override { return true; }
    void onCatchMissed(CatchMissed event) override;
    void updateFielding(float timeStep_s) override;

    Vectormath::Scalar::Aos::Vector2 getTarget() const { return mTarget; }

private:
    Vectormath::Scalar::Aos::Vector2 chaseTarget() const;
    void publishChasing();
    // No path and no move input.
    void stopRunning();

    Vectormath::Scalar::Aos::Vector2 mTarget{0.0f, 0.0f};
};

// Where to run for a ball at `ball` rolling at `velocity` (horizontal): half a second ahead of it
// below 4 m/s, where it will be after `crossing_s` (his time to reach its line) from 8 m/s, a
// blend between.
Vectormath::Scalar::Aos::Vector2 leadOfRollingBall(const Vectormath::Scalar::Aos::Vector2& ball,
                                                   const Vectormath::Scalar::Aos::Vector2& velocity, float crossing_s);

} // namespace Vornak::dov
