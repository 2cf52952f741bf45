#include "engine/rendering/PUtilityRendering.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/rendering/PConstantBuffer.h"

namespace Plinth::PRendering {

namespace {

// Registered in this order, parents first, after the module's table classes.
constexpr PClassLookup CodeClasses[] = {
    getClassDescriptorFor<PConstantBufferBase>,
    getClassDescriptorFor<PConstantBufferD3D11>,
    getClassDescriptorFor<PConstantBuffer>,
};

// Built at the module's place in the engine's utility list.
PUtilityRendering s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Rendering))]];

} // namespace

PUtilityRendering::PUtilityRendering() : PUtility("Rendering", kEnginePriority) {}

PUtilityRendering& PUtilityRendering::instance() { return s_utility; }

PResult PUtilityRendering::initialize()
{
    PEngineClassVocabulary::registerNamespaceClasses(PEngineNamespace::PRendering);
    registerClasses(CodeClasses);
    return PE_OK;
}

} // namespace Plinth::PRendering
