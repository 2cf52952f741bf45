#include "engine/scene/gameplay/PUtilityGameplay.h"

#include <iterator>

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/vocabulary/PLocatorShapeType.h"
#include "engine/core/vocabulary/PTriggerType.h"
#include "engine/scene/gameplay/PLocator.h"
#include "engine/scene/gameplay/PQuarryComponent.h"
#include "engine/scene/gameplay/PSpline.h"
#include "engine/scene/gameplay/PSplineFollowerComponent.h"
#include "engine/scene/gameplay/PTrigger.h"

namespace Plinth::PGameplay {

namespace {

using DescriptorFunction = PClassDescriptor& (*)();

// One step of the start: a class, or a named semantic that only enters the type registry.
struct Step {
    const char* m_name;
    DescriptorFunction m_ownCode; // null: registered by another library, or from the class table
    PNamedSemanticDescriptor& (*m_semantic)() = nullptr;
};

constexpr Step Steps[] = {
    {"PLocator", getClassDescriptorFor<PLocator>},
    {"PLocatorShapeType", nullptr, getNamedSemanticDescriptorFor<PLocatorShapeType>},
    {"PSpawner", nullptr},
    {"PSpline", getClassDescriptorFor<PSpline>},
    {"PSplineFollowerComponent", getClassDescriptorFor<PSplineFollowerComponent>},
    {"PTrigger", getClassDescriptorFor<PTrigger>},
    {"PTriggerType", nullptr, getNamedSemanticDescriptorFor<PTriggerType>},
    {"PTriggerReceiverComponent", nullptr},
    {"PQuarryComponent", getClassDescriptorFor<PQuarryComponent>},
    {"PTriggerReceiverTypeCallbackData", nullptr},
    {"PTimerComponent", nullptr},
    {"PScriptableComponent", nullptr},
    {"PScriptedComponent", nullptr},
    {"PCameraControllerComponent", nullptr},
    {"PAttachableComponent", nullptr},
};
constexpr size_t kStepCount = std::size(Steps);

PUtilityGameplay s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Gameplay))]];

PClassDescriptor* descriptorOf(size_t step)
{
    if (Steps[step].m_ownCode)
        return &Steps[step].m_ownCode();
    // None for a class with code elsewhere: its own library registers it.
    return PEngineClassVocabulary::findTableDescriptor(Steps[step].m_name);
}

} // namespace

PUtilityGameplay::PUtilityGameplay() : PUtility("Gameplay", kEnginePriority) {}

PResult PUtilityGameplay::initialize()
{
    for (size_t step = 0; step < kStepCount; ++step) {
        if (Steps[step].m_semantic)
            PType::registerType(&Steps[step].m_semantic());
        else if (PClassDescriptor* descriptor = descriptorOf(step))
            descriptor->registerClass();
    }
    return PE_OK;
}

PResult PUtilityGameplay::terminate()
{
    PTriggerType::releaseDynamicTypes();
    return PE_OK;
}

} // namespace Plinth::PGameplay
