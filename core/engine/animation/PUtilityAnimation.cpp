#include "engine/animation/PUtilityAnimation.h"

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
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"

namespace Plinth::PAnimation {

namespace {

// Registered in this order, parents first.
constexpr PClassLookup CodeClasses[] = {
    getClassDescriptorFor<PAnimationChannelTarget>,
    getClassDescriptorFor<PAnimationChannelBase>,
    getClassDescriptorFor<PAnimationChannel>,
    getClassDescriptorFor<PAnimationChannelTimes>,
    getClassDescriptorFor<PAnimationConstantChannel>,
    getClassDescriptorFor<PAnimationEvent>,
    getClassDescriptorFor<PAnimationEventList>,
    getClassDescriptorFor<PAnimationClipBinding::PAnimationClipBindingChannelMap>,
    getClassDescriptorFor<PAnimationClipBinding::PAnimationClipBindingDataBlockCache>,
    getClassDescriptorFor<PAnimationClipBinding>,
    getClassDescriptorFor<PAnimationClip>,
    getClassDescriptorFor<PAnimationSlotListIndex>,
    getClassDescriptorFor<PAnimationSet>,
    getClassDescriptorFor<PAnimationHierarchyNode>,
    getClassDescriptorFor<PTimeController>,
    getClassDescriptorFor<PTimeIntervalController>,
    getClassDescriptorFor<PTimeScaleOffsetController>,
    getClassDescriptorFor<PAnimationDataSource>,
    getClassDescriptorFor<PAnimationDataSourceListEntry>,
    getClassDescriptorFor<PAnimationController>,
    getClassDescriptorFor<PAnimationEventController>,
    getClassDescriptorFor<PAnimationBlenderController>,
    getClassDescriptorFor<PAnimationWeightedBlenderController>,
    getClassDescriptorFor<PAnimationAdditiveBlenderController>,
    getClassDescriptorFor<PAnimationSlotFilterDeferredLoad>,
    getClassDescriptorFor<PAnimationSlotFilter>,
    getClassDescriptorFor<PAnimationTargetBlenderController>,
    getClassDescriptorFor<PAnimationSpuTargetBlenderController>,
    getClassDescriptorFor<PAnimationNetworkInstanceTarget>,
    getClassDescriptorFor<PAnimationSlotArray>,
    getClassDescriptorFor<PBlendableAnimationSource>,
};

PFreelist* s_jobFreelist = nullptr;

// Built at the module's place in the engine's utility list.
PUtilityAnimation s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Animation))]];

} // namespace

PUtilityAnimation::PUtilityAnimation() : PUtility("Animation", kEnginePriority) {}

PResult PUtilityAnimation::initialize()
{
    registerClasses(CodeClasses);
    // The classes still without code are described by the class table.
    PEngineClassVocabulary::registerNamespaceClasses(PEngineNamespace::PAnimation);
    PType::registerType(&getNamedSemanticDescriptorFor<PAnimationKeyDataType>());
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
    PAnimationKeyDataType::unregisterStaticTypes();
    return PE_OK;
}

PFreelist* PUtilityAnimation::getJobFreelist() { return s_jobFreelist; }

} // namespace Plinth::PAnimation
