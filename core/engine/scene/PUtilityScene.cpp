/*
 * Starts the scene module: a single utility object, built during static construction, registers
 * the classes of one ordered table when it is initialised. A new class with code in this module
 * needs an entry there, after its parent.
 */
#include "engine/scene/PUtilityScene.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNameComponent.h"
#include "engine/scene/PNode.h"

namespace Plinth::PScene {

namespace {

// Registered in this order, parents first.
constexpr PClassRegistration CodeClasses[] = {
    registration<PCamera>,
    registration<PCameraProjection>,
    registration<PCameraPerspective>,
    registration<PCameraOrthographic>,
    registration<PInstancesComponent>,
    registration<PNameComponent>,
    registration<PNode>,
};

// Built at the module's place in the engine's utility list.
PUtilityScene s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Scene))]];

} // namespace

PUtilityScene::PUtilityScene() : PUtility("Scene", kEnginePriority) {}

// Returns the file-scope object, so static constructors that run before its priority must not call
// this.
PUtilityScene& PUtilityScene::instance() { return s_utility; }

PResult PUtilityScene::initialize()
{
    registerClasses(CodeClasses);
    return PE_OK;
}

} // namespace Plinth::PScene
