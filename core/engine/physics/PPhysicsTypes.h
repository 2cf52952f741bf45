#pragma once
// The values that cross the physics module's surface: collision groups, body types, the answer of
// a ray or shape query and the record of a new contact.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/reflection/PTypedObject.h"

namespace Plinth::PPhysics {

// Index into a world's group mask table; a body enters Bullet with the bit 1 << group.
enum PCollisionGroup : int32_t {
    PE_COLLISIONGROUP_DYNAMIC = 0,
    PE_COLLISIONGROUP_STATIC = 1,
    PE_COLLISIONGROUP_CHARACTER = 2,
    PE_COLLISIONGROUP_LAYER0 = 3,
    PE_COLLISIONGROUP_LAYER11 = 14,
};
constexpr uint32_t kCollisionGroupCount = 15;
// In queries: every group. On a body: the body type chooses its group on the first type change.
constexpr int32_t kCollisionGroupAll = 15;

enum PRigidBodyType : int32_t {
    PE_RIGIDBODYTYPE_STATIC = 0,
    PE_RIGIDBODYTYPE_DYNAMIC = 1,
    PE_RIGIDBODYTYPE_KINEMATIC = 2,
};

// The answer of a ray or sweep: the point's w is 1 on a hit and 0 on a miss; the object is the rigid
// body or character controller hit, null for anything else.
class PRaycastResult : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PRaycastResult);
    static void reflectRegister();

    bool isHit() const { return m_contactPoint.getW() != 0.0f; }

    Vectormath::Scalar::Aos::Vector4 m_contactPoint;
    Vectormath::Scalar::Aos::Vector4 m_contactNormal;
    PBase* m_collisionObject = nullptr;
    const PClassDescriptor* m_collisionObjectClassDescriptor = nullptr;
};

// One new penetrating contact, reported after the Bullet sub-step that created it.
class PPhysicsCallbackData : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsCallbackData);
    static void reflectRegister();

    PTypedObject m_collisionObjectA;
    PTypedObject m_collisionObjectB;
    Vectormath::Scalar::Aos::Vector3 m_contactPointA{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_contactPointB{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_contactNormalB{0.0f, 0.0f, 0.0f};
    // The impulse applied at the contact point.
    float m_amount = 0.0f;
};

using PContactCallback = void (*)(PPhysicsCallbackData* data, uintptr_t userData);

} // namespace Plinth::PPhysics
