#include "engine/rendering/PUtilityRendering.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"

namespace Plinth::PRendering {

namespace {

// Built at the module's place in the engine's utility list.
PUtilityRendering s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Rendering))]];

} // namespace

PUtilityRendering::PUtilityRendering() : PUtility("Rendering", kEnginePriority) {}

PResult PUtilityRendering::initialize()
{
    PEngineClassVocabulary::registerNamespaceClasses(PEngineNamespace::PRendering);
    return PE_OK;
}

} // namespace Plinth::PRendering
