/*
 * Hands out object slots from pooled instance lists in the bound cluster. A creation goes through
 * takeSlot to the class's pool entry, which serves its current list or has the cluster allocate
 * another. Entries point back to the factory for the cluster and the list size, so the factory
 * must outlive them.
 */
#include "base/ClusterObjectFactory.h"

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"

namespace Vornak {

using Plinth::PClassDescriptor;
using Plinth::PResult;

PResult ClusterClassPool::initialise(ClusterObjectFactory* factory, const PClassDescriptor* descriptor)
{
    mFactory = factory;
    mClassDescriptor = descriptor;
    mInstanceList = nullptr;
    return Plinth::PE_OK;
}

Plinth::PInstanceList* ClusterClassPool::getInstanceListWithSpace()
{
    // With a capacity of 200, a list holding 199 live objects is still served; at 200 the code
    // below opens another.
    if (mInstanceList && mInstanceList->m_liveCount != mInstanceList->m_capacity)
        return mInstanceList;
    Plinth::PCluster* cluster = mFactory->getCluster();
    if (!cluster)
        return nullptr;
    // A failed allocation leaves null here, so the next request tries again.
    mInstanceList = cluster->allocatePooledInstanceList(mFactory->getInstanceListSize(mClassDescriptor),
                                                        *mClassDescriptor);
    return mInstanceList;
}

PResult ClusterObjectFactory::setCluster(Plinth::PCluster* cluster)
{
    mCluster = cluster;
    return Plinth::PE_OK;
}

PResult ClusterObjectFactory::setInstanceListSize(const PClassDescriptor* descriptor, uint32_t count)
{
    return mInstanceListSizes.insert(descriptor, count);
}

uint32_t ClusterObjectFactory::getInstanceListSize(const PClassDescriptor* descriptor) const
{
    const auto* size = mInstanceListSizes.find(descriptor);
    return size ? size->m_value : mDefaultInstanceListSize;
}

void ClusterObjectFactory::detachInstanceLists()
{
    for (auto& pool : mPools)
        pool.m_value.mInstanceList = nullptr;
}

PResult ClusterObjectFactory::terminate()
{
    // The lists must go too: a pool entry with room left answers its list without asking for the
    // cluster, so creations would still land in the old one.
    detachInstanceLists();
    mCluster = nullptr;
    return Plinth::PE_OK;
}

Plinth::PInstanceList* ClusterObjectFactory::getInstanceListWithSpace(const PClassDescriptor& descriptor)
{
    if (auto* pair = mPools.find(&descriptor))
        return pair->m_value.getInstanceListWithSpace();
    // An entry that cannot be kept in the map still serves this one request.
    ClusterClassPool unkept;
    unkept.initialise(this, &descriptor);
    if (mPools.insert(&descriptor, unkept) != Plinth::PE_OK)
        return unkept.getInstanceListWithSpace();
    // The map's own entry is used, not the local one, so that the list it opens is remembered for
    // the next request.
    return mPools.find(&descriptor)->m_value.getInstanceListWithSpace();
}

void* ClusterObjectFactory::takeSlot(const PClassDescriptor& descriptor)
{
    Plinth::PInstanceList* list = getInstanceListWithSpace(descriptor);
    if (!list || !list->m_freeHead)
        return nullptr;
    unsigned char* slot = list->m_freeHead;
    list->m_freeHead = list->getNextFreeSlot(slot);
    // The count must follow the free chain, because getInstanceListWithSpace judges room by the
    // count alone.
    ++list->m_liveCount;
    return slot;
}

} // namespace Vornak
