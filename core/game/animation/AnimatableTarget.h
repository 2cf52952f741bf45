#pragma once
// An object an animation channel drives directly: the channel's method target calls setValue with
// the value of each evaluation.
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak::Animation {

// Never destroyed through the base, so it has no virtual destructor.
class AnimatableTarget : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(AnimatableTarget);

    virtual void setValue(Vectormath::Scalar::Aos::Vector4* value) = 0;
};

} // namespace Vornak::Animation
