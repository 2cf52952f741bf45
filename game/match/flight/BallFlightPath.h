#pragma once
// The predicted flight of the ball: a second ball in a private physics world with its own copy of
// the stadium's collision bodies. A background prediction steps that world on the scheduling
// thread, one sample per tick, and publishes its samples and first contacts round by round on the
// main thread; `simulateUntil` integrates a collision-free path at once. While a background
// prediction runs its running byte is set, and the end of a play waits for it.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/Connection.h"
#include "events/GameEvents.h"
#include "game/match/ball/BallPhysics.h"

namespace Plinth {
class PCluster;
namespace PPhysics {
class PPhysicsWorld;
}
} // namespace Plinth

namespace Vornak {
namespace Game {
class World;
}
namespace Physics {
class SimulationSchedulingThread;
struct CollisionRecord;
} // namespace Physics
} // namespace Vornak

namespace Vornak::dov {

struct HitPrediction;

class BallFlightPath : public BallPhysics {
public:
    PLINTH_REFLECTED_CLASS(BallFlightPath);

    // 10 s at 240 ticks per second.
    static constexpr uint32_t kSampleCapacity = 2400;
    static constexpr uint32_t kNoContact = 999999;
    // A background prediction steps its world this many ticks at a time.
    static constexpr uint32_t kTicksPerStep = 40;

    // The first contact of one kind: its tick since the launch, and the surface touched.
    struct ContactRecord {
        uint32_t tick = kNoContact;
        int32_t surface = 0;
    };

    BallFlightPath();
    // Cancels a running job and takes down the private world.
    ~BallFlightPath() override;

    // The private world and its stadium, then the ball in it, then the subscriptions.
    void initialise() override;
    // Cancels a running job and takes down the private world.
    void release() override;

    // The game world whose stadium and scheduling thread the flight path uses; set before it is
    // wired.
    Game::World* getGameWorld() const { return mGameWorld; }
    void setGameWorld(Game::World* world) { mGameWorld = world; }
    // The ball whose launch state every prediction starts from: the match's live ball.
    BallPhysics* getSourceBall() const { return mSourceBall; }
    void setSourceBall(BallPhysics* ball) { mSourceBall = ball; }

    // Set while a background prediction runs; the end of a play waits for it.
    bool isRunning() const { return mRunning; }
    void setRunning(bool running) { mRunning = running; }
    // Set once a background prediction finished and announced itself; cleared when the announcement
    // is delivered.
    bool isFinished() const { return mFinished; }

    // Loads a second copy of the stadium's collision cluster for the private world (the game world
    // keeps its own bodies): each body gets its surface's metadata, group and material.
    // PE_NOT_INITIALISED without a private world; else the load's or the world's result.
    Plinth::PResult loadStadiumPhysics(const char* clusterPath);

    // Starts a background prediction of `duration_s` (at most the sample capacity) from the source
    // ball's launch state; a prediction still running is cancelled first. PE_NOT_INITIALISED
    // without a private world or a running scheduling thread.
    Plinth::PResult startPrediction(float duration_s);
    // A collision-free path, one sample per tick, until the ball is `maxHorizontalDistance` from
    // its launch point, slower than 5 m/s horizontally, or the samples are full; `lastSample` is
    // the last. PE_ALREADY_SET while a background prediction runs, PE_NOT_INITIALISED without a
    // private world.
    Plinth::PResult simulateUntil(float maxHorizontalDistance, Vector3& lastSample);
    // The position `time_s` after the launch, between the samples; the origin, reported, without
    // any.
    Vector3 getPositionAt(float time_s) const;
    // The sample at the current index, or the last one; the origin without any.
    Vector3 currentSample() const;
    uint32_t getCurrentIndex() const { return mCurrentIndex; }
    void setCurrentIndex(uint32_t index) { mCurrentIndex = index; }
    // Cancels a running job; the samples and the contact records are emptied.
    void resetPrediction();

    // The prediction's parts, read by the ball states and the fielding queries.
    std::span<const Vector3> getSamples() const { return mSamples; }
    uint32_t getSampleCount() const { return uint32_t(mSamples.size()); }
    const Vector3& getLaunchVelocity() const { return mLaunchVelocity; }
    const ContactRecord& getGroundContact() const { return mGroundContact; }
    const ContactRecord& getWallContact() const { return mWallContact; }
    const ContactRecord& getZoneContact() const { return mZoneContact; }
    float getTickLength() const { return mTickLength; }
    float getTickRate() const { return mTickRate; }
    Plinth::PPhysics::PPhysicsWorld* getPrivateWorld() const { return mWorld.get(); }
    Physics::PhysicsWorldHook* getPrivateHook() const { return mHook.get(); }

    // A first contact of the private ball with a body of `group` and `surface`, `tick` ticks after
    // the launch: the ground's first, the wall's (31 before 32 in the same tick), the zones'.
    void recordContact(uint32_t tick, int32_t group, int32_t surface);
    // A background job's end: `stepCount` simulation-clock steps (rounds) of prediction.
    void onSimulationComplete(unsigned int stepCount);

private:
    Physics::SimulationSchedulingThread* schedulingThread() const;
    void loadStadiumFromGameWorld();
    void clearPrediction();
    void copyLaunchState();
    void resetHook();
    // Ends a background job, wherever it is, and the private ball's part in the world.
    void stopJob();
    void recordSample(float tick_s);
    void onContact(const Physics::CollisionRecord* record);
    void adoptSamples(bool);
    void onJobCompleted(unsigned int rounds, uint32_t jobId);
    void onPlayEnding(PlayEnding);
    void onFlightPathAvailable(BallFlightPathAvailable event);

    float mTickLength = 1.0f / 240.0f;
    float mTickRate = 240.0f;
    Game::World* mGameWorld = nullptr;
    BallPhysics* mSourceBall = nullptr;
    Event::ConnectionHandle mSampleConnection;
    Event::ConnectionHandle mContactConnection;
    Event::ConnectionHandle mStepDoneConnection;
    Event::ConnectionHandle mCompletionConnection;
    // Written by the ticks on the stepping thread; adopted into the samples between rounds.
    std::vector<Vector3> mLiveSamples;
    std::vector<Vector3> mSamples;
    uint32_t mCurrentIndex = 0;
    Vector3 mLaunchVelocity{0.0f, 0.0f, 0.0f};
    ContactRecord mGroundContact;
    ContactRecord mWallContact;
    ContactRecord mZoneContact;
    // The hook's tick count at the launch: contact ticks count from there.
    uint32_t mLaunchTick = 0;
    std::unique_ptr<Plinth::PPhysics::PPhysicsWorld> mWorld;
    std::unique_ptr<Physics::PhysicsWorldHook> mHook;
    // The private copy of the stadium's collision cluster, with its bodies' contact sources.
    Plinth::PCluster* mStadium = nullptr;
    uint32_t mJobHandle = 0;
    bool mRunning = false;
    bool mFinished = false;
};

} // namespace Vornak::dov
