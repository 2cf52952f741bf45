#pragma once
// Typed walks over the engine's storage: the framework keeps no lists of its own components or
// logics, it visits the objects of a class (and of the classes derived from it) in a cluster or in
// the world, and finds a component on an entity by class.
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorld.h"

namespace Vornak::Game {

// Walk is the engine's untyped iterator; it yields the objects' PBase parts.
template <class T, class Walk, class Storage>
class TypedObjectIterator {
public:
    explicit TypedObjectIterator(const Storage& storage) : mWalk(storage, Plinth::getClassDescriptorFor<T>()) {}

    // Null once every object was visited.
    T* get() const
    {
        void* object = mWalk.getObject();
        return object ? static_cast<T*>(static_cast<Plinth::PBase*>(object)) : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return mWalk.getObject() != nullptr; }
    void next() { mWalk.next(); }

private:
    Walk mWalk;
};

// The cluster's lists in ring order.
template <class T>
using ClusterObjectIterator = TypedObjectIterator<T, Plinth::PCluster::ObjectIteratorBase, Plinth::PCluster>;
// The world's lists of the class and its subclasses, in world order.
template <class T>
using WorldObjectIterator = TypedObjectIterator<T, Plinth::PWorld::ObjectIterator, Plinth::PWorld>;

// The newest of the entity's components that is a T or derives from it; null when none is.
template <class T>
T* findComponent(const Plinth::PEntity& entity)
{
    Plinth::PBase* object = entity.getComponent(Plinth::getClassDescriptorFor<T>()).m_object;
    return object ? static_cast<T*>(static_cast<Plinth::PComponent*>(object)) : nullptr;
}

} // namespace Vornak::Game
