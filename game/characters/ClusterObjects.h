#pragma once
// An object made in the cluster's pool of its class by one of its own constructors, not from the
// class's default image: that would register the class (and its members' classes) on first use,
// after the program's registration is over. The cluster owns it and destroys it with its pool.
#include <new>
#include <utility>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"

namespace Vornak::dov {

// Null without room.
template <class T, class... Arguments>
T* constructInCluster(Plinth::PCluster& cluster, Arguments&&... arguments)
{
    void* place = cluster.allocateObject(Plinth::getClassDescriptorFor<T>(), 1);
    return place ? new (place) T(std::forward<Arguments>(arguments)...) : nullptr;
}

} // namespace Vornak::dov
