/*
 * Drives a real world through its public calls and judges it by one global text log. The recording
 * services, the logics, the level marker and the load-state listener all append to that log, so
 * comparing it whole with an expected list checks the order of the calls and that no other logged
 * call came between. The fixture registers the classes, builds clusters in memory or as small
 * level files in a temporary folder, and starts the world over an engine world of its own. Loads
 * finish on another thread, but their results reach the world only when a test delivers them. The
 * log and the hooks are shared by the tests, so SetUp empties them and a test clears the log
 * before the step it judges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <lualib.h>

#include "base/BatchSource.h"
#include "base/ClusterFixupMarker.h"
#include "base/ClusterLoadingThread.h"
#include "base/SimulationClock.h"
#include "engine/animation/PAnimatableComponent.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "engine/scripting/PScriptModules.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/FreedBlocks.h"
#include "engine/testsupport/PhysicsInterfaceSupport.h"
#include "engine/testsupport/SceneTestSupport.h"
#include "game/ActivateableComponent.h"
#include "game/CharacterComponent.h"
#include "game/ComponentClassDescriptor.h"
#include "game/GameClassVocabulary.h"
#include "game/GuiComponentBase.h"
#include "game/input/InputComponent.h"
#include "game/ObjectIterators.h"
#include "game/physics/CharacterController.h"
#include "game/SimulationComponent.h"
#include "game/SimulationLogic.h"
#include "game/sql/DbComponent.h"
#include "game/testsupport/InputTestWorld.h"
#include "game/world/PauseScopeStack.h"
#include "game/world/World.h"

using namespace Vornak;
using namespace Vornak::Game;
using Plinth::getClassDescriptorFor;
using Plinth::PBase;
using Plinth::PCluster;
using Plinth::PComponent;
using Plinth::PE_OK;
using Plinth::PEntity;
using Plinth::PResult;
using CallLog = std::vector<std::string>;

namespace {

// The world builds a physics world of its own, which needs the physics interface running.
class PhysicsInterfaceEnvironment : public ::testing::Environment {
public:
    // A fatal failure here keeps GoogleTest from running the tests at all, so a physics interface
    // that does not start shows as one clear error instead of one in each world.
    void SetUp() override { ASSERT_EQ(Plinth::Testing::startPhysicsInterface(), PE_OK); }
    void TearDown() override { Plinth::Testing::stopPhysicsInterface(); }
};

// The variable exists only for its initialiser, which registers the environment during static
// initialisation, before the tests run. GoogleTest takes ownership of the object, so nothing here
// may delete it.
[[maybe_unused]] ::testing::Environment* const gPhysicsEnvironment =
    ::testing::AddGlobalTestEnvironment(new PhysicsInterfaceEnvironment);

// Logics are built from their class's default image, so what they record goes to globals.
CallLog gLog;
// Posted by every tick, so the flush at the end of the update shows.
Event::BatchSource<int>* gTickEvents = nullptr;
// The components whose logics a logic counts when it loads its resources.
std::vector<SimulationComponent*> gCounted;
// Run by every tick with the ticking entity's name.
std::function<void(const std::string&)> gTickAction;

// A marker of a level's cluster: its fix-up is logged, and it answers what the test sets.
struct LevelMarker : ClusterFixupMarker {
    PResult fixup(PCluster*) override
    {
        // Logged before the answer goes out, so a fix-up that is told to fail still shows that it
        // ran.
        gLog.push_back("marker:fixup");
        return sAnswer;
    }
    static void reflectRegister() {}
    // Static because the object that answers is created by the load, from the file, where a test
    // cannot reach it. The value outlives a test and SetUp leaves it alone, so a test that changes
    // it must put PE_OK back.
    static inline PResult sAnswer = PE_OK;
};
Plinth::PCompiledClassDescriptor<LevelMarker, ClusterFixupMarker> gLevelMarkerClass("LevelMarker");

// Follows the chain from the logic to its component, its entity and the entity's name component.
// Where a link or the name's text is missing the answer is "?", so a logic that is not fully wired
// can still be logged.
std::string nameOf(const SimulationLogic& logic)
{
    const PEntity* entity = logic.getOwner() ? logic.getOwner()->getEntity() : nullptr;
    const auto* name = entity ? findComponent<Plinth::PNameComponent>(*entity) : nullptr;
    return name && name->m_name.getText() ? name->m_name.getText() : "?";
}

class RecordingLogic : public SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(RecordingLogic);

    void loadResources() override
    {
        // Counts how many of the listed components already have a logic at this moment. With two
        // components listed and both attached, the entry is "first:loadResources:2"; had the world
        // attached and loaded one entity at a time, the first would log ":1". With an empty list
        // the suffix is left out, which keeps the entries of the other tests plain.
        const auto attached = std::count_if(gCounted.begin(), gCounted.end(),
                                            [](const SimulationComponent* component) { return component->getLogic(); });
        gLog.push_back(nameOf(*this) + ":loadResources" + (gCounted.empty() ? "" : ":" + std::to_string(attached)));
    }
    void initialise() override
    {
        gLog.push_back(nameOf(*this) + ":initialise");
        getOwner()->connectEveryTick(&RecordingLogic::onTick, this);
    }
    void pause() override { gLog.push_back(nameOf(*this) + ":pause"); }
    void resume() override { gLog.push_back(nameOf(*this) + ":resume"); }
    void release() override { gLog.push_back(nameOf(*this) + ":release"); }
    void onTick(float)
    {
        // The tick is logged first, then the test's action runs, still inside the world's timer
        // step. Whatever the action subscribes is therefore subscribed while timers are being
        // served, which is the case the step test needs.
        gLog.push_back(nameOf(*this) + ":tick");
        if (gTickAction)
            gTickAction(nameOf(*this));
        if (gTickEvents)
            gTickEvents->post(1);
    }

    static void reflectRegister();
};

PLINTH_CLASS_DESCRIPTOR(gRecordingLogicClass,
                        Plinth::PCompiledClassDescriptor<RecordingLogic, SimulationLogic>("RecordingLogic"));
// The logic adds no fields of its own, so there is nothing to reflect.
void RecordingLogic::reflectRegister() {}

// The GUI layer's component, as the world finds it: by the class name it is registered under.
struct StandInGui : GuiComponentBase {
    PLINTH_REFLECTED_CLASS(StandInGui);
    StandInGui();
    PResult activate() override { return PE_OK; }
    PResult deactivate() override { return PE_OK; }
    void pause() override {}
    void resume() override {}
    static void reflectRegister() {}
};

PLINTH_CLASS_DESCRIPTOR(gStandInGuiClass, ComponentClassDescriptor<StandInGui, PauseableComponent>("GuiComponent"));
// Defined down here because it names the descriptor, which is declared only after the struct. The
// descriptor it stamps carries the name "GuiComponent", not the name of the struct.
StandInGui::StandInGui() { initialiseBase(gStandInGuiClass); }

// The audio layer's component, found the same way.
struct StandInAudible : PauseableComponent {
    PLINTH_REFLECTED_CLASS(StandInAudible);
    StandInAudible();
    void pause() override {}
    void resume() override {}
    static void reflectRegister() {}
};

PLINTH_CLASS_DESCRIPTOR(gStandInAudibleClass,
                        ComponentClassDescriptor<StandInAudible, PauseableComponent>("AudibleComponent"));
StandInAudible::StandInAudible() { initialiseBase(gStandInAudibleClass); }

// Every service the world reaches, recording what it is asked.
struct RecordingServices : WorldRenderContext,
                           WorldAnimationRegistry,
                           WorldAudio,
                           WorldGui,
                           WorldParticles,
                           WorldEffects,
                           WorldCharacters,
                           WorldPauseScopes {
    // Only the calls overridden in this struct reach the log. The others, such as the audio detach
    // or the effects release, fall through to the do-nothing bases, which is why a release shows
    // "render:finish" and the logics' own entries but nothing of the other services.
    void finishQueuedWork() override { gLog.push_back("render:finish"); }
    void registerAnimatable(PBase&) override { gLog.push_back("animation:register"); }
    void attach(PBase&) override { gLog.push_back("audio:attach"); }
    PResult initialiseComponent(PBase&, WorldAudio&) override
    {
        gLog.push_back("gui:initialise");
        return mGuiResult;
    }
    void flushPendingDispatch() override { gLog.push_back("gui:flush"); }
    void prepareController(PBase&) override { gLog.push_back("characters:prepare"); }
    PResult prepare() override
    {
        // A flag keeps this call out of the log. It comes while the world initialises, and several
        // tests compare the log from that point on without clearing it, so an entry here would
        // appear at the front of their lists.
        mParticlesPrepared = true;
        return PE_OK;
    }
    void update(PBase&, float) override { gLog.push_back("characters:update"); }
    PResult buildForLevel(Plinth::PWorld&, WorldRenderContext&) override
    {
        gLog.push_back("effects:build");
        return PE_OK;
    }
    bool isScopeOnTop() const override { return mPauseScope; }
    // Answers true even with no scope set. The first wiring case expects no pause all the same, so
    // the world has to ask isScopeOnTop as well and may not rely on this answer alone.
    bool shouldPause(const PEntity&) const override { return true; }

    // One object plays every part: each pointer converts to the base class its member asks for, so
    // all six lead to the same recorder. The render context and the animation registry are not
    // among these members and go in through the initialise parameters instead.
    WorldServices services() { return {this, this, this, this, this, this}; }

    PResult mGuiResult = PE_OK;
    bool mPauseScope = false;
    bool mParticlesPrepared = false;
};

// What the game's pauseable classes without code are built as.
struct PauseableLayout : PauseableComponent {
    void pause() override {}
    void resume() override {}
};

// Records the world's load-state events.
struct LoadStateLog {
    void onLevelLoaded(bool up) { gLog.push_back(up ? "level:up" : "level:down"); }
    void onLoading(World::LoadingScreenLoadingEventArgs*) { gLog.push_back("screen:loading"); }
    void onUnloaded(World::LoadingScreenUnloadedEventArgs*) { gLog.push_back("screen:unloaded"); }
    void onEvent(int) { gLog.push_back("event"); }
    void onJob(unsigned int) { gLog.push_back("physics:job"); }
};

// The game's classes are looked up first and the engine's only when the game has none of that
// name. The name must be in one of the two, as the engine's answer is dereferenced as it comes.
const Plinth::PClassDescriptor& tableClass(const char* name)
{
    Plinth::PClassDescriptor* descriptor = GameClassVocabulary::findTableDescriptor(name);
    return descriptor ? *descriptor : *Plinth::PEngineClassVocabulary::findTableDescriptor(name);
}

class WorldTest : public Plinth::Testing::SceneTest {
protected:
    void registerModuleClasses() override
    {
        // The elements of a braced list in a range-based for must all have one type, so the
        // marker's descriptor, a plain object of a derived type, is cast to the common base
        // pointer.
        for (Plinth::PClassDescriptor* descriptor :
             {&getClassDescriptorFor<SimulationLogic>(), &getClassDescriptorFor<PauseableComponent>(),
              &getClassDescriptorFor<SimulationComponent>(), &getClassDescriptorFor<ActivateableComponent>(),
              &getClassDescriptorFor<InputComponent>(), &getClassDescriptorFor<DbComponent>(),
              &getClassDescriptorFor<RecordingLogic>(), &getClassDescriptorFor<CharacterComponent>(),
              &getClassDescriptorFor<Plinth::PAnimation::PAnimatableComponent>(),
              &getClassDescriptorFor<Plinth::PGameplay::PAttachableComponent>(), &getClassDescriptorFor<StandInGui>(),
              &getClassDescriptorFor<StandInAudible>(), &getClassDescriptorFor<ClusterFixupMarker>(),
              static_cast<Plinth::PClassDescriptor*>(&gLevelMarkerClass)})
            descriptor->registerClass();
    }
    void SetUp() override
    {
        SceneTest::SetUp();
        // The clock is one instance for the whole process, so time scales set by an earlier test
        // would otherwise still apply to this one's updates.
        SimulationClock::instance().resetTimeScales();
        // The world walks its objects by class, as the engine's start numbers them.
        ASSERT_EQ(Plinth::PNamespace::computeHierarchyIndices(), PE_OK);
        Plinth::PType::registerType(&getClassDescriptorFor<PBase>());
        ASSERT_EQ(mEngineWorld.initialiseSlots(), PE_OK);
        gLog.clear();
        gCounted.clear();
        gTickEvents = nullptr;
    }
    void TearDown() override
    {
        // Both hooks lead to locals of the test body, which are gone by now: the event source by
        // its address, the action through what it captured by reference. They are cleared before
        // terminate, so that no logic can reach them through a late tick.
        gTickEvents = nullptr;
        gTickAction = nullptr;
        // The application stops the loading service before the world.
        ClusterLoadingThread::instance().shutdown();
        // A test that calls only static functions never creates a world, so the pointer may be
        // null here. For the others this makes a successful terminate part of every test.
        if (mWorld) {
            EXPECT_EQ(mWorld->terminate(), PE_OK);
        }
        // The world holds a reference to the fixture's engine world, so it has to go while that
        // still stands and before the base class tears the scene down.
        mWorld.reset();
        SceneTest::TearDown();
    }

    // The recording pause scopes unless others are given.
    World& initialiseWorld(World::InitialiseParameters parameters = {}, WorldPauseScopes* scopes = nullptr)
    {
        // The services are a fresh copy of pointers, so exchanging the pause scopes here changes
        // this world only and leaves the recorder as it was.
        WorldServices services = mServices.services();
        if (scopes)
            services.mPauseScopes = scopes;
        mWorld = std::make_unique<World>(mEngineWorld, services);
        // Set after the caller's parameters have come in, so these two replace whatever the caller
        // put there.
        parameters.mRenderContext = &mServices;
        parameters.mAnimationRegistry = &mServices;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a reference.
        EXPECT_EQ(mWorld->initialise(parameters), PE_OK);
        return *mWorld;
    }

    // A world whose one group of statics names these files of the fixture folder, loaded on the
    // loading thread.
    World& initialiseWithStatics(std::initializer_list<const char*> files, bool loadNow = false)
    {
        // Each path gets the build folder in front, which the world leaves out of the names it
        // keeps. The name of "Static.qz" is therefore exactly what inFolder gives for it, and that
        // is the form the names of the level's own clusters are matched against.
        for (const char* file : files)
            mStaticPaths.push_back(std::string(getBuildRoot()) + inFolder(file));
        // The pointers are taken in a second loop, once every path is stored. Taken in the first,
        // they could dangle: a growing vector moves its strings, and the characters of a short
        // string move with it.
        for (const std::string& path : mStaticPaths)
            mStaticTexts.push_back(path.c_str());
        // The parameters carry only spans, so the texts, the group pointer, the count and the
        // clusters are members of the fixture. The load may still be running on its thread when
        // this function has returned, and the static clusters stay the caller's for as long as the
        // world uses them.
        mStaticGroup = mStaticTexts.data();
        mStaticCount = uint32_t(mStaticTexts.size());
        mStatics = std::make_unique<PCluster[]>(mStaticCount);
        World::InitialiseParameters parameters;
        parameters.mStaticClusters = {mStatics.get(), mStaticCount};
        parameters.mGroupSizes = {&mStaticCount, 1};
        parameters.mGroups = {&mStaticGroup, 1};
        parameters.mLoadStaticsNow = loadNow;
        return initialiseWorld(parameters);
    }

    // The results the loading thread has finished reach the world as the application's frame would
    // deliver them; returns once nothing is pending.
    static void deliverAll()
    {
        // The results are handed over on the calling thread, so the world's handlers run here and
        // not on the loading thread. A handler may start a further load, as the statics do when a
        // level has been waiting for them; the loop then goes on until that one has been delivered
        // too.
        while (ClusterLoadingThread::instance().deliverResults())
            std::this_thread::yield();
    }

    template <class T>
    static T& make(PCluster& cluster)
    {
        // The cast goes by way of PBase, so the step down to T is one between related classes and
        // gets whatever pointer adjustment it needs. The object lives in the cluster's storage, so
        // the reference is good only as long as the cluster.
        return *static_cast<T*>(static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<T>())));
    }
    // A component of a class that has no code yet: an object of its layout class, with its own
    // class stamped as a load would.
    template <class Layout>
    static PComponent& makeTable(PCluster& cluster, const char* className)
    {
        const Plinth::PClassDescriptor& descriptor = tableClass(className);
        Plinth::PInstanceList* list = cluster.allocateInstanceList(1, descriptor, 0);
        PComponent& component = *new (list->m_storage) Layout();
        // The stamp has to follow the construction. The object's lifetime begins with the
        // placement new, so a class written into the storage before that could not be relied on
        // afterwards.
        component.initialiseBase(descriptor);
        return component;
    }
    static PComponent& makeTable(PCluster& cluster, const char* className)
    {
        // The classes that have code are built as themselves. A name without a branch here becomes
        // a PauseableLayout, so it must belong to a class whose layout is that of
        // PauseableComponent.
        if (std::strcmp(className, "CharacterComponent") == 0)
            return makeCharacter(cluster);
        if (std::strcmp(className, "GuiComponent") == 0)
            return make<StandInGui>(cluster);
        if (std::strcmp(className, "AudibleComponent") == 0)
            return make<StandInAudible>(cluster);
        return std::strcmp(className, "PAnimatableComponent") == 0
                   ? make<Plinth::PAnimation::PAnimatableComponent>(cluster)
                   : makeTable<PauseableLayout>(cluster, className);
    }
    static PComponent& makeCharacter(PCluster& cluster)
    {
        Plinth::PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<CharacterComponent>(), 0);
        return *new (list->m_storage) CharacterComponent();
    }
    // A named entity whose simulation component hosts a recording logic.
    static PEntity& makeActor(PCluster& cluster, const char* name)
    {
        PEntity& entity = make<PEntity>(cluster);
        Plinth::PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<Plinth::PNameComponent>(), 0);
        auto* label = new (list->m_storage) Plinth::PNameComponent(getClassDescriptorFor<Plinth::PNameComponent>());
        label->setName(name);
        EXPECT_EQ(entity.addComponent(*label), PE_OK);
        auto& simulation = make<SimulationComponent>(cluster);
        // Only the name of the logic's class is stored. The logic itself appears when the world
        // wires or adopts the entity, and that is why getLogic can tell an attached component from
        // one that still waits.
        simulation.mLogicClassDescName.set("RecordingLogic");
        EXPECT_EQ(entity.addComponent(simulation), PE_OK);
        return entity;
    }
    // A level file of one actor whose dependencies sit beside it.
    void writeLevel(const char* file, const char* actor, std::initializer_list<const char*> dependencies)
    {
        // The level is put together in memory and then saved, so the loader reads real cluster
        // bytes from disk. The cluster in memory ends with this call and was never part of a
        // world.
        PCluster level;
        makeActor(level, actor);
        auto& list = make<Plinth::PClusterDependencyList>(level);
        // Assigning by index does not make the list grow, so it gets its full size first. The
        // order given here matters to the tests: the level's clusters come out as the level itself
        // at index 0, followed by its dependencies in this order.
        EXPECT_EQ(list.m_dependencyList.resize(uint32_t(dependencies.size())), PE_OK);
        uint32_t index = 0;
        for (const char* dependency : dependencies)
            list.m_dependencyList[index++].set(dependency);
        Plinth::Testing::writeWholeFile(mFolder / file, Plinth::Testing::saveToBytes(level));
    }
    void writeAsset(const char* file, bool marked = false)
    {
        PCluster asset;
        // One small object gives the asset some content; the tests care only about which cluster
        // is loaded, kept or moved.
        make<Plinth::PWorldMatrix>(asset);
        if (marked)
            asset.create(1, gLevelMarkerClass);
        Plinth::Testing::writeWholeFile(mFolder / file, Plinth::Testing::saveToBytes(asset));
    }
    // The stadium shares one cluster with the loading screen and names a static one.
    void writeFixtures()
    {
        writeAsset("Shared.qz");
        writeAsset("Physics_1.qz");
        writeAsset("Static.qz");
        // With itself and three dependencies the stadium makes four clusters. When the statics are
        // shared the last is left out and three remain; when the statics failed all four are
        // loaded. The letter case of "static.qz" here and "SHARED.qz" below differs from the
        // files' names on purpose of the match: the world has to compare these names without
        // regard to case.
        writeLevel("Stadium.plv", "batter", {"Shared.qz", "Physics_1.qz", "static.qz"});
        writeLevel("Screen.plv", "screen", {"SHARED.qz"});
    }
    // The transition as the game drives it: the loading screen shows, says it is ready, the level
    // loads, and the game lets the loading screen go.
    void switchLevel(World& world, const std::string& level)
    {
        // The steps depend on one another: the request only stores the two names, the update loads
        // the loading screen at once, and its ready call lets the level load begin. The function
        // ends with the loading screen still up; taking it down is the separate step in
        // releaseLoadingScreen. A failed ASSERT leaves this helper only, and the test goes on.
        world.requestLevel(level.c_str(), (mFolder / "Screen.plv").c_str());
        ASSERT_EQ(world.update(SimulationClock::kDefaultTimeStep_s), PE_OK);
        ASSERT_EQ(world.onLoadingScreenReady(), PE_OK);
        deliverAll();
    }
    // The game lets the loading screen go once the level is up.
    static void releaseLoadingScreen(World& world)
    {
        // The request by itself releases nothing. The loading screen goes during the next update,
        // so the two calls belong together.
        ASSERT_EQ(world.requestLoadingScreenRelease(), PE_OK);
        ASSERT_EQ(world.update(SimulationClock::kDefaultTimeStep_s), PE_OK);
    }
    // A file of the fixture folder as the level loader names the clusters it loads.
    std::string inFolder(const char* name) const
    {
        std::string path = mFolder / name;
        // The world's cluster names use forward slashes, so a path built with the system's
        // backslashes would not compare equal.
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }
    void connectLoadStates(World& world)
    {
        mConnections.push_back(world.getLevelLoadedSource().connect(&LoadStateLog::onLevelLoaded, &mLoadStates));
        mConnections.push_back(world.getLoadingScreenLoadingSource().connect(&LoadStateLog::onLoading, &mLoadStates));
        mConnections.push_back(world.getLoadingScreenUnloadedSource().connect(&LoadStateLog::onUnloaded, &mLoadStates));
    }

    Plinth::Testing::TemporaryFolder mFolder;
    std::vector<std::string> mStaticPaths;
    std::vector<const char*> mStaticTexts;
    const char* const* mStaticGroup = nullptr;
    uint32_t mStaticCount = 0;
    std::unique_ptr<PCluster[]> mStatics;
    // Declared ahead of mWorld, which refers to it, so that it is destroyed later.
    Plinth::PWorld mEngineWorld;
    RecordingServices mServices;
    std::unique_ptr<World> mWorld;
    LoadStateLog mLoadStates;
    std::vector<Event::ConnectionHandle> mConnections;
};

TEST_F(WorldTest, AnEntityIsWiredServiceByServiceInItsFixedOrderAndStopsAtAGuiError)
{
    struct Case {
        PResult guiResult;
        bool pauseScope;
        CallLog expected;
    };
    const Case cases[] = {
        {PE_OK,
         false,
         {"animation:register", "audio:attach", "gui:initialise", "characters:prepare", "pitcher:loadResources",
          "pitcher:initialise"}},
        // Under a pause scope the entity starts paused.
        {PE_OK,
         true,
         {"animation:register", "audio:attach", "gui:initialise", "characters:prepare", "pitcher:loadResources",
          "pitcher:initialise", "pitcher:pause"}},
        // What was wired before the failing GUI stays wired; nothing after it runs.
        {Plinth::PE_RESOURCE_UNAVAILABLE, false, {"animation:register", "audio:attach", "gui:initialise"}},
    };
    World& world = initialiseWorld();
    for (const Case& c : cases) {
        // Each case gets a cluster of its own, as an entity that was wired once could not show the
        // full sequence again. The world is the same for all three, so a GUI error in one case
        // must not depend on a new world to be overcome.
        PCluster cluster;
        PEntity& entity = makeActor(cluster, "pitcher");
        for (const char* table : {"PAnimatableComponent", "AudibleComponent", "GuiComponent", "CharacterComponent"})
            ASSERT_EQ(entity.addComponent(makeTable(cluster, table)), PE_OK);
        auto& db = *new (cluster.allocateInstanceList(1, getClassDescriptorFor<DbComponent>(), 0)->m_storage)
            DbComponent();
        ASSERT_EQ(entity.addComponent(db), PE_OK);
        mServices.mGuiResult = c.guiResult;
        mServices.mPauseScope = c.pauseScope;
        gLog.clear();

        EXPECT_EQ(world.wireEntity(entity, cluster), c.guiResult);
        EXPECT_EQ(gLog, c.expected);
        // Checked in the failing case as well: an error from the GUI must not cost the component
        // its database thread.
        EXPECT_EQ(db.getDatabaseThread(), &world.getDatabaseThread());
        auto* simulation = findComponent<SimulationComponent>(entity);
        EXPECT_EQ(simulation->isPaused(), c.pauseScope);
        // The simulation component is wired after the GUI, so after a GUI error it has not been
        // given the queue and there is nothing to compare.
        if (c.guiResult == PE_OK) {
            EXPECT_EQ(simulation->getRouter().getQueue(), &world.getGameEventQueue());
        }
        // The cluster ends with this pass of the loop while the world lives on, so the world has
        // to let go of it first. Naming it as the destroy cluster takes the simulation components
        // and their logics along.
        PCluster* released[] = {&cluster};
        world.releaseClusters(released, &cluster, false);
    }
}

TEST_F(WorldTest, TheNamedLocalUserComesFromTheWorldsLocalUsers)
{
    Input::Testing::InputTestWorld input;
    World::InitialiseParameters parameters;
    parameters.mLocalUsers = &input.mUsers;
    World& world = initialiseWorld(parameters);
    EXPECT_EQ(world.findNamedLocalUser(), nullptr);
    ASSERT_EQ(input.mUsers.addUser(0), PE_OK);
    ASSERT_EQ(input.mUsers.addUser(1), PE_OK);
    // User 0 stays as it was added, so a search that went by position instead of by sign-in state
    // would return the wrong one.
    input.mUsers.getUser(1)->mState = Input::InputOwner::SignIn::Named;
    EXPECT_EQ(world.findNamedLocalUser(), input.mUsers.getUser(1));
}

TEST_F(WorldTest, APauseScopeFreezesEverythingOutsideItsExemptSubtreesUntilItIsRemoved)
{
    PauseScopeStack scopes;
    World& world = initialiseWorld({}, &scopes);
    PCluster cluster;
    PEntity& pitcher = makeActor(cluster, "pitcher");
    PEntity& menu = makeActor(cluster, "menu");
    PEntity& dialog = makeActor(cluster, "dialog");
    // The dialog hangs below the menu through their simulation components. Only the menu is named
    // as exempt later on, so the dialog keeps ticking only if the exemption reaches down this
    // tree.
    ASSERT_EQ(findComponent<SimulationComponent>(menu)->addChild(*findComponent<SimulationComponent>(dialog)), PE_OK);
    mEngineWorld.addCluster(cluster);
    for (PEntity* entity : {&pitcher, &menu, &dialog})
        ASSERT_EQ(world.wireEntity(*entity, cluster), PE_OK);
    // The ticks of one update.
    const auto ticks = [&world] {
        // The update also logs the services it serves, such as "gui:flush". Only the entries that
        // end in ":tick" are kept, so the lists below show nothing but who ticked.
        gLog.clear();
        EXPECT_EQ(world.update(SimulationClock::kDefaultTimeStep_s), PE_OK);
        CallLog ticked;
        std::copy_if(gLog.begin(), gLog.end(), std::back_inserter(ticked),
                     [](const std::string& entry) { return entry.ends_with(":tick"); });
        return ticked;
    };
    // Timers subscribed while wiring tick from the second update on.
    ticks();
    // The ticks come in the reverse of the wiring order: the pitcher was wired first and ticks
    // last.
    EXPECT_EQ(ticks(), (CallLog{"dialog:tick", "menu:tick", "pitcher:tick"}));

    // Only the entities outside the menu's subtree pause, once; the physics steps wait.
    const PEntity* exempt[] = {&menu};
    EXPECT_NE(scopes.push(this, exempt), 0u);
    gLog.clear();
    world.applyPauseScopes();
    world.applyPauseScopes();
    EXPECT_EQ(gLog, (CallLog{"pitcher:pause"}));
    EXPECT_TRUE(world.getSchedulingThread().isDisabled());
    EXPECT_EQ(ticks(), (CallLog{"dialog:tick", "menu:tick"}));

    // Removed, the scope leaves nothing paused.
    EXPECT_TRUE(scopes.remove(this));
    // The scope is identified by the address it was pushed with. The first call took it away, so
    // the same address finds nothing the second time.
    EXPECT_FALSE(scopes.remove(this));
    gLog.clear();
    world.applyPauseScopes();
    EXPECT_EQ(gLog, (CallLog{"pitcher:resume"}));
    EXPECT_FALSE(world.getSchedulingThread().isDisabled());
    EXPECT_EQ(ticks(), (CallLog{"dialog:tick", "menu:tick", "pitcher:tick"}));

    mEngineWorld.removeCluster(cluster);
    PCluster* released[] = {&cluster};
    world.releaseClusters(released, &cluster, false);
}

TEST_F(WorldTest, AnAdoptedClusterAttachesEveryLogicBeforeAnyLoadsAndActivatesEntitiesWithoutLogic)
{
    World& world = initialiseWorld();
    PCluster cluster;
    PEntity& first = makeActor(cluster, "first");
    PEntity& second = makeActor(cluster, "second");
    // Listed before the adoption, while neither component has a logic, so that the count each
    // logic logs is the number the world has attached by then.
    gCounted = {findComponent<SimulationComponent>(first), findComponent<SimulationComponent>(second)};
    PEntity& door = make<PEntity>(cluster);
    auto& activateable = make<ActivateableComponent>(cluster);
    activateable.mActiveOnAdd = true;
    // The door has no simulation component, so no logic can activate it; being active after the
    // adoption has to come from the world and mActiveOnAdd.
    ASSERT_EQ(door.addComponent(activateable), PE_OK);

    ASSERT_EQ(world.adoptCluster(cluster, cluster), PE_OK);
    // Both logics exist when the first loads its resources.
    EXPECT_EQ(gLog, (CallLog{"first:loadResources:2", "first:initialise", "second:loadResources:2",
                             "second:initialise"}));
    EXPECT_TRUE(activateable.isActive());

    // Without a destroy cluster the logics hear release and stay; the components go last.
    gLog.clear();
    PCluster* released[] = {&cluster};
    ASSERT_EQ(world.releaseClusters(released, nullptr, false), PE_OK);
    EXPECT_EQ(gLog, (CallLog{"render:finish", "first:release", "second:release"}));
    EXPECT_FALSE(activateable.isActive());
    // Tells the two ways of releasing apart. The logic has heard its release but still exists, and
    // only the second call, which names a destroy cluster, removes it.
    EXPECT_NE(gCounted[0]->getLogic(), nullptr);
    ASSERT_EQ(world.releaseClusters(released, &cluster, false), PE_OK);
    EXPECT_EQ(gCounted[0]->getLogic(), nullptr);
}

TEST_F(WorldTest, ReleasingAClusterDetachesTheAttachmentsThatFollowOrWriteItsObjects)
{
    World& world = initialiseWorld();
    PCluster level;
    PCluster props;
    auto& followed = make<Plinth::PScene::PNode>(level);
    auto& written = make<Plinth::PScene::PNode>(level);
    PEntity& holder = make<PEntity>(props);
    auto& follows = make<Plinth::PGameplay::PAttachableComponent>(props);
    auto& writes = make<Plinth::PGameplay::PAttachableComponent>(props);
    ASSERT_EQ(holder.addComponent(follows), PE_OK);
    ASSERT_EQ(follows.attachToNode(followed, nullptr), PE_OK);
    auto& stays = make<Plinth::PScene::PNode>(props);
    // This attachment follows a node of its own cluster and, through the next line, writes one of
    // the released cluster. The two links must be judged apart: after the release it still follows
    // its node but has nothing left to write. It also belongs to no entity, so it cannot be found
    // by way of one.
    ASSERT_EQ(writes.attachToNode(stays, nullptr), PE_OK);
    writes.m_nodeToUpdate = &written;
    ASSERT_EQ(world.adoptCluster(level, level), PE_OK);
    ASSERT_EQ(world.adoptCluster(props, props), PE_OK);
    world.getEngineWorld().addCluster(props);

    PCluster* released[] = {&level};
    ASSERT_EQ(world.releaseClusters(released, nullptr, false), PE_OK);
    EXPECT_EQ(follows.m_attachedObject.m_object, nullptr);
    EXPECT_EQ(writes.m_attachedObject.m_object, &stays);
    EXPECT_EQ(writes.m_nodeToUpdate, nullptr);
    PCluster* both[] = {&props, &level};
    ASSERT_EQ(world.releaseClusters(both, &level, false), PE_OK);
}

TEST_F(WorldTest, TheUpdateServesItsStepsInOrderAndStopsAtTheFirstFailure)
{
    World& world = initialiseWorld();
    PCluster cluster;
    PEntity& pitcher = makeActor(cluster, "pitcher");
    PEntity& umpire = makeActor(cluster, "umpire");
    // The character belongs to no entity and is never wired, yet it is expected to be updated once
    // in every update that gets that far.
    makeTable(cluster, "CharacterComponent");
    mEngineWorld.addCluster(cluster);
    ASSERT_EQ(world.wireEntity(pitcher, cluster), PE_OK);
    ASSERT_EQ(world.wireEntity(umpire, cluster), PE_OK);
    findComponent<SimulationComponent>(umpire)->setPaused(true);
    Event::BatchSource<int> tickEvents(&world.getGameEventQueue());
    gTickEvents = &tickEvents;
    mConnections.push_back(tickEvents.connect(&LoadStateLog::onEvent, &mLoadStates));
    connectLoadStates(world);

    // A loading screen that cannot be read ends the update before the services run.
    Plinth::Testing::writeWholeFile(mFolder / "Broken.plv", "not a cluster");
    world.setPendingLoadingScreen((mFolder / "Broken.plv").c_str());
    gLog.clear();
    // The broken file gives the same code as the missing one further down, so the code does not
    // tell them apart. What differs is the answer of the update: here it fails and ends, there it
    // warns and returns PE_OK.
    EXPECT_EQ(world.update(SimulationClock::kDefaultTimeStep_s), Plinth::PE_FILE_NOT_FOUND);
    EXPECT_EQ(gLog, (CallLog{"render:finish", "screen:loading"}));
    // The failure names its cause for the stage it ends.
    const std::string lastError = Plinth::PError::getLastErrorText();
    EXPECT_NE(lastError.find("loadLoadingScreen: Loading screen " + mFolder / "Broken.plv" + " failed to load with error "),
              std::string::npos)
        << lastError;

    // The scheduling thread's finished job is collected first; the paused umpire's timers wait;
    // the events the ticks posted reach their listener at the end of the same update. Timers
    // subscribed while wiring tick from the second update on.
    auto* job = new Physics::SimulationSchedulingThread::Job(&world.getPhysicsHook(), false, 1, 1.0f / 60.0f, 0);
    // Connected before the job is submitted, so that its completion cannot come before there is a
    // listener.
    mConnections.push_back(job->getCompletedSource().connect(&LoadStateLog::onJob, &mLoadStates));
    ASSERT_NE(world.getSchedulingThread().submit(job), 0u);
    ASSERT_EQ(world.getSchedulingThread().kick(), PE_OK);
    gLog.clear();
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_EQ(world.update(SimulationClock::kDefaultTimeStep_s), PE_OK);
    const CallLog frame = {"characters:update", "gui:flush", "pitcher:tick", "event"};
    // The failed update above ended before the timers, so the first of these three updates is
    // still the one without ticks: the job, the characters and the GUI. The other two add the full
    // frame of four, which makes eleven entries. The paused umpire appears in none of them.
    CallLog expected = {"physics:job", "characters:update", "gui:flush"};
    for (int i = 0; i < 2; ++i)
        expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(gLog, expected);
    EXPECT_EQ(Physics::CharacterController::getGroundProbeCount(), 0u);

    // A loading screen that is not there is a warning, and the update goes on with the level that is up.
    Plinth::Testing::CapturingSink sink;
    const std::string missing = mFolder / "Missing.plv";
    world.setPendingLoadingScreen(missing.c_str());
    gLog.clear();
    EXPECT_EQ(world.update(SimulationClock::kDefaultTimeStep_s), PE_OK);
    // The attempt to load adds its two entries, and then the same update goes through a complete
    // frame, ticks included.
    expected = {"render:finish", "screen:loading"};
    expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(gLog, expected);
    EXPECT_TRUE(std::any_of(sink.m_lines.begin(), sink.m_lines.end(), [&missing](const auto& line) {
        return line.channel == Plinth::PChannel::Warning &&
               line.text == "Loading screen " + missing + " failed to load with error " +
                                Plinth::PError::getErrorString(Plinth::PE_FILE_NOT_FOUND) + "!\n";
    }));
    mEngineWorld.removeCluster(cluster);
    PCluster* released[] = {&cluster};
    world.releaseClusters(released, &cluster, false);
}

// A step one entity's tick asks of another runs from the next update on, whether the other's timers
// ran before the asking one's in this update or run after it.
TEST_F(WorldTest, AStepAskedForDuringTheTimersRunsFromTheNextUpdateWhicheverTicksFirst)
{
    World& world = initialiseWorld();
    PCluster cluster;
    PEntity& first = makeActor(cluster, "first");
    PEntity& second = makeActor(cluster, "second");
    mEngineWorld.addCluster(cluster);
    ASSERT_EQ(world.wireEntity(first, cluster), PE_OK);
    ASSERT_EQ(world.wireEntity(second, cluster), PE_OK);
    // Uses up the update in which timers subscribed during wiring do not tick yet, so both actors
    // tick from the next one on.
    ASSERT_EQ(world.update(SimulationClock::kDefaultTimeStep_s), PE_OK);

    struct Steps {
        void onStep(float) { ++mCount; }
        int mCount = 0;
    };
    const struct {
        const char* asker;
        PEntity* stepped;
    } cases[] = {{"first", &second}, {"second", &first}};
    // One of the two actors ticks before the other in every update. Letting each ask the other
    // covers both orders without the test having to know which is which.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asker);
        Steps steps;
        SimulationComponent& stepped = *findComponent<SimulationComponent>(*c.stepped);
        gTickAction = [&](const std::string& name) {
            if (name == c.asker && steps.mCount == 0)
                stepped.connectEveryTick(&Steps::onStep, &steps);
        };
        ASSERT_EQ(world.update(SimulationClock::kDefaultTimeStep_s), PE_OK);
        gTickAction = nullptr;
        // A step served in the update that asked for it would already read 1 here and 2 after the
        // next update, instead of 0 and 1.
        EXPECT_EQ(steps.mCount, 0);
        ASSERT_EQ(world.update(SimulationClock::kDefaultTimeStep_s), PE_OK);
        EXPECT_EQ(steps.mCount, 1);
        // The counter ends with this pass while the component lives on, so the subscription must
        // be taken back first.
        stepped.disconnectTick(&Steps::onStep, &steps);
    }
    mEngineWorld.removeCluster(cluster);
    PCluster* released[] = {&cluster};
    world.releaseClusters(released, &cluster, false);
}

TEST_F(WorldTest, ALevelLoadsBehindItsLoadingScreenAndTakesOverTheClusterTheyShare)
{
    writeFixtures();
    World& world = initialiseWithStatics({"Static.qz"});
    connectLoadStates(world);
    EXPECT_STREQ(world.getStaticClusterNames()[0].getText(), inFolder("Static.qz").c_str());
    // False even if the loading thread has already finished, because the result counts only once
    // it is delivered.
    EXPECT_FALSE(world.areStaticsLoaded());

    const std::string stadium = mFolder / "Stadium.plv";
    world.requestLevel(stadium.c_str(), (mFolder / "Screen.plv").c_str());
    ASSERT_EQ(world.update(SimulationClock::kDefaultTimeStep_s), PE_OK);
    EXPECT_EQ(gLog, (CallLog{"render:finish", "screen:loading", "screen:loadResources", "screen:initialise",
                             "gui:flush"}));
    // The loading screen itself is at index 0 and the cluster it depends on at index 1. The
    // pointer is kept to recognise the same object after the level has taken it over.
    ASSERT_EQ(world.getLoadingScreenClusters().getCount(), 2u);
    PCluster* shared = world.getLoadingScreenClusters()[1];

    // The level load waits for the loading screen and for the statics, whichever comes last.
    gLog.clear();
    ASSERT_EQ(world.onLoadingScreenReady(), PE_OK);
    deliverAll();
    EXPECT_TRUE(world.areStaticsLoaded());
    EXPECT_EQ(gLog, (CallLog{"render:finish", "level:down", "effects:build", "batter:loadResources",
                             "batter:initialise", "level:up"}));
    // The static cluster is left out; the shared one changed owner instead of loading again.
    ASSERT_EQ(world.getLevelClusters().getCount(), 3u);
    EXPECT_EQ(world.getLevelClusters()[1], shared);
    EXPECT_EQ(world.getLoadingScreenClusters()[1], nullptr);
    PCluster* found = nullptr;
    EXPECT_EQ(world.findAssetCluster("Physics_1", found), PE_OK);
    EXPECT_EQ(found, world.getLevelClusters()[2]);
    // Both "Shared.qz" and "Physics_1.qz" contain this fragment, and the first in the level's
    // order wins. The next search differs from a real name only in its letter case; it finds
    // nothing and also clears the pointer left by this one.
    EXPECT_EQ(world.findAssetCluster(".qz", found), PE_OK);
    EXPECT_EQ(found, shared);
    EXPECT_EQ(world.findAssetCluster("physics_1", found), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(found, nullptr);

    // Both worlds tick until the game lets the loading screen go (a new timer from the update after
    // it was subscribed); the shared cluster stays.
    gLog.clear();
    ASSERT_EQ(world.update(SimulationClock::kDefaultTimeStep_s), PE_OK);
    EXPECT_EQ(gLog, (CallLog{"gui:flush", "screen:tick"}));
    gLog.clear();
    // Set up before the release, so that the blocks freed by it are recorded. The shared cluster's
    // slot in the loading screen's list is already null, and its block must not be among them.
    Plinth::Testing::FreedBlocks freed;
    ASSERT_EQ(world.requestLoadingScreenRelease(), PE_OK);
    ASSERT_EQ(world.update(SimulationClock::kDefaultTimeStep_s), PE_OK);
    EXPECT_EQ(gLog, (CallLog{"render:finish", "screen:release", "screen:unloaded", "gui:flush", "batter:tick"}));
    EXPECT_EQ(world.getLoadingScreenClusters().getCount(), 0u);
    EXPECT_FALSE(freed.contains(shared));
}

// Loaded on the loading thread (false) or before initialise returns (true).
class StaticLoadTest : public WorldTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StaticLoadTest, StaticsThatFailToLoadAreReportedAndLevelsLoadTheirOwnCopies)
{
    writeFixtures();
    // In place before the world, because with the statics loaded at once the warning comes while
    // the world is still initialising.
    Plinth::Testing::CapturingSink sink;
    // The second static is not there: the load stops at it.
    World& world = initialiseWithStatics({"Static.qz", "Missing.qz"}, GetParam());
    connectLoadStates(world);
    deliverAll();
    EXPECT_TRUE(world.areStaticsLoaded());
    // "Static.qz" was there to be loaded, but one failure drops the whole set: no static name
    // remains, so no level leaves a cluster out because of one.
    EXPECT_EQ(world.getStaticClusterNames().getCount(), 0u);
    EXPECT_TRUE(std::any_of(sink.m_lines.begin(), sink.m_lines.end(), [](const auto& line) {
        return line.channel == Plinth::PChannel::Warning &&
               line.text == std::string("Static clusters failed to load with error ") +
                                Plinth::PError::getErrorString(Plinth::PE_FILE_NOT_FOUND) +
                                "! Levels load their own copies.\n";
    }));

    // The stadium loads every cluster it lists, the one named like a static included.
    switchLevel(world, mFolder / "Stadium.plv");
    EXPECT_EQ(gLog.back(), "level:up");
    // The stadium, the shared cluster, the physics cluster and its own copy of the static one.
    // With working statics this would be three.
    ASSERT_EQ(world.getLevelClusters().getCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NE(world.getLevelClusters()[i], nullptr) << i;
}

INSTANTIATE_TEST_SUITE_P(LoadingThreadOrNow, StaticLoadTest, ::testing::Bool());

TEST_F(WorldTest, ALevelThatFailsToLoadIsReportedAndTheGameGoesOn)
{
    writeFixtures();
    World::InitialiseParameters parameters;
    parameters.mLoadStaticsNow = true;
    World& world = initialiseWorld(parameters);
    connectLoadStates(world);
    switchLevel(world, mFolder / "Stadium.plv");
    releaseLoadingScreen(world);
    const Plinth::PSharray<PCluster*> stadium = world.getLevelClusters();

    // A failed result leaves the level that is up as it is.
    Plinth::Testing::CapturingSink sink;
    // The result is made by hand and given straight to the handler, so no load ran and no
    // transition began. That is why the stadium must stay: a level is taken down when a loading
    // screen says it is ready, not when a load fails.
    ClusterLoadingThread::LevelLoadRequest request;
    request.mLevelName.set("Broken.plv");
    ClusterLoadingThread::LevelLoadResult failed;
    failed.mResult = Plinth::PE_CORRUPT_DATA;
    failed.mRequest = &request;
    gLog.clear();
    world.onLevelLoaded(&failed);
    EXPECT_EQ(world.getLevelClusters().getCount(), stadium.getCount());
    EXPECT_EQ(world.getLevelClusters()[0], stadium[0]);
    EXPECT_TRUE(gLog.empty());

    // A level that is not there is a warning; the loading screen stays up and the next level loads.
    const std::string missing = mFolder / "Missing.plv";
    switchLevel(world, missing);
    // This time the whole transition ran. The ready call had taken the stadium down before the
    // load failed, so no level is left, and the two clusters of the loading screen are what still
    // shows.
    EXPECT_EQ(world.getLevelClusters().getCount(), 0u);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "level:up"), 0);
    EXPECT_EQ(world.getLoadingScreenClusters().getCount(), 2u);
    // Compares the channel as well as the whole text, because the two failures are reported
    // differently: corrupt data as an error, a missing file as a warning.
    const auto reported = [&sink](int32_t channel, const std::string& text) {
        return std::any_of(sink.m_lines.begin(), sink.m_lines.end(),
                           [&](const auto& line) { return line.channel == channel && line.text == text; });
    };
    EXPECT_TRUE(reported(Plinth::PChannel::Error, "Asynchronous level load for Broken.plv failed with error " +
                                                      std::string(Plinth::PError::getErrorString(Plinth::PE_CORRUPT_DATA)) +
                                                      "!\n"));
    EXPECT_TRUE(reported(Plinth::PChannel::Warning,
                         "Asynchronous level load for " + missing + " failed with error " +
                             Plinth::PError::getErrorString(Plinth::PE_FILE_NOT_FOUND) + "!\n"));

    releaseLoadingScreen(world);
    gLog.clear();
    switchLevel(world, mFolder / "Stadium.plv");
    EXPECT_EQ(gLog.back(), "level:up");
}

// A level's own clusters are finished by their markers as static ones are, once the level is in and
// before it is up; a marker that fails fails the load.
TEST_F(WorldTest, TheMarkersOfALevelsClustersRunBeforeTheLevelIsUpAndAFailedOneFailsTheLoad)
{
    writeFixtures();
    writeAsset("Cameras.qz", true);
    writeLevel("Park.plv", "batter", {"Cameras.qz"});
    World::InitialiseParameters parameters;
    parameters.mLoadStaticsNow = true;
    World& world = initialiseWorld(parameters);
    connectLoadStates(world);
    switchLevel(world, mFolder / "Park.plv");
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "marker:fixup"), 1);
    const auto marker = std::find(gLog.begin(), gLog.end(), "marker:fixup");
    EXPECT_LT(marker, std::find(gLog.begin(), gLog.end(), "level:up"));
    releaseLoadingScreen(world);

    Plinth::Testing::CapturingSink sink;
    LevelMarker::sAnswer = Plinth::PE_CORRUPT_DATA;
    gLog.clear();
    switchLevel(world, mFolder / "Park.plv");
    // Reached even if a check in switchLevel fails, since an ASSERT there returns from the helper
    // only. The failing answer therefore cannot leak into later tests.
    LevelMarker::sAnswer = PE_OK;
    // The second load of the park read the file anew and ran the new marker once. The count shows
    // that the failure below comes from the marker and not from something ahead of it.
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "marker:fixup"), 1);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "level:up"), 0);
    EXPECT_TRUE(std::any_of(sink.m_lines.begin(), sink.m_lines.end(), [&](const auto& line) {
        return line.channel == Plinth::PChannel::Error &&
               line.text == "Asynchronous level load for " + std::string(mFolder / "Park.plv") + " failed with error " +
                                Plinth::PError::getErrorString(Plinth::PE_CORRUPT_DATA) + "!\n";
    }));
}

TEST_F(WorldTest, InitialiseGivesScriptsTheTableLibraryAndPreparesTheParticles)
{
    initialiseWorld();
    // The module must be Lua's own opener for the table library, so comparing the function
    // pointers is enough.
    EXPECT_EQ(Plinth::PScripting::findScriptModule("table"), luaopen_table);
    EXPECT_TRUE(mServices.mParticlesPrepared);
}

TEST_F(WorldTest, OnlyLoadingScreensSayTheyAreReady)
{
    World& world = initialiseWorld();
    connectLoadStates(world);
    Plinth::Testing::CapturingSink sink;
    // The call reports the mistake but still answers PE_OK. The log below shows that it lets the
    // render work finish and announces the level as down all the same; only the load is missing.
    ASSERT_EQ(world.onLoadingScreenReady(), PE_OK);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
    EXPECT_EQ(sink.m_lines[0].text, "onLoadingScreenReady when no level is specified to be loaded. Only loading "
                                    "screens should call this method\n");
    EXPECT_EQ(gLog, (CallLog{"render:finish", "level:down"}));
}

TEST_F(WorldTest, SaveDataRequestsReachTheLoaderOnceOneIsGiven)
{
    struct RecordingLoader : ILoadSaveDataLoader {
        void requestSaveDataLoad(uint32_t tag) override { mTags.push_back(tag); }
        std::vector<uint32_t> mTags;
    } loader;
    World& world = initialiseWorld();
    // Without a loader the request is dropped, not stored: tag 1 does not turn up once the loader
    // is set, and only 2 and 3 arrive.
    world.requestSaveDataLoad(1);
    ASSERT_EQ(world.setSaveDataLoader(&loader), PE_OK);
    world.requestSaveDataLoad(2);
    world.requestSaveDataLoad(3);
    EXPECT_EQ(loader.mTags, (std::vector<uint32_t>{2, 3}));
}

TEST_F(WorldTest, SharedClustersMoveToTheLevelByNameInAnyCase)
{
    // The transfer only moves the pointer between the two lists and neither list is given to a
    // world, so the test owns this cluster and deletes it at the end.
    PCluster* screenCluster = new PCluster;
    const auto names = [](std::initializer_list<const char*> texts) {
        Plinth::PSharray<Plinth::PString> out;
        EXPECT_EQ(out.resize(uint32_t(texts.size())), PE_OK);
        uint32_t index = 0;
        for (const char* text : texts)
            out[index++].set(text);
        return out;
    };
    const auto screenNames = names({"screen.plv", "media/Shared.qz"});
    const auto levelNames = names({"level.plv", "MEDIA/shared.QZ"});
    Plinth::PSharray<PCluster*> screenClusters;
    ASSERT_EQ(screenClusters.resize(2), PE_OK);
    screenClusters[0] = nullptr;
    screenClusters[1] = screenCluster;
    Plinth::PSharray<PCluster*> levelClusters;
    ASSERT_EQ(levelClusters.resize(2), PE_OK);
    levelClusters[0] = nullptr;
    levelClusters[1] = nullptr;

    // Names without their clusters are refused.
    Plinth::PSharray<PCluster*> tooFew;
    // One slot for two names. The slot is never filled, so the call has to refuse on the counts
    // before it looks at the clusters, and nothing may have moved for the real transfer below.
    ASSERT_EQ(tooFew.resize(1), PE_OK);
    EXPECT_EQ(World::transferSharedClusters(screenNames, tooFew, levelNames, levelClusters),
              Plinth::PE_INVALID_ARGUMENT);

    // "media/Shared.qz" and "MEDIA/shared.QZ" name the same cluster, so the pointer moves from
    // slot 1 to slot 1. The old slot becomes null, which leaves a single owner and keeps a later
    // release of the loading screen from freeing what the level uses.
    ASSERT_EQ(World::transferSharedClusters(screenNames, screenClusters, levelNames, levelClusters), PE_OK);
    EXPECT_EQ(levelClusters[1], screenCluster);
    EXPECT_EQ(screenClusters[1], nullptr);
    delete screenCluster;
}

} // namespace
