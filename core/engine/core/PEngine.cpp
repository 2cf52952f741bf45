#include "engine/core/PEngine.h"

#include <cstdlib>
#include <span>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/maths/PRandomGenerator.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PTypedObject.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/threads/PTimer.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCloneHistory.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth {

namespace {

// The version stamp of the program's constant data: the marker, then the version.
constexpr char kVersionMarker[] = "%%PVER%%";
[[gnu::used]] constexpr char kVersionStamp[] = "%%PVER%%3.11.0.0";

constexpr uint32_t kWorkerScratchSize = 0x40000;
constexpr uint32_t kWorkerStackSize = 0x8000;
constexpr uint32_t kJobsPerBatch = 2048;

// The core classes, each described by its own code; registered in this order, after PBase.
constexpr PClassRegistration CoreClasses[] = {
    registration<PNamespace>,
    registration<PClassMember>,
    registration<PClassDataMemberDynamic>,
    registration<PClassDescriptor>,
    registration<PClassDescriptorDynamic>,
    registration<PCluster>,
    registration<PWorld>,
    registration<PEntity>,
    registration<PComponent>,
    registration<PWorldMatrix>,
    registration<PString>,
    registration<PAssetReference>,
    registration<PAssetReferenceImport>,
    registration<PTypedObject>,
    registration<PClusterDependencyList>,
    registration<PRandom::PRandomGenerator>,
    // The cloning classes have no module of their own either.
    registration<PCloning::PCloneHistoryBase>,
    registration<PCloning::PCloneHistory>,
};

// The other namespaces whose classes no module registers.
constexpr PEngineNamespace NamespacesWithoutModule[] = {
    PEngineNamespace::PVision,
};


bool s_initialised = false;
bool s_exitFunctionRegistered = false;

void registerValueClasses()
{
    getClassDescriptorFor<PTimer>().registerClass();
    registerVectormathClasses();
}

void registerCoreClasses()
{
    PInternal::registerBaseClass();
    // Ahead of the classes whose members hold them: those would enter the first of them when it is
    // built, in another order on the first start than on later ones.
    registerValueClasses();
    registerClasses(CoreClasses);
    for (PEngineNamespace engineNamespace : NamespacesWithoutModule)
        PEngineClassVocabulary::registerNamespaceClasses(engineNamespace);
}

PPlatformClassRegistration s_platformClassRegistration = nullptr;

PResult registerPlatformClasses() { return s_platformClassRegistration ? s_platformClassRegistration() : PE_OK; }

// How far a start has come once its classes are registered; a stop or a failed start goes back
// from there.
enum class PStartStage : uint8_t {
    ModulesStarted,
    ClockStarted,
    PoolStarted,
};

// Modules from the head of the list up to `firstNotStarted` (null: every module), in list order.
void terminateModules(const PUtility* firstNotStarted)
{
    for (PUtility* module = PUtility::getFirst(); module && module != firstNotStarted; module = module->getNext())
        module->terminate();
}

// The classes in the namespace before a start, in list order: the application registers its own
// layer's classes before it starts the engine, and a failed start must leave them in.
using PClassList = PArray<PClassDescriptor*>;

PResult listRegisteredClasses(PClassList& classes)
{
    const PSimpleDoubleListRange<PClassDescriptor> registered(PNamespace::GetGlobalNamespace().getClasses());
    uint32_t count = 0;
    for ([[maybe_unused]] PClassDescriptor* descriptor : registered)
        ++count;
    const PResult result = classes.resize(count);
    if (result != PE_OK)
        return result;
    count = 0;
    for (PClassDescriptor* descriptor : registered)
        classes[count++] = descriptor;
    return PE_OK;
}

// Empties the namespace, then enters the kept classes again. Taken last to first, each goes to the
// front (its parent, ahead of it in the list, is not in yet), which rebuilds their order.
void removeClassesExcept(const PClassList* kept)
{
    PNamespace::terminateClasses();
    for (uint32_t i = kept ? kept->getCount() : 0; i-- > 0;)
        (*kept)[i]->addToNamespace();
}

void takeDown(PStartStage reached, const PUtility* firstModuleNotStarted, const PClassList* keptClasses)
{
    if (reached >= PStartStage::ModulesStarted)
        terminateModules(firstModuleNotStarted);
    if (reached >= PStartStage::ClockStarted)
        PTimer::terminate();
    if (reached >= PStartStage::PoolStarted)
        PThreadPool::getGlobalThreadPool().terminate();
    removeClassesExcept(keptClasses);
    terminateMemoryTracking();
    PAssetReference::terminateLock();
}

} // namespace

PResult initialiseEngine()
{
    if (s_initialised)
        return PE_OK;
    PClassList registeredBefore;
    PResult result = listRegisteredClasses(registeredBefore);
    if (result != PE_OK)
        return result;
    // Tears down a failed start and passes its result on.
    auto failStart = [&registeredBefore](PResult failure, PStartStage reached,
                                         const PUtility* firstModuleNotStarted = nullptr) {
        takeDown(reached, firstModuleNotStarted, &registeredBefore);
        return failure;
    };

    result = initialiseMemoryTracking();
    if (result != PE_OK)
        return result;
    // Its result does not stop the start.
    PAssetReference::initialiseLock();

    registerCoreClasses();

    for (PUtility* module = PUtility::getFirst(); module; module = module->getNext()) {
        result = module->initialize();
        if (result != PE_OK)
            return failStart(result, PStartStage::ModulesStarted, module);
    }
    PStaticClassTable::registerAll();
    result = registerPlatformClasses();
    if (result != PE_OK)
        return failStart(result, PStartStage::ModulesStarted);

    result = PTimer::initialise();
    if (result != PE_OK)
        return failStart(result, PStartStage::ClockStarted);
    PTimer::recordEngineStartTime();

    PThreadPool::setWorkerScratchSize(kWorkerScratchSize);
    PThreadPool::setWorkerStackSize(kWorkerStackSize);
    PThreadPool::setMaxJobsPerBatch(kJobsPerBatch);
    result = PThreadPool::getGlobalThreadPool().initialize();
    if (result != PE_OK)
        return failStart(result, PStartStage::PoolStarted);

    PType::registerCoreTypes();
    PType::registerType(&getClassDescriptorFor<PBase>());
    PNamespace::initialiseClasses();
    result = PNamespace::computeHierarchyIndices();
    if (result != PE_OK)
        return failStart(result, PStartStage::PoolStarted);

    if (!s_exitFunctionRegistered)
        s_exitFunctionRegistered = std::atexit(terminateEngine) == 0;
    s_initialised = true;
    return PE_OK;
}

void terminateEngine()
{
    if (!s_initialised)
        return;
    takeDown(PStartStage::PoolStarted, nullptr, nullptr);
    s_initialised = false;
}

void setPlatformClassRegistration(PPlatformClassRegistration registration)
{
    s_platformClassRegistration = registration;
}

const char* getEngineVersion() { return kVersionStamp + sizeof(kVersionMarker) - 1; }

} // namespace Plinth
