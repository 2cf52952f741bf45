/*
 * Moves a character by writing velocities into its Bullet body instead of pushing it with forces.
 * Callers store wishes (a desired velocity, a desired facing or a path) or place the body
 * outright, and step() carries the wishes out in a fixed order: read the velocity back, find the
 * ground, snap, follow the path, then work out the linear, angular and vertical velocities. A
 * followed path overwrites the desired velocity and facing in each sub-step, so it has to be
 * cleared before other steering can last. Queries read the Bullet pose once a body is built and
 * the motion state before that. Speeds are asked for as fractions of the active profile's maximum,
 * while the travel estimates use the nominal profile.
 */
#include "game/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <btBulletDynamicsCommon.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/physics/PPhysicsWorld.h"
#include "game/physics/PhysicsWorldHook.h"

namespace Vornak::Physics {

using namespace Plinth;
using namespace Plinth::PPhysics;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Also compared with squared lengths, where it stands for a length of 0.01.
constexpr float kNearZero = 1e-4f;

// Limit and count are shared by all controllers, so one character's probe uses up the allowance of
// the others.
uint32_t gGroundProbeLimit = 0;
uint32_t gGroundProbeCount = 0;

// Directions shorter than this count as none.
Vector2 unitOrZero(const Vector2& v)
{
    const float lengthSquared = lengthSqr(v);
    return lengthSquared < kNearZero ? Vector2(0.0f, 0.0f) : v / std::sqrt(lengthSquared);
}

float distance3d(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return std::sqrt(d.getX() * d.getX() + d.getY() * d.getY() + d.getZ() * d.getZ());
}

Vector2 horizontal(const Vector3& v) { return Vector2(v.getX(), v.getY()); }
Vector2 horizontal(const btVector3& v) { return Vector2(v.x(), v.y()); }

bool nearlyEqual(float a, float b) { return std::fabs(a - b) <= kNearZero; }

// Zero counts as positive, so the result is never 0.
float signOf(float value) { return value < 0.0f ? -1.0f : 1.0f; }

// Unsigned angle between two directions, either of which may be zero.
float angleBetween(const Vector2& reference, const Vector2& direction)
{
    // A zero direction gives a cosine of 0 and so a quarter turn, neither ahead nor behind.
    // Rounding can carry the cosine of two unit vectors just past 1 or -1, where acos has no
    // result, so both ends are answered before it is called.
    const float cosine = dot(unitOrZero(reference), unitOrZero(direction));
    if (cosine <= -1.0f)
        return kPi;
    if (cosine >= 1.0f)
        return 0.0f;
    return std::acos(cosine);
}

} // namespace

CharacterController::CharacterController()
{
    mBodyShape.useZAxis();
    mBody.m_shapes.resize(1);
    // The body keeps pointers to members of this object, the shape here and the motion state
    // below, so the controller must stay at one address for its whole life.
    mBody.m_shapes[0] = &mBodyShape;
    mBody.setRigidBodyType(PE_RIGIDBODYTYPE_DYNAMIC);
    mBody.setMotionState(&mMotionState);
    mPhysicsNode.addRigidBody(mBody);
    setDimensions(mRadius, mHeight, mStepHeight);
}

CharacterController::~CharacterController()
{
    // The hook steps the controllers registered with it, so this one has to leave before its
    // members go.
    if (mHook)
        mHook->removeController(*this);
}

PResult CharacterController::setDimensions(float radius, float height, float stepHeight)
{
    // Read before the body is taken apart below, because the rebuilt body goes back into this same
    // world.
    PPhysicsWorld* world = mPhysicsNode.m_world;
    const btRigidBody* built = mBody.getBulletBody();
    btTransform transform = btTransform::getIdentity();
    btVector3 linearVelocity(0.0f, 0.0f, 0.0f), angularVelocity(0.0f, 0.0f, 0.0f);
    // Pose and velocities are copied out by value first, since the Bullet body that holds them is
    // dropped a few lines further down.
    if (built) {
        transform = built->getCenterOfMassTransform();
        linearVelocity = built->getLinearVelocity();
        angularVelocity = built->getAngularVelocity();
        // The Bullet shapes are built from the dimensions: a copy of the body's fields has no
        // Bullet objects, and taking it drops the old ones and leaves the Bullet world.
        const PPhysicsRigidBody fields(mBody);
        mBody = fields;
        mBodyShape.releaseShape();
        mProbeSphere.releaseShape();
    }
    mRadius = radius;
    mHeight = height;
    mStepHeight = stepHeight;
    // The probe is much narrower than the body, so it finds the ground under the middle of the
    // character rather than under its rim.
    mProbeSphere.m_radius = 0.3f * radius;
    mBodyShape.m_radiusArray[0] = mBodyShape.m_radiusArray[1] = radius;
    // With the default height 2 and step height 0.5 the cylinder is 1.5 long and its centre lies
    // 1.25 above the feet, so it spans 0.5 to 2. Obstacles lower than the step height pass beneath
    // it. The height must exceed the step height, or no cylinder is left.
    mBodyShape.m_height = height - stepHeight;
    mBody.m_shapes.resize(1);
    mBody.m_shapes[0] = &mBodyShape;
    // The cylinder's centre is the centre of mass, footOffset() above the feet.
    PMatrix4x3 massFrame = PMatrix4x3::identity();
    massFrame.setTranslation(Vector3(0.0f, 0.0f, footOffset()));
    mBodyShape.m_transform = massFrame;
    mBody.setMassFrameTransform(massFrame);
    mBody.setMass(1.0f);
    // From here `built` only tells whether there was a Bullet body at the start. Without one, or
    // outside a world, the new fields are enough and addToWorld() does the rest.
    if (!built || !world)
        return PE_OK;
    if (const PResult result = world->addBodyToBulletWorld(mBody))
        return result;
    // Rebuilding loses the angular factor, the gravity setting, the pose and the velocities, so
    // they are applied again once the body is back in Bullet.
    prepareBulletBody();
    btRigidBody& body = *mBody.getBulletBody();
    writeTransform(transform);
    body.setLinearVelocity(linearVelocity);
    body.setAngularVelocity(angularVelocity);
    return PE_OK;
}

PResult CharacterController::addToWorld(PhysicsWorldHook& hook)
{
    if (!mBody.m_material)
        return PE_NOT_INITIALISED;
    if (const PResult result = setDimensions(mRadius, mHeight, mStepHeight))
        return result;
    PPhysicsWorld* world = hook.getWorld();
    if (!world)
        return PE_NOT_INITIALISED;
    if (const PResult result = world->addRigidBody(mPhysicsNode))
        return result;
    // prepareBulletBody() dereferences the Bullet body without a test, so its existence is settled
    // here.
    if (!mBody.getBulletBody())
        return PE_NOT_INITIALISED;
    prepareBulletBody();
    mBody.m_initialLinearVelocity = Vector3(0.0f, 0.0f, 0.0f);
    mBody.m_initialAngularVelocity = Vector3(0.0f, 0.0f, 0.0f);
    return mBody.syncToBullet(false);
}

void CharacterController::prepareBulletBody()
{
    btRigidBody& body = *mBody.getBulletBody();
    // Only rotation about z is let through, so contacts cannot tip the cylinder over.
    body.setAngularFactor(btVector3(0.0f, 0.0f, 1.0f));
    // With this flag set, Bullet leaves the body's gravity alone when the body is inserted into a
    // world again. Height is governed by the vertical velocity from step(), which gravity would
    // disturb.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // The world gave the body its gravity when it first took it in.
    body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
}

void CharacterController::removeFromWorld()
{
    if (PPhysicsWorld* world = mPhysicsNode.m_world)
        world->removeModel(mPhysicsNode);
}

void CharacterController::setEnabled(bool enabled)
{
    mBody.setEnabled(enabled, mBody.isEnabled());
}

void CharacterController::setCollisionGroup(uint8_t group)
{
    mBody.m_collisionGroup = group;
    // Bullet fixes a body's collision filter when it is inserted, so a new group reaches a body
    // already in a world only by inserting it again. The ground probe reads the group afresh for
    // each sweep.
    if (isInWorld())
        mBody.reinsertIntoWorld();
}

void CharacterController::setMaterial(PPhysicsMaterial* material)
{
    mBody.setMaterial(material);
}

void CharacterController::writeTransform(const btTransform& transform)
{
    // The motion state is written as well because bodyTransform() falls back on it: a character
    // placed before its body is built still reports the right position.
    if (btRigidBody* body = mBody.getBulletBody())
        body->setCenterOfMassTransform(transform);
    mMotionState.setWorldTransform(transform);
}

PResult CharacterController::setTransformAndVelocity(const Vector3& foot, const Vector2& facing, bool snap,
                                                     const Vector3& linearVelocity, const Vector3& angularVelocity,
                                                     bool keepDesiredFacing)
{
    // mDesiredFacing is overwritten to work out the yaw, so the old value is kept for callers that
    // want the pose changed but not the wish.
    const Vector2 previousFacing = mDesiredFacing;
    mDesiredFacing = lengthSqr(facing) <= kNearZero ? Vector2(1.0f, 0.0f) : normalize(facing);
    // A turn about +z by the heading plus a quarter turn brings local -y onto the facing.
    const float yaw = std::atan2(mDesiredFacing.getY(), mDesiredFacing.getX()) + 0.5f * kPi;
    // For facing (1, 0) the heading is 0 and the yaw a quarter turn, which carries (0, -1) to (1,
    // 0). Bullet places the centre of mass, hence the added footOffset().
    const btTransform transform(btQuaternion(btVector3(0.0f, 0.0f, 1.0f), yaw),
                                btVector3(foot.getX(), foot.getY(), foot.getZ() + footOffset()));
    writeTransform(transform);
    // Entering a world puts the body at its initial pose: a placement made before must survive it.
    mBody.setInitialPosition(foot);
    // The initial pose is given for the feet, without footOffset(), because the mass frame already
    // carries that offset.
    mBody.setInitialOrientation(Vectormath::Scalar::Aos::Quat::rotation(yaw, Vector3(0.0f, 0.0f, 1.0f)));
    if (keepDesiredFacing)
        mDesiredFacing = previousFacing;
    if (btRigidBody* body = mBody.getBulletBody()) {
        body->setLinearVelocity(btVector3(linearVelocity.getX(), linearVelocity.getY(), linearVelocity.getZ()));
        body->setAngularVelocity(btVector3(0.0f, 0.0f, angularVelocity.getZ()));
    }
    // Stored here too, so the getters answer with the new motion before the next sub-step reads it
    // back from the body.
    mVelocity = linearVelocity;
    mAngularVelocity = angularVelocity.getZ();
    // This replaces any pending snap: passing false also cancels one that step() has not yet
    // carried out.
    mSnapToGround = snap;
    return mAnimator ? mAnimator->onPlaced() : PE_OK;
}

void CharacterController::warp(const Vector3& foot, const Vector2& facing, bool snap)
{
    // A path left in place would set a new desired velocity in the next sub-step and walk the
    // character away from where it was put.
    clearPath();
    clearDesiredVelocity();
    const Vector3 still(0.0f, 0.0f, 0.0f);
    setTransformAndVelocity(foot, facing, snap, still, still, false);
}

void CharacterController::moveLocal(float dx, float dy, float dYaw)
{
    btRigidBody* body = mBody.getBulletBody();
    if (!body)
        return;
    btTransform transform = body->getCenterOfMassTransform();
    // The shift uses the basis from before the turn, so (dx, dy) refers to the old orientation.
    // Forward is local -y: dy = -1 moves one unit ahead.
    transform.setOrigin(transform.getOrigin() + transform.getBasis() * btVector3(dx, dy, 0.0f));
    transform.setBasis(transform.getBasis() * btMatrix3x3(btQuaternion(btVector3(0.0f, 0.0f, 1.0f), dYaw)));
    body->setCenterOfMassTransform(transform);
    const Vector2 forward = getForward2d();
    if (lengthSqr(forward) > kNearZero)
        mDesiredFacing = forward;
    clearDesiredVelocity();
}

void CharacterController::followPath(PathProvider* provider, bool placeAtStart)
{
    provider->owner = this;
    // A provider without points changes nothing but its owner, and a path already being followed
    // goes on. The provider must not be null.
    if (!provider->hasMorePoints())
        return;
    // Only the pointer is kept, and running out of points does not reset it. The provider must
    // therefore stay alive until clearPath(), warp() or another path replaces it.
    mPathProvider = provider;
    provider->getNextPoint(mSegmentStart);
    if (provider->hasMorePoints())
        provider->getNextPoint(mSegmentEnd);
    else
        mSegmentEnd = mSegmentStart;
    // A path of a single point gives a segment of length 0, which followPathStep() handles without
    // dividing by it.
    mSegmentLength = distance3d(mSegmentStart.position, mSegmentEnd.position);
    mSegmentProgress = 0.0f;
    if (placeAtStart) {
        const Vector3 still(0.0f, 0.0f, 0.0f);
        // warp() would not do here, as it clears the path that has just been set.
        setTransformAndVelocity(mSegmentStart.position, mSegmentStart.facing, true, still, still, false);
    }
}

bool CharacterController::hasReachedEndOfPath(float tolerance) const
{
    if (!mPathProvider) {
        PError::report(PChannel::Error, "Called hasReachedEndOfPath() when not following a path \n");
        return false;
    }
    // The provider is exhausted as soon as its last point has been fetched, which for a path of
    // two points is at once. Hence the distance test that follows.
    if (mPathProvider->hasMorePoints())
        return false;
    const Vector3 foot = getFootPosition();
    return length(horizontal(foot) - horizontal(mSegmentEnd.position)) < tolerance &&
           std::fabs(foot.getZ() - mSegmentEnd.position.getZ()) < mStepHeight;
}

const btTransform& CharacterController::bodyTransform() const
{
    // The reference points into the Bullet body or the motion state, so it must not be held across
    // a call that rebuilds the body, such as setDimensions().
    const btRigidBody* body = mBody.getBulletBody();
    return body ? body->getCenterOfMassTransform() : mMotionState.getTransform();
}

bool CharacterController::isInWorld() const
{
    const btRigidBody* body = mBody.getBulletBody();
    // A body can be built without being in a world; Bullet gives it a broadphase handle only while
    // it is in one.
    return body && body->getBroadphaseHandle();
}

void CharacterController::setDesiredFacing(const Vector2& facing)
{
    if (lengthSqr(facing) > kNearZero)
        mDesiredFacing = normalize(facing);
}

void CharacterController::moveTowards(float targetX, float targetY, float speedFraction, bool alsoFace)
{
    // The direction is worked out once, from the present position. The character does not aim
    // again or stop at the target by itself, so the call has to be repeated as it moves.
    const Vector2 direction = Vector2(targetX, targetY) - getPosition2d();
    if (lengthSqr(direction) <= kNearZero) {
        clearDesiredVelocity();
        return;
    }
    const Vector2 unit = normalize(direction);
    mDesiredVelocity = unit * speedFraction;
    if (alsoFace)
        mDesiredFacing = unit;
}

Vector2 CharacterController::getPosition2d() const
{
    return horizontal(bodyTransform().getOrigin());
}

Vector3 CharacterController::getFootPosition() const
{
    const btVector3& origin = bodyTransform().getOrigin();
    return Vector3(origin.x(), origin.y(), origin.z() - footOffset());
}

Vector2 CharacterController::getForward2d() const
{
    const Vector3 forward = getForward3d();
    return Vector2(forward.getX(), forward.getY());
}

Vectormath::Scalar::Aos::Quat CharacterController::getRotation() const
{
    const btQuaternion rotation = bodyTransform().getRotation();
    return Vectormath::Scalar::Aos::Quat(rotation.x(), rotation.y(), rotation.z(), rotation.w());
}

Vector3 CharacterController::getForward3d() const
{
    const btMatrix3x3& m = bodyTransform().getBasis();
    // The second column of the basis is the body's y axis in world space; its negative is forward.
    // An unrotated body faces (0, -1, 0).
    return Vector3(-m[0][1], -m[1][1], -m[2][1]);
}

float CharacterController::getSpeed2d() const
{
    // mVelocity was read at the start of the latest sub-step or set by a placement, so it does not
    // yet show the change made by that sub-step.
    return length(horizontal(mVelocity));
}

float CharacterController::getSpeedFraction() const
{
    return std::clamp(getSpeed2d() / mNominalProfile.maxSpeed, 0.0f, 1.0f);
}

float CharacterController::getHeadingToTarget(float targetX, float targetY, bool useVelocity) const
{
    const Vector2 reference = useVelocity ? horizontal(mVelocity) : getForward2d();
    return angleBetween(reference, Vector2(targetX, targetY) - getPosition2d());
}

float CharacterController::getTurnFraction(float targetX, float targetY, float maxAngle, bool invert,
                                           bool useVelocity) const
{
    const Vector2 reference = unitOrZero(useVelocity ? horizontal(mVelocity) : getForward2d());
    const Vector2 direction = unitOrZero(Vector2(targetX, targetY) - getPosition2d());
    float angle = angleBetween(reference, direction);
    // A positive cross product means the target lies to the left, which makes the angle negative
    // and the fraction less than 0.5.
    if (reference.getX() * direction.getY() - reference.getY() * direction.getX() > 0.0f)
        angle = -angle;
    // With maxAngle at a quarter turn, a target an eighth of a turn to the left gives -0.5 * 0.5 +
    // 0.5 = 0.25, or 0.75 when inverted. maxAngle is in radians and must not be 0.
    float fraction = angle / maxAngle * 0.5f + 0.5f;
    if (invert)
        fraction = 1.0f - fraction;
    return std::clamp(fraction, 0.0f, 1.0f);
}

void CharacterController::setProfiles(const MotionParameters& nominal, const MotionParameters& active)
{
    mNominalProfile = nominal;
    mActiveProfile = active;
}

void CharacterController::restoreSpeedProfile()
{
    // The facing blend is left as it is, so the two overrides can be undone separately.
    mActiveProfile.maxSpeed = mNominalProfile.maxSpeed;
    mActiveProfile.acceleration = mNominalProfile.acceleration;
    mActiveProfile.deceleration = mNominalProfile.deceleration;
    mActiveProfile.turnAcceleration = mNominalProfile.turnAcceleration;
    mActiveProfile.turnBias = mNominalProfile.turnBias;
}

void CharacterController::restoreFacingBlend()
{
    mActiveProfile.facingBlendStart = mNominalProfile.facingBlendStart;
    mActiveProfile.facingBlendEnd = mNominalProfile.facingBlendEnd;
}

float CharacterController::timeAtCruiseSpeed(float distance, float k) const
{
    return distance / (mNominalProfile.maxSpeed * k);
}

float CharacterController::timeToCover(float distance, float k) const
{
    const float topSpeed = mNominalProfile.maxSpeed * k;
    const float acceleration = mNominalProfile.acceleration;
    // The estimate starts from rest, speeds up evenly, then cruises. With top speed 4 and
    // acceleration 2, speeding up takes 4 units of distance and 2 s; a distance of 10 adds 6 / 4 =
    // 1.5 s, 3.5 s in all. For a distance of 1 the top speed is never reached: the root gives 1 s
    // and the cruising term is held at 0.
    const float accelerationDistance = topSpeed / acceleration * topSpeed * 0.5f;
    const float accelerationTime = std::sqrt(2.0f * std::min(distance, accelerationDistance) / acceleration);
    return accelerationTime + std::max((distance - accelerationDistance) / topSpeed, 0.0f);
}

float CharacterController::timeToCover(float distance, float k, float c) const
{
    // r is the share of the top speed already reached. The result slides between a start from rest
    // (r = 0) and cruising all the way (r = 1): in the example above, c at half of k gives (3.5 +
    // 2.5) / 2 = 3 s.
    const float r = c / k;
    return timeToCover(distance, k) * (1.0f - r) + distance / (mNominalProfile.maxSpeed * k) * r;
}

float CharacterController::distanceCovered(float time_s, float k) const
{
    const float topSpeed = mNominalProfile.maxSpeed * k;
    const float acceleration = mNominalProfile.acceleration;
    const float accelerationTime = topSpeed / acceleration;
    // The counterpart of timeToCover(): with top speed 4 and acceleration 2, 3.5 s give 4 units
    // while speeding up and 1.5 * 4 = 6 at cruise, 10 in all.
    const float accelerating = std::min(time_s, accelerationTime);
    return accelerating * accelerating * acceleration * 0.5f + std::max(time_s - accelerationTime, 0.0f) * topSpeed;
}

float CharacterController::distanceCovered(float time_s, float k, float c) const
{
    const float r = c / k;
    return distanceCovered(time_s, k) * (1.0f - r) + mNominalProfile.maxSpeed * k * time_s * r;
}

void CharacterController::setGroundProbeLimit(uint32_t limit)
{
    gGroundProbeLimit = limit;
}

void CharacterController::resetGroundProbeCount()
{
    gGroundProbeCount = 0;
}

uint32_t CharacterController::getGroundProbeCount()
{
    return gGroundProbeCount;
}

void CharacterController::step(float h, PPhysicsWorld& world)
{
    btRigidBody* body = mBody.getBulletBody();
    if (!body || !body->getBroadphaseHandle())
        return;
    const btVector3& linear = body->getLinearVelocity();
    // Reading the velocity back from Bullet means that whatever contacts did to it is the starting
    // point for the next change, instead of the value asked for last time.
    mVelocity = Vector3(linear.x(), linear.y(), linear.z());
    mAngularVelocity = body->getAngularVelocity().z();

    const btVector3& origin = body->getCenterOfMassTransform().getOrigin();
    // A new probe is due after more than 0.05 units of horizontal travel (0.05 squared is 0.0025).
    // The huge initial mLastProbePosition makes the first sub-step qualify. When the limit is used
    // up the old ground height stays in use and the test comes round again next sub-step. A
    // pending snap ignores the limit.
    if (lengthSqr(horizontal(origin) - mLastProbePosition) > 0.0025f &&
        (mSnapToGround || gGroundProbeLimit == 0 || gGroundProbeCount < gGroundProbeLimit))
        probeGround(world);
    if (mSnapToGround) {
        // The height is set outright, so the error computed further down comes out as about 0 and
        // no vertical speed is added on top of the jump.
        btTransform transform = body->getCenterOfMassTransform();
        transform.getOrigin().setZ(mGroundHeight + footOffset());
        writeTransform(transform);
        mSnapToGround = false;
    }
    // Must come before accelerate() and turn(), which read the desired velocity and facing written
    // here.
    if (mPathProvider)
        followPathStep(h);
    const Vector2 newVelocity = accelerate(h);
    const float newAngularVelocity = turn(newVelocity, h);

    const float error = mGroundHeight - (body->getCenterOfMassTransform().getOrigin().z() - footOffset());
    float verticalVelocity = error / h;
    // Closing the gap within one sub-step could need a violent speed, so it is capped. With step
    // height 0.5, h = 1/60 and an error of 0.1, the wanted 6 is cut to 10 * 0.1 + 0.2 = 1.2, a
    // rise of 0.02. The constant part lets small errors, here up to 0.004, close at once instead
    // of fading out slowly. Descents are capped in the same way.
    const float limit = 10.0f * std::fabs(error) + 0.4f * mStepHeight;
    if (std::fabs(verticalVelocity) > limit)
        verticalVelocity = signOf(verticalVelocity) * limit;

    // A body whose motion does not change is neither touched nor woken.
    if (nearlyEqual(newVelocity.getX(), mVelocity.getX()) && nearlyEqual(newVelocity.getY(), mVelocity.getY()) &&
        nearlyEqual(newAngularVelocity, mAngularVelocity) && nearlyEqual(verticalVelocity, mVelocity.getZ()))
        return;
    // Setting a velocity does not wake a sleeping body in Bullet, and a sleeping body would not
    // move.
    body->activate(false);
    body->setLinearVelocity(btVector3(newVelocity.getX(), newVelocity.getY(), verticalVelocity));
    body->setAngularVelocity(btVector3(0.0f, 0.0f, newAngularVelocity));
}

void CharacterController::probeGround(PPhysicsWorld& world)
{
    ++gGroundProbeCount;
    const btVector3& origin = mBody.getBulletBody()->getCenterOfMassTransform().getOrigin();
    const Vector3 from(origin.x(), origin.y(), origin.z());
    PRaycastResult hit;
    // The sweep runs from the body's centre down by the full height. With the default sizes the
    // sphere's centre starts 1.25 above the feet and ends 0.75 below them. If nothing is hit,
    // height 0 counts as the ground and step() eases the body towards it.
    mGroundHeight = world.sweepSphere(mProbeSphere, from, from - Vector3(0.0f, 0.0f, mHeight), hit,
                                      mBody.m_collisionGroup)
                        ? hit.m_contactPoint.getZ()
                        : 0.0f;
    mLastProbePosition = horizontal(origin);
}

Vector2 CharacterController::accelerate(float h) const
{
    const Vector2 velocity = horizontal(mVelocity);
    if (lengthSqr(mDesiredVelocity) > kNearZero) {
        const Vector2 change = mDesiredVelocity * mActiveProfile.maxSpeed - velocity;
        // The goal is as good as reached; going on would divide by a length near 0.
        if (std::fabs(change.getX()) <= kNearZero && std::fabs(change.getY()) <= kNearZero)
            return velocity;
        const float changeLength = length(change);
        const Vector2 unit = change / changeLength;
        // Along the facing the body speeds up at `acceleration`, against it at `deceleration`.
        const float alongFacing = (1.0f + dot(getForward2d(), unit)) * 0.5f;
        // A change straight along the facing uses `acceleration` alone, the opposite one
        // `deceleration` alone, and a sideways one the mean of both.
        const float rate =
            (1.0f - alongFacing) * mActiveProfile.deceleration + alongFacing * mActiveProfile.acceleration;
        // The minimum keeps the velocity from shooting past the goal in a long sub-step.
        return velocity + unit * std::min(changeLength, rate * h);
    }
    const float speedSquared = lengthSqr(velocity);
    const float slowing = mActiveProfile.deceleration * h;
    if (speedSquared > kNearZero) {
        const float speed = std::sqrt(speedSquared);
        // Braking keeps the direction: speed 3 with a slowing of 0.1 scales the velocity by 2.9 /
        // 3. Once the slowing exceeds the speed the result is zero, since a negative factor would
        // send the body backwards.
        if (slowing <= speed)
            return velocity * ((speed - slowing) / speed);
    }
    return Vector2(0.0f, 0.0f);
}

float CharacterController::turn(const Vector2& newVelocity, float h) const
{
    const Vector2 forward = getForward2d();
    const float current = std::atan2(forward.getY(), forward.getX());
    const float facing = std::atan2(mDesiredFacing.getY(), mDesiredFacing.getX());
    float target = facing;
    if (lengthSqr(newVelocity) > kNearZero) {
        // Brings the difference into half a turn either way. Desired facing 170 degrees and travel
        // at -170 differ by -340, which becomes 20.
        float difference = std::atan2(newVelocity.getY(), newVelocity.getX()) - facing;
        if (difference > kPi)
            difference -= 2.0f * kPi;
        else if (difference < -kPi)
            difference += 2.0f * kPi;
        // The larger of actual and wished speed decides, so a character that is just setting off
        // already turns into its direction of travel.
        const float speed = std::max(std::clamp(getSpeed2d() / mNominalProfile.maxSpeed, 0.0f, 1.0f),
                                     length(mDesiredVelocity));
        // Slow, the body keeps the desired facing; fast, it faces where it goes.
        float blend = 1.0f;
        // With a blend from 0.2 to 0.6, a speed of 0.4 turns the target halfway from the desired
        // facing to the direction of travel.
        if (speed < mActiveProfile.facingBlendStart)
            blend = 0.0f;
        else if (speed <= mActiveProfile.facingBlendEnd)
            blend = (speed - mActiveProfile.facingBlendStart) /
                    (mActiveProfile.facingBlendEnd - mActiveProfile.facingBlendStart);
        target = facing + blend * difference;
    }
    float remaining = target - current;
    // The bias, in degrees, shifts the point where the shorter way round changes sides. At 10
    // degrees a remaining turn of 185 stays as it is and -175 becomes 185, so near a full reversal
    // the character favours one direction instead of wavering between both.
    const float bias = mActiveProfile.turnBias * kPi / 180.0f;
    if (remaining > kPi + bias)
        remaining -= 2.0f * kPi;
    else if (remaining < bias - kPi)
        remaining += 2.0f * kPi;
    if (std::fabs(remaining) <= kNearZero)
        return 0.0f;
    // The profile holds degrees, while angles and angular velocity here are in radians. At 2
    // radians per second and an acceleration of 4, stopping takes 2 * 2 / (2 * 4) = 0.5 radians,
    // so braking starts when less than that is left.
    const float acceleration = mActiveProfile.turnAcceleration * kPi / 180.0f;
    const float w = mAngularVelocity;
    // Brake once the angle needed to stop exceeds what is left to turn.
    if (std::fabs(w) / acceleration * std::fabs(w) * 0.5f > std::fabs(remaining))
        return w - signOf(w) * acceleration * h;
    return w + signOf(remaining) * acceleration * h;
}

void CharacterController::interpolateCarrot(PathPoint& carrot) const
{
    const float t = mSegmentProgress;
    carrot.position = mSegmentStart.position + (mSegmentEnd.position - mSegmentStart.position) * t;
    // The blended facing is not of unit length, and halfway between opposite facings it is zero;
    // followPathStep() deals with both.
    carrot.facing = mSegmentStart.facing + (mSegmentEnd.facing - mSegmentStart.facing) * t;
    carrot.speedFraction = mSegmentStart.speedFraction + (mSegmentEnd.speedFraction - mSegmentStart.speedFraction) * t;
}

void CharacterController::followPathStep(float h)
{
    PathPoint carrot;
    interpolateCarrot(carrot);
    const Vector2 body = horizontal(mBody.getBulletBody()->getCenterOfMassTransform().getOrigin());
    // Look ahead by this sub-step's travel plus the distance needed to brake from full speed.
    const float look = length(horizontal(mVelocity)) * h + 0.01f;
    // This is the stopping distance from full speed: 1 unit for maximum speed 4 and deceleration
    // 8. The deceleration must not be 0.
    const float brake = mActiveProfile.maxSpeed * mActiveProfile.maxSpeed / (2.0f * mActiveProfile.deceleration);
    const float reach = look + brake;
    float distance = length(horizontal(carrot.position) - body);
    while (distance < reach) {
        // The carrot is pushed along the path until it is `reach` away from the body. The minimum
        // of 0.1 keeps the loop moving when the gap is tiny.
        const float advance = std::max(reach - distance, 0.1f);
        if (advance > (1.0f - mSegmentProgress) * mSegmentLength) {
            if (!mPathProvider->hasMorePoints()) {
                // No path is left, so the carrot rests on the last point; the loop has to be left
                // here because the distance may never grow to `reach`.
                mSegmentProgress = 1.0f;
                carrot = mSegmentEnd;
                break;
            }
            // The rest of the advance is not carried over. The carrot goes to the start of the
            // next segment and the loop measures again.
            mSegmentStart = mSegmentEnd;
            mPathProvider->getNextPoint(mSegmentEnd);
            mSegmentProgress = 0.0f;
            mSegmentLength = distance3d(mSegmentStart.position, mSegmentEnd.position);
            carrot = mSegmentStart;
        } else {
            // This branch needs at least 0.1 of the segment to be left, so its length cannot be 0.
            mSegmentProgress += advance / mSegmentLength;
            interpolateCarrot(carrot);
        }
        distance = length(horizontal(carrot.position) - body);
    }
    const Vector2 direction = unitOrZero(horizontal(carrot.position) - body);
    // Only near the end of the path does the carrot stay closer than `reach`, and then the speed
    // falls off. With brake 1 and look 0.08, a distance of 0.58 gives half speed, and within
    // `look` the wish is zero.
    const float ramp = std::clamp((distance - look) / brake, 0.0f, 1.0f);
    mDesiredVelocity = direction * std::min(carrot.speedFraction, ramp);
    mDesiredFacing = lengthSqr(carrot.facing) <= kNearZero ? Vector2(1.0f, 0.0f) : normalize(carrot.facing);
}

} // namespace Vornak::Physics
