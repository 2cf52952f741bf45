#include "engine/rendering/PUtilityRendering.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/rendering/PLight.h"
#include "engine/rendering/PLightType.h"
#include "engine/rendering/PMeshInstance.h"
#include "engine/rendering/PMeshInstanceBounds.h"
#include "engine/rendering/PShadowCaster.h"
#include "engine/rendering/PShadowCasterType.h"

namespace Plinth::PRendering {

namespace {

// Registered in this order, parents first, after the module's table classes.
constexpr PClassLookup CodeClasses[] = {
    getClassDescriptorFor<PLight>,
    getClassDescriptorFor<PMeshInstanceSegmentStreamBinding>,
    getClassDescriptorFor<PMeshSegmentContext>,
    getClassDescriptorFor<PMeshInstanceSegmentContext>,
    getClassDescriptorFor<PMeshInstance>,
    getClassDescriptorFor<PMeshInstanceAttachPoint>,
    getClassDescriptorFor<PMeshInstanceBounds>,
    getClassDescriptorFor<PShadowSplit>,
    getClassDescriptorFor<PShadowCaster>,
};

// The named values that members of the module's classes hold; they only enter the type registry.
constexpr PNamedSemanticDescriptor& (*Semantics[])() = {
    getNamedSemanticDescriptorFor<PLightType>,
    getNamedSemanticDescriptorFor<PShadowCasterType>,
};

// Built at the module's place in the engine's utility list.
PUtilityRendering s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Rendering))]];

} // namespace

PUtilityRendering::PUtilityRendering() : PUtility("Rendering", kEnginePriority) {}

PResult PUtilityRendering::initialize()
{
    PEngineClassVocabulary::registerNamespaceClasses(PEngineNamespace::PRendering);
    registerClasses(CodeClasses);
    for (PNamedSemanticDescriptor& (*semantic)() : Semantics)
        PType::registerType(&semantic());
    return PE_OK;
}

} // namespace Plinth::PRendering
