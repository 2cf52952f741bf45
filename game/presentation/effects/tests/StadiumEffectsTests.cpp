// The stadium's fireworks launchers and periodic emitters in a test match on a stepped clock: what
// they spawn, as the effect manager's listener tells it, and what they play, as the audio
// stand-in's log tells it, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "base/GlobalRandomState.h"
#include "base/TickSubscription.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/particles/simulation/PPBBThreadPoolJob.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/audio/testsupport/AudioTestSupport.h"
#include "game/graphics/vfx/VfxClassRegistration.h"
#include "game/graphics/vfx/VfxClusterObjects.h"
#include "game/graphics/vfx/VfxInstance.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/graphics/vfx/VfxTemplate.h"
#include "game/presentation/CrowdCounters.h"
#include "game/presentation/effects/Fireworks.h"
#include "game/presentation/effects/PeriodicEffectEmitter.h"
#include "game/presentation/effects/StadiumEffects.h"
#include "game/testsupport/MatchDriver.h"

namespace Vornak::dov {
namespace {

using Graphics::VfxEffectListener;
using Graphics::VfxInstance;
using Graphics::VfxManager;
using Graphics::VfxTemplate;
using Plinth::PE_OK;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

constexpr float kDt = 0.05f;
const Vector3 kLauncherAt(100.0f, 60.0f, 2.0f);

// Events "e0" to "e144", positioned, and the stands' click.
FMOD::BankFormat::ProjectDescription effectsProject()
{
    std::vector<FMOD::BankFormat::EventDescription> events;
    for (int i = 0; i <= Fireworks::kBangSound; ++i)
        events.push_back(Audio::Testing::soundEvent("e" + std::to_string(i), true));
    events.push_back(Audio::Testing::soundEvent("CameraClick", true));
    return Audio::Testing::projectOf(std::move(events));
}

// What the manager told: a spawn or a return to the pool of a template, in a frame; a spawn at a
// point also stands there.
struct EffectEntry {
    int frame;
    VfxEffectListener::Event event;
    std::string name;
    Vector3 at;
};

// Templates "FireworkTrail" (looping: it plays until it is taken away), "FireworkBurst" and
// "CameraFlash" (one-shots that end at once), published before the manager starts, so that each
// has its pool.
class StadiumEffectsTest : public Testing::MatchDriver, public VfxEffectListener {
protected:
    void SetUp() override
    {
        MatchDriver::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<Plinth::PClassDescriptorDynamic>(),
                           &Plinth::getClassDescriptorFor<Plinth::PClassDataMemberDynamic>(),
                           &Plinth::getClassDescriptorFor<Plinth::PAssetReference>(),
                           &Plinth::getClassDescriptorFor<Fireworks>(),
                           &Plinth::getClassDescriptorFor<PeriodicEffectEmitter>()});
        Plinth::registerClasses(Graphics::getVfxClasses());
        Plinth::PParticle::PPBBThreadPoolJob::initializeJobs();
        ASSERT_EQ(mAudio.start(effectsProject()), PE_OK);
        mHost->setAudioSystem(&mAudio.mSystem);
        makeTemplate("FireworkTrail", true);
        makeTemplate("FireworkBurst", false);
        makeTemplate("CameraFlash", false);
        ASSERT_EQ(mEffects.initialize(this, mPools, nullptr), PE_OK);
        mEffects.setListener(this);
        mHost->setVfxManager(&mEffects);
        resetStadiumEffectsRandomState();
        resetGlobalRandomState();
    }
    void TearDown() override
    {
        mHost->setVfxManager(nullptr);
        mHost->setAudioSystem(nullptr);
        mEffects.terminate(this);
        mAssets.deleteAllInstances();
        mPools.deleteAllInstances();
        Plinth::PParticle::PPBBThreadPoolJob::terminateJobs();
        MatchDriver::TearDown();
        mAudio.stop();
    }

    void makeTemplate(const std::string& name, bool loop)
    {
        VfxTemplate& effect = *Graphics::createPooledObject<VfxTemplate>(mAssets, 4);
        effect.mLoop = loop;
        effect.mBatchSize = 8;
        ASSERT_NE(Plinth::PAssetReference::create(("effects/test.plc#" + name).c_str(), static_cast<Plinth::PBase*>(&effect),
                                                  Plinth::getClassDescriptorFor<VfxTemplate>(), mAssets),
                  nullptr);
        mNames[&effect] = name;
    }

    void onEffectEvent(Event event, const VfxInstance& instance, uint32_t) override
    {
        if (event != Event::Spawned && event != Event::ReturnedToPool)
            return;
        // A spawn at a point has placed the instance's node there already.
        const Vector3 at = const_cast<VfxInstance&>(instance).getNode().getLocalMatrix().toMatrix4().getTranslation();
        mEffectLog.push_back({mFrame, event, mNames[instance.getTemplate()], at});
    }

    // A prop as the level places it, kept so that each frame ticks its timers.
    Game::SimulationComponent& makeProp(const char* logic, std::initializer_list<PropMember> members,
                                        const Matrix4& placement)
    {
        Game::SimulationComponent& simulation = MatchDriver::makeProp(logic, members, placement);
        mPropsMade.push_back(&simulation);
        return simulation;
    }
    Fireworks& makeLauncher(std::initializer_list<PropMember> members, const Matrix4& rotation = Matrix4::identity())
    {
        Matrix4 placement = rotation;
        placement.setTranslation(kLauncherAt);
        return *static_cast<Fireworks*>(makeProp("Fireworks", members, placement).getLogic());
    }
    PeriodicEffectEmitter& makeEmitter(std::initializer_list<PropMember> members, const Vector3& position)
    {
        Matrix4 placement = Matrix4::identity();
        placement.setTranslation(position);
        return *static_cast<PeriodicEffectEmitter*>(makeProp("PeriodicEffectEmitter", members, placement).getLogic());
    }

    // The match placed and the frames run in which the waiting launchers connect: a tick made in
    // one frame runs from the next on.
    void startTheMatch()
    {
        placeGame({mWorld.get(), &mFactory, &mSave}, 9);
        frames(2);
    }
    // Heard in the next frame.
    void announce(int32_t salvo) { mRoot->post(FireworksStarting(salvo)); }
    void endTheShow() { mRoot->post(FireworksEnding()); }

    // Frames of the stepped clocks as the world runs them: the match's events, every prop's ticks
    // and the ticks made meanwhile joined, then the effects' update; each sound started is logged
    // as "<frame> <event>".
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            FMOD::Testing::advanceClock(kDt);
            mWorld->getGameEventQueue().dispatchAll();
            for (Game::SimulationComponent* prop : mPropsMade)
                prop->tickTimers(kDt);
            TickSubscriptionList::joinAllPending();
            mEffects.update(kDt);
            for (const std::string& line : Audio::Testing::takeLogText()) {
                if (line.starts_with("start "))
                    mSounds.push_back(std::to_string(mFrame) + " " + line.substr(6));
            }
            ++mFrame;
        }
    }
    // Frames until the launcher's update has let go (false after `limit` frames).
    bool drain(const Fireworks& launcher, int limit)
    {
        for (int i = 0; i < limit && launcher.isUpdateConnected(); ++i)
            frames(1);
        return !launcher.isUpdateConnected();
    }

    std::vector<EffectEntry> entries(Event event, const std::string& name) const
    {
        std::vector<EffectEntry> kept;
        std::copy_if(mEffectLog.begin(), mEffectLog.end(), std::back_inserter(kept),
                     [&](const EffectEntry& entry) { return entry.event == event && entry.name == name; });
        return kept;
    }
    std::vector<int> framesOf(Event event, const std::string& name) const
    {
        std::vector<int> kept;
        for (const EffectEntry& entry : entries(event, name))
            kept.push_back(entry.frame);
        return kept;
    }
    // The first slot in flight; the first slot when none is.
    static const Fireworks::Rocket& flyingRocket(const Fireworks& launcher)
    {
        for (uint32_t slot = 0; slot < Fireworks::kRocketCount; ++slot) {
            if (launcher.getRocket(slot).mActive)
                return launcher.getRocket(slot);
        }
        return launcher.getRocket(0);
    }
    static uint32_t activeRockets(const Fireworks& launcher)
    {
        uint32_t active = 0;
        for (uint32_t slot = 0; slot < Fireworks::kRocketCount; ++slot)
            active += launcher.getRocket(slot).mActive ? 1 : 0;
        return active;
    }

    Audio::Testing::AudioWorld mAudio;
    Plinth::PCluster mAssets;
    Plinth::PCluster mPools;
    VfxManager mEffects;
    std::map<const VfxTemplate*, std::string> mNames;
    std::vector<EffectEntry> mEffectLog;
    std::vector<std::string> mSounds;
    std::vector<Game::SimulationComponent*> mPropsMade;
    int mFrame = 0;
};

using Event = VfxEffectListener::Event;

// Each launcher's counts, interval and first wait from its members, drawn from the effects' own
// state (reset before each launcher): the seed from the first value, then an interval for each
// salvo member that sets one, then the first wait. The game's counter is never touched.
TEST_F(StadiumEffectsTest, TheMembersSetTheSalvoCountsAndTheDrawsComeFromTheEffectsOwnState)
{
    struct Case {
        const char* name;
        std::initializer_list<PropMember> members;
        std::array<int32_t, 4> counts;
        // Interval = base + range r of the second value; 0 without either salvo member.
        float intervalBase;
        float intervalRange;
        bool listens;
    };
    const Case cases[] = {
        {"none", {}, {0, 0, 0, 0}, 0.0f, 0.0f, false},
        {"home run", {{"HomerunSalvo", 3}}, {3, 0, 1, 150}, 0.2f, 0.05f, true},
        {"game end", {{"GameEndSalvo", 1}}, {0, 4, 20, 150}, 3.8f, 1.2f, true},
        {"season end", {{"SeasonEndSalvo", 5}}, {0, 0, 5, 0}, 0.0f, 0.0f, true},
        // The game end's interval is drawn first, then replaced by the home run's.
        {"both", {{"HomerunSalvo", 2}, {"GameEndSalvo", 1}}, {2, 4, 1, 150}, 0.2f, 0.05f, true},
    };
    std::vector<Fireworks*> launchers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetStadiumEffectsRandomState();
        Fireworks& launcher = makeLauncher(c.members);
        launchers.push_back(&launcher);
        EXPECT_EQ(launcher.getSalvoCounts(), c.counts);
        EXPECT_EQ(launcher.getSeed(), counterHash(1) % 10001);
        const uint32_t intervals = (c.counts[1] == 4 ? 1 : 0) + (c.counts[0] > 0 ? 1 : 0);
        const uint32_t waitValue = 2 + intervals;
        EXPECT_FLOAT_EQ(launcher.getLaunchInterval(), c.intervalBase + c.intervalRange * counterFloat01(waitValue - 1));
        EXPECT_FLOAT_EQ(launcher.getLaunchTimer(), 0.5f * counterFloat01(waitValue));
        EXPECT_EQ(getStadiumEffectsRandomState().mCounter, waitValue);
        EXPECT_EQ(launcher.getRemaining(), -1);
    }
    startTheMatch();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(launchers[i]->areHandlersConnected(), cases[i].listens) << cases[i].name;
    EXPECT_EQ(getGlobalRandomState().mCounter, 0u);
}

// Every rocket: the trail and the launch sound in its launch frame, from the launcher, then the
// burst and its sound together, above it; the trail goes then. Salvo 1 means nothing to a home-run
// launcher. The last burst lets the update go.
TEST_F(StadiumEffectsTest, ASalvoFiresItsCountEachRocketWithItsTrailBurstAndSoundsByType)
{
    struct Case {
        int32_t soundType;
        const char* launchSound;
        const char* burstSound;
    };
    const Case cases[] = {{0, "e143", "e144"}, {1, "e142", "e142"}, {2, nullptr, nullptr}};
    startTheMatch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundType);
        Fireworks& launcher = makeLauncher({{"HomerunSalvo", 3}, {"SoundType", c.soundType}, {"Fuse", 1.0f},
                                            {"TrailTemplate", "FireworkTrail"}, {"BurstTemplate", "FireworkBurst"}});
        frames(2);
        ASSERT_TRUE(launcher.areHandlersConnected());
        mEffectLog.clear();
        mSounds.clear();
        announce(1);
        frames(1);
        EXPECT_FALSE(launcher.isUpdateConnected());
        announce(0);
        frames(1);
        EXPECT_EQ(launcher.getRemaining(), 3);
        const int first = mFrame;
        ASSERT_TRUE(drain(launcher, 400));
        EXPECT_FALSE(launcher.isSalvoActive());
        EXPECT_EQ(launcher.getRemaining(), 0);

        const std::vector<int> launches = framesOf(Event::Spawned, "FireworkTrail");
        const std::vector<EffectEntry> bursts = entries(Event::Spawned, "FireworkBurst");
        ASSERT_EQ(launches.size(), 3u);
        ASSERT_EQ(bursts.size(), 3u);
        // The first wait is at most 0.5 s, which the 16 idle slots of the update's first pass run
        // down.
        EXPECT_EQ(launches[0], first);
        std::vector<std::string> expected;
        for (size_t i = 0; i < 3; ++i) {
            // A fuse of 1 to 2 s under thrust carries the rocket well above the launcher.
            EXPECT_GT(bursts[i].at[2], kLauncherAt[2] + 15.0f);
            EXPECT_GE(bursts[i].frame - launches[i], 20);
            EXPECT_LE(bursts[i].frame - launches[i], 41);
            if (c.launchSound) {
                expected.push_back(std::to_string(launches[i]) + " " + c.launchSound);
                expected.push_back(std::to_string(bursts[i].frame) + " " + c.burstSound);
            }
        }
        // Sounds of one frame may come in either order.
        std::vector<std::string> heard = mSounds;
        std::sort(expected.begin(), expected.end());
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, expected);
        // The trails went with their bursts, and the one-shot bursts went back by themselves.
        frames(1);
        EXPECT_EQ(entries(Event::ReturnedToPool, "FireworkTrail").size(), 3u);
        EXPECT_EQ(mEffects.getActiveCount(), 0u);
        launcher.release();
    }
}

// 150 rockets through 16 slots: never more than 16 in the air, each slot relaunched only once its
// rocket burst; the salvo ends with the 150th launch, and the rockets still flying burst.
TEST_F(StadiumEffectsTest, TheLongestSalvoFliesAtMostSixteenAtOnceAndEndsWithItsLastLaunch)
{
    Fireworks& launcher = makeLauncher({{"HomerunSalvo", 1}, {"Fuse", 5.0f}, {"TrailTemplate", "FireworkTrail"},
                                        {"BurstTemplate", "FireworkBurst"}});
    startTheMatch();
    announce(3);
    frames(1);
    EXPECT_EQ(launcher.getRemaining(), 150);
    uint32_t most = 0;
    bool endedWithLastLaunch = false;
    std::array<bool, Fireworks::kRocketCount> flying{};
    std::array<float, Fireworks::kRocketCount> fuse{};
    for (int i = 0; i < 4000 && launcher.isUpdateConnected(); ++i) {
        const size_t launchedBefore = framesOf(Event::Spawned, "FireworkTrail").size();
        frames(1);
        const size_t launched = framesOf(Event::Spawned, "FireworkTrail").size();
        most = std::max(most, activeRockets(launcher));
        if (launchedBefore < 150 && launched == 150)
            endedWithLastLaunch = !launcher.isSalvoActive() && launcher.getRemaining() == 0;
        for (uint32_t slot = 0; slot < Fireworks::kRocketCount; ++slot) {
            const Fireworks::Rocket& rocket = launcher.getRocket(slot);
            // A slot still flying carries its own fuse on: no new rocket took it. (The pass that
            // launches the last rocket ends there, and the slots after it wait a frame.)
            if (flying[slot] && rocket.mActive) {
                EXPECT_LE(rocket.mFuseLeft_s, fuse[slot]) << "slot " << slot;
            }
            flying[slot] = rocket.mActive;
            fuse[slot] = rocket.mFuseLeft_s;
        }
    }
    EXPECT_FALSE(launcher.isUpdateConnected());
    EXPECT_EQ(most, Fireworks::kRocketCount);
    EXPECT_TRUE(endedWithLastLaunch);
    EXPECT_EQ(framesOf(Event::Spawned, "FireworkTrail").size(), 150u);
    EXPECT_EQ(framesOf(Event::Spawned, "FireworkBurst").size(), 150u);
}

// The end of a home run's show stops the launches; what flies bursts, and then the update lets go.
// A later salvo adds its count to what was left.
TEST_F(StadiumEffectsTest, TheShowsEndStopsLaunchesMidSalvoWhileFlyingRocketsStillBurst)
{
    Fireworks& launcher = makeLauncher({{"GameEndSalvo", 1}, {"Fuse", 1.0f}, {"TrailTemplate", "FireworkTrail"},
                                        {"BurstTemplate", "FireworkBurst"}});
    startTheMatch();
    announce(2);
    while (framesOf(Event::Spawned, "FireworkTrail").size() < 3 && mFrame < 400)
        frames(1);
    ASSERT_EQ(framesOf(Event::Spawned, "FireworkTrail").size(), 3u);
    endTheShow();
    frames(1);
    EXPECT_FALSE(launcher.isSalvoActive());
    EXPECT_TRUE(launcher.isUpdateConnected());
    ASSERT_TRUE(drain(launcher, 400));
    EXPECT_EQ(framesOf(Event::Spawned, "FireworkTrail").size(), 3u);
    EXPECT_EQ(framesOf(Event::Spawned, "FireworkBurst").size(), 3u);
    EXPECT_EQ(activeRockets(launcher), 0u);
    EXPECT_EQ(launcher.getRemaining(), 17);

    announce(1);
    frames(1);
    EXPECT_EQ(launcher.getRemaining(), 21);
    EXPECT_TRUE(launcher.isSalvoActive());
    frames(10);
    EXPECT_GT(framesOf(Event::Spawned, "FireworkTrail").size(), 3u);
}

// With "Thrust" 2 each frame of the first 2 s adds 50 m/s^2 along the velocity while gravity pulls at
// 10 m/s^2, then gravity alone; neither turns the flight sideways. The launch leaves at "Velocity"
// along the box's direction, turned with the launcher.
TEST_F(StadiumEffectsTest, RocketsClimbUnderThrustAndGravityAlongTheLaunchersTurnedDirection)
{
    struct Case {
        const char* name;
        Matrix4 rotation;
        // The axis the launch leans along: 2 up, or 0 (+x) for a launcher turned a quarter about y.
        int axis;
    };
    const Case cases[] = {{"upright", Matrix4::identity(), 2}, {"turned", Matrix4::rotationY(float(M_PI / 2.0)), 0}};
    startTheMatch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fireworks& launcher = makeLauncher({{"HomerunSalvo", 1}, {"Fuse", 10.0f}, {"Velocity", 2.0f}, {"Thrust", 2.0f}},
                                           c.rotation);
        frames(2);
        announce(0);
        frames(2);
        ASSERT_EQ(activeRockets(launcher), 1u);
        const Fireworks::Rocket& rocket = flyingRocket(launcher);
        ASSERT_TRUE(rocket.mActive);
        EXPECT_NEAR(length(rocket.mVelocity), 2.0f, 1e-5f);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(rocket.mPosition[axis], kLauncherAt[axis]);
        // Within the box: the leaning axis at least 6 / sqrt(2) times each other one.
        const Vector3 launch = rocket.mVelocity;
        for (int axis = 0; axis < 3; ++axis) {
            if (axis != c.axis) {
                EXPECT_GE(launch[c.axis], 4.2f * std::abs(launch[axis]));
            }
        }

        const Vector3 gravity(0.0f, 0.0f, -10.0f * kDt);
        int thrustFrames = 0;
        for (; rocket.mThrustLeft_s > 0.0f && thrustFrames < 100; ++thrustFrames) {
            const Vector3 before = rocket.mVelocity;
            frames(1);
            const Vector3 thrust = rocket.mVelocity - before - gravity;
            EXPECT_NEAR(length(thrust), 50.0f * kDt, 1e-3f);
            EXPECT_NEAR(dot(normalize(thrust), normalize(before)), 1.0f, 1e-5f);
        }
        EXPECT_NEAR(thrustFrames, 40, 1);
        const Vector3 before = rocket.mVelocity;
        frames(1);
        const Vector3 change = rocket.mVelocity - before;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(change[axis], gravity[axis], 1e-4f);
        // The horizontal heading is the launch's.
        EXPECT_NEAR(launch[0] * rocket.mVelocity[1] - launch[1] * rocket.mVelocity[0], 0.0f,
                    1e-4f * length(launch) * length(rocket.mVelocity));
        launcher.release();
    }
}

// A released launcher takes its trails away and hears no more salvos.
TEST_F(StadiumEffectsTest, AReleasedLauncherDropsItsTrailsAndHearsNoMore)
{
    Fireworks& launcher = makeLauncher({{"HomerunSalvo", 2}, {"Fuse", 10.0f}, {"TrailTemplate", "FireworkTrail"},
                                        {"BurstTemplate", "FireworkBurst"}});
    startTheMatch();
    announce(0);
    frames(3);
    ASSERT_EQ(activeRockets(launcher), 2u);
    ASSERT_EQ(mEffects.getActiveCount(), 2u);
    launcher.release();
    EXPECT_EQ(mEffects.getActiveCount(), 0u);
    EXPECT_EQ(activeRockets(launcher), 0u);
    EXPECT_FALSE(launcher.isUpdateConnected());
    EXPECT_FALSE(launcher.areHandlersConnected());
    announce(0);
    frames(20);
    EXPECT_EQ(framesOf(Event::Spawned, "FireworkTrail").size(), 2u);
    EXPECT_TRUE(framesOf(Event::Spawned, "FireworkBurst").empty());
}

// Bad media: a trail name nothing publishes is reported; rockets without templates fly and end
// silently, and the launcher lets go as ever.
TEST_F(StadiumEffectsTest, ALauncherWithoutTemplatesIsReportedAndItsRocketsFlySilently)
{
    Plinth::Testing::CapturingSink sink;
    Fireworks& launcher = makeLauncher({{"HomerunSalvo", 2}, {"Fuse", 1.0f}, {"TrailTemplate", "NoSuchTrail"}});
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "Fireworks: no effect template \"NoSuchTrail\"\n");
    startTheMatch();
    announce(0);
    frames(6);
    EXPECT_EQ(activeRockets(launcher), 2u);
    EXPECT_GT(flyingRocket(launcher).mPosition[2], kLauncherAt[2]);
    ASSERT_TRUE(drain(launcher, 400));
    EXPECT_TRUE(mEffectLog.empty());
    EXPECT_TRUE(mSounds.empty());
}

// A flash and its click at the entity, at intervals each drawn anew in [MinDelay, MaxDelay] from the
// effects' own state (the value's hash, then the advance), never from the game's counter.
TEST_F(StadiumEffectsTest, APeriodicEmitterFlashesAndClicksAtIntervalsDrawnBetweenItsDelays)
{
    const Vector3 seat(30.0f, -40.0f, 8.0f);
    PeriodicEffectEmitter& emitter = makeEmitter(
        {{"VfxTemplate", "CameraFlash"}, {"AudioEvent", "CameraClick"}, {"MinDelay", 5.0f}, {"MaxDelay", 10.0f}}, seat);
    EXPECT_EQ(emitter.getMinDelay(), 5.0f);
    EXPECT_EQ(emitter.getMaxDelay(), 10.0f);
    frames(int(60.0f / kDt));
    const std::vector<EffectEntry> flashes = entries(Event::Spawned, "CameraFlash");
    ASSERT_GE(flashes.size(), 6u);
    std::vector<std::string> clicks;
    float previous = 0.0f;
    for (size_t i = 0; i < flashes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(flashes[i].at[0], seat[0]);
        EXPECT_EQ(flashes[i].at[1], seat[1]);
        EXPECT_EQ(flashes[i].at[2], seat[2]);
        // The first frame joins the timer; from then on each wait is gathered frame by frame.
        const float at = float(flashes[i].frame) * kDt;
        const float interval = 5.0f + 5.0f * crowdFraction(counterHash(uint32_t(i)));
        EXPECT_GE(at - previous, interval - 1e-3f);
        EXPECT_LT(at - previous, interval + kDt);
        previous = at;
        clicks.push_back(std::to_string(flashes[i].frame) + " CameraClick");
    }
    EXPECT_EQ(mSounds, clicks);
    EXPECT_EQ(getGlobalRandomState().mCounter, 0u);
}

// What is missing is left out and the loop goes on; a released emitter never fires again.
TEST_F(StadiumEffectsTest, APeriodicEmitterLeavesOutWhatIsMissingAndNeverFiresOnceReleased)
{
    struct Case {
        const char* name;
        std::initializer_list<PropMember> members;
        bool flashes;
        bool clicks;
        const char* reported;
    };
    const Case cases[] = {
        {"silent", {{"VfxTemplate", "CameraFlash"}, {"MaxDelay", 1.0f}}, true, false, nullptr},
        {"no such effect",
         {{"VfxTemplate", "Flashbulb"}, {"AudioEvent", "CameraClick"}, {"MaxDelay", 1.0f}},
         false,
         true,
         "PeriodicEffectEmitter: no effect template \"Flashbulb\"\n"},
        {"no such sound", {{"VfxTemplate", "CameraFlash"}, {"AudioEvent", "Shutter"}, {"MaxDelay", 1.0f}}, true, false,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mEffectLog.clear();
        mSounds.clear();
        Plinth::Testing::CapturingSink sink;
        PeriodicEffectEmitter& emitter = makeEmitter(c.members, Vector3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(sink.m_lines.size(), c.reported ? 1u : 0u);
        if (c.reported && !sink.m_lines.empty()) {
            EXPECT_EQ(sink.m_lines[0].text, c.reported);
        }
        frames(int(5.0f / kDt));
        EXPECT_EQ(entries(Event::Spawned, "CameraFlash").size() >= 5, c.flashes);
        EXPECT_EQ(mSounds.size() >= 5, c.clicks);
        EXPECT_TRUE(emitter.isFirePending());

        emitter.release();
        EXPECT_FALSE(emitter.isFirePending());
        const size_t flashed = entries(Event::Spawned, "CameraFlash").size();
        const size_t clicked = mSounds.size();
        frames(int(5.0f / kDt));
        EXPECT_EQ(entries(Event::Spawned, "CameraFlash").size(), flashed);
        EXPECT_EQ(mSounds.size(), clicked);
    }
}

} // namespace
} // namespace Vornak::dov
