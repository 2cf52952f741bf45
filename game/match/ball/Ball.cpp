/*
 * Gives the physical ball its behaviour in a match: a current state that reacts to events, a
 * visible model, and the trail and sound of flight. Match events either change the state directly
 * or are passed to the current one, and changeState is the one place that switches the flight
 * effects with it. Position has several sources, the holder, the physics body or a stored point,
 * and the rest of the code asks getPosition for it. The model is moved separately every tick,
 * since it may sit in a hand or still be easing out of one. Resources and states must exist before
 * events arrive.
 */
#include "game/match/ball/Ball.h"

#include <algorithm>

#include "base/GlobalRandomState.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PWorld.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/scene/PNode.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "game/ObjectIterators.h"
#include "game/CharacterComponent.h"
#include "game/audio/AudioSystem.h"
#include "game/SimulationComponent.h"
#include "game/match/ball/BallImpacts.h"
#include "game/match/ball/BallStates.h"
#include "game/match/ball/GameWorldHook.h"
#include "game/match/setup/MatchEffects.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/state/GameStateRoot.h"
#include "game/world/World.h"
#include "game/physics/RigidBodyFunctions.h"
#include "game/physics/RigidBodyMetadata.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBallClass, Plinth::PCompiledClassDescriptor<Ball, BallPhysics>("Ball"));

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// An impact this strong makes its surface's sound; without a response the ball's speed over this
// stands for the strength.
constexpr float kImpactSoundThreshold = 0.1f;
constexpr float kSpeedPerStrength = 15.0f;
constexpr uint32_t kMissedCatchSound = 218;
constexpr int32_t kTravelSound = 203;
constexpr int32_t kTravelSpeedParameter = 0;

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// A random value between `low` and `high`.
float randomBetween(RandomState& random, float low, float high) { return low + (high - low) * randomFloat01(random); }

} // namespace

Ball::Ball() = default;

// Covers a ball destroyed in mid-flight, when stopFlightEffects has not yet let the sound go.
Ball::~Ball() { mFlightSound.release(); }

void Ball::loadResources()
{
    // A host that was set beforehand is kept, and the choice is made before the base class loads.
    if (!getHost())
        setHost(findGameWorldHook());
    BallPhysics::loadResources();
    // May stay null without a match host or world; collectBallPositionTargets then finds no
    // materials.
    if (!mDrawWorld) {
        MatchHost* host = getMatchHost();
        Game::World* world = host ? host->getGameWorld() : nullptr;
        mDrawWorld = world ? &world->getEngineWorld() : nullptr;
    }
    mProp.load(kModelName, mDrawWorld);
    // Comes after the load, because the attachable moves the model's node and that node must exist
    // by now.
    if (Plinth::PGameplay::PAttachableComponent* attachable = findAttachable(*this))
        attachable->m_nodeToUpdate = mProp.getNode();
    collectBallPositionTargets();
    mTrailTemplate = findMatchEffect(kTrailEffect);
    for (size_t i = 0; i < mHitTemplates.size(); ++i)
        mHitTemplates[i] = findMatchEffect(kHitEffects[i]);
}

void Ball::release()
{
    BallPhysics::release();
    // The trail follows the model's matrix, which goes with the ball.
    killMatchEffect(mTrail);
    // These are plain pointers to the world's materials, so they are dropped here and nothing
    // writes through them afterwards.
    mBallPositionTargets.clear();
    mProp.release();
}

void Ball::collectBallPositionTargets()
{
    // Starting from an empty list lets a repeated call refresh the targets without doubling them.
    mBallPositionTargets.clear();
    if (!mDrawWorld)
        return;
    for (Game::WorldObjectIterator<Plinth::PRendering::PMeshInstance> it(*mDrawWorld); it; it.next()) {
        if (!it->m_materialSet)
            continue;
        for (uint32_t i = 0; i < it->m_materialSet->getMaterialCount(); ++i) {
            Plinth::PRendering::PMaterial* material = it->m_materialSet->getMaterial(i);
            // Only materials whose shader declares the parameter are kept. A material shared by
            // several instances is listed once for each, and updateModel then writes the same
            // value to it again.
            if (material && material->m_effectVariant &&
                Plinth::PRendering::findShaderParameterDefinition(*material->m_effectVariant, "BallPosition"))
                mBallPositionTargets.push_back(material);
        }
    }
}

// Concerns the model alone; the mark on the ground follows mVisible, so either can show without
// the other.
void Ball::showModel(bool shown)
{
    mModelShown = shown;
    mProp.show(shown);
}

Plinth::PResult Ball::holdInHand(Plinth::PRendering::PMeshInstance& skeleton, bool right)
{
    Plinth::PGameplay::PAttachableComponent* attachable = findAttachable(*this);
    if (!attachable)
        return Plinth::PE_NOT_FOUND;
    // Any result other than PE_OK is non-zero and is returned before the easing is touched, so a
    // failed grab leaves an earlier release running.
    if (const Plinth::PResult result = attachable->attachToBoneInMeshInstance(skeleton, handPropJoint(right)))
        return result;
    attachable->update();
    // Ends any easing from the previous release; with mReleaseEase_s at zero the old offset no
    // longer counts.
    mReleasedFrom.reset();
    mReleaseEase_s = 0.0f;
    return Plinth::PE_OK;
}

void Ball::letGoOfHand(const Plinth::PRendering::PMeshInstance& skeleton)
{
    Plinth::PGameplay::PAttachableComponent* attachable = findAttachable(*this);
    // Only the skeleton that holds the ball can let it go, so a late call for a former holder
    // changes nothing.
    if (!attachable || attachable->getTargetObject().m_object != &skeleton)
        return;
    // The model's place is read while it is still attached, as this is the point updateModel eases
    // away from.
    if (const Plinth::PScene::PNode* node = mProp.getNode())
        mReleasedFrom = node->computeWorldTransform().getTranslation();
    attachable->detach();
}

bool Ball::isInHand() const
{
    const Plinth::PGameplay::PAttachableComponent* attachable = findAttachable(*this);
    return attachable && attachable->getTargetObject().m_object;
}

// Draws the ball where it flies, except that just after a release the model starts at the hand and
// glides onto the flight within kReleaseEase_s.
void Ball::updateModel(float elapsed_s)
{
    const Vector3 flying = getPosition();
    if (mReleasedFrom) {
        mReleaseOffset = *mReleasedFrom - flying;
        // A hand too far from the flying ball gets no easing, and the model jumps straight to the
        // flight.
        mReleaseEase_s = length(mReleaseOffset) <= kFarthestReleaseEase ? kReleaseEase_s : 0.0f;
        mReleasedFrom.reset();
    }
    // The factor falls from 1 to 0: an offset of 0.4 m shows in full at first and as 0.2 m at half
    // time. It is used before being reduced, so the first drawn place is exactly the hand's.
    const Vector3 at = flying + mReleaseOffset * (mReleaseEase_s / kReleaseEase_s);
    mReleaseEase_s = std::max(mReleaseEase_s - elapsed_s, 0.0f);
    // Through the node: the world's node pass rewrites the model's matrix from it every step.
    if (Plinth::PScene::PNode* node = mProp.getNode(); node && !isInHand())
        node->setMatricesForWorldMatrix(
            Plinth::PMatrix4(Vectormath::Scalar::Aos::Matrix4::identity().setTranslation(at)));
    // The fourth component carries the mark's strength, zero while the ball is not marked visible.
    const Vectormath::Scalar::Aos::Vector4 mark(at, mVisible ? kGroundMarkStrength : 0.0f);
    for (Plinth::PRendering::PMaterial* material : mBallPositionTargets)
        material->setParameterVector4("BallPosition", mark);
}

void Ball::initialise()
{
    BallPhysics::initialise();
    // The states are made before the subscriptions below, because the handlers call into them.
    mStates[kDead] = std::make_unique<BallStateDead>(*this);
    mStates[kHeld] = std::make_unique<BallStateHeld>(*this);
    mStates[kThrown] = std::make_unique<BallStateThrown>(*this);
    mStates[kPitched] = std::make_unique<BallStatePitched>(*this);
    mStates[kHit] = std::make_unique<BallStateHit>(*this);
    Game::SimulationComponent& owner = *getOwner();
    owner.subscribe(&Ball::onGameStarting, this);
    owner.subscribe(&Ball::onCinematicStarting, this);
    owner.subscribe(&Ball::onPlayAfterPitch, this);
    owner.subscribe(&Ball::onPlayStarting, this);
    owner.subscribe(&Ball::onPlayEnding, this);
    owner.subscribe(&Ball::onPitchHitBatter, this);
    owner.subscribe(&Ball::onCatcherBlockedPitch, this);
    owner.subscribe(&Ball::onHitPredictionAvailable, this);
    owner.subscribe(&Ball::onOrdinaryEffortCatchRuled, this);
    owner.subscribe(&Ball::onCatchMissed, this);
    // Without metadata the ball gets no contact events, and so no impact sounds or bursts either.
    if (Physics::RigidBodyMetadata* metadata = getMetadata())
        owner.getEventConnections().add(metadata->getBeganSource().connect(&Ball::onContact, this));
    owner.connectEveryTick(&Ball::updateModel, this);
    owner.connectEveryTick(&Ball::updateFlightEffects, this);
}

// Leaves the old state and enters the new one; each side is told the other's index. Passing the
// current index again exits and re-enters that state.
void Ball::changeState(uint32_t index, Game::CharacterComponent* holder)
{
    const uint32_t previous = mCurrentState;
    mStates[previous]->exit(index);
    // Set between exit and enter, so code run by enter already finds the new state current.
    mCurrentState = index;
    mStates[index]->enter(previous);
    updateFlightEffects();
    if (mStates[index]->isInFlight()) {
        mVisible = true;
        // Despite its name, mHeld is true while the ball flies; updateFlightEffects turns it into
        // the trail's strength.
        mTrailParams.mHeld = true;
        startFlightEffects();
    } else {
        mVisible = false;
        mTrailParams.mHeld = false;
        stopFlightEffects();
    }
    // Stored last, so enter and the effects above still work with the previous holder.
    mHolder = holder;
}

void Ball::startFlightEffects()
{
    // A change from one flying state to another, such as pitched to hit, keeps the running trail
    // and sound.
    if (mEffectsOn)
        return;
    mEffectsOn = true;
    releaseMatchEffect(mTrail);
    mTrail = spawnMatchEffect(mTrailTemplate, getWorldMatrix());
    Audio::AudioSystem* audio = getMatchAudio();
    // Without audio or the sound event the trail still runs; later updates skip the empty sound.
    if (!audio || audio->getEventByIndex(kTravelSound, mFlightSound) != Plinth::PE_OK || mFlightSound.isEmpty())
        return;
    // Speed and position are set before playing, so the sound does not begin with stale values.
    updateFlightEffects();
    mFlightSound.play();
}

void Ball::stopFlightEffects()
{
    // Done even when the effects are already off, so no trail outlives a state that is not in
    // flight.
    releaseMatchEffect(mTrail);
    if (!mEffectsOn)
        return;
    mEffectsOn = false;
    if (mFlightSound.isEmpty())
        return;
    mFlightSound.stop();
    mFlightSound.release();
}

// Called every tick and also directly around state changes; the elapsed time is not needed, as
// everything is read afresh.
void Ball::updateFlightEffects(float)
{
    const Vector3 position = getPosition();
    if (mEffectsOn && !mFlightSound.isEmpty()) {
        const Vector3 velocity = getLinearVelocity();
        mFlightSound.setParameterByIndex(kTravelSpeedParameter, length(velocity));
        mFlightSound.set3DAttributes(&position, &velocity, nullptr);
    }
    mTrailParams.mPoint = position;
    mTrailParams.mValue = mTrailParams.mHeld ? kGroundMarkStrength : 0.0f;
}

void Ball::spawnHitBurst() const
{
    const Plinth::PPhysics::PPhysicsRigidBody& body = getBody();
    const float speed = length(body.m_initialLinearVelocity);
    // Tested from the fastest down, so kHitEffectSpeeds must descend. The speed is the launch
    // velocity written on the body, not the current one.
    const size_t burst = speed > kHitEffectSpeeds[0] ? 0 : speed > kHitEffectSpeeds[1] ? 1 : 2;
    spawnMatchEffectAt(mHitTemplates[burst], body.m_initialPosition, body.m_initialLinearVelocity);
}

// A ball held by a known holder is placed from him, at a fixed height. Otherwise the physics body
// answers if it is in a world, and the last point given to place if not.
Vector3 Ball::getPosition() const
{
    if (mCurrentState == kHeld && mHolder) {
        const Vector3& motion = mHolder->getMotionPosition();
        const Vector3& controller = mHolder->getControllerPosition();
        const Vector2 drift(controller.getX() - motion.getX(), controller.getY() - motion.getY());
        // The motion position is used while it stays close to the controller; once they drift
        // apart by the limit, the controller's wins.
        const Vector3& hand = Vectormath::Scalar::Aos::length(drift) >= kHolderDriftLimit ? controller : motion;
        return Vector3(hand.getX(), hand.getY(), kHeldHeight);
    }
    return isBodyInWorld() ? getBody().getBulletTransform().getTranslation() : mStoredPosition;
}

bool Ball::isBodyInWorld() const
{
    const Plinth::PPhysics::PPhysicsRigidBody& body = getBody();
    return body.getBulletBody() && body.m_model && body.m_model->m_world;
}

Vector2 Ball::getGroundPosition() const
{
    const Vector3 position = getPosition();
    return Vector2(position.getX(), position.getY());
}

// Keeps the present height, and like any placing it also stops the ball.
void Ball::setGroundPosition(const Vector2& position)
{
    place(Vector3(position.getX(), position.getY(), getPosition().getZ()));
}

Vector3 Ball::getLinearVelocity() const
{
    return getBody().getBulletBody() ? getBody().getLinearVelocity() : Vector3(0.0f, 0.0f, 0.0f);
}

// Puts the ball at rest at a point. Both the stored position and the body's are written, so
// getPosition agrees whether or not the body is in a world.
void Ball::place(const Vector3& position)
{
    mStoredPosition = position;
    Plinth::PPhysics::PPhysicsRigidBody& body = getBody();
    body.m_initialPosition = position;
    body.m_initialLinearVelocity = Vector3(0.0f, 0.0f, 0.0f);
    body.m_initialAngularVelocity = Vector3(0.0f, 0.0f, 0.0f);
    body.syncToBullet(false);
}

void Ball::setVelocities(const Vector3& linear, const Vector3& angular)
{
    Physics::setLinearVelocity(getBody(), linear);
    Physics::setAngularVelocity(getBody(), angular);
}

void Ball::disableBody() { getBody().disable(); }

void Ball::onContact(const Physics::CollisionRecord* record)
{
    // The record may list the ball as either body, so the other one is picked by comparison.
    const Plinth::PPhysics::PPhysicsRigidBody* other = record->bodyA == &getBody() ? record->bodyB : record->bodyA;
    if (!other || !getGameStateRoot())
        return;
    const uint32_t surface = other->m_metadata ? other->m_metadata->getSurface() : 0;
    // The state reacts first; a velocity it changes is what the speed-based strength below then
    // reads.
    getCurrentState().onContact(other, surface, other->m_collisionGroup);

    const float strength = other->m_hasContactResponse ? record->amount
                                                       : Vectormath::Scalar::Aos::length(getLinearVelocity()) /
                                                             kSpeedPerStrength;
    const uint32_t sound = impactSoundOf(surface);
    // Loudness rises from 0 at strength 0.1 to full at 2.0. A speed of 16.5 without a contact
    // response gives strength 1.1 and loudness 1.0 / 1.9, about 0.53. Sound 0 means the surface is
    // silent.
    if (strength > kImpactSoundThreshold && sound)
        playSoundEffect(sound, getPosition(), clamp01((strength - kImpactSoundThreshold) / 1.9f));
    // Bodies that only report contact do not get a burst, since the ball passes through them.
    if (other->m_hasContactResponse)
        spawnImpactEffect(surface, record->contactPointB.getXYZ(), record->contactNormalB, record->amount);
}

void Ball::onGameStarting(GameStarting)
{
    changeState(kDead, nullptr);
    showModel(false);
    mVisible = false;
}

void Ball::onCinematicStarting(CinematicStarting event)
{
    switch (event.kind) {
    case 1:
        // The ball lies on the infield grass for the opening shots.
        changeState(kDead, nullptr);
        showModel(true);
        // Has to follow changeState, which sets mVisible from the new state.
        mVisible = true;
        place(Vector3(14.0f, 15.0f, 0.2f));
        getBody().enable();
        break;
    case 2:
        changeState(kDead, nullptr);
        showModel(false);
        break;
    // These kinds only show the model and leave state, position and body as they were.
    case 3:
    case 4:
    case 5:
    case 6:
        showModel(true);
        break;
    default:
        break;
    }
}

void Ball::onPlayAfterPitch(PlayAfterPitch) { showModel(true); }

void Ball::onPlayStarting(PlayStarting)
{
    showModel(true);
    // Held without a holder: until one is given, getPosition falls back to the body or the stored
    // point.
    changeState(kHeld, nullptr);
}

void Ball::onPlayEnding(PlayEnding)
{
    showModel(false);
    disableBody();
    changeState(kDead, nullptr);
}

void Ball::onPitchHitBatter(PitchHitBatter event) { getCurrentState().onPitchHitBatter(event); }

void Ball::onCatcherBlockedPitch(CatcherBlockedPitch event) { getCurrentState().onCatcherBlockedPitch(event); }

void Ball::onHitPredictionAvailable(HitPredictionAvailable event) { getCurrentState().onHitPredictionAvailable(event); }

void Ball::onOrdinaryEffortCatchRuled(OrdinaryEffortCatchRuled event)
{
    getCurrentState().onOrdinaryEffortCatchRuled(event);
}

// Codes 1 and 2 deflect the ball here; other codes only reach the current state.
void Ball::onCatchMissed(CatchMissed event)
{
    if (event.errorCode == 1 || event.errorCode == 2) {
        RandomState& random = getGlobalRandomState();
        const Vector3 v = getLinearVelocity();
        const float speed = Vectormath::Scalar::Aos::length(v);
        // Below a speed of 0.01 the direction is taken as zero, which avoids dividing by almost
        // nothing.
        const Vector3 dir = Vectormath::Scalar::Aos::lengthSqr(v) < 0.0001f ? Vector3(0.0f, 0.0f, 0.0f) : v / speed;
        Vector3 deflected;
        if (event.errorCode == 1) {
            // Off the glove and back the way it came.
            const Vector3 r = randomInSphere(random, 0.8f);
            // The ball's own speed does not matter here: a direction along x gives -2.2 plus the
            // random part, and the height comes from the random part alone.
            deflected = Vector3(-2.2f * dir.getX() + r.getX(), -2.2f * dir.getY() + r.getY(), r.getZ());
        } else {
            // Past the glove, slower and turned aside.
            float carry = std::min(speed / 2.0f, 15.0f);
            // A speed of 40 is halved to 20 and capped at 15, so the carry lies between 7.5 and
            // 15.
            carry = randomBetween(random, carry / 2.0f, carry);
            const float aside = randomBetween(random, -carry, carry);
            const float rise = randomBetween(random, -carry / 2.0f, carry / 2.0f);
            // The sideways part runs along the level direction turned by a quarter. Direction (1,
            // 0, 0) with carry 10, aside 4 and rise 2 gives (10, 4, 2).
            deflected = Vector3(dir.getX() * carry - dir.getY() * aside, dir.getY() * carry + dir.getX() * aside,
                                dir.getZ() * carry + rise);
        }
        setVelocities(deflected, randomInSphere(random, 30.0f));
        // Loudness follows the speed lost beyond 10: from 40 down to 10 gives (30 - 10) / 30,
        // about 0.67. An event flagged as an error does not play this sound.
        if (!event.error)
            playSoundEffect(kMissedCatchSound, getPosition(),
                            clamp01((speed - Vectormath::Scalar::Aos::length(deflected) - 10.0f) / 30.0f));
    }
    // Told last, so the state finds the deflected velocity already set.
    getCurrentState().onCatchMissed(event);
}

} // namespace Vornak::dov
