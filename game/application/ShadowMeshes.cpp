/*
 * Keeps a list of mesh instance pointers free of duplicates and derives from it a cluster of
 * bounds records laid out one per entry. Additions only touch the list and raise mDirty;
 * rebuildIfDirty does the costly part later, so many additions share one rebuild. The list does
 * not own its instances, and the rebuild dereferences them, so clear has to run while they still
 * exist.
 */
#include "game/application/ShadowMeshes.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "game/ObjectIterators.h"
#include "game/world/World.h"

namespace Vornak::Application {

using Plinth::PResult;
using Plinth::PRendering::PMeshInstance;
using Plinth::PRendering::PMeshInstanceBounds;

PResult ShadowMeshes::addShadowMesh(PMeshInstance* instance)
{
    if (!instance)
        return Plinth::PE_OK;
    for (uint32_t i = 0; i < mList.getCount(); ++i) {
        if (mList[i] == instance)
            return Plinth::PE_OK;
    }
    if (const PResult result = mList.append(instance); result != Plinth::PE_OK)
        return result;
    // Marked only once the append has succeeded, so a repeated or failed addition triggers no
    // rebuild.
    mDirty = true;
    return Plinth::PE_OK;
}

PResult ShadowMeshes::addCastingMeshes(const Plinth::PCluster& cluster)
{
    for (Game::ClusterObjectIterator<PMeshInstance> it(cluster); it; it.next()) {
        if (!(it->m_flags & PMeshInstance::kCastsShadow))
            continue;
        // A failure stops the walk, but instances already added stay listed and marked.
        if (const PResult result = addShadowMesh(it.get()); result != Plinth::PE_OK)
            return result;
    }
    return Plinth::PE_OK;
}

void ShadowMeshes::clear()
{
    mList.resize(0);
    mSet.deleteAllInstances();
    // List and set are both empty now, so they agree and nothing needs rebuilding.
    mDirty = false;
}

void ShadowMeshes::follow(Game::World& world)
{
    // Set before connecting, because onLevelLoaded reads mWorld.
    mWorld = &world;
    mLevelLoadedConnection = world.getLevelLoadedSource().connect(&ShadowMeshes::onLevelLoaded, this);
}

void ShadowMeshes::onLevelLoaded(bool loaded)
{
    if (!loaded) {
        clear();
        return;
    }
    const Plinth::PSharray<Plinth::PCluster*>& clusters = mWorld->getLevelClusters();
    if (clusters.getCount() > 0 && clusters[0] && addCastingMeshes(*clusters[0]) != Plinth::PE_OK)
        Plinth::PError::report(Plinth::PChannel::Error, "The level's shadow casting meshes could not be listed\n");
}

PResult ShadowMeshes::rebuildIfDirty()
{
    if (!mDirty)
        return Plinth::PE_OK;
    mSet.deleteAllInstances();
    const uint32_t count = mList.getCount();
    if (count == 0) {
        mDirty = false;
        return Plinth::PE_OK;
    }
    const Plinth::PClassDescriptor& recordClass = Plinth::getClassDescriptorFor<PMeshInstanceBounds>();
    auto* first = static_cast<unsigned char*>(mSet.create(count, recordClass));
    if (!first)
        return Plinth::PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < count; ++i) {
        PMeshInstance& instance = *mList[i];
        // Records lie back to back at the class's run-time size: record 2 starts 2 * getSize()
        // bytes after the first.
        auto& record = *static_cast<PMeshInstanceBounds*>(
            reinterpret_cast<Plinth::PBase*>(first + size_t(i) * recordClass.getSize()));
        record.m_meshInstance = &instance;
        record.m_worldMatrix = instance.m_localToWorldMatrix;
        if (const PMeshInstanceBounds* own = instance.getBounds()) {
            for (int axis = 0; axis < 3; ++axis) {
                record.m_min[axis] = own->m_min[axis];
                record.m_size[axis] = own->m_size[axis];
            }
        }
    }
    // Reached only with every record filled; the failed creation above returns with the mark still
    // set, so the next call tries again.
    mDirty = false;
    return Plinth::PE_OK;
}

} // namespace Vornak::Application
