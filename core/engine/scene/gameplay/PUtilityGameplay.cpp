#include "engine/scene/gameplay/PUtilityGameplay.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/vocabulary/PLocatorShapeType.h"
#include "engine/core/vocabulary/PTriggerType.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "engine/scene/gameplay/PLocator.h"
#include "engine/scene/gameplay/PQuarryComponent.h"
#include "engine/scene/gameplay/PSpline.h"
#include "engine/scene/gameplay/PSplineFollowerComponent.h"
#include "engine/scene/gameplay/PTrigger.h"

namespace Plinth::PGameplay {

namespace {

// The start's registrations in order: the module's classes and the named semantics their members
// hold. Its components with code elsewhere are registered by their own libraries.
constexpr PClassRegistration Classes[] = {
    registration<PLocator>,
    registration<PLocatorShapeType>,
    tableRegistration<"PSpawner">,
    registration<PSpline>,
    registration<PSplineFollowerComponent>,
    registration<PTrigger>,
    registration<PTriggerType>,
    registration<PQuarryComponent>,
    registration<PAttachableComponent>,
};

PUtilityGameplay s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Gameplay))]];

} // namespace

PUtilityGameplay::PUtilityGameplay() : PUtility("Gameplay", kEnginePriority) {}

PResult PUtilityGameplay::initialize()
{
    registerClasses(Classes);
    return PE_OK;
}

PResult PUtilityGameplay::terminate()
{
    PTriggerType::releaseDynamicTypes();
    return PE_OK;
}

} // namespace Plinth::PGameplay
