#include "game/world/World.h"

#include <cstring>

#include "engine/physics/PPhysicsWorld.h"

using Plinth::PCluster;
using Plinth::PResult;
using Plinth::PSharray;
using Plinth::PString;

namespace Vornak::Game {

namespace {

// The services a world gets when the caller has none of its own.
WorldRenderContext sNoRenderContext;
WorldAnimationRegistry sNoAnimationRegistry;
WorldAudio sNoAudio;
WorldGui sNoGui;
WorldParticles sNoParticles;
WorldEffects sNoEffects;
WorldCharacters sNoCharacters;
WorldPauseScopes sNoPauseScopes;

template <class T>
T* orDefault(T* given, T& fallback)
{
    return given ? given : &fallback;
}

} // namespace

PResult World::WorldAssetClusterProvider::findCluster(const char* nameFragment, PCluster*& cluster)
{
    cluster = nullptr;
    if (!mNames || !mClusters || !nameFragment)
        return Plinth::PE_NOT_FOUND;
    for (uint32_t i = 0; i < mNames->getCount() && i < mClusters->getCount(); ++i) {
        if (std::strstr((*mNames)[i].getText(), nameFragment)) {
            cluster = (*mClusters)[i];
            return Plinth::PE_OK;
        }
    }
    return Plinth::PE_NOT_FOUND;
}

World::World(Plinth::PWorld& engineWorld, const WorldServices& services)
    : mServices{orDefault(services.mAudio, sNoAudio),           orDefault(services.mGui, sNoGui),
                orDefault(services.mParticles, sNoParticles),   orDefault(services.mEffects, sNoEffects),
                orDefault(services.mCharacters, sNoCharacters), orDefault(services.mPauseScopes, sNoPauseScopes)},
      mEngineWorld(engineWorld), mRenderContext(&sNoRenderContext), mAnimationRegistry(&sNoAnimationRegistry)
{
}

World::~World() = default;

PResult World::initialise(const InitialiseParameters& parameters)
{
    mRenderContext = orDefault(parameters.mRenderContext, sNoRenderContext);
    mAnimationRegistry = orDefault(parameters.mAnimationRegistry, sNoAnimationRegistry);
    mProvider.setLevel(&mLevelClusterNames, &mLevelClusters);
    mActiveProvider = parameters.mProvider ? parameters.mProvider : &mProvider;
    mInputService = parameters.mInputService;
    mLocalUsers = parameters.mLocalUsers;
    return Plinth::PE_OK;
}

PResult World::terminate()
{
    return Plinth::PE_OK;
}

void World::requestLevel(const char* levelPath, const char* loadingScreenPath)
{
    mPendingLevel.set(levelPath);
    mPendingLoadingScreen.set(loadingScreenPath);
}

PResult World::wireEntity(Plinth::PEntity&, PCluster&)
{
    return Plinth::PE_OK;
}

PResult World::adoptCluster(PCluster&, PCluster&)
{
    return Plinth::PE_OK;
}

PResult World::releaseClusters(std::span<PCluster* const>, PCluster*, bool)
{
    return Plinth::PE_OK;
}

PResult World::loadLoadingScreen()
{
    return Plinth::PE_OK;
}

PResult World::update(float)
{
    return Plinth::PE_OK;
}

void World::onStaticClustersLoaded(ClusterLoadingThread::StaticClusterLoadResult*) {}

PResult World::onLoadingScreenReady()
{
    return Plinth::PE_OK;
}

void World::startLevelLoad() {}

void World::onLevelLoaded(ClusterLoadingThread::LevelLoadResult*) {}

void World::onLevelContentsReady() {}

PResult World::requestLoadingScreenRelease()
{
    mReleaseRequested = true;
    mLoadingScreenReady = false;
    return Plinth::PE_OK;
}

PResult World::releaseLoadingScreen()
{
    return Plinth::PE_OK;
}

PResult World::unloadLevel()
{
    return Plinth::PE_OK;
}

PResult World::transferSharedClusters(const PSharray<PString>&, PSharray<PCluster*>&, const PSharray<PString>&,
                                      PSharray<PCluster*>&)
{
    return Plinth::PE_OK;
}

PResult World::findAssetCluster(const char* nameFragment, PCluster*& cluster)
{
    return mActiveProvider ? mActiveProvider->findCluster(nameFragment, cluster) : mProvider.findCluster(nameFragment, cluster);
}

} // namespace Vornak::Game
