#pragma once
// The ball of a match, as far as the referee reads it: which state it is in and where it is on
// the ground.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "game/SimulationLogic.h"

namespace Vornak::dov {

class Ball : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(Ball);

    enum StateNumber : uint32_t { kDead = 0, kHeld = 1, kThrown = 2, kPitched = 3, kHit = 4 };

    uint32_t getStateNumber() const { return mStateNumber; }
    void setStateNumber(uint32_t stateNumber) { mStateNumber = stateNumber; }
    // Home plate's point is the origin; x along the first-base line, y along the third-base line.
    Vectormath::Scalar::Aos::Vector2 getGroundPosition() const { return mGroundPosition; }
    void setGroundPosition(const Vectormath::Scalar::Aos::Vector2& position) { mGroundPosition = position; }

    static void reflectRegister();

private:
    uint32_t mStateNumber = kHeld;
    Vectormath::Scalar::Aos::Vector2 mGroundPosition{0.0f, 0.0f};
};

} // namespace Vornak::dov
