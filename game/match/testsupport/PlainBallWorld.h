#pragma once
// The flight path's baseline in the benchmarks: a plain Bullet world of its own holding a stadium's
// triangle meshes as static bodies in their collision groups and the ball's sphere, stepped tick by
// tick with the ball's forces applied directly, as the background prediction steps its world.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/physics/PPhysicsRigidBody.h"

namespace Vornak::dov::Bench {

class PlainBallWorld {
public:
    // Without a stadium the ball flies through empty air.
    explicit PlainBallWorld(const Plinth::PCluster* stadium);
    ~PlainBallWorld();
    PlainBallWorld(const PlainBallWorld&) = delete;
    PlainBallWorld& operator=(const PlainBallWorld&) = delete;

    // The ball placed at a launch state, its samples cleared.
    void launch(const Vectormath::Scalar::Aos::Vector3& position, const Vectormath::Scalar::Aos::Vector3& velocity,
                const Vectormath::Scalar::Aos::Vector3& spin);
    // ... at a body's launch state.
    void launch(const Plinth::PPhysics::PPhysicsRigidBody& from)
    {
        launch(from.m_initialPosition, from.m_initialLinearVelocity, from.m_initialAngularVelocity);
    }
    // In steps of the flight path's ticks per step, as the background prediction steps its world.
    void stepTicks(uint32_t ticks);
    // Tick by tick until the ball is `distance` from its launch across, or slower than 5 m/s.
    void stepUntil(float distance);
    size_t getSampleCount() const { return mSamples.size(); }

private:
    static void onTick(btDynamicsWorld* world, btScalar);
    void addStadium(const Plinth::PCluster& stadium);

    btDefaultCollisionConfiguration mConfiguration;
    btCollisionDispatcher mDispatcher;
    btDbvtBroadphase mBroadphase;
    btSequentialImpulseConstraintSolver mSolver;
    btDiscreteDynamicsWorld mWorld;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> mMeshes;
    std::vector<std::unique_ptr<btBvhTriangleMeshShape>> mShapes;
    std::vector<std::unique_ptr<btRigidBody>> mBodies;
    btSphereShape mSphere;
    std::unique_ptr<btRigidBody> mBall;
    std::vector<btVector3> mSamples;
};

// A stadium's collision cluster loaded with its asset references finished; null when it cannot be.
Plinth::PCluster* loadStadiumCollision(const char* path);

} // namespace Vornak::dov::Bench
