/*
 * Runs the life of a game world on top of the engine's: it starts the services and threads, swaps
 * levels behind a loading screen, wires what enters to its services and unwires it before it is
 * deleted. A level change passes through several calls: requestLevel records two paths, update
 * loads the loading screen, onLoadingScreenReady unloads the old level, and the cluster-loading
 * thread's completion brings in the new one. Clusters that screen and level share are moved
 * between their lists, so a slot in either list may be null. Objects are released from the
 * services before their cluster is deleted.
 */
#include "game/world/World.h"

#include <cstring>
#include <strings.h>
#include <vector>

#include <lualib.h>

#include "base/ClusterFixupMarker.h"
#include "base/GameEventTranslation.h"
#include "base/SimulationClock.h"
#include "base/TickSubscription.h"
#include "engine/animation/PAnimatableComponent.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/diagnostics/PFailedStep.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PEntity.h"
#include "engine/gameplay/PSpawner.h"
#include "engine/particles/effects/PParticleFxFactory.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "engine/scene/PLevelLoader.h"
#include "engine/scripting/PScriptedComponent.h"
#include "engine/scripting/PScriptModules.h"
#include "game/ActivateableComponent.h"
#include "game/CharacterComponent.h"
#include "game/GameClassVocabulary.h"
#include "game/GuiComponentBase.h"
#include "game/input/InputOwnerList.h"
#include "game/input/InputComponent.h"
#include "game/input/InputService.h"
#include "game/ObjectIterators.h"
#include "game/PauseableComponent.h"
#include "game/physics/CharacterController.h"
#include "game/SimulationComponent.h"
#include "game/SimulationLogic.h"
#include "game/sql/DbComponent.h"

using Plinth::PBase;
using Plinth::PCluster;
using Plinth::PClassDescriptor;
using Plinth::PComponent;
using Plinth::PEntity;
using Plinth::PResult;
using Plinth::PSharray;
using Plinth::PString;

namespace Vornak::Game {

namespace {

constexpr const char* kTableLibrary = "table";

// The services a world gets when the caller has none of its own.
WorldRenderContext sNoRenderContext;
WorldAnimationRegistry sNoAnimationRegistry;
WorldAudio sNoAudio;
WorldGui sNoGui;
WorldParticles sNoParticles;
WorldEffects sNoEffects;
// Without a service of the caller's, the framework's character components are driven directly.
class FrameworkCharacters : public WorldCharacters {
public:
    // A controller in the physics world is also stepped by the hook.
    void prepareController(PBase& character) override
    {
        // The cast is unchecked, so callers must pass only objects found through characterClass(),
        // as World does in its wiring, update and release.
        auto& component = static_cast<CharacterComponent&>(character);
        if (component.prepareController() == Plinth::PE_OK)
            component.registerController();
    }
    void update(PBase& character, float timeStep_s) override
    {
        static_cast<CharacterComponent&>(character).update(timeStep_s);
    }
    void removeController(PBase& character) override { static_cast<CharacterComponent&>(character).release(); }
};
FrameworkCharacters sFrameworkCharacters;
// A reference to the base type, because orDefault deduces T from both of its arguments: a
// WorldCharacters pointer beside a FrameworkCharacters object would not compile.
WorldCharacters& sNoCharacters = sFrameworkCharacters;
WorldPauseScopes sNoPauseScopes;

// Lets the rest of the class call through its service pointers without null checks. The fallback
// must outlive the world, which the statics above do.
template <class T>
T* orDefault(T* given, T& fallback)
{
    return given ? given : &fallback;
}

const PClassDescriptor* animatableClass() { return &Plinth::getClassDescriptorFor<Plinth::PAnimation::PAnimatableComponent>(); }
const PClassDescriptor* emitterClass() { return &Plinth::getClassDescriptorFor<Plinth::PParticle::PEmitterInstance>(); }
const PClassDescriptor* effectFactoryClass()
{
    return &Plinth::getClassDescriptorFor<Plinth::PParticle::PParticleFxFactory>();
}
// The audio layer sits above the world: its component is found by the name it registers.
const PClassDescriptor* audibleClass() { return Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor("AudibleComponent"); }
// May differ between calls, so it is asked for each time. A null class is allowed here and for the
// audio component: forEachObject then visits nothing and componentOf finds nothing.
const PClassDescriptor* guiClass() { return GuiComponentBase::getComponentClass(); }
const PClassDescriptor* characterClass() { return &Plinth::getClassDescriptorFor<CharacterComponent>(); }

// Every live object of the class (and of the classes derived from it) in the cluster.
template <class Visit>
void forEachObject(const PCluster& cluster, const PClassDescriptor* descriptor, Visit visit)
{
    if (!descriptor)
        return;
    for (PCluster::ObjectIteratorBase it(cluster, *descriptor); it.getObject(); it.next())
        visit(*static_cast<PBase*>(it.getObject()));
}

template <class T, class Visit>
void forEach(const PCluster& cluster, Visit visit)
{
    for (ClusterObjectIterator<T> it(cluster); it; it.next())
        visit(*it.get());
}

PBase* componentOf(const PEntity& entity, const PClassDescriptor* descriptor)
{
    return descriptor ? entity.getComponent(*descriptor).m_object : nullptr;
}

// Only classes with code of their own can pause; a table-described class waits for its module.
bool canPause(const PComponent& component)
{
    const PClassDescriptor& type = component.getComponentType();
    return type.isTypeOf(Plinth::getClassDescriptorFor<PauseableComponent>()) &&
           GameClassVocabulary::findTableDescriptor(type.getName()) != &type;
}

bool isEmpty(const PString& text)
{
    return !text.getText() || !*text.getText();
}

// Compares without regard to case, and an empty or unset name matches nothing, not even another
// empty one. Without that rule two unnamed clusters would pass for the same cluster in
// transferSharedClusters.
bool sameName(const PString& a, const PString& b)
{
    return !isEmpty(a) && !isEmpty(b) && strcasecmp(a.getText(), b.getText()) == 0;
}

// The result borrows the text of the names, so the list must stay alive and unchanged while the
// pointers are in use. Unset names may give null entries.
std::vector<const char*> textsOf(const PSharray<PString>& names)
{
    std::vector<const char*> texts(names.getCount());
    for (uint32_t i = 0; i < names.getCount(); ++i)
        texts[i] = names[i].getText();
    return texts;
}

// The cluster-loading thread's level loader: clusters named like the current loading screen's get
// an empty slot for the transfer to fill, the static ones are left out.
PResult loadLevelClusters(PSharray<PCluster*>& clusters, PSharray<PString>& names, const char* levelName,
                          const char* const* loadingScreenNames, uint32_t loadingScreenCount,
                          const char* const* staticNames, uint32_t staticCount)
{
    if (const PResult result = Plinth::PLevelLoader::loadLevel(clusters, names, levelName,
                                                               {loadingScreenNames, loadingScreenCount},
                                                               {staticNames, staticCount});
        result != Plinth::PE_OK)
        return result;
    // A level's clusters are finished as static ones are: what their markers do once a cluster is in
    // (an animation set compiled where it is loaded) holds whichever way the cluster came. A reused
    // cluster's slot is empty: it was finished when it was loaded.
    return ClusterFixupMarker::fixupClusters({clusters.getElements(), clusters.getCount()});
}

// Null slots are fine, as deleting null does nothing. That is how a cluster moved to another list
// by transferSharedClusters survives the deletion of its old list.
void deleteClusters(PSharray<PCluster*>& clusters)
{
    for (uint32_t i = 0; i < clusters.getCount(); ++i)
        delete clusters[i];
    clusters.resize(0);
}

} // namespace

// Gives the first cluster whose name contains the fragment, with case respected. The two lists run
// in parallel, and the loop stops at the shorter one. A slot emptied by a transfer still matches
// by name, so PE_OK can come with a null cluster and callers have to look at the pointer as well.
PResult World::WorldAssetClusterProvider::findCluster(const char* nameFragment, PCluster*& cluster)
{
    cluster = nullptr;
    if (!mNames || !mClusters || !nameFragment)
        return Plinth::PE_NOT_FOUND;
    for (uint32_t i = 0; i < mNames->getCount() && i < mClusters->getCount(); ++i) {
        const char* name = (*mNames)[i].getText();
        if (name && std::strstr(name, nameFragment)) {
            cluster = (*mClusters)[i];
            return Plinth::PE_OK;
        }
    }
    return Plinth::PE_NOT_FOUND;
}

// Every service pointer is set here, to the caller's service or to its default, and none is null
// afterwards. The engine world is held by reference and must outlive this object.
World::World(Plinth::PWorld& engineWorld, const WorldServices& services)
    : mServices{orDefault(services.mAudio, sNoAudio),           orDefault(services.mGui, sNoGui),
                orDefault(services.mParticles, sNoParticles),   orDefault(services.mEffects, sNoEffects),
                orDefault(services.mCharacters, sNoCharacters), orDefault(services.mPauseScopes, sNoPauseScopes)},
      mEngineWorld(engineWorld), mRenderContext(&sNoRenderContext), mAnimationRegistry(&sNoAnimationRegistry)
{
}

World::~World()
{
    deleteClusters(mLoadingScreenClusters);
    deleteClusters(mLevelClusters);
    // Left only by an initialise that failed on its way or a world never terminated.
    destroyPhysicsWorld();
}

// Can be called again after it has run: the pointer is cleared at the end, so the destructor finds
// nothing to do after terminate. The hook is detached while the physics world it was attached to
// still exists.
void World::destroyPhysicsWorld()
{
    if (!mPhysicsWorld)
        return;
    mPhysicsHook.detach();
    mPhysicsWorld->destroyBulletWorld();
    delete mPhysicsWorld;
    mPhysicsWorld = nullptr;
}

// Brings the parts up in order and returns at the first failure without undoing the earlier steps;
// the destructor removes a physics world left that way. The static clusters come last because
// their failure is not a failure of the world: acceptStatics deals with it, now or when the
// loading thread has finished.
PResult World::initialise(const InitialiseParameters& parameters)
{
    mRenderContext = orDefault(parameters.mRenderContext, sNoRenderContext);
    mAnimationRegistry = orDefault(parameters.mAnimationRegistry, sNoAnimationRegistry);
    // This form of test, used throughout the class, relies on PE_OK being zero: any other result
    // counts as true and is returned.
    if (const PResult result = TickSubscription::releasePool())
        return result;
    // The provider receives the addresses of the two lists, not their contents, so it follows each
    // level change without being set again.
    mProvider.setLevel(&mLevelClusterNames, &mLevelClusters);
    mActiveProvider = parameters.mProvider ? parameters.mProvider : &mProvider;

    if (const PResult result = mLoadingScreenWorld.initialiseSlots())
        return result;
    if (const PResult result = mServices.mGui->initialise(*mRenderContext))
        return result;
    if (const PResult result = mServices.mAudio->initialise())
        return result;
    if (const PResult result = mServices.mEffects->initialise())
        return result;
    if (const PResult result = mServices.mParticles->prepare())
        return result;

    ClusterLoadingThread& loader = ClusterLoadingThread::instance();
    // Set before the thread starts, so that no request can be served without a loader.
    loader.setLevelLoader(&loadLevelClusters);
    if (const PResult result = loader.start())
        return result;
    // Level scripts may require the table library; a second world finds it registered already.
    if (!Plinth::PScripting::findScriptModule(kTableLibrary)) {
        if (const PResult result = Plinth::PScripting::registerScriptModule(kTableLibrary, luaopen_table))
            return result;
    }

    mInputService = parameters.mInputService;
    mLocalUsers = parameters.mLocalUsers;
    mEngineWorld.addCluster(mWorldCluster);

    mPhysicsWorld = new Plinth::PPhysics::PPhysicsWorld;
    if (const PResult result = mPhysicsWorld->createBulletWorld())
        return result;
    if (const PResult result = mPhysicsHook.attach(*mPhysicsWorld))
        return result;
    if (const PResult result = mSchedulingThread.start())
        return result;

    uint32_t total = 0;
    for (const uint32_t size : parameters.mGroupSizes)
        total += size;
    // The sizes are checked before anything is indexed. With group sizes {2, 3} the total is 5, so
    // at least 5 static clusters and 2 groups must have been passed. The length of each group's
    // own list of paths cannot be checked here; the caller must make it match its size.
    if (total > parameters.mStaticClusters.size() || parameters.mGroups.size() < parameters.mGroupSizes.size())
        return Plinth::PE_INVALID_ARGUMENT;
    if (mStaticClusterNames.resize(total) != Plinth::PE_OK || mStaticClusters.resize(total) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    // Runs on across the groups, so the lists are flat: with sizes {2, 3} the first entry of the
    // second group gets index 2 and the last gets index 4.
    uint32_t index = 0;
    for (size_t group = 0; group < parameters.mGroupSizes.size(); ++group) {
        for (uint32_t entry = 0; entry < parameters.mGroupSizes[group]; ++entry, ++index) {
            mStaticClusterNames[index].set(stripBuildRoot(parameters.mGroups[group][entry]));
            // Points into the caller's array, which must therefore outlive its use here. These
            // clusters are not owned by the world, and so this list is never passed to
            // deleteClusters.
            mStaticClusters[index] = &parameters.mStaticClusters[index];
        }
    }

    // The load runs in this call and its result goes to acceptStatics, so initialise succeeds even
    // when the statics did not load. Otherwise onStaticClustersLoaded makes the same call once the
    // request completes.
    if (parameters.mLoadStaticsNow) {
        acceptStatics(loadClusters(mStaticClusterNames, mStaticClusters));
        return Plinth::PE_OK;
    }
    ClusterLoadingThread::StaticClusterLoadRequest* request =
        loader.requestStaticClusterLoad(mStaticClusters, mStaticClusterNames);
    mStaticLoadConnection = request->mCompletion.connect(&World::onStaticClustersLoaded, this);
    return Plinth::PE_OK;
}

// Takes the world down in dependency order: the clusters' objects leave the services first, then
// the clusters are deleted, and only then do the threads stop and the physics world go. A step
// that fails returns at once and leaves the later ones undone.
PResult World::terminate()
{
    if (const PResult result = mServices.mEffects->release())
        return result;
    // Null slots are left out because releaseClusters dereferences every pointer it is given. The
    // world's own cluster is a member, so it is added for the release but emptied below instead of
    // deleted.
    std::vector<PCluster*> clusters;
    for (const PSharray<PCluster*>* list : {&mLoadingScreenClusters, &mLevelClusters}) {
        for (uint32_t i = 0; i < list->getCount(); ++i) {
            if ((*list)[i])
                clusters.push_back((*list)[i]);
        }
    }
    clusters.push_back(&mWorldCluster);
    releaseClusters(clusters, nullptr, true);
    deleteClusters(mLoadingScreenClusters);
    mLoadingScreenClusterNames.resize(0);
    deleteClusters(mLevelClusters);
    mLevelClusterNames.resize(0);
    mWorldCluster.deleteAllInstancesInChain();

    if (const PResult result = mSchedulingThread.stop())
        return result;
    mServices.mEffects->releaseObjects();
    mServices.mGui->release();
    // The database components were detached from the thread in releaseClusters, so none of them is
    // still attached when it stops.
    if (const PResult result = mDatabaseThread.stop())
        return result;

    destroyPhysicsWorld();
    GameEventTranslationBase::clearRegistry();
    // The caller's registry may go away after this, so the pointer returns to the default, which
    // stays valid.
    mAnimationRegistry = &sNoAnimationRegistry;
    return TickSubscription::releasePool();
}

Input::InputOwner* World::findNamedLocalUser() const
{
    return mLocalUsers ? mLocalUsers->findNamedLocalUser() : nullptr;
}

// Without local users this succeeds and leaves the output as it was, so the caller should pass an
// empty vector if it wants an empty answer.
PResult World::getGroupLocalUsers(Vornak::Vector<Input::InputOwner*>& out) const
{
    return mLocalUsers ? mLocalUsers->getGroupUsers(out) : Plinth::PE_OK;
}

// Only records the paths, so it may be called from a logic in the level that is about to go. The
// next update loads the screen, and the level waits for onLoadingScreenReady. A later request
// replaces one that has not been taken up yet.
void World::requestLevel(const char* levelPath, const char* loadingScreenPath)
{
    mPendingLevel.set(levelPath);
    mPendingLoadingScreen.set(loadingScreenPath);
}

// Does for one entity what adoptCluster does for a cluster's contents. The database thread, the
// input router and the character's controller are set before the logic is attached, so that they
// are in place when it loads its resources and initialises. A GUI failure returns before the logic
// is attached.
PResult World::wireEntity(PEntity& entity, PCluster& cluster)
{
    if (PBase* animatable = componentOf(entity, animatableClass()))
        mAnimationRegistry->registerAnimatable(*animatable);
    if (PBase* audible = componentOf(entity, audibleClass()))
        mServices.mAudio->attach(*audible);
    if (DbComponent* db = findComponent<DbComponent>(entity))
        db->setDatabaseThread(&mDatabaseThread);
    if (PBase* gui = componentOf(entity, guiClass())) {
        if (const PResult result = mServices.mGui->initialiseComponent(*gui, *mServices.mAudio))
            return result;
    }
    if (InputComponent* input = findComponent<InputComponent>(entity))
        input->setRouter(mInputService ? &mInputService->getRouter() : nullptr);
    if (PBase* character = componentOf(entity, characterClass()))
        mServices.mCharacters->prepareController(*character);
    if (SimulationComponent* simulation = findComponent<SimulationComponent>(entity)) {
        simulation->attachLogic(cluster, &mGameEventQueue);
        if (SimulationLogic* logic = simulation->getLogic())
            logic->loadResources();
        // An entity with a simulation component does not get applyActiveOnAdd from here; only one
        // without takes the branch below. adoptCluster draws the same line.
        simulation->tryInitialise();
    } else if (ActivateableComponent* activateable = findComponent<ActivateableComponent>(entity)) {
        activateable->applyActiveOnAdd();
    }
    // An entity that arrives while a scope is on top was not there when applyPauseScopes ran, so
    // it has to be paused here. This comes last, after its logic had the chance to initialise.
    if (mServices.mPauseScopes->isScopeOnTop() && mServices.mPauseScopes->shouldPause(entity)) {
        for (PComponent* component = entity.m_firstComponent; component; component = component->m_next) {
            // The list holds plain components; canPause has checked the type, and this cast is
            // valid only because of that.
            if (canPause(*component))
                static_cast<PauseableComponent*>(component)->pauseNow();
        }
    }
    return Plinth::PE_OK;
}

// Connects a loaded cluster's objects to the services, in an order that matters: the components
// get their audio, database thread, router and controller first, then every logic is attached,
// then the logics load and initialise, and pausing comes last. releaseClusters is the counterpart
// and must run before the cluster is deleted.
PResult World::adoptCluster(PCluster& cluster, PCluster& sourceCluster)
{
    mServices.mEffects->copySphericalHarmonics(sourceCluster);
    forEachObject(cluster, emitterClass(), [this](PBase& emitter) { mServices.mParticles->addEmitter(emitter); });
    forEachObject(cluster, effectFactoryClass(),
                  [this](PBase& factory) { mServices.mParticles->addEffectFactory(factory); });
    mServices.mParticles->flushDirty();
    if (mPhysicsWorld && mLevelClusters.getCount() > 0 && mLevelClusters[0]) {
        if (const PResult result = mPhysicsWorld->addRigidBodiesFromCluster(*mLevelClusters[0]))
            return result;
    }
    forEachObject(cluster, audibleClass(), [this](PBase& audible) { mServices.mAudio->attach(audible); });
    forEachObject(cluster, animatableClass(),
                  [this](PBase& animatable) { mAnimationRegistry->registerAnimatable(animatable); });
    forEach<DbComponent>(cluster, [this](DbComponent& db) { db.setDatabaseThread(&mDatabaseThread); });
    forEachObject(cluster, guiClass(),
                  [this](PBase& gui) { mServices.mGui->initialiseComponent(gui, *mServices.mAudio); });
    Input::InputActionRouter* router = mInputService ? &mInputService->getRouter() : nullptr;
    forEach<InputComponent>(cluster, [router](InputComponent& input) { input.setRouter(router); });
    forEachObject(cluster, characterClass(),
                  [this](PBase& character) { mServices.mCharacters->prepareController(character); });
    // Every logic exists before any loads its resources, so logics may find each other there.
    forEach<SimulationComponent>(cluster, [this, &cluster](SimulationComponent& simulation) {
        simulation.attachLogic(cluster, &mGameEventQueue);
    });
    forEach<SimulationComponent>(cluster, [](SimulationComponent& simulation) {
        if (SimulationLogic* logic = simulation.getLogic())
            logic->loadResources();
        simulation.tryInitialise();
    });
    // Runs after the logics have tried to initialise, and skips components whose entity has a
    // simulation component. One that belongs to no entity is still applied.
    forEach<ActivateableComponent>(cluster, [](ActivateableComponent& activateable) {
        const PEntity* entity = activateable.getEntity();
        if (!entity || !findComponent<SimulationComponent>(*entity))
            activateable.applyActiveOnAdd();
    });
    if (mServices.mPauseScopes->isScopeOnTop()) {
        forEach<PauseableComponent>(cluster, [this](PauseableComponent& component) {
            const PEntity* entity = component.getEntity();
            if (entity && canPause(component) && mServices.mPauseScopes->shouldPause(*entity))
                component.pauseNow();
        });
    }
    return Plinth::PE_OK;
}

// Unwires the objects of the clusters but deletes no cluster; that is left to the caller
// afterwards. No pointer in the span may be null. Queued render work is finished first, before
// anything it could refer to is taken apart.
PResult World::releaseClusters(std::span<PCluster* const> clusters, PCluster* destroyCluster, bool physics)
{
    mRenderContext->finishQueuedWork();
    // Each step is done for every cluster before the next begins: logics are released before any
    // component they use goes.
    const auto eachCluster = [clusters](auto step) {
        // A step runs over the whole span before the next begins. With the world's cluster and a
        // level, the logics of both are released before a GUI, database or input component of
        // either is.
        for (PCluster* cluster : clusters)
            step(*cluster);
    };
    eachCluster([](PCluster& cluster) {
        forEach<ActivateableComponent>(cluster, [](ActivateableComponent& activateable) { activateable.deactivate(); });
    });
    eachCluster([this](PCluster& cluster) {
        forEachObject(cluster, emitterClass(), [this](PBase& emitter) { mServices.mParticles->removeEmitter(emitter); });
        forEachObject(cluster, effectFactoryClass(),
                      [this](PBase& factory) { mServices.mParticles->removeEffectFactory(factory); });
    });
    eachCluster([](PCluster& cluster) { forEach<SimulationLogic>(cluster, [](SimulationLogic& logic) { logic.release(); }); });
    eachCluster([](PCluster& cluster) {
        forEach<Plinth::PGameplay::PScriptableComponent>(
            cluster, [](Plinth::PGameplay::PScriptableComponent& scriptable) { scriptable.unloadScript(); });
    });
    // The spawner's instances live in its cluster: they go with it, and the spawner stops.
    eachCluster([](PCluster& cluster) {
        if (Plinth::PGameplay::PSpawner::getCluster() == &cluster)
            Plinth::PGameplay::PSpawner::terminate();
    });
    // Attachments elsewhere in the world must not follow or write what goes.
    eachCluster([this](PCluster& cluster) {
        // Walks the whole engine world and not just the clusters being released, since an
        // attachment that stays may follow an object that goes.
        for (WorldObjectIterator<Plinth::PGameplay::PAttachableComponent> attachable(mEngineWorld); attachable;
             attachable.next())
            attachable->detachFrom(cluster);
    });
    eachCluster([this](PCluster& cluster) {
        forEachObject(cluster, audibleClass(), [this](PBase& audible) { mServices.mAudio->detach(audible); });
    });
    eachCluster([this](PCluster& cluster) {
        forEachObject(cluster, guiClass(), [this](PBase& gui) { mServices.mGui->releaseComponent(gui); });
    });
    eachCluster([](PCluster& cluster) { forEach<DbComponent>(cluster, [](DbComponent& db) { db.detach(); }); });
    eachCluster([](PCluster& cluster) {
        forEach<InputComponent>(cluster, [](InputComponent& input) {
            input.releaseInput();
            input.setRouter(nullptr);
            input.getBindings().release();
        });
    });
    eachCluster([this](PCluster& cluster) {
        forEachObject(cluster, characterClass(),
                      [this](PBase& character) { mServices.mCharacters->removeController(character); });
    });
    if (destroyCluster) {
        eachCluster([destroyCluster](PCluster& cluster) {
            forEach<SimulationComponent>(cluster,
                                         [destroyCluster](SimulationComponent& simulation) { simulation.release(*destroyCluster); });
        });
    }
    // Empties the physics world of all its models, whichever cluster they came from. That suits a
    // level unload or the end of the world; the release of a loading screen passes false, so that
    // the level's bodies stay.
    if (physics && mPhysicsWorld) {
        // Takes the head of the list until none is left, so each pass must unlink its model or the
        // loop would not end. A model that belongs to no world is unlinked by hand in the other
        // branch.
        while (Plinth::PPhysics::PPhysicsModel* model = mPhysicsWorld->m_models) {
            if (model->m_world) {
                mPhysicsWorld->removeModel(*model);
            } else {
                mPhysicsWorld->m_models = model->m_next;
                model->m_next = nullptr;
            }
        }
    }
    return Plinth::PE_OK;
}

// Does nothing unless requestLevel left a screen path, so update can call it every frame. It runs
// on the calling thread, and the frame waits until the screen is loaded.
PResult World::loadLoadingScreen()
{
    if (isEmpty(mPendingLoadingScreen))
        return Plinth::PE_OK;
    mRenderContext->finishQueuedWork();
    // Copied before the pending path is cleared, because the event and the messages below still
    // need it. Clearing it now means that a screen that fails is tried once and not again each
    // frame.
    PString path = mPendingLoadingScreen;
    mPendingLoadingScreen.set(nullptr);

    const std::vector<const char*> levelNames = textsOf(mLevelClusterNames);
    deleteClusters(mLoadingScreenClusters);
    mLoadingScreenClusterNames.resize(0);
    // Until the statics have been accepted the list is empty, so a screen loads its own copy of a
    // static cluster it lists instead of relying on one that may not be there.
    const std::vector<const char*> staticNames =
        mStaticsLoaded ? textsOf(mStaticClusterNames) : std::vector<const char*>();

    LoadingScreenLoadingEventArgs loading{path.getText()};
    mLoadingScreenLoading.raise(&loading);

    if (const PResult result = Plinth::PLevelLoader::loadLevel(mLoadingScreenClusters, mLoadingScreenClusterNames,
                                                               path.getText(), levelNames, staticNames)) {
        // A screen that is not there yet is expected while the game grows: the level that is up stays
        // and the game goes on.
        if (result != Plinth::PE_FILE_NOT_FOUND) {
            PLINTH_FAILED_STEP(result, "Loading screen %s failed to load", path.getText());
            return Plinth::PE_FILE_NOT_FOUND;
        }
        Plinth::PError::report(Plinth::PChannel::Warning, "Loading screen %s failed to load with error %s!\n",
                               path.getText(), Plinth::PError::getErrorString(result));
        return Plinth::PE_OK;
    }
    // Clusters the level holds already change owner instead of loading twice.
    if (const PResult result = transferSharedClusters(mLevelClusterNames, mLevelClusters, mLoadingScreenClusterNames,
                                                      mLoadingScreenClusters))
        return PLINTH_FAILED_STEP(result, "Loading screen %s could not share the level's clusters", path.getText());
    if (mLoadingScreenClusters.getCount() == 0 || !mLoadingScreenClusters[0]) {
        PLINTH_REPORT_ERROR("Loading screen %s has no contents", path.getText());
        return Plinth::PE_CORRUPT_DATA;
    }
    // The screen lives in a world of its own, apart from the level's. That is why update and
    // applyPauseScopes walk two worlds.
    mLoadingScreenWorld.addCluster(*mLoadingScreenClusters[0]);
    if (const PResult result = adoptCluster(*mLoadingScreenClusters[0], *mLoadingScreenClusters[0]))
        return PLINTH_FAILED_STEP(result, "Loading screen %s could not join the world", path.getText());
    return Plinth::PE_OK;
}

// Runs one frame in a fixed order: physics results, loading screen changes, characters, finished
// database queries, GUI, input and users, timers, and last the game events, so that events queued
// by the earlier steps go out in the same frame. An error in the first three steps that return one
// ends the frame early.
PResult World::update(float timeStep_s)
{
    if (const PResult result = mSchedulingThread.dispatch())
        return PLINTH_FAILED_STEP(result, "Physics results could not be dispatched");
    Physics::CharacterController::resetGroundProbeCount();
    if (const PResult result = loadLoadingScreen())
        return result;
    if (const PResult result = releaseLoadingScreen())
        return result;
    if (const PClassDescriptor* characters = characterClass()) {
        for (Plinth::PWorld::ObjectIterator it(mEngineWorld, *characters); it.getObject(); it.next())
            mServices.mCharacters->update(*static_cast<PBase*>(it.getObject()), timeStep_s);
    }
    mDatabaseThread.dispatchFinished();
    mServices.mGui->flushPendingDispatch();
    if (mInputService)
        mInputService->update();
    if (mLocalUsers)
        mLocalUsers->update();
    // Timers advance by the simulation clock's scaled step, while the characters above get the
    // step passed in by the caller.
    const float scaledStep_s = SimulationClock::instance().getScaledTimeStep();
    for (const Plinth::PWorld* world : {static_cast<const Plinth::PWorld*>(&mEngineWorld), static_cast<const Plinth::PWorld*>(&mLoadingScreenWorld)}) {
        for (WorldObjectIterator<SimulationComponent> it(*world); it; it.next())
            it->tickTimers(scaledStep_s);
    }
    // What a timer asked of a component whose timers had already run waits for the next frame, not
    // for the end of the one after.
    TickSubscriptionList::joinAllPending();
    mGameEventQueue.dispatchAll();
    return Plinth::PE_OK;
}

// Works out for each component whether it should be paused now and acts only on a difference, so a
// repeated call changes nothing. When a menu's scope is pushed, entities that are not exempt
// pause; when the last scope is gone, the same walk finds nothing to pause and resumes them.
void World::applyPauseScopes()
{
    const bool scopeOnTop = mServices.mPauseScopes->isScopeOnTop();
    for (Plinth::PWorld* world : {&mEngineWorld, &mLoadingScreenWorld}) {
        for (WorldObjectIterator<PauseableComponent> it(*world); it; it.next()) {
            PauseableComponent& component = *it.get();
            const PEntity* entity = component.getEntity();
            if (!entity || !canPause(component))
                continue;
            const bool pause = scopeOnTop && mServices.mPauseScopes->shouldPause(*entity);
            if (pause && !component.isPaused())
                component.pauseNow();
            else if (!pause && component.isPaused())
                component.resumeNow();
        }
    }
    // One switch for the whole world: the thread is off while any scope is on top, whatever
    // entities that scope exempts.
    if (scopeOnTop)
        mSchedulingThread.disable();
    else
        mSchedulingThread.enable();
}

void World::acceptStatics(PResult loadResult)
{
    // Statics that did not all load are not shared: the levels load every cluster they list
    // themselves, and the game goes on.
    if (loadResult != Plinth::PE_OK) {
        Plinth::PError::report(Plinth::PChannel::Warning,
                               "Static clusters failed to load with error %s! Levels load their own copies.\n",
                               Plinth::PError::getErrorString(loadResult));
        // Both lists are emptied together because they share their indices. With no static names,
        // later loads leave nothing out.
        mStaticClusterNames.resize(0);
        mStaticClusters.resize(0);
    }
    // Means that the static load is settled, not that it succeeded. It is set after a failure too,
    // or a level would wait for the statics forever.
    mStaticsLoaded = true;
}

void World::onStaticClustersLoaded(ClusterLoadingThread::StaticClusterLoadResult* result)
{
    acceptStatics(result->mResult);
    // A level load needs both the statics settled and the screen ready, and the two may come in
    // either order. Whichever comes second starts it: this line when the statics are late,
    // onLoadingScreenReady when the screen is.
    if (mLoadingScreenReady)
        startLevelLoad();
}

PResult World::onLoadingScreenReady()
{
    if (isEmpty(mPendingLevel))
        Plinth::PError::report(Plinth::PChannel::Error,
                               "onLoadingScreenReady when no level is specified to be loaded. Only loading screens "
                               "should call this method\n");
    mLoadingScreenReady = true;
    if (const PResult result = unloadLevel())
        return result;
    // Tells listeners that the old level is gone. The matching call with true comes from
    // onLevelContentsReady once the new one is wired.
    mLevelLoaded.raise(false);
    if (mStaticsLoaded)
        startLevelLoad();
    return Plinth::PE_OK;
}

// Takes the pending path and clears it, so a further call without a new request does nothing. The
// screen's names go along so that shared clusters come back as empty slots, and the static names
// so that those are left out.
void World::startLevelLoad()
{
    if (isEmpty(mPendingLevel))
        return;
    const PString path = mPendingLevel;
    mPendingLevel.set(nullptr);
    ClusterLoadingThread::LevelLoadRequest* request =
        ClusterLoadingThread::instance().requestLevelLoad(path, mLoadingScreenClusterNames, mStaticClusterNames);
    mLevelLoadConnection = request->mCompletion.connect(&World::onLevelLoaded, this);
}

// Completes the load begun in startLevelLoad. There is no caller to return an error to, so each
// failure is kept in mLevelLoadFailure until takeLevelLoadFailure collects it, and listeners do
// not hear of a loaded level.
void World::onLevelLoaded(ClusterLoadingThread::LevelLoadResult* result)
{
    const char* path = result->mRequest->mLevelName.getText();
    if (result->mResult != Plinth::PE_OK) {
        // A level that is not there is a warning here: whoever asked for it decides what follows.
        Plinth::PError::report(result->mResult == Plinth::PE_FILE_NOT_FOUND ? Plinth::PChannel::Warning
                                                                             : Plinth::PChannel::Error,
                               "Asynchronous level load for %s failed with error %s!\n", path,
                               Plinth::PError::getErrorString(result->mResult));
        deleteClusters(result->mClusters);
        mLevelLoadFailure = result->mResult;
        return;
    }
    deleteClusters(mLevelClusters);
    mLevelClusters = result->mClusters;
    mLevelClusterNames = result->mNames;
    // The level's list holds these clusters from here on. The result gives up its pointers so that
    // no cluster is listed by two holders and deleted twice.
    result->mClusters.resize(0);
    // Moves the clusters the screen holds into the level's empty slots. It must happen before the
    // screen is released, since releaseLoadingScreen deletes whatever is still in the screen's
    // list.
    if (const PResult transferred = transferSharedClusters(mLoadingScreenClusterNames, mLoadingScreenClusters,
                                                           mLevelClusterNames, mLevelClusters)) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "Failed to transfer shared clusters between loading screen and level when loading %s !\n",
                               path);
        mLevelLoadFailure = transferred;
        return;
    }
    // Tested after the transfer, because the first cluster may be a shared one whose slot was
    // empty until then. The first cluster is the one that joins the world and is adopted.
    if (mLevelClusters.getCount() == 0 || !mLevelClusters[0]) {
        Plinth::PError::report(Plinth::PChannel::Error, "Loaded level '%s' had no contents\n", path);
        mLevelLoadFailure = Plinth::PE_CORRUPT_DATA;
        return;
    }
    mEngineWorld.addCluster(*mLevelClusters[0]);
    onLevelContentsReady();
}

// The effects are built from the engine world, so the level's cluster must have been added to it
// already. Listeners are told last, when the logics are attached and the services connected.
void World::onLevelContentsReady()
{
    if (const PResult result = mServices.mEffects->buildForLevel(mEngineWorld, *mRenderContext)) {
        mLevelLoadFailure = result;
        return;
    }
    if (const PResult result = adoptCluster(*mLevelClusters[0], *mLevelClusters[0])) {
        mLevelLoadFailure = result;
        return;
    }
    mLevelLoaded.raise(true);
}

// Reading clears it, so each failure is handed out once. A second failure before the first is
// taken replaces it.
PResult World::takeLevelLoadFailure()
{
    const PResult failure = mLevelLoadFailure;
    mLevelLoadFailure = Plinth::PE_OK;
    return failure;
}

// Only sets flags; the release happens in a later step of update, so a logic inside the screen can
// call this without its own cluster being deleted under it. Clearing the ready flag makes the next
// level load wait for its own screen.
PResult World::requestLoadingScreenRelease()
{
    mReleaseRequested = true;
    mLoadingScreenReady = false;
    return Plinth::PE_OK;
}

PResult World::releaseLoadingScreen()
{
    if (!mReleaseRequested)
        return Plinth::PE_OK;
    mReleaseRequested = false;
    if (mLoadingScreenClusters.getCount() > 0) {
        PCluster* first = mLoadingScreenClusters[0];
        // Null when the first cluster was moved to the level. It is then in use there and must not
        // be unwired.
        if (first) {
            if (const PResult result = releaseClusters({&first, 1}, nullptr, false))
                return PLINTH_FAILED_STEP(result, "Loading screen could not be released");
        }
        // Raised before the list is emptied, and its count includes slots whose clusters have
        // moved to the level.
        LoadingScreenUnloadedEventArgs unloaded{mLoadingScreenClusters.getCount()};
        mLoadingScreenUnloaded.raise(&unloaded);
    }
    deleteClusters(mLoadingScreenClusters);
    mLoadingScreenClusterNames.resize(0);
    return Plinth::PE_OK;
}

// Removes the level and everything in the world's own cluster, in the order release then delete.
// Collisions still waiting are dispatched first, while the objects they concern exist.
PResult World::unloadLevel()
{
    if (mPhysicsWorld)
        mPhysicsHook.dispatchCollisions();
    if (const PResult result = mServices.mEffects->release())
        return result;
    // The level's first cluster is missing when no level is up or when the loading screen has
    // taken it over. The span then covers the world's cluster alone.
    PCluster* clusters[2] = {&mWorldCluster, mLevelClusters.getCount() > 0 ? mLevelClusters[0] : nullptr};
    if (const PResult result = releaseClusters({clusters, clusters[1] ? 2u : 1u}, nullptr, true))
        return result;
    mWorldCluster.deleteAllInstancesInChain();
    deleteClusters(mLevelClusters);
    mLevelClusterNames.resize(0);
    return Plinth::PE_OK;
}

// Moves clusters from the first pair of lists to the second, whichever of them is really the
// screen; loadLoadingScreen passes the level first. With source names {B} and destination names
// {A, b}, where the second slot is empty, B moves to that slot and its source slot becomes null.
// Names and clusters must have equal counts, since an index is used for both.
PResult World::transferSharedClusters(const PSharray<PString>& loadingScreenNames,
                                      PSharray<PCluster*>& loadingScreenClusters, const PSharray<PString>& levelNames,
                                      PSharray<PCluster*>& levelClusters)
{
    if (loadingScreenNames.getCount() != loadingScreenClusters.getCount() ||
        levelNames.getCount() != levelClusters.getCount())
        return Plinth::PE_INVALID_ARGUMENT;
    for (uint32_t level = 0; level < levelNames.getCount(); ++level) {
        for (uint32_t screen = 0; screen < loadingScreenNames.getCount(); ++screen) {
            if (!sameName(levelNames[level], loadingScreenNames[screen]))
                continue;
            // Only into an empty slot: a move must never drop a cluster already in place.
            if (loadingScreenClusters[screen] && !levelClusters[level]) {
                levelClusters[level] = loadingScreenClusters[screen];
                loadingScreenClusters[screen] = nullptr;
            }
            // The first source name that matches ends the search, even if nothing could be moved.
            break;
        }
    }
    return Plinth::PE_OK;
}

// Before initialise has chosen a provider, the world's own one answers.
PResult World::findAssetCluster(const char* nameFragment, PCluster*& cluster)
{
    return mActiveProvider ? mActiveProvider->findCluster(nameFragment, cluster) : mProvider.findCluster(nameFragment, cluster);
}

} // namespace Vornak::Game
