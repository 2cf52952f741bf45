#include "engine/animation/PUtilityAnimation.h"

#include "engine/animation/PAnimatableComponent.h"
#include "engine/animation/PBlendableAnimationSource.h"
#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationClipBinding.h"
#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationEventList.h"
#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"

namespace Plinth::PAnimation {

namespace {

template <class T>
void registerClassOf()
{
    getClassDescriptorFor<T>().registerClass();
}

void registerKeyDataTypeFamily() { PType::registerType(&getNamedSemanticDescriptorFor<PAnimationKeyDataType>()); }

// The one class of the module that the class table describes: classes of other modules derive from it.
void registerNetworkInstance() { PEngineClassVocabulary::registerNamespaceClasses(PEngineNamespace::PAnimation); }

using B = PAnimationClipBinding;
constexpr PUtilityAnimation::Registration Registrations[] = {
    {"PBlendableAnimationSource", registerClassOf<PBlendableAnimationSource>},
    {"PAnimatableComponent", registerClassOf<PAnimatableComponent>},
    {"PAnimationAdditiveBlenderController", registerClassOf<PAnimationAdditiveBlenderController>},
    {"PAnimationClipBinding", registerClassOf<PAnimationClipBinding>},
    {"PAnimationClipBindingChannelMap", registerClassOf<B::PAnimationClipBindingChannelMap>},
    {"PAnimationClipBindingDataBlockCache", registerClassOf<B::PAnimationClipBindingDataBlockCache>},
    {"PAnimationBlenderController", registerClassOf<PAnimationBlenderController>},
    {"PAnimationChannel", registerClassOf<PAnimationChannel>},
    {"PAnimationChannelBase", registerClassOf<PAnimationChannelBase>},
    {"PAnimationChannelTarget", registerClassOf<PAnimationChannelTarget>},
    {"PAnimationChannelTimes", registerClassOf<PAnimationChannelTimes>},
    {"PAnimationClip", registerClassOf<PAnimationClip>},
    {"PAnimationConstantChannel", registerClassOf<PAnimationConstantChannel>},
    {"PAnimationController", registerClassOf<PAnimationController>},
    {"PAnimationDataSource", registerClassOf<PAnimationDataSource>},
    {"PAnimationDataSourceListEntry", registerClassOf<PAnimationDataSourceListEntry>},
    {"PAnimationEvent", registerClassOf<PAnimationEvent>},
    {"PAnimationEventController", registerClassOf<PAnimationEventController>},
    {"PAnimationEventList", registerClassOf<PAnimationEventList>},
    {"PAnimationHierarchyNode", registerClassOf<PAnimationHierarchyNode>},
    {"PAnimationKeyDataType", registerKeyDataTypeFamily},
    {"PAnimationNetworkInstance", registerNetworkInstance},
    {"PAnimationNetworkInstanceTarget", registerClassOf<PAnimationNetworkInstanceTarget>},
    {"PAnimationSet", registerClassOf<PAnimationSet>},
    {"PAnimationSlotArray", registerClassOf<PAnimationSlotArray>},
    {"PAnimationSlotFilter", registerClassOf<PAnimationSlotFilter>},
    {"PAnimationSlotFilterDeferredLoad", registerClassOf<PAnimationSlotFilterDeferredLoad>},
    {"PAnimationSlotListIndex", registerClassOf<PAnimationSlotListIndex>},
    {"PAnimationSpuTargetBlenderController", registerClassOf<PAnimationSpuTargetBlenderController>},
    {"PAnimationTargetBlenderController", registerClassOf<PAnimationTargetBlenderController>},
    {"PAnimationWeightedBlenderController", registerClassOf<PAnimationWeightedBlenderController>},
    {"PTimeController", registerClassOf<PTimeController>},
    {"PTimeIntervalController", registerClassOf<PTimeIntervalController>},
    {"PTimeScaleOffsetController", registerClassOf<PTimeScaleOffsetController>},
};

PFreelist* s_jobFreelist = nullptr;

// Built at the module's place in the engine's utility list.
PUtilityAnimation s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Animation))]];

} // namespace

PUtilityAnimation::PUtilityAnimation() : PUtility("Animation", kEnginePriority) {}

PResult PUtilityAnimation::initialize()
{
    for (const Registration& registration : Registrations)
        registration.m_register();
    if (const PResult result = PAnimationKeyDataType::registerStaticTypes(); result != PE_OK)
        return result;
    if (s_jobFreelist)
        return PE_OK;
    s_jobFreelist = new PFreelist(kJobElementSize, kJobsPerBlock, alignof(PFreelistAllocatedThreadPoolJob),
                                  "ANIThreadPoolJobs");
    return s_jobFreelist ? PE_OK : PE_OUT_OF_MEMORY;
}

PResult PUtilityAnimation::terminate()
{
    delete s_jobFreelist;
    s_jobFreelist = nullptr;
    PAnimationNetworkInstance::releaseSlotBuffer();
    PAnimationKeyDataType::unregisterStaticTypes();
    return PE_OK;
}

std::span<const PUtilityAnimation::Registration> PUtilityAnimation::getRegistrations() { return Registrations; }

PFreelist* PUtilityAnimation::getJobFreelist() { return s_jobFreelist; }

} // namespace Plinth::PAnimation
