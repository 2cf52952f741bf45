/*
 * Sets up the stadium's crowd in two stages and then drives it every tick. The first stage starts
 * the looping crowd sound and, unless the crowd is switched off, builds the members, their
 * animation players and what draws them. The second waits on a tick until the match state has an
 * owner, then connects the match's events to the audio state and starts the frame updates. The
 * audio state gets this object to sound through only if the loop was found. Release ends the ticks
 * and the connections before it drops the drawing and the loop.
 */
#include "game/match/crowd/BaseballCrowd.h"

#include <algorithm>

#include "base/RawDataBlock.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PEntity.h"
#include "engine/geometry/PMesh.h"
#include "game/BaseballCrowdStadium.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/audio/AudibleComponent.h"
#include "game/audio/AudioSystem.h"
#include "game/match/state/GameStateRoot.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBaseballCrowdClass,
                        Plinth::PCompiledClassDescriptor<BaseballCrowd, Game::SimulationLogic>("BaseballCrowd"));

namespace {

constexpr float kFullCrowd = 1.0f;
// Every crowd sound is heard at home plate.
const Vectormath::Scalar::Aos::Vector3 kSoundPosition(0.0f, 0.0f, 0.0f);

bool gNoCrowd = false;

// Connects one of the voice's handlers at the match's router and keeps it with the crowd.
template <class E>
void connect(Event::ConnectionManager& connections, Game::EventRouter& router, void (BaseballCrowdAudioState::*handler)(E),
             BaseballCrowdAudioState& state)
{
    connections.add(router.subscribe(handler, &state));
}

} // namespace

BaseballCrowd::BaseballCrowd() = default;

BaseballCrowd::~BaseballCrowd() = default;

// Read once, in initialise, so a change affects only crowds initialised afterwards. The looping
// sound does not depend on it.
void BaseballCrowd::setNoCrowd(bool noCrowd) { gNoCrowd = noCrowd; }

void BaseballCrowd::initialise()
{
    Game::SimulationComponent& owner = *getOwner();
    // The match state may not exist yet, so its events are connected from a tick. This comes
    // before the search for seats, so the audio state is connected to the match even in a stadium
    // without any.
    owner.connectEveryTick(&BaseballCrowd::onDeferredSetup, this);
    const BaseballCrowdStadium* stadium = nullptr;
    if (owner.getCluster())
        stadium = Game::ClusterObjectIterator<BaseballCrowdStadium>(*owner.getCluster()).get();
    if (!stadium) {
        Plinth::PError::report(Plinth::PChannel::Warning, "The stadium has no crowd seats: its stands stay silent\n");
        return;
    }
    const Plinth::PEntity* entity = owner.getEntity();
    const Game::AudibleComponent* audible = entity ? Game::findComponent<Game::AudibleComponent>(*entity) : nullptr;
    mAudio = audible ? audible->getAudioSystem() : nullptr;
    // Later code asks whether the loop is empty, not whether there is an audio system, since the
    // system can be there without this event.
    if (mAudio && mAudio->getEventByIndex(BaseballCrowdAudioState::kLoopSound, mLoop) == Plinth::PE_OK) {
        const Vectormath::Scalar::Aos::Vector3 still(0.0f, 0.0f, 0.0f);
        mLoop.set3DAttributes(&kSoundPosition, &still, nullptr);
        mLoop.play();
    }
    if (!gNoCrowd)
        loadCrowd(*stadium);
}

void BaseballCrowd::loadCrowd(const BaseballCrowdStadium& stadium)
{
    // The order matters: the crowd's own routes are built, the hub routes are added, and only then
    // does getCrowdPoseRoutes hand them to the members.
    buildCrowdPoseRoutes();
    // The routes back to the hubs come with the animation set.
    if (const auto* hubRoutes = Plinth::findPublishedAsset<RawDataBlock>(kCrowdHubRoutesName)) {
        std::vector<CrowdPoseRoute> routes;
        if (const Plinth::PResult result = readCrowdHubRoutes({hubRoutes->getBytes(), hubRoutes->getSize()}, routes);
            result != Plinth::PE_OK)
            Plinth::PError::report(Plinth::PChannel::Error, "The crowd's hub routes %s are refused (%s)\n",
                                   kCrowdHubRoutesName, Plinth::PError::getErrorString(result));
        addCrowdHubRoutes(routes);
    }
    const std::vector<CrowdSeatAssignment> seats = assignCrowdSeats(stadium.mSeats.getCount(), kFullCrowd);
    // Without the animation set the members keep their seats unmoving.
    if (auto* set = Plinth::findPublishedAsset<Plinth::PAnimation::PAnimationSet>(kCrowdAnimationSetName))
        mPlayers = std::make_unique<CrowdAnimationPlayers>(*set, kCrowdBodyTypeCount * kCrowdMeshesPerBodyType);
    // The queues come from the players, so the players have to be made before the members that are
    // given them.
    const std::vector<CrowdClipQueue*> queues = mPlayers ? mPlayers->getQueues() : std::vector<CrowdClipQueue*>();
    mMembers = std::make_unique<CrowdMembers>(seats, queues, getCrowdPoseRoutes());

    // The models of the levels that have room: a body type's largest member mesh decides.
    for (uint32_t body = 0; body < kCrowdBodyTypeCount; ++body) {
        // The meshes of a body type share one model per level, so the fullest one decides: with
        // meshes of 12 and 30 seats the level counts are worked out for 30.
        size_t members = 0;
        for (uint32_t mesh = 0; mesh < kCrowdMeshesPerBodyType; ++mesh)
            members = std::max(members, mMembers->getMesh(body, mesh).mSeats.size());
        const auto counts = crowdBodyLevelCounts(uint32_t(members));
        // A level with a count of 0 is not looked up, so it cannot be reported as missing. The
        // model paths number the bodies from 1, the array from 0.
        for (uint32_t level = 0; level < kCrowdBodyLevelCount; ++level)
            if (counts[level])
                mModels.mBodies[body][level] = loadCrowdModel(crowdBodyModelPath(body + 1, level));
    }
    for (uint32_t head = 0; head < kCrowdHeadTypeCount; ++head)
        for (uint32_t level = 0; level < kCrowdPartLevelCount; ++level)
            mModels.mParts[head][level] = loadCrowdModel(crowdHeadModelName(head, level));
    // The hands share mParts with the heads, each hand in a row of its own.
    for (uint32_t level = 0; level < kCrowdPartLevelCount; ++level) {
        mModels.mParts[kCrowdLeftHandPart][level] = loadCrowdModel(crowdHandModelPath(false, level));
        mModels.mParts[kCrowdRightHandPart][level] = loadCrowdModel(crowdHandModelPath(true, level));
    }
    mModels.mSkeleton = Plinth::findPublishedAsset<Plinth::PGeometry::PMesh>(kCrowdSkeletonName);
    // Holds every seat of the stadium in order, taken or not, so a place's index is its seat's
    // index.
    std::vector<Vectormath::Scalar::Aos::Matrix4> places;
    places.reserve(stadium.mSeats.getCount());
    for (uint32_t seat = 0; seat < stadium.mSeats.getCount(); ++seat)
        places.push_back(stadium.mSeats[seat].mLocalWorld.toMatrix4());
    mRenderable = std::make_unique<BaseballCrowdRenderable>(*mMembers, places, mModels);
}

Plinth::PGeometry::PMesh* BaseballCrowd::loadCrowdModel(const std::string& path)
{
    if (auto* mesh = Plinth::findPublishedAsset<Plinth::PGeometry::PMesh>(path.c_str()))
        return mesh;
    // Missing paths are remembered, so each is reported once for this crowd however often it is
    // asked for.
    if (std::find(mMissingModels.begin(), mMissingModels.end(), path) == mMissingModels.end()) {
        mMissingModels.push_back(path);
        Plinth::PError::report(Plinth::PChannel::Error, "Did not find model %s\n", path.c_str());
    }
    return nullptr;
}

void BaseballCrowd::onDeferredSetup(float)
{
    GameStateRoot* match = getGameStateRoot();
    // Returning leaves this handler connected, so the next tick tries again.
    if (!match || !match->getOwner())
        return;
    Game::EventRouter& router = match->getOwner()->getRouter();
    BaseballCrowdAudioState& state = mAudioState;
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onGameStarting, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onHalfInningStarting, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onPlayStarting, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onAtBatStarting, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onBallRuled, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onStrikeRuled, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onBallHit, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onHitPredictionAvailable, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onBallFielded, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onCatchMissed, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onOutRuled, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onRunScoredRuled, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onHomerunRuled, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onRunnerStealing, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onBaseOnBallsRuled, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onPitchHitBatter, state);
    connect(mMatchConnections, router, &BaseballCrowdAudioState::onGameEnding, state);
    // Without a loop the state gets null in place of this object. The members are null too when
    // the crowd is off or the stadium has no seats.
    mAudioState.bind(mLoop.isEmpty() ? nullptr : this, mMembers.get());
    // Frames start only after the bind, so the audio state is not updated before it has been given
    // its voice and members.
    getOwner()->connectEveryTick(&BaseballCrowd::onFrame, this);
    mSetupDone = true;
    // Ends the waiting. Another run would subscribe every handler a second time.
    getOwner()->disconnectTick(&BaseballCrowd::onDeferredSetup, this);
}

void BaseballCrowd::onFrame(float dt)
{
    // The audio state runs even when there are no members or players. The members go before the
    // players, so a clip they queue is there for the players in the same tick.
    mAudioState.update(dt);
    if (mMembers)
        mMembers->updateIdle(dt);
    if (mPlayers)
        mPlayers->update(dt);
}

void BaseballCrowd::release()
{
    // Release can come before or after the deferred setup has finished, so both handlers are
    // disconnected.
    getOwner()->disconnectTick(&BaseballCrowd::onDeferredSetup, this);
    getOwner()->disconnectTick(&BaseballCrowd::onFrame, this);
    // The handlers work on mAudioState, which is part of this object, so the connections must end
    // before the crowd goes.
    mMatchConnections.disconnectAll();
    // The stands leave the screen before the level's models can go.
    mRenderable.reset();
    if (!mLoop.isEmpty()) {
        mLoop.stop();
        mLoop.release();
    }
}

// The loop is not checked here, because onDeferredSetup hands this object to the audio state only
// when there is one.
void BaseballCrowd::setLoopParameter(int32_t index, float value) { mLoop.setParameterByIndex(index, value); }

void BaseballCrowd::playOneShot(int32_t eventIndex, float intensity)
{
    // Without an audio system the sound is dropped without a report.
    if (mAudio)
        mAudio->playEventAt(eventIndex, kSoundPosition, "Intensity", intensity);
}

} // namespace Vornak::dov
