/*
 * Registers the gameplay module's classes when the engine starts the utility and releases the
 * dynamic trigger types when it ends. The one static instance is built during static construction,
 * at the priority given for the gameplay module.
 */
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
constexpr PClassRegistration ClassesBeforeSpawner[] = {
    registration<PLocator>,
    registration<PLocatorShapeType>,
};
constexpr PClassRegistration ClassesAfterSpawner[] = {
    registration<PSpline>,
    registration<PSplineFollowerComponent>,
    registration<PTrigger>,
    registration<PTriggerType>,
    registration<PQuarryComponent>,
    registration<PAttachableComponent>,
};

// A constant initialiser, so a class installed during another unit's static construction is not
// overwritten later.
PClassDescriptor& (*s_spawnerClass)() = nullptr;

PUtilityGameplay s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Gameplay))]];

} // namespace

PUtilityGameplay::PUtilityGameplay() : PUtility("Gameplay", kEnginePriority) {}

PResult PUtilityGameplay::initialize()
{
    registerClasses(ClassesBeforeSpawner);
    // The spawner class is optional and takes its place between the two lists. It is read only
    // here, so installing it after initialize has no effect until initialize runs again.
    if (s_spawnerClass)
        PClassRegistration{s_spawnerClass, nullptr, 0}.run();
    registerClasses(ClassesAfterSpawner);
    return PE_OK;
}

PResult PUtilityGameplay::terminate()
{
    PTriggerType::releaseDynamicTypes();
    return PE_OK;
}

// Keeps one function pointer: a second call replaces the first, and null makes initialize skip the
// spawner.
void PUtilityGameplay::installSpawnerClass(PClassDescriptor& (*spawnerClass)()) { s_spawnerClass = spawnerClass; }

} // namespace Plinth::PGameplay
