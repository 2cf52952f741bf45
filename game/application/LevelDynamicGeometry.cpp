/*
 * Brings a loaded level's modifier network meshes, sprite collections and sprite animations to
 * life, and lets go of them when the level changes. The world's level signal first clears what the
 * previous level left, then adopts the first level cluster if there is one; the update then
 * advances the gathered animations. The lists hold plain pointers into the cluster, so they must
 * be cleared while its objects still exist.
 */
#include "game/application/LevelDynamicGeometry.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/dynamicgeometry/PMeshInstanceDrive.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/scene/PNode.h"
#include "engine/sprite/PSpriteAnimationInfoInstance.h"
#include "engine/sprite/PSpriteCollection.h"
#include "game/ObjectIterators.h"
#include "game/world/World.h"

namespace Vornak::Application {

using Plinth::PResult;

LevelDynamicGeometry::LevelDynamicGeometry() = default;

LevelDynamicGeometry::~LevelDynamicGeometry() { clear(); }

void LevelDynamicGeometry::follow(Game::World& world)
{
    // Set before connecting, since the handler reads it.
    mWorld = &world;
    mLevelLoadedConnection = world.getLevelLoadedSource().connect(&LevelDynamicGeometry::onLevelLoaded, this);
}

void LevelDynamicGeometry::onLevelLoaded(bool loaded)
{
    // Runs for either value of the signal, so a repeated load neither drives a mesh twice nor
    // lists an animation twice.
    clear();
    const Plinth::PSharray<Plinth::PCluster*>& clusters = mWorld->getLevelClusters();
    if (loaded && clusters.getCount() > 0 && clusters[0])
        adopt(*clusters[0]);
}

PResult LevelDynamicGeometry::drive(Plinth::PCluster& cluster, Plinth::PRendering::PMeshInstance& instance)
{
    const Plinth::PScene::PNode* node = Plinth::PScene::PNode::findInCluster(cluster, instance.m_localToWorldMatrix);
    const char* name = node ? node->getName().getText() : nullptr;
    if (!name)
        return Plinth::PE_OK;
    // Remembered to tell whether the call below replaced it. The comparison ignores the result, so
    // a mesh that was changed before a failure is still recorded and undone by clear().
    const Plinth::PRendering::PDynamicMeshInstance* loaded = instance.m_dynamicMeshInstance;
    const PResult result = Plinth::PDynamicGeometry::driveMeshInstance(cluster, instance, name);
    if (instance.m_dynamicMeshInstance != loaded)
        mDriven.push_back({&cluster, &instance});
    return result;
}

PResult LevelDynamicGeometry::adopt(Plinth::PCluster& cluster)
{
    // A failure doesn't stop the rest: if one mesh and then one collection fail, both are reported
    // and the mesh's code is returned.
    PResult first = Plinth::PE_OK;
    auto note = [&first](PResult result, const char* what) {
        if (result == Plinth::PE_OK)
            return;
        Plinth::PError::report(Plinth::PChannel::Error, "The level's %s could not be set up (%s)\n", what,
                               Plinth::PError::getErrorString(result));
        if (first == Plinth::PE_OK)
            first = result;
    };
    for (Game::ClusterObjectIterator<Plinth::PRendering::PMeshInstance> it(cluster); it; it.next())
        note(drive(cluster, *it.get()), "modifier network mesh");
    for (Game::ClusterObjectIterator<Plinth::PSprite::PSpriteCollection> it(cluster); it; it.next())
        note(it->initializeLoaded(cluster), "sprite collection");
    for (Game::ClusterObjectIterator<Plinth::PSprite::PSpriteAnimationInfoInstance> it(cluster); it; it.next())
        mAnimations.push_back(it.get());
    return first;
}

void LevelDynamicGeometry::clear()
{
    // Needs the instances and their cluster alive. Emptying the lists afterwards makes a second
    // call, such as the destructor's, do nothing.
    for (const DrivenMesh& driven : mDriven)
        Plinth::PDynamicGeometry::stopDrivingMeshInstance(*driven.mCluster, *driven.mInstance);
    mDriven.clear();
    mAnimations.clear();
}

void LevelDynamicGeometry::update()
{
    for (Plinth::PSprite::PSpriteAnimationInfoInstance* animation : mAnimations)
        animation->updateAnimation();
}

} // namespace Vornak::Application
