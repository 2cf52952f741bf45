/*
 * Flies a ball through a private Bullet world at 240 ticks a second and records its position tick
 * by tick until the sample list is full. The constructor adds the stadium's meshes and the ball,
 * then hooks a callback that runs before each tick. That callback takes the sample and applies the
 * forces, so the stepping methods only advance time. Call launch before stepping, since it sets
 * the ball's state and empties the list that also bounds stepUntil.
 */
#include "game/match/testsupport/PlainBallWorld.h"

#include <cmath>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/geometry/PShape.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsMesh.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/flight/BallFlightPath.h"

namespace Vornak::dov::Bench {

namespace {

constexpr float kTick_s = 1.0f / 240.0f;

btVector3 toBullet(const BallPhysics::Vector3& v) { return btVector3(v.getX(), v.getY(), v.getZ()); }

// One tick's forces as the ball's model computes them: the weight, then in the air drag and the
// spin's lift (cut at the weight upwards), on the ground the damping alone.
void applyBallForces(btRigidBody& ball)
{
    // Common factor of drag and lift: each force is this times speed squared times its own
    // coefficient.
    constexpr float kPressure = 0.5f * 1.23f * 0.00426f;
    const btVector3 weight(0.0f, 0.0f, -9.81f * BallPhysics::kMass);
    // Bullet keeps forces until they are cleared and adds gravity itself at the start of a step,
    // so without this the weight below would count twice.
    ball.clearForces();
    ball.applyCentralForce(weight);
    if (ball.getCenterOfMassPosition().z() < BallPhysics::kGroundHeight) {
        // Bullet's damping is the share of velocity lost in a second: 0.35 leaves 65% of the speed
        // after one second.
        ball.setDamping(0.35f, 0.75f);
        return;
    }
    ball.setDamping(0.0f, 0.05f);
    const btVector3 velocity = ball.getLinearVelocity();
    const btVector3 spin = ball.getAngularVelocity();
    const float speed = velocity.length();
    // Below 0.01 m/s the direction becomes zero, which zeroes both drag and lift and avoids a
    // division by zero.
    const btVector3 travel = velocity.length2() < 0.0001f ? btVector3(0, 0, 0) : velocity / speed;
    const btVector3 axis = spin.length2() < 0.0001f ? btVector3(0, 0, 0) : spin.normalized();
    // At 40 m/s and 200 rad/s, s is 0.184 and the lift coefficient 0.221. The two branches meet at
    // s = 0.1, where both give 0.2, so the force does not jump.
    const float s = speed > 0.1f ? spin.length() * 0.03683f / speed : 0.0f;
    const float lift = s < 0.1f ? 2.0f * s : 0.25f * s + 0.175f;
    btVector3 liftForce = lift * kPressure * speed * speed * axis.cross(travel);
    liftForce.setZ(std::min(liftForce.z(), BallPhysics::kMass * 9.81f));
    ball.applyCentralForce(-0.4f * kPressure * speed * speed * travel);
    ball.applyCentralForce(liftForce);
}

// A surface without a material keeps Bullet's default friction and restitution.
void setMaterial(btRigidBody& body, int32_t surface)
{
    if (const Plinth::PPhysics::PPhysicsMaterial* material = findPhysicsMaterial(surface)) {
        body.setFriction(material->m_dynamicFriction);
        body.setRestitution(material->m_restitution);
    }
}

} // namespace

PlainBallWorld::PlainBallWorld(const Plinth::PCluster* stadium)
    : mDispatcher(&mConfiguration), mWorld(&mDispatcher, &mBroadphase, &mSolver, &mConfiguration),
      mSphere(BallPhysics::kRadius)
{
    mWorld.setGravity(btVector3(0.0f, 0.0f, -9.81f));
    if (stadium)
        addStadium(*stadium);
    btVector3 inertia;
    mSphere.calculateLocalInertia(BallPhysics::kMass, inertia);
    mBall = std::make_unique<btRigidBody>(BallPhysics::kMass, nullptr, &mSphere, inertia);
    setMaterial(*mBall, BallPhysics::kSurface);
    // A sleeping body would stop being integrated, and the flight would freeze.
    mBall->setActivationState(DISABLE_DEACTIVATION);
    // Bullet tests a pair only when each body's mask holds the other's group, so addStadium gives
    // the static bodies the matching mask.
    mWorld.addRigidBody(mBall.get(), 1 << BallPhysics::kCollisionGroup, (1 << 3) | (1 << 4) | (1 << 5));
    mWorld.setInternalTickCallback(&PlainBallWorld::onTick, this, true);
    mSamples.reserve(BallFlightPath::kSampleCapacity);
}

// The bodies are destroyed before the world is, so they must leave it first or its destructor
// would touch freed memory.
PlainBallWorld::~PlainBallWorld()
{
    for (const std::unique_ptr<btRigidBody>& body : mBodies)
        mWorld.removeRigidBody(body.get());
    mWorld.removeRigidBody(mBall.get());
}

void PlainBallWorld::launch(const Vectormath::Scalar::Aos::Vector3& position,
                            const Vectormath::Scalar::Aos::Vector3& velocity, const Vectormath::Scalar::Aos::Vector3& spin)
{
    mBall->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), toBullet(position)));
    mBall->setLinearVelocity(toBullet(velocity));
    mBall->setAngularVelocity(toBullet(spin));
    mSamples.clear();
}

// Rounds up to whole steps: if a step held 4 ticks, asking for 10 would run 12.
void PlainBallWorld::stepTicks(uint32_t ticks)
{
    for (uint32_t done = 0; done < ticks; done += BallFlightPath::kTicksPerStep)
        mWorld.stepSimulation(float(BallFlightPath::kTicksPerStep) * kTick_s, BallFlightPath::kTicksPerStep, kTick_s);
}

// Distance is measured over the ground from where the ball is when the call begins, and compared
// squared, so 25 stands for 5 m/s. A full sample list ends the loop too.
void PlainBallWorld::stepUntil(float distance)
{
    const btVector3 start = mBall->getCenterOfMassPosition();
    while (mSamples.size() < BallFlightPath::kSampleCapacity) {
        mWorld.stepSimulation(kTick_s, 1, kTick_s);
        const btVector3 travelled = mBall->getCenterOfMassPosition() - start;
        const btVector3 velocity = mBall->getLinearVelocity();
        if (travelled.x() * travelled.x() + travelled.y() * travelled.y() > distance * distance ||
            velocity.x() * velocity.x() + velocity.y() * velocity.y() < 25.0f)
            break;
    }
}

// Runs before the tick moves the ball, so the first sample after a launch is the launch position
// itself. The forces go on after the list is full.
void PlainBallWorld::onTick(btDynamicsWorld* world, btScalar)
{
    auto& self = *static_cast<PlainBallWorld*>(world->getWorldUserInfo());
    if (self.mSamples.size() < BallFlightPath::kSampleCapacity)
        self.mSamples.push_back(self.mBall->getCenterOfMassPosition());
    applyBallForces(*self.mBall);
}

// Needs a mesh as the first shape of each body. Bullet keeps pointers into the cluster's index and
// vertex arrays, so the cluster must outlive this world.
void PlainBallWorld::addStadium(const Plinth::PCluster& stadium)
{
    using Plinth::PPhysics::PPhysicsRigidBody;
    const Plinth::PClassDescriptor& bodyClass = Plinth::getClassDescriptorFor<PPhysicsRigidBody>();
    for (Plinth::PCluster::ObjectIteratorBase it(stadium, bodyClass); it.getObject(); it.next()) {
        const auto& body = *static_cast<const PPhysicsRigidBody*>(it.getObject());
        const auto* mesh = static_cast<const Plinth::PPhysics::PPhysicsMesh*>(body.m_shapes[0]);
        const Plinth::PGeometry::PShape& shape = *mesh->m_shape;
        btIndexedMesh part;
        part.m_numTriangles = int(shape.m_indexCount / 3);
        part.m_triangleIndexBase = shape.m_indices.getElements();
        part.m_triangleIndexStride = 3 * sizeof(uint16_t);
        part.m_numVertices = int(shape.m_vertexCount);
        part.m_vertexBase = shape.m_vertexData.getElements();
        part.m_vertexStride = 3 * sizeof(float);
        mMeshes.push_back(std::make_unique<btTriangleIndexVertexArray>());
        mMeshes.back()->addIndexedMesh(part, PHY_SHORT);
        mShapes.push_back(std::make_unique<btBvhTriangleMeshShape>(mMeshes.back().get(), true));
        // Zero mass makes the body static; it stays at the origin, so the vertices count as world
        // positions.
        mBodies.push_back(std::make_unique<btRigidBody>(0.0f, nullptr, mShapes.back().get()));
        btRigidBody& rigid = *mBodies.back();
        setMaterial(rigid, body.m_userId);
        const int group = collisionGroupOfSurface(body.m_userId);
        // Bodies of group 4 still report contacts but do not deflect the ball.
        if (group == 4)
            rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        mWorld.addRigidBody(&rigid, 1 << group, 1 << BallPhysics::kCollisionGroup);
    }
}

// On success the cluster passes to the caller; one whose references cannot be finished is deleted
// here.
Plinth::PCluster* loadStadiumCollision(const char* path)
{
    Plinth::PCluster* stadium = nullptr;
    if (Plinth::PCluster::loadFromFile(&stadium, path) != Plinth::PE_OK)
        return nullptr;
    Plinth::PCluster::resolveAssetReferences(*stadium);
    if (Plinth::PCluster::finishAssetReferences(*stadium) != Plinth::PE_OK) {
        delete stadium;
        return nullptr;
    }
    return stadium;
}

} // namespace Vornak::dov::Bench
