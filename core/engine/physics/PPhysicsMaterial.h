#pragma once
// Surface values of a body or shape. Bullet gets the static friction as its friction coefficient and
// the restitution; the dynamic friction is kept for the data alone.
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PPhysics {

class PPhysicsMaterial : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsMaterial);
    static void reflectRegister();

    float m_dynamicFriction = 0.0f;
    float m_staticFriction = 0.0f;
    float m_restitution = 0.0f;
};

} // namespace Plinth::PPhysics
