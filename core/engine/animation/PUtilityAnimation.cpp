/*
 * Ties the module's shared state to the engine's start and stop. One static utility object
 * receives both calls, while the registration table and the job pool pointer are file-level state
 * that static getters hand to the rest of the module. initialize and terminate are the only
 * writers of the pool pointer.
 */
#include "engine/animation/PUtilityAnimation_local.h"

#include "engine/animation/PAnimatableComponent.h"
#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationClipBinding_local.h"
#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationEventList.h"
#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/animation/PBlendableAnimationSource.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/memory/PStaticConstruction.h"

namespace Plinth::PAnimation {

namespace {

using B = PAnimationClipBinding;
// A constant table, so it needs no constructor to run and can be read during static construction.
// A new reflected class of the module has to be added here to be registered by initialize.
constexpr PClassRegistration Registrations[] = {
    registration<PBlendableAnimationSource>,
    registration<PAnimatableComponent>,
    registration<PAnimationAdditiveBlenderController>,
    registration<PAnimationClipBinding>,
    registration<B::PAnimationClipBindingChannelMap>,
    registration<B::PAnimationClipBindingDataBlockCache>,
    registration<PAnimationBlenderController>,
    registration<PAnimationChannel>,
    registration<PAnimationChannelBase>,
    registration<PAnimationChannelTarget>,
    registration<PAnimationChannelTimes>,
    registration<PAnimationClip>,
    registration<PAnimationConstantChannel>,
    registration<PAnimationController>,
    registration<PAnimationDataSource>,
    registration<PAnimationDataSourceListEntry>,
    registration<PAnimationEvent>,
    registration<PAnimationEventController>,
    registration<PAnimationEventList>,
    registration<PAnimationHierarchyNode>,
    registration<PAnimationKeyDataType>,
    // The one class of the module that the class table describes: classes of other modules derive from it.
    tableRegistration<"PAnimationNetworkInstance">,
    registration<PAnimationNetworkInstanceTarget>,
    registration<PAnimationSet>,
    registration<PAnimationSlotArray>,
    registration<PAnimationSlotFilter>,
    registration<PAnimationSlotFilterDeferredLoad>,
    registration<PAnimationSlotListIndex>,
    registration<PAnimationSpuTargetBlenderController>,
    registration<PAnimationTargetBlenderController>,
    registration<PAnimationWeightedBlenderController>,
    registration<PTimeController>,
    registration<PTimeIntervalController>,
    registration<PTimeScaleOffsetController>,
};

// Set to null before any constructor runs, so getJobFreelist answers null rather than garbage when
// asked early.
PFreelist* s_jobFreelist = nullptr;

// Built at the module's place in the engine's utility list.
PUtilityAnimation s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Animation))]];

} // namespace

PUtilityAnimation::PUtilityAnimation() : PUtility("Animation", kEnginePriority) {}

PResult PUtilityAnimation::initialize()
{
    registerClasses(Registrations);
    // A failure here returns before the pool is made, so on a first start getJobFreelist stays
    // null.
    if (const PResult result = PAnimationKeyDataType::registerStaticTypes(); result != PE_OK)
        return result;
    // A second start without a stop in between keeps the existing pool, so that pointers already
    // handed out by getJobFreelist stay valid.
    if (s_jobFreelist)
        return PE_OK;
    s_jobFreelist = new PFreelist(kJobElementSize, kJobsPerBlock, alignof(PFreelistAllocatedThreadPoolJob),
                                  "ANIThreadPoolJobs");
    return s_jobFreelist ? PE_OK : PE_OUT_OF_MEMORY;
}

PResult PUtilityAnimation::terminate()
{
    // Deleting null does nothing, so a stop after a failed start works too. Clearing the pointer
    // lets the next start make a new pool; a pointer fetched from getJobFreelist earlier dangles
    // from here on.
    delete s_jobFreelist;
    s_jobFreelist = nullptr;
    // The slot buffer belongs to PAnimationNetworkInstance as a class, not to this object, so it
    // has to be released explicitly at the stop.
    PAnimationNetworkInstance::releaseSlotBuffer();
    PAnimationKeyDataType::unregisterStaticTypes();
    return PE_OK;
}

// The span refers to static storage and stays valid whether or not the module is started.
std::span<const PClassRegistration> PUtilityAnimation::getRegistrations() { return Registrations; }

PFreelist* PUtilityAnimation::getJobFreelist() { return s_jobFreelist; }

} // namespace Plinth::PAnimation
