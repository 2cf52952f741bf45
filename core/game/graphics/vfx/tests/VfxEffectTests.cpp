// Effects played from pools on a stepped clock: the timelines' starts and stops, finishing and
// returning to the pool as the manager's listener logs them, releases and kills, pool growth,
// pause, the three spawn forms, particle and ribbon emitters, template lookup and the script
// methods.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/simulation/PPBBThreadPoolJob.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/ScriptTestSupport.h"
#include "game/AssetLookup.h"
#include "game/graphics/vfx/VfxClassRegistration.h"
#include "game/graphics/vfx/VfxClusterObjects.h"
#include "game/graphics/vfx/VfxEmitter.h"
#include "game/graphics/vfx/VfxEmitterInstanceParticles.h"
#include "game/graphics/vfx/VfxEmitterInstanceRibbonTrail.h"
#include "game/graphics/vfx/VfxInstance.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/graphics/vfx/VfxPool.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMesh.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMeshInstance.h"
#include "game/graphics/vfx/VfxRibbonTrailEmissionSemantic.h"
#include "game/graphics/vfx/VfxTemplate.h"
#include "game/graphics/vfx/tests/ParticleTestTypes.h"

using namespace Vornak::Graphics;
using Plinth::PCluster;
using Plinth::PMatrix4x3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Event = VfxEffectListener::Event;
using Log = std::vector<std::string>;

namespace {

// Frame n of an effect sees the time n * 0.05 s, so a start at 0.05 falls in frame 1 and an end at
// 0.1 in frame 2. Doubling a float is exact, so 0.05f + 0.05f equals 0.1f and these times are met
// without a rounding error.
constexpr float kStep = 0.05f;

// Points at the running test's log between SetUp and TearDown. It is a global because the emitter
// instances are made by the pools and hold no reference to the fixture.
Log* sLog = nullptr;
// Prefix of each log entry. Tests that play several effects set it back to 0 before each spawn, so
// that the expected logs can count from the spawn.
int sFrame = 0;

// Entries read as frame, space, text, such as "2 stopped 0". The expected logs compare whole
// strings, so a change of this format breaks them all.
void record(const std::string& entry)
{
    if (sLog)
        sLog->push_back(std::to_string(sFrame) + " " + entry);
}

// An emitter instance that shows for as long as it is held and for `mLinger` further updates once
// stopped; it logs the timeline's calls but its updates.
class ScriptedEmitterInstance : public VfxEmitterInstance {
public:
    PLINTH_REFLECTED_CLASS(ScriptedEmitterInstance);

    // The linger is kept apart from the running countdown, because one instance can be started
    // several times and needs the full count each time.
    ScriptedEmitterInstance(uint32_t index, uint32_t linger) : mIndex(index), mLinger(linger) {}

    void start() override
    {
        // Reloads the countdown on each start. In the looping case the same instance starts in
        // frames 0, 1 and 2.
        mLeft = mLinger;
        record("start " + std::to_string(mIndex));
    }
    // Leaves mHeld alone. Without a linger the instance stops showing at once, which lets an
    // effect finish in the frame of its last stop, as in "2 stopped 0", "2 finished". With a
    // linger it stays alive and update() counts it out.
    void stop() override
    {
        if (mLeft == 0)
            mAlive = false;
    }
    // Logs and changes no flag. The kill test finds mAlive and mHeld cleared afterwards, so what
    // it checks is the work of the caller, not of this method.
    void kill() override { record("kill " + std::to_string(mIndex)); }
    // Clears the summed time alone; the countdown needs no reset here since start() reloads it.
    void reset() override { mSteppedTime = 0.0f; }
    void update(VfxManager&, float timeStep_s) override
    {
        // Summed before the held check, so the total grows while the emitter is running. The pause
        // test relies on that: an unchanged total means that no update with a non-zero step came
        // through.
        mSteppedTime += timeStep_s;
        if (mHeld)
            return;
        // A linger of 1 takes two updates that are not held: the first brings mLeft from 1 to 0,
        // the second finds 0 and clears mAlive. Testing before decrementing also keeps the
        // unsigned count from wrapping below 0.
        if (mLeft == 0)
            mAlive = false;
        else
            --mLeft;
    }

    // Names the instance in the "start" and "kill" entries. It is the place in the list given to
    // makeTemplate, and does not follow a later reordering of the template's emitters.
    uint32_t mIndex;
    uint32_t mLinger;
    uint32_t mLeft = 0;
    float mSteppedTime = 0.0f;
};

// The constructor takes arguments, so the descriptor has to be the kind without a default
// constructor; the emitter's own descriptor below needs no such mark.
PLINTH_CLASS_DESCRIPTOR(sScriptedInstanceClass,
                        Plinth::PCompiledClassDescriptor<ScriptedEmitterInstance, VfxEmitterInstance,
                                                         Plinth::PClassDescriptorWithoutDefaultConstructor>(
                            "TestScriptedEmitterInstance"));

// Makes scripted emitter instances, or none when `mFails` (the cluster out of room).
class ScriptedEmitter : public VfxEmitter {
public:
    PLINTH_REFLECTED_CLASS(ScriptedEmitter);

    VfxEmitterInstance* createInstance(VfxManager& manager, VfxInstance& owner) const override
    {
        if (mFails)
            return nullptr;
        // The instance is created in the manager's cluster, not in the one that holds the emitter.
        // Index and linger are copied at this point, so changing them on the emitter later does
        // not reach instances that exist already.
        auto* instance = createPooledObject<ScriptedEmitterInstance>(*manager.getCluster(), 8, mIndex, mLinger);
        // Combines the emitter's offset with the owner's placement. The placement test reads the
        // result back through mWorldMatrix.
        instance->initializeTransform(mLocalOffset, owner.getWorldMatrix().getMatrix());
        return instance;
    }

    uint32_t mIndex = 0;
    uint32_t mLinger = 0;
    // Has to be set before the manager is initialized, as that call already fills the pools with a
    // batch of instances.
    bool mFails = false;
};

PLINTH_CLASS_DESCRIPTOR(sScriptedEmitterClass,
                        Plinth::PCompiledClassDescriptor<ScriptedEmitter, VfxEmitter>("TestScriptedEmitter"));

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a new event. A value outside the enumeration gives "?".
const char* eventName(Event event)
{
    switch (event) {
    case Event::Spawned:
        return "spawned";
    case Event::EmitterStarted:
        return "started";
    case Event::EmitterStopped:
        return "stopped";
    case Event::Finished:
        return "finished";
    case Event::Looped:
        return "looped";
    case Event::Killed:
        return "killed";
    case Event::ReturnedToPool:
        return "returned";
    }
    return "?";
}

// Writes the manager's view of events into the same log as the emitter instances. "0 start 0"
// comes from the instance and "0 started 0" from here, so their order in a log shows that the
// instance is started before the event is reported.
class LogListener final : public VfxEffectListener {
public:
    void onEffectEvent(Event event, const VfxInstance&, uint32_t emitterIndex) override
    {
        // The emitter index is logged for these two events alone; for the others it is dropped, so
        // that their entries are a bare word such as "finished".
        const bool perEmitter = event == Event::EmitterStarted || event == Event::EmitterStopped;
        record(perEmitter ? std::string(eventName(event)) + " " + std::to_string(emitterIndex) : eventName(event));
    }
};

// Times are in seconds from the start of the effect. The linger counts updates, not seconds, and
// may be left out, so {0.0f, 1.0f} is a complete timing. An end before the start is allowed and
// has its own case.
struct EmitterTiming {
    float mStart;
    float mEnd;
    uint32_t mLinger = 0;
};

// Templates and emitters live in mAssets, what the manager creates lives in mPools. A test
// publishes its templates first, then calls initialize(), spawns, and steps the clock with run();
// a template published after initialize() gets no pool.
class VfxEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Started for each test, also those with scripted emitters alone, since the particle tests
        // derive from this fixture and TearDown ends the jobs without condition.
        Plinth::PParticle::PPBBThreadPoolJob::initializeJobs();
        ASSERT_EQ(mEngineWorld.initialiseSlots(), Plinth::PE_OK);
        sLog = &mLog;
        sFrame = 0;
        mManager.setListener(&mListener);
    }
    void TearDown() override
    {
        // Has to pass the same context as initialize(), because a terminate for another context
        // leaves the manager running. It comes before the clusters are emptied, while the objects
        // the manager refers to still exist. It also runs in tests that never initialized the
        // manager or have already terminated it.
        mManager.terminate(this);
        // Cut off before the clusters delete their objects, so nothing that happens from here on
        // can write to the log.
        sLog = nullptr;
        mAssets.deleteAllInstances();
        mPools.deleteAllInstances();
        // Last, after the particle emitters and their instances have been deleted with the
        // clusters.
        Plinth::PParticle::PPBBThreadPoolJob::terminateJobs();
    }

    // A template published under the name with one scripted emitter per timing, in that order.
    VfxTemplate& makeTemplate(const char* name, std::initializer_list<EmitterTiming> emitters, bool loop = false,
                              uint32_t batchSize = 2)
    {
        VfxTemplate& effect = *createPooledObject<VfxTemplate>(mAssets, 16);
        uint32_t index = 0;
        for (const EmitterTiming& timing : emitters) {
            ScriptedEmitter& emitter = *createPooledObject<ScriptedEmitter>(mAssets, 16);
            emitter.mStartTime = timing.mStart;
            emitter.mEndTime = timing.mEnd;
            emitter.mLinger = timing.mLinger;
            // Numbered in the order given. After a finalize() that sorts the emitters this number
            // can differ from the index the listener reports.
            emitter.mIndex = index++;
            effect.appendEmitter(&emitter);
        }
        effect.mLoop = loop;
        // The default of 2 is what the free counts in the tests are based on: a pool starts with 2
        // free instances and grows by 2.
        effect.mBatchSize = batchSize;
        publish(name, effect);
        return effect;
    }

    void publish(const char* name, VfxTemplate& effect)
    {
        // The id is a path, a '#' and the name. findTemplate() is given the part after the '#', so
        // two names must differ there to be told apart.
        const std::string id = std::string("effects/test.plc#") + name;
        // A fatal assertion returns from this helper and not from the test that called it, which
        // then goes on with a template that cannot be found. It also demands a void return type,
        // the reason why makeTemplate() leaves this step to a function of its own.
        ASSERT_NE(Plinth::PAssetReference::create(id.c_str(), static_cast<Plinth::PBase*>(&effect),
                                                  Plinth::getClassDescriptorFor<VfxTemplate>(), mAssets),
                  nullptr);
    }

    // Call it after the templates are published, because the pools are made here from those that
    // exist. The fixture's address is the context, which TearDown hands back to terminate().
    void initialize() { ASSERT_EQ(mManager.initialize(this, mPools, nullptr), Plinth::PE_OK); }

    // Frames of the stepped clock, each logged under its number.
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            mManager.update(kStep);
            // Counted after the update, so a spawn before the first run() and the first update
            // both log as frame 0, and a call made directly after run(2) logs as frame 2.
            ++sFrame;
        }
    }

    // Members are destroyed in reverse order, so the manager goes before the clusters and the
    // world it was using. Keep it declared after them.
    Plinth::PWorld mEngineWorld;
    PCluster mAssets;
    PCluster mPools;
    VfxManager mManager;
    LogListener mListener;
    Log mLog;
};

TEST_F(VfxEffectTest, TimelinesStartStopFinishAndReturnOnTheSteppedClock)
{
    // The initializer lists refer to arrays that live as long as the `cases` array, because it is
    // built by aggregate initialization. A Case returned from a function or given a constructor
    // would be left with dangling lists.
    struct Case {
        const char* name;
        std::initializer_list<EmitterTiming> emitters;
        bool loop;
        int frames;
        Log expected;
    };
    const Case cases[] = {
        // The second emitter starts a step after the first; the first lingers one update after its
        // stop, so the instance finishes two frames after the stops and is back the frame after.
        {"Staggered",
         {{0.0f, 0.1f, 1}, {0.05f, 0.1f, 0}},
         false,
         6,
         {"0 spawned", "0 start 0", "0 started 0", "1 start 1", "1 started 1", "2 stopped 0", "2 stopped 1",
          "4 finished", "5 returned"}},
        // An end at or before the start stops the emitter at the first update after its start.
        {"EndBeforeStart",
         {{0.05f, 0.0f, 0}},
         false,
         4,
         {"0 spawned", "1 start 0", "1 started 0", "2 stopped 0", "2 finished", "3 returned"}},
        // No emitters: 0 of 0 finished at once.
        {"Empty", {}, false, 2, {"0 spawned", "0 finished", "1 returned"}},
        // A looping timeline restarts in the frame its last emitter is found finished.
        {"Loop",
         {{0.0f, 0.05f, 0}},
         true,
         3,
         {"0 spawned", "0 start 0", "0 started 0", "1 stopped 0", "1 looped", "1 start 0", "1 started 0",
          "2 stopped 0", "2 looped", "2 start 0", "2 started 0"}},
    };
    // All templates are made before the single initialize(), since a template added between the
    // cases would have no pool to spawn from.
    for (const Case& c : cases)
        makeTemplate(c.name, c.emitters, c.loop);
    initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the entries that killAll() wrote at the end of the previous case, which would
        // otherwise stand in front of this case's "0 spawned".
        mLog.clear();
        sFrame = 0;
        ASSERT_NE(mManager.spawn(VfxManager::findTemplate(c.name), nullptr), nullptr);
        run(c.frames);
        EXPECT_EQ(mLog, c.expected);
        // Needed for the looping case, whose instance restarts each time and does not return to
        // the pool by itself.
        mManager.killAll();
    }
}

TEST_F(VfxEffectTest, EqualStartTimesStartInOneUpdateAfterFinalize)
{
    VfxTemplate& effect = makeTemplate("Equal", {{0.1f, 0.2f}, {0.0f, 0.2f}, {0.0f, 0.3f}});
    // Sorts the emitters by start time, turning 0.1, 0.0, 0.0 into 0.0, 0.0, 0.1, and sets the
    // lifetime to the latest end, here the largest of 0.2, 0.2 and 0.3.
    effect.finalize();
    EXPECT_FLOAT_EQ(effect.mLifetime, 0.3f);
    EXPECT_EQ(effect.mEmitters[0]->mStartTime, 0.0f);
    EXPECT_EQ(effect.mEmitters[1]->mStartTime, 0.0f);
    EXPECT_EQ(effect.mEmitters[2]->mStartTime, 0.1f);
    initialize();
    VfxInstance* instance = mManager.spawn(&effect, nullptr);
    ASSERT_NE(instance, nullptr);
    // Frame 0 sees time 0 and starts both emitters with start 0 in one update. The next frame sees
    // 0.05, still short of 0.1, and the one after it sees 0.1 and starts the third.
    run(1);
    EXPECT_EQ(instance->getStartedCount(), 2u);
    // The unsorted third (start 0.1) waits for its time.
    run(1);
    EXPECT_EQ(instance->getStartedCount(), 2u);
    run(1);
    EXPECT_EQ(instance->getStartedCount(), 3u);
}

TEST_F(VfxEffectTest, AReleasedInstanceEndsOnceWhatItStartedHasFinishedAndComesBackToItsPool)
{
    struct Case {
        const char* name;
        std::initializer_list<EmitterTiming> emitters;
        bool loop;
        Log expected;
    };
    const Case cases[] = {
        // Released before its second emitter starts: that one never starts, the first lingers.
        {"Early",
         {{0.0f, 1.0f, 1}, {0.5f, 1.0f, 0}},
         false,
         {"0 spawned", "0 start 0", "0 started 0", "2 stopped 0", "4 finished", "5 returned"}},
        // A looping one does not restart once released.
        {"Looping", {{0.0f, 10.0f, 0}}, true, {"0 spawned", "0 start 0", "0 started 0", "2 stopped 0", "2 finished",
                                               "3 returned"}},
    };
    for (const Case& c : cases)
        makeTemplate(c.name, c.emitters, c.loop);
    initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mLog.clear();
        sFrame = 0;
        VfxTemplate* effect = VfxManager::findTemplate(c.name);
        VfxInstance* instance = mManager.spawn(effect, nullptr);
        ASSERT_NE(instance, nullptr);
        // Two frames put the release at frame 2, or 0.1 s: well before the second emitter's start
        // at 0.5 s and before either template's first emitter reaches its end.
        run(2);
        mManager.release(instance);
        EXPECT_FALSE(instance->isPlaying());
        // A second release finds nothing held.
        mManager.release(instance);
        // Frames 2 to 5, just enough for the longer case: its emitter lingers, the effect finishes
        // in frame 4 and is returned in frame 5.
        run(4);
        EXPECT_EQ(mLog, c.expected);
        EXPECT_EQ(mManager.getActiveCount(), 0u);
        EXPECT_EQ(mManager.findPool(effect)->getFreeCount(), 2u);
    }
}

TEST_F(VfxEffectTest, KillEndsAnInstanceAtOnceAndASecondKillChangesNothing)
{
    VfxTemplate& effect = makeTemplate("Kill", {{0.0f, 1.0f, 3}, {0.5f, 1.0f}});
    initialize();
    VfxInstance* kept = mManager.spawn(&effect, nullptr);
    VfxInstance* killed = mManager.spawn(&effect, nullptr);
    run(1);
    mLog.clear();
    mManager.kill(killed);
    // Emitter 1 would start at 0.5 s and has not run yet, but is killed as well. There is no
    // "stopped" or "finished" entry, and the linger of 3 updates delays nothing.
    EXPECT_EQ(mLog, (Log{"1 kill 0", "1 kill 1", "1 killed", "1 returned"}));
    EXPECT_FALSE(killed->getEmitterInstance(0)->mAlive);
    EXPECT_FALSE(killed->getEmitterInstance(0)->mHeld);
    mManager.kill(killed);
    // The instance is already back in its pool. The log stays at the 4 entries of the first kill,
    // and the free count below is 1, so it was not returned twice.
    EXPECT_EQ(mLog.size(), 4u);
    ASSERT_EQ(mManager.getActiveCount(), 1u);
    EXPECT_EQ(mManager.getActiveInstance(0), kept);
    EXPECT_EQ(mManager.findPool(&effect)->getFreeCount(), 1u);

    mManager.killAll();
    EXPECT_EQ(mManager.getActiveCount(), 0u);
    EXPECT_EQ(mManager.findPool(&effect)->getFreeCount(), 2u);
}

TEST_F(VfxEffectTest, PausedInstancesKeepTheirTimeYetFinishedOnesGoBack)
{
    VfxTemplate& running = makeTemplate("Running", {{0.0f, 1.0f}});
    VfxTemplate& empty = makeTemplate("Done", {});
    initialize();
    VfxInstance* instance = mManager.spawn(&running, nullptr);
    run(2);
    const float time = instance->getTime();
    const auto& emitter = static_cast<const ScriptedEmitterInstance&>(*instance->getEmitterInstance(0));
    const float stepped = emitter.mSteppedTime;
    mManager.setPaused(true);
    // An effect without emitters finishes at once, so it can end without any time passing. That
    // makes it the one that must go back to its pool while the manager is paused.
    mManager.spawn(&empty, nullptr);
    run(3);
    // Compared exactly, since a paused instance must not be stepped at all; after the pause a sum
    // of floats is involved and the comparison allows for rounding.
    EXPECT_EQ(instance->getTime(), time);
    EXPECT_EQ(emitter.mSteppedTime, stepped);
    EXPECT_EQ(mManager.getActiveCount(), 1u);
    EXPECT_EQ(mManager.findPool(&empty)->getFreeCount(), 2u);
    mManager.setPaused(false);
    run(1);
    EXPECT_FLOAT_EQ(instance->getTime(), time + kStep);
}

TEST_F(VfxEffectTest, PoolsGrowByABatchAndOnlyTemplatesLoadedBeforeInitializeHaveOne)
{
    VfxTemplate& effect = makeTemplate("Batch", {{0.0f, 1.0f}}, false, 2);
    initialize();
    VfxPool* pool = mManager.findPool(&effect);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->getFreeCount(), 2u);
    std::vector<VfxInstance*> spawned;
    // The third spawn finds the batch of 2 used up. The pool adds 2 more, which leaves 4 in all
    // and 1 of them free.
    for (int i = 0; i < 3; ++i)
        spawned.push_back(mManager.spawn(&effect, nullptr));
    EXPECT_EQ(std::count(spawned.begin(), spawned.end(), nullptr), 0);
    std::sort(spawned.begin(), spawned.end());
    // Equal neighbours after sorting would mean that one instance was handed out twice.
    EXPECT_EQ(std::unique(spawned.begin(), spawned.end()), spawned.end());
    EXPECT_EQ(pool->getFreeCount(), 1u);
    mManager.killAll();
    EXPECT_EQ(pool->getFreeCount(), 4u);

    // The no-effects seam: every spawn gives nothing.
    mManager.setSpawnsEnabled(false);
    EXPECT_EQ(mManager.spawn(&effect, nullptr), nullptr);
    mManager.setSpawnsEnabled(true);

    // Published after initialize(), so it can be looked up but has no pool, and spawning it gives
    // null like spawning a null template.
    VfxTemplate& late = makeTemplate("Late", {{0.0f, 1.0f}});
    EXPECT_EQ(mManager.spawn(&late, nullptr), nullptr);
    EXPECT_EQ(mManager.spawn(nullptr, nullptr), nullptr);
    EXPECT_EQ(mManager.getPoolCount(), 1u);
}

TEST_F(VfxEffectTest, AnEmitterWithoutAnInstanceGetsOneThatOwnsNothingAndTheEffectStillEnds)
{
    VfxTemplate& effect = makeTemplate("Failing", {{0.0f, 1.0f}, {0.0f, 0.05f}});
    // Set between makeTemplate() and initialize(), because the instances are made when the pools
    // are filled.
    static_cast<ScriptedEmitter*>(effect.mEmitters[0])->mFails = true;
    initialize();
    VfxInstance* instance = mManager.spawn(&effect, nullptr);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->getEmitterInstanceCount(), 2u);
    ASSERT_NE(instance->getEmitterInstance(0), nullptr);
    run(4);
    // There is no "0 start 0", as no scripted instance exists for that emitter, yet the timeline
    // still reports it as started. The effect finishes in frame 1 with the second emitter,
    // although the first one's end lies at 1.0 s.
    EXPECT_EQ(mLog, (Log{"0 spawned", "0 started 0", "0 start 1", "0 started 1", "1 stopped 1", "1 finished",
                         "2 returned"}));
}

TEST_F(VfxEffectTest, SpawnFormsPlaceTheEffectAndItsEmitters)
{
    VfxTemplate& effect = makeTemplate("Placed", {{0.0f, 1.0f}});
    effect.mEmitters[0]->mLocalOffset = Vector3(0.0f, 0.0f, 2.0f);
    initialize();

    // Following a matrix that moves.
    Matrix4 placement;
    Plinth::makeTranslationMatrix4(placement, Vector3(1.0f, 2.0f, 3.0f));
    PMatrix4x3 parent(placement);
    VfxInstance* following = mManager.spawn(&effect, &parent);
    run(1);
    // Moved after the spawn, to show that the effect reads the matrix through the pointer in each
    // frame. The matrix therefore has to outlive the effect. Expected emitter position: x 5 from
    // the parent, z 0 + 2 from the offset.
    parent.setTranslation(Vector3(5.0f, 0.0f, 0.0f));
    run(1);
    const Vector3 emitterAt = following->getEmitterInstance(0)->mWorldMatrix.getMatrix().getTranslation();
    EXPECT_EQ(emitterAt[0], 5.0f);
    EXPECT_EQ(emitterAt[2], 2.0f);

    // Hanging under a node: its local matrix, then the effect's own.
    Plinth::PScene::PNode root;
    root.setLocalMatrix(Plinth::PMatrix4(Plinth::makeTranslationMatrix4(placement, Vector3(0.0f, 7.0f, 0.0f))));
    VfxInstance* attached = mManager.spawnAttached(&effect, root);
    EXPECT_EQ(root.getFirstChild(), &attached->getNode());
    run(1);
    EXPECT_EQ(attached->getWorldMatrix().getMatrix().getTranslation()[1], 7.0f);
    mManager.kill(attached);
    // The next spawn of that instance leaves the node.
    VfxInstance* again = mManager.spawn(&effect, nullptr);
    // The batch holds 2 instances and `following` is still out, so the one just killed is the only
    // free one and must be what the pool hands back.
    EXPECT_EQ(again, attached);
    EXPECT_EQ(root.getFirstChild(), nullptr);

    // Standing at a point along a direction: the emitter's offset runs along it.
    mManager.killAll();
    // The direction has length 3, but the offset of 2 is not scaled by it: the emitter stands 2
    // along y from (0, 0, 1), at (0, 2, 1).
    VfxInstance* standing = mManager.spawnAt(&effect, Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 3.0f, 0.0f));
    run(1);
    const Vector3 tip = standing->getEmitterInstance(0)->mWorldMatrix.getMatrix().getTranslation();
    EXPECT_NEAR(tip[0], 0.0f, 1e-6f);
    EXPECT_NEAR(tip[1], 2.0f, 1e-6f);
    EXPECT_NEAR(tip[2], 1.0f, 1e-6f);
}

TEST(VfxOrientation, EveryDirectionGivesAnOrthonormalRightHandedFrameAlongIt)
{
    // Covers each main axis, lengths other than 1 and mixed signs, so that no choice of helper
    // axis inside the function can be parallel to the direction unnoticed.
    const Vector3 directions[] = {{0.0f, 0.0f, 1.0f}, {0.0f, -2.0f, 0.0f}, {3.0f, 0.0f, 0.0f},
                                  {-0.95f, 0.1f, 0.2f}, {0.5f, 0.5f, -0.5f}};
    const Vector3 position(1.0f, -2.0f, 3.0f);
    for (const Vector3& direction : directions) {
        SCOPED_TRACE(testing::Message() << direction[0] << " " << direction[1] << " " << direction[2]);
        const Matrix4 m = makeOrientationMatrix(position, direction);
        // getElem() takes the column first, so x, y and z are the first three columns. Column 3
        // holds the position and element 3 of the other columns is 0.
        const Vector3 x(m.getElem(0, 0), m.getElem(0, 1), m.getElem(0, 2));
        const Vector3 y(m.getElem(1, 0), m.getElem(1, 1), m.getElem(1, 2));
        const Vector3 z(m.getElem(2, 0), m.getElem(2, 1), m.getElem(2, 2));
        const Vector3 d = normalize(direction);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(z[i], d[i], 1e-6f);
            EXPECT_NEAR(cross(x, y)[i], z[i], 1e-5f);
            EXPECT_EQ(m.getElem(3, i), position[i]);
            EXPECT_EQ(m.getElem(i, 3), 0.0f);
        }
        EXPECT_NEAR(length(x), 1.0f, 1e-6f);
        EXPECT_NEAR(length(y), 1.0f, 1e-6f);
        EXPECT_NEAR(dot(x, z), 0.0f, 1e-6f);
        EXPECT_NEAR(dot(y, z), 0.0f, 1e-6f);
        EXPECT_EQ(m.getElem(3, 3), 1.0f);
    }
}

TEST_F(VfxEffectTest, TerminateActsOnlyForItsOwnContext)
{
    VfxTemplate& effect = makeTemplate("Context", {{0.0f, 1.0f}});
    initialize();
    mManager.spawn(&effect, nullptr);
    int other = 0;
    // A foreign context is not an error: the call reports success and leaves the pools and the
    // active instance as they were.
    EXPECT_EQ(mManager.terminate(&other), Plinth::PE_OK);
    EXPECT_TRUE(mManager.isInitialized());
    EXPECT_EQ(mManager.getActiveCount(), 1u);
    EXPECT_EQ(mManager.terminate(this), Plinth::PE_OK);
    EXPECT_FALSE(mManager.isInitialized());
    EXPECT_EQ(mManager.getActiveCount(), 0u);
    EXPECT_EQ(mManager.getPoolCount(), 0u);
    EXPECT_EQ(mManager.spawn(&effect, nullptr), nullptr);
}

TEST_F(VfxEffectTest, TemplatesAreFoundByTheirWholeNameAndClass)
{
    VfxTemplate& tears = makeTemplate("Emote_Tears_Eye", {});
    makeTemplate("Emote_Tears_Eye_Big", {});
    // An asset of another class under a template's name is not a template.
    Plinth::PWorldMatrix& matrix = *createPooledObject<Plinth::PWorldMatrix>(mAssets, 1);
    ASSERT_NE(Plinth::PAssetReference::create("effects/other.plc#Emote_Rage", static_cast<Plinth::PBase*>(&matrix),
                                              Plinth::getClassDescriptorFor<Plinth::PWorldMatrix>(), mAssets),
              nullptr);
    EXPECT_EQ(VfxManager::findTemplate("Emote_Tears_Eye"), &tears);
    // "Emote_Tears" is the beginning of both published names, so a search by prefix would wrongly
    // find one.
    EXPECT_EQ(VfxManager::findTemplate("Emote_Tears"), nullptr);
    EXPECT_EQ(VfxManager::findTemplate("Emote_Rage"), nullptr);
    EXPECT_EQ(VfxManager::findTemplate(""), nullptr);
    EXPECT_EQ(VfxManager::findTemplate(nullptr), nullptr);
    // Shows that the asset is present under this name, so the null from findTemplate() above comes
    // from its class and not from a missing asset.
    EXPECT_EQ(Vornak::Game::findAssetOfClass<Plinth::PWorldMatrix>("Emote_Rage"), &matrix);
}

// The particle emitters, on real particles that live 0.1 s.
class VfxParticleEffectTest : public VfxEffectTest {
protected:
    VfxEmitterParticles& makeParticleEmitter(float start, float end, bool material = true)
    {
        const Plinth::PParticle::PParticleEmissionType* emissions[] = {&mEmission};
        const Plinth::PParticle::PParticleUpdateType* updates[] = {&mAgeing};
        auto* particles = static_cast<Plinth::PParticle::PEmitter*>(
            mAssets.create(Plinth::getClassDescriptorFor<Plinth::PParticle::PEmitter>()).m_object);
        EXPECT_EQ(particles->initialize(&mAssets, 64, emissions, updates, {}), Plinth::PE_OK);
        particles->m_emissionRate = 100;
        VfxEmitterParticles& emitter = *createPooledObject<VfxEmitterParticles>(mAssets, 8);
        emitter.mEmitter = particles;
        // A null material is a valid setup here: the emitter then gives an instance that owns no
        // particles, which the hollow effect test relies on.
        emitter.mMaterial = material ? &mMaterial : nullptr;
        emitter.mStartTime = start;
        emitter.mEndTime = end;
        return emitter;
    }

    VfxTemplate& makeParticleTemplate(const char* name, std::initializer_list<VfxEmitterParticles*> emitters)
    {
        // The batch size is left at the template's default, which the burst test sees as 8 free
        // instances.
        VfxTemplate& effect = *createPooledObject<VfxTemplate>(mAssets, 16);
        for (VfxEmitterParticles* emitter : emitters)
            effect.appendEmitter(emitter);
        publish(name, effect);
        return effect;
    }

    // Looks for the address of the emitter's mesh instance in the manager's visible list. The
    // index must name a particle emitter that owns particles, as neither the cast nor the pointer
    // is checked.
    bool isDrawn(const VfxInstance& instance, uint32_t emitter) const
    {
        const auto& particles = static_cast<const VfxEmitterInstanceParticles&>(*instance.getEmitterInstance(emitter));
        const auto& visible = mManager.getVisibleMeshes();
        for (uint32_t i = 0; i < visible.getCount(); ++i) {
            if (visible[i] == &particles.mEmitterInstance->m_meshInstance)
                return true;
        }
        return false;
    }

    // A lifetime of 0.1 s is two steps of the clock, so particles outlive the stop of their
    // emitter for a short while, and the tests need few frames to see the last one go.
    Testing::LifetimeEmission mEmission{"ShortLivedEmission", 0.1f};
    Testing::Ageing mAgeing;
    Plinth::PRendering::PMaterial mMaterial{nullptr, nullptr};
};

TEST_F(VfxParticleEffectTest, ParticlesShowWhileAliveAndTheEffectEndsWhenTheLastOneDies)
{
    VfxEmitterParticles& emitter = makeParticleEmitter(0.0f, 0.1f);
    VfxTemplate& effect = makeParticleTemplate("Burst", {&emitter});
    initialize();
    VfxInstance* instance = mManager.spawn(&effect, nullptr);
    ASSERT_NE(instance, nullptr);
    const auto& particles = static_cast<const VfxEmitterInstanceParticles&>(*instance->getEmitterInstance(0));
    ASSERT_NE(particles.mEmitterInstance, nullptr);
    // World emission: the particles' bounds have no matrix of their own.
    EXPECT_TRUE(particles.mEmitterInstance->m_meshInstance.m_flags & Plinth::PParticle::PEmitterInstance::kWorldSpace);
    EXPECT_EQ(particles.mEmitterInstance->m_meshInstanceBounds->m_worldMatrix, nullptr);
    EXPECT_EQ(particles.mEmitterInstance->m_meshInstanceBounds->m_meshInstance, nullptr);

    run(1);
    EXPECT_EQ(particles.mEmitterInstance->m_emissionRate, 100u);
    EXPECT_GT(particles.mEmitterInstance->m_particleCount, 0u);
    run(1);
    EXPECT_TRUE(isDrawn(*instance, 0));
    // Stopped at 0.1 s: emission off, the last particles drawn until they die.
    run(1);
    EXPECT_EQ(particles.mEmitterInstance->m_emissionRate, 0u);
    EXPECT_TRUE(particles.mAlive);
    int frames = 0;
    // The limit of 20 frames turns an effect that fails to end into a failed expectation instead
    // of an endless loop.
    while (mManager.isActive(instance) && frames < 20) {
        run(1);
        ++frames;
    }
    EXPECT_LT(frames, 20);
    EXPECT_EQ(particles.mEmitterInstance->m_meshInstanceBounds->m_meshInstance, nullptr);
    EXPECT_EQ(mManager.getVisibleMeshes().getCount(), 0u);
    EXPECT_EQ(mManager.findPool(&effect)->getFreeCount(), 8u);
}

TEST_F(VfxParticleEffectTest, AKilledOrRespawnedEmitterHoldsNoParticles)
{
    VfxEmitterParticles& emitter = makeParticleEmitter(0.0f, 5.0f);
    emitter.mWorldEmission = false;
    VfxTemplate& effect = makeParticleTemplate("Steam", {&emitter});
    // With a single instance in the pool, the spawn after the kill has to reuse it, which is what
    // this test is about.
    effect.mBatchSize = 1;
    initialize();
    VfxInstance* instance = mManager.spawn(&effect, nullptr);
    const auto& particles = static_cast<const VfxEmitterInstanceParticles&>(*instance->getEmitterInstance(0));
    EXPECT_FALSE(particles.mEmitterInstance->m_meshInstance.m_flags & Plinth::PParticle::PEmitterInstance::kWorldSpace);
    EXPECT_EQ(particles.mEmitterInstance->m_meshInstanceBounds->m_worldMatrix,
              particles.mEmitterInstance->m_meshInstance.m_localToWorldMatrix);
    run(3);
    ASSERT_GT(particles.mEmitterInstance->m_particleCount, 0u);
    mManager.kill(instance);
    EXPECT_EQ(particles.mEmitterInstance->m_particleCount, 0u);
    EXPECT_EQ(particles.mEmitterInstance->m_meshInstanceBounds->m_meshInstance, nullptr);
    // The same pooled instance plays again from nothing: the old particles do not come back.
    VfxInstance* again = mManager.spawn(&effect, nullptr);
    ASSERT_EQ(again, instance);
    // Paused before the frame, so nothing new is emitted. Any particle counted below would be one
    // left over from before the kill.
    mManager.setPaused(true);
    run(1);
    EXPECT_EQ(particles.mEmitterInstance->m_particleCount, 0u);
}

TEST_F(VfxParticleEffectTest, EmittersThatOwnNothingNeverHoldTheirEffectOpen)
{
    VfxEmitterParticles& noMaterial = makeParticleEmitter(0.0f, 5.0f, false);
    VfxEmitterRibbonTrail& noMesh = *createPooledObject<VfxEmitterRibbonTrail>(mAssets, 4);
    noMesh.mEndTime = 5.0f;
    VfxTemplate& effect = *createPooledObject<VfxTemplate>(mAssets, 4);
    effect.appendEmitter(&noMaterial);
    effect.appendEmitter(&noMesh);
    publish("Hollow", effect);
    initialize();
    VfxInstance* instance = mManager.spawn(&effect, nullptr);
    EXPECT_EQ(static_cast<const VfxEmitterInstanceParticles&>(*instance->getEmitterInstance(0)).mEmitterInstance,
              nullptr);
    EXPECT_FALSE(static_cast<const VfxEmitterInstanceRibbonTrail&>(*instance->getEmitterInstance(1)).ownsTrail());
    run(3);
    // Both emitters would run until 5.0 s. They are reported as started, but since neither owns
    // anything the effect finishes in frame 1, with no "stopped" entry.
    EXPECT_EQ(mLog, (Log{"0 spawned", "0 started 0", "0 started 1", "1 finished", "2 returned"}));
}

TEST_F(VfxEffectTest, ARibbonTrailShowsUntilItsStoppedTrailIsEmptyAndOneWithoutHistoryOwnsNothing)
{
    auto& mesh = *createPooledObject<VfxRibbonTrailDynamicMesh>(mAssets, 2);
    ASSERT_EQ(mesh.initialize(mAssets), Plinth::PE_OK);
    mesh.mEmissionSemantic = createPooledObject<VfxRibbonTrailEmissionSemanticDefault>(mAssets, 1);
    // A mesh whose semantic cannot be copied gives instances without history.
    auto& bare = *createPooledObject<VfxRibbonTrailDynamicMesh>(mAssets, 2);
    ASSERT_EQ(bare.initialize(mAssets), Plinth::PE_OK);
    VfxTemplate& effect = *createPooledObject<VfxTemplate>(mAssets, 2);
    for (VfxRibbonTrailDynamicMesh* trailMesh : {&mesh, &bare}) {
        auto& emitter = *createPooledObject<VfxEmitterRibbonTrail>(mAssets, 2);
        emitter.mMesh = trailMesh;
        emitter.mEndTime = 0.1f;
        effect.appendEmitter(&emitter);
    }
    publish("Trail", effect);
    initialize();
    VfxInstance* instance = mManager.spawn(&effect, nullptr);
    ASSERT_NE(instance, nullptr);
    const auto& trail = static_cast<const VfxEmitterInstanceRibbonTrail&>(*instance->getEmitterInstance(0));
    const auto& hollow = static_cast<const VfxEmitterInstanceRibbonTrail&>(*instance->getEmitterInstance(1));
    ASSERT_TRUE(trail.ownsTrail());
    ASSERT_NE(hollow.mMeshInstance, nullptr);
    EXPECT_FALSE(hollow.ownsTrail());
    EXPECT_FALSE(trail.mMeshInstance->isShown());

    run(2);
    EXPECT_TRUE(trail.mMeshInstance->isShown());
    EXPECT_FALSE(trail.mMeshInstance->isEmpty());
    ASSERT_EQ(mManager.getVisibleMeshes().getCount(), 1u);
    EXPECT_EQ(mManager.getVisibleMeshes()[0], &trail.mMeshInstance->mMeshInstance);
    EXPECT_FALSE(hollow.mAlive);
    // Stopped at 0.1 s, the trail stays while it holds points; once they are gone it hides.
    run(2);
    EXPECT_TRUE(trail.mAlive);
    EXPECT_TRUE(trail.mMeshInstance->isShown());
    // Empties the trail by hand rather than waiting for its points to fade, so the test does not
    // depend on how long they last. The next frame must then hide it.
    trail.mMeshInstance->mEmissionSemantic->reset();
    run(1);
    EXPECT_FALSE(trail.mAlive);
    EXPECT_FALSE(trail.mMeshInstance->isShown());
    EXPECT_EQ(mManager.getVisibleMeshes().getCount(), 0u);
    run(2);
    EXPECT_FALSE(mManager.isActive(instance));
}

// The classes as the layer registers them, reached from a script.
class VfxScriptTest : public Plinth::Testing::ScriptTest {
protected:
    // Runs once before the suite's first test, so the classes are registered a single time however
    // many tests are added.
    static void SetUpTestSuite() { Plinth::registerClasses(getVfxClasses()); }
};

// Keeps the order of the descriptor's list, so the comparisons below fail for a reordered member
// as well as for a missing one.
std::vector<std::string> memberNames(const Plinth::PClassDescriptor& descriptor)
{
    std::vector<std::string> names;
    for (const Plinth::PClassMember* member :
         Plinth::PSimpleDoubleListRange<Plinth::PClassMember>(descriptor.getDataMembers()))
        names.emplace_back(member->m_name);
    return names;
}

TEST_F(VfxScriptTest, MembersRegisterInTheirOrderAndScriptsBuildATemplate)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(memberNames(Plinth::getClassDescriptorFor<VfxTemplate>()),
              (Names{"mEmitters", "mLifetime", "mLoop", "mBatchSize"}));
    EXPECT_EQ(memberNames(Plinth::getClassDescriptorFor<VfxEmitter>()),
              (Names{"mStartTime", "mEndTime", "mLocalOffset"}));
    EXPECT_EQ(memberNames(Plinth::getClassDescriptorFor<VfxEmitterParticles>()),
              (Names{"mEmitter", "mMaterial", "mParticleLayer", "mWorldEmission"}));
    EXPECT_EQ(memberNames(Plinth::getClassDescriptorFor<VfxEmitterRibbonTrail>()), (Names{"mMaterial", "mMesh"}));
    EXPECT_TRUE(Plinth::getClassDescriptorFor<VfxInstance>().getFlags() & Plinth::PClassDescriptor::NoDefaultConstructor);
    EXPECT_TRUE(Plinth::getClassDescriptorFor<VfxEmitter>().getFlags() & Plinth::PClassDescriptor::Abstract);

    VfxTemplate effect;
    VfxEmitterParticles late;
    late.mStartTime = 0.5f;
    late.mEndTime = 2.0f;
    VfxEmitterRibbonTrail early;
    early.mEndTime = 1.0f;
    setGlobal("effect", &effect, Plinth::getClassDescriptorFor<VfxTemplate>());
    setGlobal("late", &late, Plinth::getClassDescriptorFor<VfxEmitterParticles>());
    setGlobal("early", &early, Plinth::getClassDescriptorFor<VfxEmitterRibbonTrail>());
    // The later emitter is appended first on purpose: finalize() has to put `early` in front and
    // take the lifetime from the larger end, 2.0 rather than 1.0. The objects are locals of the
    // test, so the script must not use the globals after it ends.
    EXPECT_EQ(run("effect:appendEmitter(late) effect:appendEmitter(early) effect:finalize() effect.mBatchSize = 3"),
              std::nullopt);
    ASSERT_EQ(effect.mEmitters.getCount(), 2u);
    EXPECT_EQ(effect.mEmitters[0], &early);
    EXPECT_EQ(effect.mEmitters[1], &late);
    EXPECT_EQ(effect.mLifetime, 2.0f);
    EXPECT_EQ(effect.mBatchSize, 3u);
    EXPECT_EQ(evaluate("effect.mLifetime"), 2.0);
}

} // namespace
