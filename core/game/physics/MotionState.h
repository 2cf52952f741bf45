#pragma once
// The pose a character's Bullet body last reported, kept where its owner reads it, and the
// interface through which a controller tells its owner that it has been placed.
#include <LinearMath/btMotionState.h>
#include <LinearMath/btTransform.h>

#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Physics {

class MotionState : public btMotionState {
public:
    void getWorldTransform(btTransform& transform) const override { transform = mTransform; }
    void setWorldTransform(const btTransform& transform) override { mTransform = transform; }
    const btTransform& getTransform() const { return mTransform; }

private:
    btTransform mTransform = btTransform::getIdentity();
};

class CharacterAnimator {
public:
    virtual ~CharacterAnimator() = default;
    // After every placement, so that the owner can move what it shows to the new pose.
    virtual Plinth::PResult onPlaced() = 0;
};

} // namespace Vornak::Physics
