#include "engine/cloning/PInstanceCloner.h"

namespace Plinth::PCloning {

PInstanceCloner::PInstanceCloner(PCluster& targetCluster) : PInstanceCloner(targetCluster, nullptr) {}

PInstanceCloner::PInstanceCloner(PCluster& targetCluster, PPhysics::PPhysicsWorld* physicsWorld)
    : m_targetCluster(&targetCluster), m_physicsWorld(physicsWorld), m_registerPhysics(true)
{
}

PCluster* PInstanceCloner::getClusterFor(const PBase*) { return m_targetCluster; }

PResult PInstanceCloner::instantiateHierarchy(PScene::PNode&, PCluster&, PCloneSet&, PCloneHistoryBase*, PCloneFilter)
{
    return PE_UNSUPPORTED;
}

} // namespace Plinth::PCloning
