#include "base/ObjectBatchList.h"

#include <algorithm>
#include <new>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"

namespace Vornak {

template <class Visit>
void ObjectBatchList::forEachRun(const Plinth::PCluster& cluster, Visit&& visit) const
{
    const Plinth::PInstanceList* runList = nullptr;
    unsigned char* runStart = nullptr;
    unsigned char* runEnd = nullptr;
    uint32_t runCount = 0;
    for (Plinth::PCluster::ObjectIteratorBase objects(cluster, *mClass); objects.getObject(); objects.next()) {
        auto* object = static_cast<unsigned char*>(objects.getObject());
        const Plinth::PInstanceList* list = objects.getInstanceList();
        // A free slot or another list ends the run.
        if (list != runList || object != runEnd) {
            if (runCount)
                visit(runList->m_classDescriptor, runStart, runCount);
            runList = list;
            runStart = object;
            runCount = 0;
        }
        ++runCount;
        runEnd = object + list->getClassSize();
    }
    if (runCount)
        visit(runList->m_classDescriptor, runStart, runCount);
}

Plinth::PResult ObjectBatchList::append(const Plinth::PCluster& cluster)
{
    uint32_t runs = 0;
    forEachRun(cluster, [&](const Plinth::PClassDescriptor*, void*, uint32_t) { ++runs; });
    if (runs == 0)
        return Plinth::PE_OK;
    auto* grown = new (std::nothrow) Entry[mEntryCount + runs];
    if (!grown)
        return Plinth::PE_OUT_OF_MEMORY;
    std::copy(mEntries, mEntries + mEntryCount, grown);
    delete[] mEntries;
    mEntries = grown;
    forEachRun(cluster, [&](const Plinth::PClassDescriptor* listClass, void* first, uint32_t count) {
        mEntries[mEntryCount++] = {listClass, first, count};
        mTotal += count;
    });
    return Plinth::PE_OK;
}

void ObjectBatchList::clear()
{
    delete[] mEntries;
    mEntries = nullptr;
    mEntryCount = 0;
    mTotal = 0;
}

} // namespace Vornak
