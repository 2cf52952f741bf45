#pragma once
// The character of an entity, as far as the ball reads it: where its animation has carried it and
// where its physics controller stands. The two part when the controller is moved on its own.
#include "engine/core/maths/Vectormath.h"

namespace Vornak::Game {

class CharacterComponent {
public:
    const Vectormath::Scalar::Aos::Vector3& getMotionPosition() const { return mMotionPosition; }
    const Vectormath::Scalar::Aos::Vector3& getControllerPosition() const { return mControllerPosition; }
    void setMotionPosition(const Vectormath::Scalar::Aos::Vector3& position) { mMotionPosition = position; }
    void setControllerPosition(const Vectormath::Scalar::Aos::Vector3& position) { mControllerPosition = position; }

private:
    Vectormath::Scalar::Aos::Vector3 mMotionPosition{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 mControllerPosition{0.0f, 0.0f, 0.0f};
};

} // namespace Vornak::Game
