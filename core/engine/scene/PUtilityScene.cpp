#include "engine/scene/PUtilityScene.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNameComponent.h"
#include "engine/scene/PNode.h"

namespace Plinth::PScene {

namespace {

template <class T>
PClassDescriptor* describedByCode()
{
    return &getClassDescriptorFor<T>();
}

// Registered in this order, parents first.
constexpr PClassDescriptor* (*CodeClasses[])() = {
    describedByCode<PCamera>,
    describedByCode<PCameraProjection>,
    describedByCode<PCameraPerspective>,
    describedByCode<PCameraOrthographic>,
    describedByCode<PInstancesComponent>,
    describedByCode<PNameComponent>,
    describedByCode<PNode>,
};

// Built at the module's place in the engine's utility list.
PUtilityScene s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Scene))]];

} // namespace

PUtilityScene::PUtilityScene() : PUtility("Scene", kEnginePriority) {}

PUtilityScene& PUtilityScene::instance() { return s_utility; }

PResult PUtilityScene::initialize()
{
    for (PClassDescriptor* (*codeClass)() : CodeClasses)
        codeClass()->registerClass();
    return PE_OK;
}

} // namespace Plinth::PScene
