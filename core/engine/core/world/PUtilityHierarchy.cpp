#include "engine/core/world/PUtilityHierarchy.h"

#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/memory/PStaticConstruction.h"

namespace Plinth::PHierarchy {

namespace {

PFreelist* s_octreeChildren = nullptr;

// Built at the module's place in the engine's utility list.
PUtilityHierarchy s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Hierarchy))]];

} // namespace

PUtilityHierarchy::PUtilityHierarchy() : PUtility("Hierarchy", kEnginePriority) {}

PFreelist* PUtilityHierarchy::getOctreeChildrenPool() { return s_octreeChildren; }

PResult PUtilityHierarchy::initialize()
{
    PEngineClassVocabulary::registerNamespaceClasses(PEngineNamespace::PHierarchy);
    if (!s_octreeChildren)
        s_octreeChildren = new PFreelist(sizeof(POctreeChildRecord), kChildRecordsPerBlock, alignof(POctreeChildRecord), "POctreeChildren");
    return s_octreeChildren ? PE_OK : PE_OUT_OF_MEMORY;
}

PResult PUtilityHierarchy::terminate()
{
    delete s_octreeChildren; // its destructor releases every block
    s_octreeChildren = nullptr;
    return PE_OK;
}

} // namespace Plinth::PHierarchy
