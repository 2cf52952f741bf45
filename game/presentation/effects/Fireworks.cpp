/*
 * Launches rockets from a fixed set of slots and flies each one until its fuse ends in a burst.
 * initialise reads the launcher's members and ticks setUp, which waits for the game state root,
 * subscribes to the show events and leaves the tick. A starting event adds to mRemaining and
 * connects update, which fills idle slots, flies busy ones and disconnects itself when the salvo
 * is over and no rocket is in the air. release undoes each of these stages, whichever was reached.
 */
#include "game/presentation/effects/Fireworks.h"

#include <algorithm>
#include <iterator>

#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "game/EntityMembers.h"
#include "game/SimulationComponent.h"
#include "game/audio/AudioSystem.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/state/GameStateRoot.h"
#include "game/presentation/effects/StadiumEffects.h"
#include "game/season/NumericHelpers.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sFireworksClass,
                        Plinth::PCompiledClassDescriptor<Fireworks, Game::SimulationLogic>("Fireworks"));

namespace {

using Vectormath::Scalar::Aos::Matrix4;

constexpr std::array<float, 3> kDirectionLow{-1.0f, -1.0f, 6.0f};
constexpr std::array<float, 3> kDirectionHigh{1.0f, 1.0f, 10.0f};

void playAt(int32_t sound, const Fireworks::Vector3& position)
{
    if (Audio::AudioSystem* audio = getMatchAudio())
        audio->playEventAt(sound, position);
}

} // namespace

void Fireworks::initialise()
{
    RandomState& state = getStadiumEffectsRandomState();
    // The seed, the interval and the first delay are drawn from one shared random state, so adding
    // or reordering draws changes the values that follow.
    mSeed = randomUint32(state) % kSeedModulus;

    Game::SimulationComponent& owner = *getOwner();
    const Plinth::PEntity* entity = owner.getEntity();
    Plinth::PString trailName;
    Plinth::PString burstName;
    int32_t homerunSalvo = 0;
    int32_t gameEndSalvo = 0;
    int32_t seasonEndSalvo = 0;
    // Without an entity or a cluster the three salvo counts stay 0, so setUp is not connected and
    // the launcher stays idle.
    if (entity && owner.getCluster()) {
        const Plinth::PCluster& cluster = *owner.getCluster();
        Game::readEntityMember(cluster, *entity, "TrailTemplate", trailName);
        Game::readEntityMember(cluster, *entity, "BurstTemplate", burstName);
        Game::readEntityMember(cluster, *entity, "Fuse", mFuse);
        Game::readEntityMember(cluster, *entity, "Velocity", mVelocity);
        Game::readEntityMember(cluster, *entity, "Thrust", mThrust);
        Game::readEntityMember(cluster, *entity, "SoundType", mSoundType);
        Game::readEntityMember(cluster, *entity, "HomerunSalvo", homerunSalvo);
        Game::readEntityMember(cluster, *entity, "GameEndSalvo", gameEndSalvo);
        Game::readEntityMember(cluster, *entity, "SeasonEndSalvo", seasonEndSalvo);
    }
    const Graphics::VfxTemplate* trail = findStadiumEffect("Fireworks", trailName);
    const Graphics::VfxTemplate* burst = findStadiumEffect("Fireworks", burstName);

    // The index is the show number that FireworksStarting carries. GameEndSalvo acts only as a
    // switch, since the fixed counts overwrite the array from index 1 on, while HomerunSalvo is
    // itself the count for show 0.
    mSalvoCounts = {homerunSalvo, gameEndSalvo, seasonEndSalvo, 0};
    if (gameEndSalvo != 0) {
        std::copy(std::begin(kGameEndCounts), std::end(kGameEndCounts), mSalvoCounts.begin() + 1);
        mLaunchInterval = kGameEndInterval_s + kGameEndIntervalRange_s * randomFloat01(state);
    }
    // A launcher with both members takes the home run's short interval.
    if (homerunSalvo != 0) {
        mSalvoCounts[2] = kHomerunSeasonCount;
        mSalvoCounts[3] = kHomerunChampionshipCount;
        mLaunchInterval = kHomerunInterval_s + kHomerunIntervalRange_s * randomFloat01(state);
    }
    // Each launcher waits a random part of kFirstLaunchRange_s, so launchers started by one event
    // do not all fire together.
    mLaunchTimer = kFirstLaunchRange_s * randomFloat01(state);
    for (Rocket& rocket : mRockets)
        rocket = Rocket{.mSoundType = mSoundType, .mTrailTemplate = trail, .mBurstTemplate = burst};
    mSalvoActive = mUpdateConnected = false;
    if (homerunSalvo != 0 || gameEndSalvo != 0 || seasonEndSalvo != 0)
        owner.connectEveryTick(&Fireworks::setUp, this);
}

void Fireworks::release()
{
    mSalvoActive = false;
    Game::SimulationComponent& owner = *getOwner();
    owner.disconnectTick(&Fireworks::setUp, this);
    owner.disconnectTick(&Fireworks::update, this);
    mUpdateConnected = false;
    mMatchConnections.disconnectAll();
    mHandlersConnected = false;
    for (Rocket& rocket : mRockets) {
        // A trail was spawned with a pointer to its slot's transform, so it has to be killed
        // before the launcher goes away.
        dropTrail(rocket);
        rocket.mActive = false;
    }
}

void Fireworks::setUp(float)
{
    GameStateRoot* root = getGameStateRoot();
    // Tries again each tick until the root exists. The flag prevents a second subscription, which
    // would count each salvo twice.
    if (!root || mHandlersConnected)
        return;
    Game::EventRouter& router = root->getComponent().getRouter();
    mMatchConnections.add(router.subscribe(&Fireworks::onFireworksStarting, this));
    mMatchConnections.add(router.subscribe(&Fireworks::onFireworksEnding, this));
    mHandlersConnected = true;
    getOwner()->disconnectTick(&Fireworks::setUp, this);
}

void Fireworks::onFireworksStarting(FireworksStarting event)
{
    // Checked while still signed, because a negative show would turn into a huge index in the cast
    // below.
    if (event.show < 0 || event.show >= int32_t(kSalvoKinds))
        return;
    const int32_t count = mSalvoCounts[size_t(event.show)];
    if (count <= 0)
        return;
    // -1 means no limit. It has to become 0 before the addition, or a show of 5 would launch 4.
    // Shows that overlap add up: 3 left and 10 more make 13.
    if (mRemaining == -1)
        mRemaining = 0;
    mRemaining += count;
    mSalvoActive = true;
    if (!mUpdateConnected) {
        getOwner()->connectEveryTick(&Fireworks::update, this);
        mUpdateConnected = true;
    }
}

// Stops further launches only. Rockets already in the air fly on, and update stays connected until
// the last has burst.
void Fireworks::onFireworksEnding(FireworksEnding) { mSalvoActive = false; }

void Fireworks::update(float dt)
{
    bool busy = false;
    for (Rocket& rocket : mRockets) {
        // A busy slot skips the timer, so only idle slots run it down.
        if (rocket.mActive) {
            fly(rocket, dt);
            busy = true;
            continue;
        }
        if (!mSalvoActive)
            continue;
        // The timer runs down once for every idle slot visited, so a long interval can still
        // launch on consecutive frames while many slots are idle.
        if (mLaunchTimer <= 0.0f) {
            mLaunchTimer = mLaunchInterval;
            launch(rocket);
            // Needed for the last rocket, whose launch clears mSalvoActive: without it update
            // would disconnect below and leave that rocket hanging.
            busy = true;
            if (mRemaining != -1 && --mRemaining == 0) {
                mSalvoActive = false;
                break;
            }
        }
        // With a dt of 0.02, ten idle slots take 0.2 s off the timer in a single frame.
        mLaunchTimer -= dt;
    }
    if (!mSalvoActive && !busy && mUpdateConnected) {
        getOwner()->disconnectTick(&Fireworks::update, this);
        mUpdateConnected = false;
    }
}

void Fireworks::fly(Rocket& rocket, float dt)
{
    // Thrust pushes along the present direction of flight, so it changes the speed and leaves the
    // turning to gravity.
    if (rocket.mThrustLeft_s > 0.0f) {
        rocket.mVelocity += kThrustAcceleration * dt * normalize(rocket.mVelocity);
        rocket.mThrustLeft_s -= dt;
    }
    // The position moves before gravity is added, so this frame's pull shows only from the next
    // frame on.
    rocket.mPosition += rocket.mVelocity * dt;
    rocket.mVelocity += Vector3(0.0f, 0.0f, -kGravity * dt);
    // The trail was given this transform, so writing the position here is what carries it along.
    rocket.mTransform.setTranslation(rocket.mPosition);
    rocket.mFuseLeft_s -= dt;
    if (rocket.mFuseLeft_s <= 0.0f)
        burst(rocket);
}

void Fireworks::burst(Rocket& rocket)
{
    // A slot without a burst template ends with neither effect nor sound. Sound type 0 bangs, 1
    // pops and other values are silent.
    if (rocket.mBurstTemplate) {
        if (Graphics::VfxManager* effects = getMatchEffects())
            effects->spawnAt(rocket.mBurstTemplate, rocket.mPosition, normalize(rocket.mVelocity));
        if (rocket.mSoundType == 0 || rocket.mSoundType == 1)
            playAt(rocket.mSoundType == 0 ? kBangSound : kPopSound, rocket.mPosition);
    }
    dropTrail(rocket);
    rocket.mActive = false;
}

void Fireworks::launch(Rocket& rocket)
{
    const Plinth::PEntity* entity = getOwner()->getEntity();
    const Plinth::PWorldMatrix* world = entity ? entity->getWorldMatrix() : nullptr;
    const Matrix4 placement = world ? world->getMatrix4() : Matrix4::identity();
    // The box reaches 1 sideways for at least 6 upwards, so a rocket leaves within about 13
    // degrees of the launcher's own z axis. The outer normalize removes scale from the placement,
    // which leaves mVelocity as the exact launch speed.
    const std::array<float, 3> box = randomPointInBox(mSeed, kDirectionLow, kDirectionHigh);
    const Vector3 direction = normalize(placement.getUpper3x3() * normalize(Vector3(box[0], box[1], box[2])));
    const Vector3 position = placement.getTranslation();
    rocket.mVelocity = direction * mVelocity;
    rocket.mThrustLeft_s = mThrust;
    // The fuse lasts between one and two times mFuse: a value of 1.5 gives 1.5 to 3 s.
    rocket.mFuseLeft_s = mFuse * (1.0f + hashRange(mSeed, 0.0f, 1.0f));
    // Has to come before mTrail is overwritten, or an old trail could no longer be killed. After a
    // burst there is nothing left to drop.
    dropTrail(rocket);
    // The trail's first frame starts at the launcher, not where the slot's last rocket burst.
    rocket.mPosition = position;
    rocket.mTransform.setTranslation(position);
    // Without a trail template the launch is silent and leaves no trail, but the rocket still
    // flies and can burst.
    if (rocket.mTrailTemplate) {
        if (rocket.mSoundType == 0 || rocket.mSoundType == 1)
            playAt(rocket.mSoundType == 0 ? kLaunchSound : kPopSound, position);
        if (Graphics::VfxManager* effects = getMatchEffects())
            rocket.mTrail = effects->spawn(rocket.mTrailTemplate, &rocket.mTransform);
    }
    rocket.mActive = true;
}

void Fireworks::dropTrail(Rocket& rocket)
{
    if (!rocket.mTrail)
        return;
    if (Graphics::VfxManager* effects = getMatchEffects())
        effects->kill(rocket.mTrail);
    // Cleared even when there is no effects manager, so the slot does not keep a pointer to an
    // effect that may be gone.
    rocket.mTrail = nullptr;
}

} // namespace Vornak::dov
