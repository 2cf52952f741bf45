#pragma once
// Places objects created at run time in a cluster, like loaded ones, so that the cluster owns them
// and its instance lists find them. Each created class has a pool entry whose current list is a
// pooled instance list of that class in the cluster; a full list is left in the cluster and a new
// one opened.
#include <cstdint>
#include <new>
#include <utility>

#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/containers/PMap.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PClassDescriptor;
class PCluster;
class PInstanceList;
} // namespace Plinth

namespace Vornak {

class ClusterObjectFactory;

// One class's entry in a factory; all null when empty.
class ClusterClassPool {
public:
    Plinth::PResult initialise(ClusterObjectFactory* factory, const Plinth::PClassDescriptor* descriptor);
    // The current list while it has room, else a new pooled list in the factory's cluster (of the
    // class's own size, or the factory's default), which becomes current; null when none opens.
    Plinth::PInstanceList* getInstanceListWithSpace();

    ClusterObjectFactory* mFactory = nullptr;
    const Plinth::PClassDescriptor* mClassDescriptor = nullptr;
    Plinth::PInstanceList* mInstanceList = nullptr;
};

class ClusterObjectFactory : public Plinth::PMemoryBase {
public:
    static constexpr uint32_t kDefaultInstanceListSize = 200;

    ClusterObjectFactory() = default;
    ClusterObjectFactory(const ClusterObjectFactory&) = delete;
    ClusterObjectFactory& operator=(const ClusterObjectFactory&) = delete;

    // The cluster is created first and outlives the binding (terminate ends it).
    Plinth::PResult setCluster(Plinth::PCluster* cluster);
    // The class's own number of objects per list: PE_DUPLICATE_NAME when it has one (that one
    // stays), PE_RESOURCE_UNAVAILABLE when the map cannot grow.
    Plinth::PResult setInstanceListSize(const Plinth::PClassDescriptor* descriptor, uint32_t count);
    // Forgets every class's current list (the lists stay in the cluster): the next creation of a
    // class opens a new one.
    void detachInstanceLists();
    // Detaches the lists and unbinds the cluster; the entries stay until the factory goes.
    Plinth::PResult terminate();

    // A new T, made from the arguments, in its class's current list; null when no list can be
    // opened or has a free slot, and when no cluster is bound.
    template <class T, class... Arguments>
    T* create(Arguments&&... arguments)
    {
        void* slot = takeSlot(Plinth::getClassDescriptorFor<T>());
        return slot ? new (slot) T(std::forward<Arguments>(arguments)...) : nullptr;
    }

    // The class's current list while it has room, else a new one; its entry is made on first use.
    // Null when no list can be opened or no cluster is bound.
    Plinth::PInstanceList* getInstanceListWithSpace(const Plinth::PClassDescriptor& descriptor);

    Plinth::PCluster* getCluster() const { return mCluster; }
    uint32_t getInstanceListSize(const Plinth::PClassDescriptor* descriptor) const;

private:
    // A free slot of the class's current list, counted as live; null when there is none.
    void* takeSlot(const Plinth::PClassDescriptor& descriptor);

    Plinth::PCluster* mCluster = nullptr;
    uint32_t mDefaultInstanceListSize = kDefaultInstanceListSize;
    Plinth::PMap<const Plinth::PClassDescriptor*, ClusterClassPool> mPools;
    Plinth::PMap<const Plinth::PClassDescriptor*, uint32_t> mInstanceListSizes;
};

} // namespace Vornak
