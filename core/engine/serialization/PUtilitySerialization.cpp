#include "engine/serialization/PUtilitySerialization.h"

#include <atomic>

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/serialization/PClusterHeader.h"
#include "engine/serialization/PTargetPlatformLayout.h"

namespace Plinth::PSerialization {

namespace {

// Read by loads on any thread; set and cleared by the engine's start and stop.
std::atomic<bool> s_initialised{false};

// Registered in this order, parents first.
constexpr PClassRegistration CodeClasses[] = {
    registration<PBinary::PClusterHeaderBase>,
    registration<PBinary::PClusterHeaderD3D11>,
    registration<PBinary::PClusterHeader>,
    registration<PBinary::PInternal::PInstanceListHeader>,
};

// Built at the module's place in the engine's utility list.
PUtilitySerialization s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Serialization))]];

} // namespace

PUtilitySerialization::PUtilitySerialization() : PUtility("Serialization", kEnginePriority) {}

PUtilitySerialization& PUtilitySerialization::instance() { return s_utility; }

PResult PUtilitySerialization::initialize()
{
    registerClasses(CodeClasses);
    s_initialised = true;
    return PE_OK;
}

PResult PUtilitySerialization::terminate()
{
    s_initialised = false;
    PBinary::PInternal::releaseTargetPlatformLayouts();
    return PE_OK;
}

bool PUtilitySerialization::isInitialised() { return s_initialised; }

} // namespace Plinth::PSerialization
