#include "engine/geometry/PUtilityGeometry.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/geometry/PShape.h"

namespace Plinth::PGeometry {

namespace {

// Registered in this order, parents first, after the module's table classes.
constexpr PClassLookup CodeClasses[] = {
    getClassDescriptorFor<PShape>,
};

// Built at the module's place in the engine's utility list.
PUtilityGeometry s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Geometry))]];

} // namespace

PUtilityGeometry::PUtilityGeometry() : PUtility("Geometry", kEnginePriority) {}

PResult PUtilityGeometry::initialize()
{
    PEngineClassVocabulary::registerNamespaceClasses(PEngineNamespace::PGeometry);
    registerClasses(CodeClasses);
    return PE_OK;
}

} // namespace Plinth::PGeometry
