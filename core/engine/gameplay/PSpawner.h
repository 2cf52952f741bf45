#pragma once
// Lets scripts make copies ("instances") of template hierarchies placed in a cluster, keep them in
// named sets, query and delete them. The class only holds the script functions: the spawner's
// state belongs to the module (one per process), and it works only between initialise and
// terminate; until then every function takes its inert path (null, 0, false or nothing).
// Main thread only.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/reflection/PTypedObject.h"

namespace Plinth {
class PClassDescriptor;
class PCluster;
class PEntity;
namespace PCloning {
class PCloneHistoryBase;
class PCloneSet;
class PInstanceCloner;
} // namespace PCloning
namespace PPhysics {
class PPhysicsWorld;
}
namespace PRendering {
class PMaterial;
}
namespace PScripting {
class PScheduler;
}
} // namespace Plinth

namespace Plinth::PGameplay {

struct PLightCollection;

class PSpawner : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PSpawner);

    // Called with the set name and the new instance's clone record after each instantiation, and
    // with the record first when an instance's memory is freed.
    using InstantiationCallback = void (*)(const char* setName, PCloning::PCloneSet& record);
    using DestructionCallback = void (*)(PCloning::PCloneSet& record);

    // Script functions. A null or empty set name names the set "Default".
    static void RegisterMaterialForInstantiation(PRendering::PMaterial* material);
    static void UnregisterAllMaterials();
    // Null when not initialised, for no template name, or when the instance cannot be made and
    // filed; nothing it made then stays in the cluster.
    static PEntity* InstantiateHierarchy(const char* setName, const char* templateName);
    static bool ResetTransformsAndComponents(PEntity* entity);
    // While the cache is active, the set queries answer the cached instances whatever set they name.
    static void PrepareCacheOfInstancesInRange(const char* setName, float x, float y, float z, float radius);
    static void ClearCacheOfInstancesInRange();
    static uint32_t GetInstancesCount(const char* setName);
    static PEntity* GetInstance(const char* setName, uint32_t index);
    static uint32_t GetInstanceSubEntitiesCount(PEntity* entity);
    static PEntity* GetInstanceSubEntity(PEntity* entity, uint32_t index);
    static uint32_t GetInstanceSubObjectsCount(PEntity* entity, const PClassDescriptor& descriptor);
    static PTypedObject GetInstanceSubObject(PEntity* entity, const PClassDescriptor& descriptor, uint32_t index);
    // Out of its set and the scene's lights; its memory stays until DeleteInstanceMemory.
    static void DeleteInstanceReferences(const char* setName, PEntity* entity);
    static void DeleteInstanceMemory(PEntity* entity);
    static void DeleteInstance(const char* setName, PEntity* entity);
    static void DeleteAllInstances(const char* setName);
    static void Clear();

    // Module functions. A second initialise terminates first. The physics world, when given,
    // receives the bodies of new instances.
    static PCloning::PInstanceCloner* initialise(PCluster& cluster, PScripting::PScheduler* scheduler,
                                                 PCloning::PCloneHistoryBase* history, PLightCollection* lights,
                                                 PPhysics::PPhysicsWorld* physicsWorld = nullptr);
    static void terminate();
    static void setCallbacks(InstantiationCallback instantiated, DestructionCallback destroyed);
    static bool isInitialised();
    static PCluster* getCluster();
    // Appends every set name in name order; answers how many were appended.
    static uint32_t getInstanceSetNames(PArray<PString>& names);
    static uint32_t getTotalInstanceCount();

    static void reflectRegister();
};

} // namespace Plinth::PGameplay
