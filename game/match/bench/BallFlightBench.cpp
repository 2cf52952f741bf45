// The flight path's two predictions against plain Bullet doing the same work: a batted ball's 10 s
// background prediction over Stadium01's collision bodies, through the scheduling thread, against a
// plain world of the same bodies with a sphere stepped 2400 ticks under the same forces applied
// directly; and a pitch's quick 25 m prediction against the same plain loop without the stadium.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/PEngine.h"
#include "engine/core/bench/PBenchmark.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/geometry/PShape.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsMesh.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "game/match/BallFlightPath.h"
#include "game/match/MatchPhysics.h"
#include "game/world/World.h"

namespace PBench = Plinth::PBench;
using Plinth::PE_OK;
using Vornak::dov::BallFlightPath;
using Vornak::dov::BallPhysics;

namespace {

constexpr const char* kStadiumPhysics = HARVO_RUNTIME_FOLDER "/harvo/media/Stadium01_Physics_1.qz";
constexpr float kTick_s = 1.0f / 240.0f;
constexpr uint32_t kPredictionTicks = 2400;
constexpr uint32_t kPitchesPerRun = 500;
constexpr float kPitchDistance = 25.0f;

// A line drive to centre field with backspin: it clears the infield, lands and rolls.
constexpr float kHitSpeed = 45.0f, kHitBackspin = -150.0f, kHitElevation = 15.0f;
// A fastball from the mound's height.
constexpr float kPitchSpeed = 40.0f, kPitchElevation = -7.0f;

btVector3 toBullet(const BallPhysics::Vector3& v) { return btVector3(v.getX(), v.getY(), v.getZ()); }

// One tick's forces as the ball's model computes them: the weight, then in the air drag and the
// spin's lift (cut at the weight upwards), on the ground the damping alone.
void applyBallForces(btRigidBody& ball)
{
    constexpr float kPressure = 0.5f * 1.23f * 0.00426f;
    const btVector3 weight(0.0f, 0.0f, -9.81f * BallPhysics::kMass);
    ball.clearForces();
    ball.applyCentralForce(weight);
    if (ball.getCenterOfMassPosition().z() < BallPhysics::kGroundHeight) {
        ball.setDamping(0.35f, 0.75f);
        return;
    }
    ball.setDamping(0.0f, 0.05f);
    const btVector3 velocity = ball.getLinearVelocity();
    const btVector3 spin = ball.getAngularVelocity();
    const float speed = velocity.length();
    const btVector3 travel = velocity.length2() < 0.0001f ? btVector3(0, 0, 0) : velocity / speed;
    const btVector3 axis = spin.length2() < 0.0001f ? btVector3(0, 0, 0) : spin.normalized();
    const float s = speed > 0.1f ? spin.length() * 0.03683f / speed : 0.0f;
    const float lift = s < 0.1f ? 2.0f * s : 0.25f * s + 0.175f;
    btVector3 liftForce = lift * kPressure * speed * speed * axis.cross(travel);
    liftForce.setZ(std::min(liftForce.z(), BallPhysics::kMass * 9.81f));
    ball.applyCentralForce(-0.4f * kPressure * speed * speed * travel);
    ball.applyCentralForce(liftForce);
}

// A Bullet world of its own: the stadium's triangle meshes as static bodies in their collision
// groups, and the ball's sphere, stepped tick by tick with the ball's forces.
class PlainWorld {
public:
    explicit PlainWorld(const Plinth::PCluster* stadium)
        : mDispatcher(&mConfiguration), mWorld(&mDispatcher, &mBroadphase, &mSolver, &mConfiguration)
    {
        mWorld.setGravity(btVector3(0.0f, 0.0f, -9.81f));
        if (stadium)
            addStadium(*stadium);
        btVector3 inertia;
        mSphere.calculateLocalInertia(BallPhysics::kMass, inertia);
        mBall = std::make_unique<btRigidBody>(BallPhysics::kMass, nullptr, &mSphere, inertia);
        setMaterial(*mBall, BallPhysics::kSurface);
        mBall->setActivationState(DISABLE_DEACTIVATION);
        mWorld.addRigidBody(mBall.get(), 1 << BallPhysics::kCollisionGroup, (1 << 3) | (1 << 4) | (1 << 5));
        mWorld.setInternalTickCallback(&PlainWorld::onTick, this, true);
        mSamples.reserve(kPredictionTicks);
    }
    ~PlainWorld()
    {
        for (const std::unique_ptr<btRigidBody>& body : mBodies)
            mWorld.removeRigidBody(body.get());
        mWorld.removeRigidBody(mBall.get());
    }

    void launch(const Plinth::PPhysics::PPhysicsRigidBody& from)
    {
        mBall->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), toBullet(from.m_initialPosition)));
        mBall->setLinearVelocity(toBullet(from.m_initialLinearVelocity));
        mBall->setAngularVelocity(toBullet(from.m_initialAngularVelocity));
        mSamples.clear();
    }
    // In steps of 40 ticks, as the background prediction steps its world.
    void stepTicks(uint32_t ticks)
    {
        for (uint32_t done = 0; done < ticks; done += BallFlightPath::kTicksPerStep)
            mWorld.stepSimulation(float(BallFlightPath::kTicksPerStep) * kTick_s, BallFlightPath::kTicksPerStep, kTick_s);
    }
    // Tick by tick until the ball is `distance` from its launch across, or slower than 5 m/s.
    void stepUntil(float distance)
    {
        const btVector3 start = mBall->getCenterOfMassPosition();
        while (mSamples.size() < kPredictionTicks) {
            mWorld.stepSimulation(kTick_s, 1, kTick_s);
            const btVector3 travelled = mBall->getCenterOfMassPosition() - start;
            const btVector3 velocity = mBall->getLinearVelocity();
            if (travelled.x() * travelled.x() + travelled.y() * travelled.y() > distance * distance ||
                velocity.x() * velocity.x() + velocity.y() * velocity.y() < 25.0f)
                break;
        }
    }
    size_t getSampleCount() const { return mSamples.size(); }

private:
    static void onTick(btDynamicsWorld* world, btScalar)
    {
        auto& self = *static_cast<PlainWorld*>(world->getWorldUserInfo());
        if (self.mSamples.size() < kPredictionTicks)
            self.mSamples.push_back(self.mBall->getCenterOfMassPosition());
        applyBallForces(*self.mBall);
    }

    static void setMaterial(btRigidBody& body, int32_t surface)
    {
        if (const Plinth::PPhysics::PPhysicsMaterial* material = Vornak::dov::findPhysicsMaterial(surface)) {
            body.setFriction(material->m_dynamicFriction);
            body.setRestitution(material->m_restitution);
        }
    }

    void addStadium(const Plinth::PCluster& stadium)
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
            mBodies.push_back(std::make_unique<btRigidBody>(0.0f, nullptr, mShapes.back().get()));
            btRigidBody& rigid = *mBodies.back();
            setMaterial(rigid, body.m_userId);
            const int group = Vornak::dov::collisionGroupOfSurface(body.m_userId);
            if (group == 4)
                rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            mWorld.addRigidBody(&rigid, 1 << group, 1 << BallPhysics::kCollisionGroup);
        }
    }

    btDefaultCollisionConfiguration mConfiguration;
    btCollisionDispatcher mDispatcher;
    btDbvtBroadphase mBroadphase;
    btSequentialImpulseConstraintSolver mSolver;
    btDiscreteDynamicsWorld mWorld;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> mMeshes;
    std::vector<std::unique_ptr<btBvhTriangleMeshShape>> mShapes;
    std::vector<std::unique_ptr<btRigidBody>> mBodies;
    btSphereShape mSphere{BallPhysics::kRadius};
    std::unique_ptr<btRigidBody> mBall;
    std::vector<btVector3> mSamples;
};

Plinth::PCluster* loadStadium()
{
    Plinth::PCluster* stadium = nullptr;
    if (Plinth::PCluster::loadFromFile(&stadium, kStadiumPhysics) != PE_OK)
        return nullptr;
    Plinth::PCluster::resolveAssetReferences(*stadium);
    if (Plinth::PCluster::finishAssetReferences(*stadium) != PE_OK) {
        delete stadium;
        return nullptr;
    }
    return stadium;
}

int measure(Vornak::Game::World& gameWorld, BallFlightPath& path, const Plinth::PCluster& stadium)
{
    Vornak::Physics::SimulationSchedulingThread& thread = gameWorld.getSchedulingThread();
    PlainWorld plainStadium(&stadium);
    PlainWorld plainAir(nullptr);

    PBench::printTitle("Flight path predictions against plain Bullet");
    path.setLaunchState(kHitSpeed, 0.0f, kHitBackspin, kHitElevation, 0.0f, true);
    bool predicted = true;
    PBench::printFiveRuns("10 s background prediction over Stadium01", "plain world, 2400 ticks",
                          PBench::PRatio::MultipleOfTime, [&] {
                              const double flight = PBench::bestOf(3, [&] {
                                  predicted = predicted && path.startPrediction(10.0f) == PE_OK;
                                  while (path.isRunning())
                                      predicted = predicted && thread.kick() == PE_OK;
                              });
                              const double plain = PBench::bestOf(3, [&] {
                                  plainStadium.launch(path.getBody());
                                  plainStadium.stepTicks(kPredictionTicks);
                              });
                              return PBench::PTimedPair{flight, plain};
                          });
    if (!predicted || path.getSampleCount() == 0 || plainStadium.getSampleCount() != kPredictionTicks) {
        std::fprintf(stderr, "The background prediction did not run\n");
        return 1;
    }
    std::printf("  wall contact at tick %u (surface %d), ground at tick %u (surface %d), %u samples\n",
                path.getWallContact().tick, path.getWallContact().surface, path.getGroundContact().tick,
                path.getGroundContact().surface, path.getSampleCount());

    path.setLaunchState(kPitchSpeed, 0.0f, 0.0f, kPitchElevation, 0.0f, true);
    BallPhysics::Vector3 last(0.0f, 0.0f, 0.0f);
    PBench::printFiveRuns("simulateUntil 25 m, a pitch (x500)", "plain loop without collision (x500)",
                          PBench::PRatio::MultipleOfTime, [&] {
                              const double flight = PBench::bestOf(3, [&] {
                                  for (uint32_t i = 0; i < kPitchesPerRun; ++i)
                                      predicted = predicted && path.simulateUntil(kPitchDistance, last) == PE_OK;
                              });
                              const double plain = PBench::bestOf(3, [&] {
                                  for (uint32_t i = 0; i < kPitchesPerRun; ++i) {
                                      plainAir.launch(path.getBody());
                                      plainAir.stepUntil(kPitchDistance);
                                  }
                              });
                              return PBench::PTimedPair{flight, plain};
                          });
    std::printf("  %u ticks each (plain loop: %zu)\n", path.getSampleCount(), plainAir.getSampleCount());
    return predicted ? 0 : 1;
}

} // namespace

int main()
{
    if (Plinth::initialiseEngine() != PE_OK) {
        std::fprintf(stderr, "The engine could not start\n");
        return 1;
    }
    Plinth::PPhysics::PPhysicsInterfaceBullet& physics = Plinth::PPhysics::PPhysicsInterfaceBullet::getInterface();
    int status = 1;
    if (physics.initialize(Plinth::PPhysics::PPhysicsInterfaceParameters{}) == PE_OK) {
        physics.m_initialised = true;
        Plinth::PCluster materials;
        Plinth::PWorld engineWorld;
        Vornak::Game::World gameWorld(engineWorld);
        Plinth::PCluster* stadium = nullptr;
        if (Vornak::dov::createPhysicsMaterials(materials) != PE_OK || gameWorld.getSchedulingThread().start() != PE_OK ||
            !(stadium = loadStadium())) {
            std::fprintf(stderr, "The match's physics could not be set up from %s\n", kStadiumPhysics);
        } else {
            BallFlightPath path;
            path.setGameWorld(&gameWorld);
            path.loadResources();
            path.initialise();
            if (path.loadStadiumPhysics(kStadiumPhysics) != PE_OK)
                std::fprintf(stderr, "The flight path could not load %s\n", kStadiumPhysics);
            else
                status = measure(gameWorld, path, *stadium);
            path.release();
        }
        gameWorld.getSchedulingThread().stop();
        delete stadium;
        materials.deleteAllInstances();
        physics.terminate();
        physics.m_initialised = false;
    }
    // Shut down here, not by the exit handler, which under Wine runs after the process left the server.
    Plinth::terminateEngine();
    return status;
}
