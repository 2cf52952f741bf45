/*
 * Predicts the ball's flight by moving a second ball through a private Bullet world.
 * startPrediction copies the launch state and submits a job; its ticks append to mLiveSamples,
 * adoptSamples copies those to mSamples for the readers, onContact keeps the earliest contacts,
 * and onSimulationComplete posts the result. simulateUntil needs no job and fills mSamples within
 * the call. Both use the same body and samples, so mRunning keeps them apart: startPrediction
 * cancels a running job, simulateUntil refuses. initialise has to come first, as it makes the
 * world and the hook.
 */
#include "game/match/flight/BallFlightPath.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "base/SimulationClock.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/physics/PPhysicsWorld.h"
#include "game/SimulationComponent.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/ball/StadiumPhysics.h"
#include "game/match/flight/HitPrediction.h"
#include "game/match/state/GameStateRoot.h"
#include "game/physics/PhysicsWorldHook.h"
#include "game/physics/RigidBodyMetadata.h"
#include "game/physics/SimulationSchedulingThread.h"
#include "game/world/World.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBallFlightPathClass,
                        Plinth::PCompiledClassDescriptor<BallFlightPath, BallPhysics>("BallFlightPath"));

using Physics::SimulationSchedulingThread;
using Plinth::PResult;
using Plinth::PPhysics::PPhysicsRigidBody;

namespace {

constexpr int32_t kGroundGroup = 3;
constexpr int32_t kHomeRunZone = 31;
constexpr int32_t kFoulOutOfPlay = 32;
constexpr int32_t kFoulZone = 35;
constexpr int32_t kIgnoredZone = 36;
// A background job gives way to the frame after this many of its steps per round at most.
constexpr uint32_t kTicksPerRoundShare = 400;
// A rolling ball this slow and low ends a background prediction.
constexpr float kSettledHeight = 1.0f;
// The square of 5 m/s, so that speeds are compared without taking a root.
constexpr float kSettledSpeedSquared = 25.0f;

float horizontalSpeedSquared(const Vectormath::Scalar::Aos::Vector3& velocity)
{
    return velocity.getX() * velocity.getX() + velocity.getY() * velocity.getY();
}

} // namespace

BallFlightPath::BallFlightPath() = default;

BallFlightPath::~BallFlightPath() { release(); }

void BallFlightPath::initialise()
{
    auto world = std::make_unique<Plinth::PPhysics::PPhysicsWorld>();
    // The bounds shape the broadphase: they go in before the Bullet world is made.
    if (setupMatchPhysicsWorld(*world) == Plinth::PE_OK && world->createBulletWorld() == Plinth::PE_OK) {
        // World and hook are kept only when both setup calls succeed. Otherwise mHook stays null,
        // the tick connections below are skipped and startPrediction returns PE_NOT_INITIALISED.
        mWorld = std::move(world);
        mHook = std::make_unique<Physics::PhysicsWorldHook>();
        mHook->attach(*mWorld);
        loadStadiumFromGameWorld();
        // Set before the base class initialises, so that the private hook is already its host by
        // then.
        setHost(mHook.get());
    }
    BallPhysics::initialise();
    mLiveSamples.reserve(kSampleCapacity);
    mSamples.reserve(kSampleCapacity);
    if (Game::SimulationComponent* owner = getOwner()) {
        owner->subscribe(&BallFlightPath::onPlayEnding, this);
        owner->subscribe(&BallFlightPath::onFlightPathAvailable, this);
    }
    if (mHook) {
        mSampleConnection = mHook->getTickSource().connect(&BallFlightPath::recordSample, this);
        mStepDoneConnection = mHook->getStepDoneSource().connect(&BallFlightPath::adoptSamples, this);
    }
    if (Physics::RigidBodyMetadata* metadata = getMetadata())
        mContactConnection = metadata->getBeganSource().connect(&BallFlightPath::onContact, this);
}

void BallFlightPath::release()
{
    // The job steps the world through mHook, so it is cancelled before anything it uses is taken
    // down.
    stopJob();
    mSampleConnection.reset();
    mContactConnection.reset();
    mStepDoneConnection.reset();
    mCompletionConnection.reset();
    leaveWorld();
    // The stadium's bodies leave the private world with their cluster, before the world goes.
    delete mStadium;
    mStadium = nullptr;
    // The hook is attached to the world and lets go of it before the Bullet world is destroyed.
    if (mHook)
        mHook->detach();
    mHook.reset();
    if (mWorld)
        mWorld->destroyBulletWorld();
    mWorld.reset();
    setHost(nullptr);
    BallPhysics::release();
}

SimulationSchedulingThread* BallFlightPath::schedulingThread() const
{
    return mGameWorld ? &mGameWorld->getSchedulingThread() : nullptr;
}

void BallFlightPath::loadStadiumFromGameWorld()
{
    Plinth::PCluster* found = nullptr;
    if (!mGameWorld || mGameWorld->findAssetCluster(kStadiumPhysicsCluster, found) != Plinth::PE_OK || !found)
        return;
    // The copy is read from the file the level loaded the cluster from.
    const Plinth::PSharray<Plinth::PCluster*>& clusters = mGameWorld->getLevelClusters();
    // The two lists run in parallel: the name at an index is the file of the cluster at that
    // index.
    const Plinth::PSharray<Plinth::PString>& names = mGameWorld->getLevelClusterNames();
    for (uint32_t i = 0; i < clusters.getCount() && i < names.getCount(); ++i) {
        if (clusters[i] != found)
            continue;
        // Predictions then fly through an empty private world: say why.
        if (const PResult result = loadStadiumPhysics(names[i].getText()))
            Plinth::PError::report(Plinth::PChannel::Error, "BallFlightPath: stadium physics %s failed to load: %s\n",
                                   names[i].getText(), Plinth::PError::getErrorString(result));
        return;
    }
}

PResult BallFlightPath::loadStadiumPhysics(const char* clusterPath)
{
    if (!mWorld)
        return Plinth::PE_NOT_INITIALISED;
    Plinth::PCluster* stadium = nullptr;
    if (const PResult result = Plinth::PCluster::loadFromFile(&stadium, clusterPath))
        return result;
    Plinth::PCluster::resolveAssetReferences(*stadium);
    if (const PResult result = Plinth::PCluster::finishAssetReferences(*stadium)) {
        delete stadium;
        return result;
    }
    // The previous copy is replaced only once the new one has its references resolved. From here
    // on mStadium owns the new copy, so the error returns below do not delete it; release does.
    delete mStadium;
    mStadium = stadium;
    // The copy owns its bodies' metadata.
    if (const PResult result = bindRigidBodyMetadata(*stadium, *stadium))
        return result;
    return mWorld->addRigidBodiesFromCluster(*stadium);
}

void BallFlightPath::clearPrediction()
{
    mLiveSamples.clear();
    mSamples.clear();
    // An empty record holds tick 999999, later than any tick of a prediction, so the first real
    // contact replaces it.
    mGroundContact = {};
    mWallContact = {};
    mZoneContact = {};
}

void BallFlightPath::copyLaunchState()
{
    PPhysicsRigidBody& body = getBody();
    // Without a source ball the flight path's own launch state stands.
    if (mSourceBall) {
        const PPhysicsRigidBody& source = mSourceBall->getBody();
        setSpinFactor(mSourceBall->getSpinFactor());
        body.m_initialPosition = source.m_initialPosition;
        body.m_initialOrientation = source.m_initialOrientation;
        body.m_initialLinearVelocity = source.m_initialLinearVelocity;
        body.m_initialAngularVelocity = source.m_initialAngularVelocity;
    }
    mLaunchVelocity = body.m_initialLinearVelocity;
}

void BallFlightPath::resetHook()
{
    // Contacts of a flight that is over are dropped with the hook's records.
    if (mHook && mWorld) {
        mHook->detach();
        mHook->attach(*mWorld);
    }
}

void BallFlightPath::stopJob()
{
    // With no job running this does nothing, so release and resetPrediction can call it at any
    // time. Samples already adopted stay; clearPrediction is what empties them.
    if (!mRunning)
        return;
    if (SimulationSchedulingThread* thread = schedulingThread())
        thread->cancel(mJobHandle);
    mRunning = false;
    mJobHandle = 0;
    mCompletionConnection.reset();
    resetHook();
    getBody().disable();
}

PResult BallFlightPath::startPrediction(float duration_s)
{
    SimulationSchedulingThread* thread = schedulingThread();
    if (!mHook || !getBody().getBulletBody() || !thread || !thread->isRunning())
        return Plinth::PE_NOT_INITIALISED;
    // A prediction still running is cancelled: its completion must never speak for this one.
    stopJob();
    clearPrediction();
    copyLaunchState();
    // Two seconds give 480 ticks, hence 12 steps of 40 ticks and a last job argument of 480 / 400
    // = 1. The division drops a remainder: 0.25 s is 60 ticks but one step. A negative duration
    // counts as 0.
    uint32_t ticks = uint32_t(mTickRate * std::max(duration_s, 0.0f));
    if (ticks > kSampleCapacity) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "BallFlightPath: Requested number of simulation "
                               "ticks (%d) exceeding buffer size (%d)\n",
                               int32_t(ticks), int32_t(kSampleCapacity));
        ticks = kSampleCapacity;
    }
    // Read before the job is submitted, so every contact of this flight has a first tick at or
    // after it.
    mLaunchTick = mHook->getTickCount();
    getBody().syncToBullet(false);
    getBody().enable();
    auto* job = new SimulationSchedulingThread::Job(mHook.get(), false, ticks / kTicksPerStep,
                                                    float(kTicksPerStep) * mTickLength, ticks / kTicksPerRoundShare);
    // Connected before the submit, which can destroy the job: afterwards the pointer must not be
    // used. The bound id lets onJobCompleted tell this job from an earlier one.
    mCompletionConnection = job->getCompletedSource().connect(&BallFlightPath::onJobCompleted, this, job->getId());
    mJobHandle = thread->submit(job);
    if (mJobHandle == 0) {
        // A disabled thread destroyed the job: nothing will run.
        mCompletionConnection.reset();
        getBody().disable();
        return Plinth::PE_OK;
    }
    // Set only for an accepted job; after a refused one isRunning is false although the result is
    // PE_OK.
    mRunning = true;
    return Plinth::PE_OK;
}

PResult BallFlightPath::simulateUntil(float maxHorizontalDistance, Vector3& lastSample)
{
    if (mRunning)
        return Plinth::PE_ALREADY_SET;
    btRigidBody* bullet = getBody().getBulletBody();
    if (!mWorld || !bullet)
        return Plinth::PE_NOT_INITIALISED;
    clearPrediction();
    mRunning = true;
    copyLaunchState();
    PPhysicsRigidBody& body = getBody();
    body.syncToBullet(false);
    body.enable();
    const Vector3 launch = body.m_initialPosition;
    // The first tick falls under the weight alone: the aerodynamics act after each integration, on
    // the state it reached.
    applyWeightAndDamping();
    // The limits are tested after a sample is stored, so at least one exists when the loop ends
    // and back() below is valid. A ball launched with under 5 m/s of horizontal speed usually
    // stops after very few ticks.
    while (mSamples.size() < kSampleCapacity) {
        bullet->integrateVelocities(mTickLength);
        bullet->applyDamping(mTickLength);
        btTransform transform;
        // The new pose is worked out from the velocity just updated, so the velocity steps have to
        // come first. Only this body is moved and the world is not stepped, hence no contacts are
        // found.
        bullet->predictIntegratedTransform(mTickLength, transform);
        bullet->proceedToTransform(transform);
        applyAerodynamics(mTickLength);
        const Vector3 position = body.getBulletTransform().getTranslation();
        mSamples.push_back(position);
        const Vector3 travelled = position - launch;
        const float distanceSquared = horizontalSpeedSquared(travelled);
        // Distance is compared squared as well: a limit of 30 m ends the path once the sum of
        // squares passes 900. Height plays no part in either test.
        if (distanceSquared > maxHorizontalDistance * maxHorizontalDistance ||
            horizontalSpeedSquared(body.getLinearVelocity()) < kSettledSpeedSquared)
            break;
    }
    body.disable();
    mRunning = false;
    lastSample = mSamples.back();
    return Plinth::PE_OK;
}

BallPhysics::Vector3 BallFlightPath::getPositionAt(float time_s) const
{
    if (mSamples.empty()) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "BallFlightPath: Requested ball position when no "
                               "prediction available\n");
        return Vector3(0.0f, 0.0f, 0.0f);
    }
    const float ticks = mTickRate * std::max(time_s, 0.0f);
    // Written as a negation so that a NaN time also takes the last sample. Past this line index +
    // 1 is a valid sample, and a single sample is always returned as it is.
    if (!(ticks < float(mSamples.size() - 1)))
        return mSamples.back();
    // At 240 ticks per second 0.51 s is tick 122.4: 0.6 of sample 122 plus 0.4 of sample 123.
    const uint32_t index = uint32_t(ticks);
    const float fraction = ticks - float(index);
    return mSamples[index] * (1.0f - fraction) + mSamples[index + 1] * fraction;
}

BallPhysics::Vector3 BallFlightPath::currentSample() const
{
    if (mSamples.empty())
        return Vector3(0.0f, 0.0f, 0.0f);
    return mSamples[std::min<size_t>(mCurrentIndex, mSamples.size() - 1)];
}

void BallFlightPath::resetPrediction()
{
    stopJob();
    clearPrediction();
}

void BallFlightPath::recordSample(float)
{
    PPhysicsRigidBody& body = getBody();
    // Once the ball has been disabled no more samples are added, so the path ends there and later
    // times read its last position.
    if (!body.isEnabled())
        return;
    const Vector3 position = body.getBulletTransform().getTranslation();
    if (mLiveSamples.size() < kSampleCapacity)
        mLiveSamples.push_back(position);
    // A ball rolling out after it came down adds nothing the fielders need.
    if (mGroundContact.tick != kNoContact && position.getZ() < kSettledHeight &&
        horizontalSpeedSquared(body.getLinearVelocity()) < kSettledSpeedSquared)
        body.disable();
}

void BallFlightPath::onContact(const Physics::CollisionRecord* record)
{
    // The private ball can be either body of the pair; the other one carries the surface.
    const PPhysicsRigidBody* other = record->bodyA == &getBody() ? record->bodyB : record->bodyA;
    // Contacts before this flight's launch belong to an earlier one.
    if (!other || !other->m_metadata || record->firstTick < mLaunchTick)
        return;
    // The check above keeps this unsigned difference from wrapping. A launch at tick 1000 and a
    // contact at 1120 give tick 120, half a second into the flight.
    recordContact(record->firstTick - mLaunchTick, other->m_collisionGroup, int32_t(other->m_metadata->getSurface()));
}

void BallFlightPath::recordContact(uint32_t tick, int32_t group, int32_t surface)
{
    // The ground group is settled here whatever its surface, so ground contacts never reach the
    // wall or zone records. Keeping the smaller tick makes the result independent of the order of
    // reports.
    if (group == kGroundGroup) {
        if (tick < mGroundContact.tick)
            mGroundContact = {tick, surface};
        return;
    }
    // The home-run zone wins a tick it shares with the foul zone, whichever is reported first.
    if ((surface == kFoulOutOfPlay && tick < mWallContact.tick) ||
        (surface == kHomeRunZone && tick <= mWallContact.tick))
        mWallContact = {tick, surface};
    else if ((surface == kFoulZone || surface == kIgnoredZone) && tick < mZoneContact.tick)
        mZoneContact = {tick, surface};
}

// A copy, not a swap: later ticks go on appending to mLiveSamples, and each round publishes the
// whole path so far.
void BallFlightPath::adoptSamples(bool) { mSamples.assign(mLiveSamples.begin(), mLiveSamples.end()); }

void BallFlightPath::onJobCompleted(unsigned int rounds, uint32_t jobId)
{
    // A completion that arrives after its job was cancelled or replaced is ignored.
    if (mRunning && jobId == mJobHandle)
        onSimulationComplete(rounds);
}

void BallFlightPath::onSimulationComplete(unsigned int stepCount)
{
    // The job's state is cleared before the announcement, so a receiver finds the path idle and
    // can start another prediction.
    mRunning = false;
    mJobHandle = 0;
    resetHook();
    getBody().disable();
    if (GameStateRoot* root = getGameStateRoot()) {
        // The predicted time is the clock's step times the rounds: 120 rounds of 1/60 s make 2 s.
        root->post(BallFlightPathAvailable(this, SimulationClock::instance().getTimeStep() * float(stepCount)));
        // Set only when something was posted, because the delivery of that event is what clears
        // it.
        mFinished = true;
    }
}

void BallFlightPath::onPlayEnding(PlayEnding) { resetPrediction(); }

void BallFlightPath::onFlightPathAvailable(BallFlightPathAvailable) { mFinished = false; }

} // namespace Vornak::dov
