#pragma once
// The effect objects a manager makes for its pools live in pooled lists of its cluster and are
// built by their own constructors, never from the class's default image: most of them hold
// pointers into themselves or into other objects of the cluster.
#include <cstdint>
#include <new>
#include <utility>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"

namespace Vornak::Graphics {

// A T in the first pooled list of exactly its class with a free slot, else in a new list of
// `growCount` slots; null without room.
template <class T, class... Arguments>
T* createPooledObject(Plinth::PCluster& cluster, uint32_t growCount, Arguments&&... arguments)
{
    const Plinth::PClassDescriptor& descriptor = Plinth::getClassDescriptorFor<T>();
    Plinth::PInstanceList* list = cluster.findListWithFreeSlot(descriptor);
    if (!list)
        list = cluster.allocatePooledInstanceList(growCount, descriptor);
    auto* slot = static_cast<unsigned char*>(list ? list->takeFreeSlot() : nullptr);
    if (!slot)
        return nullptr;
    unsigned char* base = slot + descriptor.getOffsetToBaseInAllocatedBlock();
    return new (base - descriptor.getOffsetToBase()) T(std::forward<Arguments>(arguments)...);
}

// Destroys an object of the cluster in place and frees its slot; nothing for null.
template <class T>
void destroyClusterObject(Plinth::PCluster& cluster, T*& object)
{
    if (object)
        (void)cluster.deleteObjectFromInstanceList(static_cast<Plinth::PBase*>(object));
    object = nullptr;
}

} // namespace Vornak::Graphics
