#pragma once
// The application's one world: it wires entities to the services, adopts and releases whole
// clusters, runs the per-frame update, and swaps levels: a loading screen is loaded at once and
// shown while the next level loads on the cluster-loading thread; clusters the two share change
// owner instead of loading twice. Main thread only.
#include <cstdint>
#include <span>

#include "base/ClusterLoadingThread.h"
#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "base/PendingDispatchQueue.h"
#include "base/Vector.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "game/physics/PhysicsWorldHook.h"
#include "game/physics/SimulationSchedulingThread.h"
#include "game/sql/DatabaseThread.h"
#include "game/world/ILoadSaveDataLoader.h"
#include "game/world/WorldServices.h"

namespace Plinth {
class PEntity;
namespace PPhysics {
class PPhysicsWorld;
}
} // namespace Plinth

namespace Vornak {
struct SimulationTiming;
namespace Input {
class InputService;
}
} // namespace Vornak

namespace Vornak::Input {
class InputOwner;
class InputOwnerList;
} // namespace Vornak::Input

namespace Vornak::Game {

class World {
public:
    // Game code finds a cluster of the current level by a fragment of its name.
    class AssetClusterProvider {
    public:
        virtual ~AssetClusterProvider() = default;
        // PE_NOT_FOUND and a null cluster when nothing matches.
        virtual Plinth::PResult findCluster(const char* nameFragment, Plinth::PCluster*& cluster) = 0;
    };

    // The world's own provider: the first level cluster whose name holds the fragment
    // (case-sensitive).
    class WorldAssetClusterProvider : public AssetClusterProvider {
    public:
        Plinth::PResult findCluster(const char* nameFragment, Plinth::PCluster*& cluster) override;
        void setLevel(const Plinth::PSharray<Plinth::PString>* names, const Plinth::PSharray<Plinth::PCluster*>* clusters)
        {
            mNames = names;
            mClusters = clusters;
        }

    private:
        const Plinth::PSharray<Plinth::PString>* mNames = nullptr;
        const Plinth::PSharray<Plinth::PCluster*>* mClusters = nullptr;
    };

    struct LoadingScreenLoadingEventArgs {
        // The loading screen about to be loaded.
        const char* mPath;
    };
    struct LoadingScreenUnloadedEventArgs {
        // How many clusters the loading screen still held when it went.
        uint32_t mClusterCount;
    };

    struct InitialiseParameters {
        // Handed on; the world does not read them.
        const SimulationTiming* mTiming = nullptr;
        const char* mBaseName = "";
        WorldRenderContext* mRenderContext = nullptr;
        WorldAnimationRegistry* mAnimationRegistry = nullptr;
        // Null: the world's own.
        AssetClusterProvider* mProvider = nullptr;
        // One cluster object per static name, in the order of the groups' entries.
        std::span<Plinth::PCluster> mStaticClusters;
        std::span<const uint32_t> mGroupSizes;
        // Each group's texts start with the build folder, which the names leave out.
        std::span<const char* const* const> mGroups;
        // Loaded before initialise returns, so that the first loading screen shares them.
        bool mLoadStaticsNow = false;
        // Both may be null: the update then skips them.
        Input::InputService* mInputService = nullptr;
        Input::InputOwnerList* mLocalUsers = nullptr;
    };

    // Every member empty; the services the world does not get stay do-nothing ones.
    explicit World(Plinth::PWorld& engineWorld, const WorldServices& services = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Plinth::PResult initialise(const InitialiseParameters& parameters);
    Plinth::PResult terminate();

    // The level transition: the loading screen shows from the next update on, and the level loads
    // once the loading screen says it is ready.
    void requestLevel(const char* levelPath, const char* loadingScreenPath);
    void setPendingLevel(const char* levelPath) { mPendingLevel.set(levelPath); }
    void setPendingLoadingScreen(const char* loadingScreenPath) { mPendingLoadingScreen.set(loadingScreenPath); }

    // Entities and clusters.
    Plinth::PResult wireEntity(Plinth::PEntity& entity, Plinth::PCluster& cluster);
    Plinth::PResult adoptCluster(Plinth::PCluster& cluster, Plinth::PCluster& sourceCluster);
    // Always 0. Without a destroy cluster the simulation components and their logics stay.
    Plinth::PResult releaseClusters(std::span<Plinth::PCluster* const> clusters, Plinth::PCluster* destroyCluster,
                                    bool physics);
    Plinth::PResult loadLoadingScreen();
    Plinth::PResult update(float timeStep_s);
    // After a change of the pause scopes: pauses what the top scope pauses, resumes the rest that
    // was paused, and holds the physics steps while a scope is on top.
    void applyPauseScopes();

    // Level loading.
    void onStaticClustersLoaded(ClusterLoadingThread::StaticClusterLoadResult* result);
    Plinth::PResult onLoadingScreenReady();
    void startLevelLoad();
    // A level that fails to load is reported and leaves the loading screen up; its code is kept
    // for takeLevelLoadFailure.
    void onLevelLoaded(ClusterLoadingThread::LevelLoadResult* result);
    void onLevelContentsReady();
    // The code of the last level load that failed since the last call, PE_OK for none.
    Plinth::PResult takeLevelLoadFailure();
    Plinth::PResult requestLoadingScreenRelease();
    Plinth::PResult releaseLoadingScreen();
    Plinth::PResult unloadLevel();
    static Plinth::PResult transferSharedClusters(const Plinth::PSharray<Plinth::PString>& loadingScreenNames,
                                                  Plinth::PSharray<Plinth::PCluster*>& loadingScreenClusters,
                                                  const Plinth::PSharray<Plinth::PString>& levelNames,
                                                  Plinth::PSharray<Plinth::PCluster*>& levelClusters);
    Plinth::PResult findAssetCluster(const char* nameFragment, Plinth::PCluster*& cluster);

    // The loader stays the caller's; null leaves the world without one.
    Plinth::PResult setSaveDataLoader(ILoadSaveDataLoader* loader)
    {
        mSaveDataLoader = loader;
        return Plinth::PE_OK;
    }
    // A level that needs the save database; nothing happens without a loader.
    void requestSaveDataLoad(uint32_t tag)
    {
        if (mSaveDataLoader)
            mSaveDataLoader->requestSaveDataLoad(tag);
    }

    // Raised with true when a level is up, false when it is torn down for the next.
    Event::ImmediateSource<bool>& getLevelLoadedSource() { return mLevelLoaded; }
    Event::ImmediateSource<LoadingScreenLoadingEventArgs*>& getLoadingScreenLoadingSource()
    {
        return mLoadingScreenLoading;
    }
    Event::ImmediateSource<LoadingScreenUnloadedEventArgs*>& getLoadingScreenUnloadedSource()
    {
        return mLoadingScreenUnloaded;
    }

    Plinth::PWorld& getEngineWorld() const { return mEngineWorld; }
    Plinth::PWorld& getLoadingScreenWorld() { return mLoadingScreenWorld; }
    Plinth::PCluster& getWorldCluster() { return mWorldCluster; }
    Plinth::PPhysics::PPhysicsWorld* getPhysicsWorld() const { return mPhysicsWorld; }
    Physics::PhysicsWorldHook& getPhysicsHook() { return mPhysicsHook; }
    Physics::SimulationSchedulingThread& getSchedulingThread() { return mSchedulingThread; }
    DatabaseThread& getDatabaseThread() { return mDatabaseThread; }
    // The first named local user; null without local users or when none is named.
    Input::InputOwner* findNamedLocalUser() const;
    // Null without local users.
    Input::InputOwnerList* getLocalUsers() const { return mLocalUsers; }
    // The local users' getGroupUsers; nothing appended without local users.
    Plinth::PResult getGroupLocalUsers(Vornak::Vector<Input::InputOwner*>& out) const;
    // What initialise sets, for a world that is not initialised (a test's): entities wired from
    // now on take the service's router, and the update runs both. Either may be null.
    void setLocalInput(Input::InputService* service, Input::InputOwnerList* users)
    {
        mInputService = service;
        mLocalUsers = users;
    }
    Event::PendingDispatchQueue& getGameEventQueue() { return mGameEventQueue; }
    const Plinth::PSharray<Plinth::PString>& getLevelClusterNames() const { return mLevelClusterNames; }
    const Plinth::PSharray<Plinth::PCluster*>& getLevelClusters() const { return mLevelClusters; }
    const Plinth::PSharray<Plinth::PString>& getLoadingScreenClusterNames() const { return mLoadingScreenClusterNames; }
    const Plinth::PSharray<Plinth::PCluster*>& getLoadingScreenClusters() const { return mLoadingScreenClusters; }
    const Plinth::PSharray<Plinth::PString>& getStaticClusterNames() const { return mStaticClusterNames; }
    const char* getPendingLevel() const { return mPendingLevel.getText(); }
    const char* getPendingLoadingScreen() const { return mPendingLoadingScreen.getText(); }
    bool areStaticsLoaded() const { return mStaticsLoaded; }
    bool isLoadingScreenReady() const { return mLoadingScreenReady; }
    // The splash screen's hand-over: it has gone, and what waited for it may start.
    Plinth::PResult onSplashScreenDone()
    {
        mSplashDone = true;
        return Plinth::PE_OK;
    }
    bool isSplashScreenDone() const { return mSplashDone; }

private:
    void destroyPhysicsWorld();
    // The statics count as loaded either way; a failed load is reported and shares none.
    void acceptStatics(Plinth::PResult loadResult);

    Plinth::PPhysics::PPhysicsWorld* mPhysicsWorld = nullptr;
    Physics::PhysicsWorldHook mPhysicsHook;
    WorldServices mServices;
    Physics::SimulationSchedulingThread mSchedulingThread;
    Plinth::PSharray<Plinth::PString> mLoadingScreenClusterNames;
    Plinth::PSharray<Plinth::PString> mLevelClusterNames;
    Plinth::PSharray<Plinth::PString> mStaticClusterNames;
    Plinth::PSharray<Plinth::PCluster*> mLoadingScreenClusters;
    Plinth::PSharray<Plinth::PCluster*> mLevelClusters;
    Plinth::PWorld& mEngineWorld;
    Plinth::PCluster mWorldCluster;
    Plinth::PWorld mLoadingScreenWorld;
    Event::ImmediateSource<bool> mLevelLoaded;
    Event::ImmediateSource<LoadingScreenLoadingEventArgs*> mLoadingScreenLoading;
    Event::ImmediateSource<LoadingScreenUnloadedEventArgs*> mLoadingScreenUnloaded;
    Plinth::PString mPendingLevel;
    Plinth::PString mPendingLoadingScreen;
    bool mReleaseRequested = false;
    Event::ConnectionHandle mLevelLoadConnection;
    Plinth::PResult mLevelLoadFailure = Plinth::PE_OK;
    DatabaseThread mDatabaseThread;
    WorldAssetClusterProvider mProvider;
    AssetClusterProvider* mActiveProvider = nullptr;
    Event::ConnectionHandle mStaticLoadConnection;
    bool mStaticsLoaded = false;
    bool mLoadingScreenReady = false;
    bool mSplashDone = false;
    WorldRenderContext* mRenderContext = nullptr;
    WorldAnimationRegistry* mAnimationRegistry = nullptr;
    Input::InputService* mInputService = nullptr;
    Input::InputOwnerList* mLocalUsers = nullptr;
    ILoadSaveDataLoader* mSaveDataLoader = nullptr;
    Event::PendingDispatchQueue mGameEventQueue;
    // The static cluster objects belong to the caller.
    Plinth::PArray<Plinth::PCluster*> mStaticClusters;
};

} // namespace Vornak::Game
