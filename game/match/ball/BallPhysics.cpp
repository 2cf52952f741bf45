/*
 * Gives the ball a dynamic sphere body and, on each physics tick, the forces of its flight. The
 * metadata must be loaded before initialise, because creating the body hands its pointer over;
 * initialise then connects the tick. A tick first restores the weight and picks the damping, then
 * adds drag and lift while the ball is in the air. A launch fills in the body's initial position
 * and motion, and the spin factor it sets feeds the lift.
 */
#include "game/match/ball/BallPhysics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/physics/PPhysicsWorld.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/physics/PhysicsWorldHook.h"
#include "game/physics/RigidBodyFunctions.h"
#include "game/physics/RigidBodyMetadata.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBallPhysicsClass,
                        Plinth::PCompiledClassDescriptor<BallPhysics, Game::SimulationLogic>("BallPhysics"));

using Plinth::PResult;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr float kAirDensity = 1.23f;
constexpr float kCrossSection = 0.00426f;
constexpr float kDragCoefficient = 0.4f;
constexpr float kBallRadius = 0.03683f;
// Below this speed the spin parameter is not defined and the ball gets no lift.
constexpr float kLiftSpeed = 0.1f;
constexpr float kWeightCap = 9.81f;
constexpr float kAirLinearDamping = 0.0f;
constexpr float kAirAngularDamping = 0.05f;
constexpr float kGroundLinearDamping = 0.35f;
constexpr float kGroundAngularDamping = 0.75f;
// The steepest downward launch velocity.
constexpr float kLowestLaunchZ = -34.56f;

Vector3 directionOf(const Vector3& v)
{
    // Vectors shorter than 0.01 give zero instead of a division by almost nothing, so a ball
    // without spin gets no lift.
    const float squared = lengthSqr(v);
    return squared < 0.0001f ? Vector3(0.0f, 0.0f, 0.0f) : v / std::sqrt(squared);
}

float liftCoefficient(float spinParameter)
{
    // The two pieces meet at 0.1, where both give 0.2, so the lift does not jump as the spin
    // parameter crosses it.
    return spinParameter < 0.1f ? 2.0f * spinParameter : 0.25f * spinParameter + 0.175f;
}

} // namespace

BallPhysics::BallPhysics() = default;

BallPhysics::~BallPhysics()
{
    leaveWorld();
    mBody.m_metadata = nullptr;
}

void BallPhysics::leaveWorld()
{
    if (mModel.m_world)
        mModel.m_world->removeModel(mModel);
}

void BallPhysics::loadResources() { mMetadata = std::make_unique<Physics::RigidBodyMetadata>(uint32_t(kSurface)); }

void BallPhysics::initialise()
{
    createBody();
    // Dropping the earlier connection first keeps a repeated initialise from applying the forces
    // twice per tick.
    mTickConnection.reset();
    if (mHost)
        mTickConnection = mHost->getTickSource().connect(&BallPhysics::applyAerodynamics, this);
}

void BallPhysics::release()
{
    // Cleared before the metadata is freed, so that the body is not left pointing at freed memory.
    mBody.m_metadata = nullptr;
    mMetadata.reset();
}

PResult BallPhysics::createBody()
{
    Plinth::PPhysics::PPhysicsWorld* world = mHost ? mHost->getWorld() : nullptr;
    Plinth::PPhysics::PPhysicsMaterial* material = findPhysicsMaterial(kSurface);
    // PE_OK also covers having no body, so isBodyLive, not this result, tells whether there is one
    // to work on. A ball already in a world keeps the body it has.
    if (!world || !material || mModel.m_world)
        return Plinth::PE_OK;
    mSphere.m_radius = kRadius;
    mSphere.m_material = material;
    if (mBody.m_shapes.resize(1) != Plinth::PE_OK)
        return Plinth::PE_OK;
    mBody.m_shapes[0] = &mSphere;
    mBody.m_mass = kMass;
    mBody.m_enabled = false;
    return addMatchBody(*world, mModel, mBody, *material, kCollisionGroup, mMetadata.get(),
                        Plinth::PPhysics::PE_RIGIDBODYTYPE_DYNAMIC);
}

bool BallPhysics::isBodyLive() const
{
    return mBody.m_enabled && mBody.m_model && mBody.m_model->m_world && mBody.getBulletBody();
}

bool BallPhysics::applyWeightAndDamping()
{
    // Bullet adds gravity once per step, before its ticks, and the clear below takes it away: the
    // weight goes back on every tick.
    const Vector3 weight = mBody.m_model->m_world->m_gravity * mBody.m_mass;
    Physics::clearForces(mBody);
    Physics::applyCentralForce(mBody, weight);
    const bool inTheAir = mBody.getBulletTransform().getTranslation().getZ() >= kGroundHeight;
    mBody.setAngularDamping(inTheAir ? kAirAngularDamping : kGroundAngularDamping);
    mBody.setLinearDamping(inTheAir ? kAirLinearDamping : kGroundLinearDamping);
    return inTheAir;
}

void BallPhysics::applyAerodynamics(float)
{
    // The weight goes on inside this condition, so a ball on the ground still gets it before the
    // early return. Drag and lift must come after that call, whose clear would wipe them.
    if (!isBodyLive() || !applyWeightAndDamping())
        return;
    const Vector3 velocity = mBody.getLinearVelocity();
    const Vector3 spin = mBody.getAngularVelocity();
    const float speed = length(velocity);
    const Vector3 travel = directionOf(velocity);
    const float pressure = 0.5f * kAirDensity * kCrossSection * speed * speed;
    const Vector3 drag = -kDragCoefficient * pressure * travel;
    // At speed 40 and spin 200 with a factor of 1 this is 200 * 0.03683 / 40 = 0.184, which gives
    // a lift coefficient of about 0.221.
    const float spinParameter = speed > kLiftSpeed ? mSpinFactor * length(spin) * kBallRadius / speed : 0.0f;
    Vector3 lift = liftCoefficient(spinParameter) * pressure * cross(directionOf(spin), travel);
    // The lift never carries more than the ball's weight upwards.
    lift.setZ(std::min(lift.getZ(), mBody.m_mass * kWeightCap));
    Physics::applyCentralForce(mBody, drag);
    Physics::applyCentralForce(mBody, lift);
}

void BallPhysics::setLaunchState(float speed, float sidespin, float backspin, float elevationDeg, float azimuthDeg,
                                 bool fromFixedPoint)
{
    // The launch leaves the bat 5 degrees above the given elevation; azimuth 0 is centre field.
    const float alpha = (elevationDeg + 5.0f) * kDegrees;
    const float beta = (azimuthDeg + 45.0f) * kDegrees;
    Vector3 velocity =
        speed * Vector3(std::cos(alpha) * std::cos(beta), std::cos(alpha) * std::sin(beta), std::sin(alpha));
    // Only the vertical part is limited: speed 60 at elevation -65 would fall at 52 and is held to
    // 34.56, while the horizontal 30 stays.
    velocity.setZ(std::max(velocity.getZ(), kLowestLaunchZ));
    // Spin fades out for steeply downward launches.
    const float weight = std::clamp((std::fabs(elevationDeg + 95.0f) - 5.0f) / 55.0f, 0.0f, 1.0f);
    // The x axis here is the launch's horizontal heading; the next step turns it by beta into
    // field axes. The sidespin axis tilts with alpha to stay at right angles to the unclamped
    // launch direction. The weight is 1 from elevation -35 upwards, about 0.55 at -60 and 0 at
    // -90.
    const Vector3 local(-weight * sidespin * std::sin(alpha), weight * backspin, weight * sidespin * std::cos(alpha));
    const Vector3 spin(local.getX() * std::cos(beta) - local.getY() * std::sin(beta),
                       local.getX() * std::sin(beta) + local.getY() * std::cos(beta), local.getZ());
    mBody.m_initialPosition = fromFixedPoint ? Vector3(0.0f, 0.0f, 1.5f) : mBody.getBulletTransform().getTranslation();
    mBody.m_initialLinearVelocity = velocity;
    mBody.m_initialAngularVelocity = spin;
    mSpinFactor = 1.0f;
}

} // namespace Vornak::dov
