#pragma once
// A ball-like Bullet body and the aerodynamics that shape its flight every tick of the world it is
// in: drag, the spin's lift and, near the ground, rolling friction as damping. The live ball and
// the flight path's private ball are both one.
#include <memory>

#include "base/Connection.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "game/SimulationLogic.h"

namespace Vornak::Physics {
class PhysicsWorldHook;
class RigidBodyMetadata;
} // namespace Vornak::Physics

namespace Vornak::dov {

class BallPhysics : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(BallPhysics);

    using Vector3 = Vectormath::Scalar::Aos::Vector3;

    static constexpr int32_t kSurface = 2;
    static constexpr int32_t kCollisionGroup = 10;
    // The collision sphere is larger than the visible ball.
    static constexpr float kRadius = 0.16f;
    static constexpr float kMass = 0.145f;
    // Below this height of its centre the ball rolls or rests: damping only.
    static constexpr float kGroundHeight = 0.22f;

    BallPhysics();
    ~BallPhysics() override;

    // The ball's own contact sources, with its surface identifier.
    void loadResources() override;
    // The body, and the aerodynamic tick on the host's ticks.
    void initialise() override;
    void release() override;

    // Builds the disabled body (sphere, material "dovPhysMat2", group 10) in the host's world.
    // PE_OK without building when there is no host world or no material; else the world's result.
    Plinth::PResult createBody();
    // One tick's forces on the body: gravity, drag and lift in the air, gravity alone with the
    // ground's damping below kGroundHeight. Nothing while the body is out of a world or disabled.
    void applyAerodynamics(float tick_s);
    // Speed in m/s, spins in rad/s, angles in degrees; azimuth 0 points at centre field. Writes the
    // body's launch state and a spin factor of 1; callers synchronise the body to place it.
    void setLaunchState(float speed, float sidespin, float backspin, float elevationDeg, float azimuthDeg,
                        bool fromFixedPoint);

    // The hook whose ticks drive the ball; set before the ball initialises.
    Physics::PhysicsWorldHook* getHost() const { return mHost; }
    void setHost(Physics::PhysicsWorldHook* host) { mHost = host; }
    Physics::RigidBodyMetadata* getMetadata() const { return mMetadata.get(); }
    Plinth::PPhysics::PPhysicsRigidBody& getBody() { return mBody; }
    const Plinth::PPhysics::PPhysicsRigidBody& getBody() const { return mBody; }
    // The Bullet body is in a world and enabled: the only time the aerodynamics act.
    bool isBodyLive() const;
    float getSpinFactor() const { return mSpinFactor; }
    void setSpinFactor(float spinFactor) { mSpinFactor = spinFactor; }

protected:
    // Takes the body out of its world, before that world goes.
    void leaveWorld();
    // The tick's forces but the aerodynamics: the weight alone, with the damping of the air or,
    // below kGroundHeight, of the ground. True in the air. The body must be live.
    bool applyWeightAndDamping();

private:
    Physics::PhysicsWorldHook* mHost = nullptr;
    std::unique_ptr<Physics::RigidBodyMetadata> mMetadata;
    Plinth::PPhysics::PPhysicsModel mModel;
    Plinth::PPhysics::PPhysicsSphere mSphere;
    Plinth::PPhysics::PPhysicsRigidBody mBody;
    float mSpinFactor = 0.0f;
    Event::ConnectionHandle mTickConnection;
};

} // namespace Vornak::dov
