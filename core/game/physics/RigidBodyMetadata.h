#pragma once
// The game's side of an engine rigid body: the sources that report when it starts and stops
// touching another body with metadata, and a surface identifier the game gives it.
#include <cstdint>

#include "base/ImmediateSource.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PPhysics {
class PPhysicsRigidBody;
}

namespace Vornak::Physics {

// One pair of touching bodies, as first reported; later sightings only move the last tick.
struct CollisionRecord {
    Plinth::PPhysics::PPhysicsRigidBody* bodyA = nullptr;
    Plinth::PPhysics::PPhysicsRigidBody* bodyB = nullptr;
    uint32_t firstTick = 0;
    uint32_t lastTick = 0;
    Vectormath::Scalar::Aos::Vector4 contactPointA{0.0f, 0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector4 contactPointB{0.0f, 0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 contactNormalB{0.0f, 0.0f, 0.0f};
    float amount = 0.0f;
};

class RigidBodyMetadata : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(RigidBodyMetadata);
    static RigidBodyMetadata* reflectConstruct(void* place);

    explicit RigidBodyMetadata(uint32_t surface = 0) : mSurface(surface) {}
    // Sources hold their listeners' connections, which belong to one source each.
    RigidBodyMetadata(const RigidBodyMetadata&) = delete;
    RigidBodyMetadata& operator=(const RigidBodyMetadata&) = delete;

    Event::ImmediateSource<const CollisionRecord*>& getBeganSource() { return mBegan; }
    Event::ImmediateSource<const CollisionRecord*>& getEndedSource() { return mEnded; }
    uint32_t getSurface() const { return mSurface; }
    void setSurface(uint32_t surface) { mSurface = surface; }

private:
    Event::ImmediateSource<const CollisionRecord*> mBegan;
    Event::ImmediateSource<const CollisionRecord*> mEnded;
    uint32_t mSurface;
};

} // namespace Vornak::Physics
