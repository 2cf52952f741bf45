/*
 * Registers the level-of-detail classes, builds groups with their levels inside a cluster, and
 * gives both their storage per view. setLODViewCount sets how many extra bytes an instance list
 * reserves per object, so it has to run before the first group exists. createLODGroup then
 * allocates one list for the group and one for its levels, links them both ways, and the
 * fixupViewStorage pair shares out the reserved bytes. With fewer than two views no bytes are
 * reserved and the per-view arrays are not set.
 */
#include "engine/scene/hierarchy/PUtilityLOD.h"

#include <new>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/scene/hierarchy/PLODGroup.h"

namespace Plinth::PLOD {

PLINTH_CLASS_DESCRIPTOR(s_levelDescriptor, PCompiledClassDescriptor<PLODLevel>("PLODLevel"));
PLINTH_CLASS_DESCRIPTOR(s_groupDescriptor, PCompiledClassDescriptor<PLODGroup>("PLODGroup"));

namespace {

// Per view: a group keeps its chosen level, a level its blend record.
constexpr uint32_t kGroupBytesPerView = sizeof(uint32_t);
constexpr uint32_t kLevelBytesPerView = sizeof(PLODViewState);
// Stops the build when a change to PLODViewState alters what a level reserves per view.
static_assert(kLevelBytesPerView == 12);

uint32_t s_viewCount = 1;
// Set once a group exists: its view storage is sized for the count of that time.
bool s_viewCountLocked = false;

PUtilityLOD s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::LOD))]];

// The named semantics the classes' members hold, then the classes.
constexpr PClassRegistration Classes[] = {
    registration<PLODMetricType>,
    registration<PLODBlendType>,
    registration<PLODLevel>,
    registration<PLODGroup>,
};

// Hands each object of the list, in list order, `s_viewCount` entries of the list's extra storage.
template <class T, class Element, class Reset>
PResult placeViewStorage(PInstanceList& instanceList, PSharray<Element> T::*array, Reset reset)
{
    // setLODViewCount reserves nothing for this case, so there is no block to share out.
    if (s_viewCount <= 1)
        return PE_OK;
    auto* storage = static_cast<Element*>(instanceList.getInstanceExtraBlock());
    if (!storage)
        return PE_INSUFFICIENT_INFORMATION;
    return instanceList.forEachLiveObject([&](void* base) {
        Element* views = storage;
        // The cursor moves on by one object's share: with 2 views, three levels get entries 0-1,
        // 2-3 and 4-5.
        storage += s_viewCount;
        for (uint32_t view = 0; view < s_viewCount; ++view)
            reset(views[view]);
        // The list hands out PBase addresses, so the cast goes through PBase to reach T. The array
        // only borrows its entries, which stay the instance list's.
        return (static_cast<T*>(static_cast<PBase*>(base))->*array).setBorrowedStorage(views, int32_t(s_viewCount));
    });
}

} // namespace

PUtilityLOD::PUtilityLOD() : PUtility("LOD", kEnginePriority) {}

PResult PUtilityLOD::initialize()
{
    registerClasses(Classes);
    return PE_OK;
}

void PLODLevel::reflectRegister()
{
    PClassDescriptor& d = s_levelDescriptor;
    getClassDescriptorFor<PSharray<PRendering::PMeshInstance*>>("PSharray<PMeshInstance *>");
    bindMember<"m_lodGroup", &PLODLevel::m_lodGroup>(d);
    bindMember<"m_meshInstances", &PLODLevel::m_meshInstances>(d);
    bindMember<"m_minimumThreshold", &PLODLevel::m_minimumThreshold>(d);
    bindMember<"m_maximumThreshold", &PLODLevel::m_maximumThreshold>(d);
}

void PLODGroup::reflectRegister()
{
    PClassDescriptor& d = s_groupDescriptor;
    getClassDescriptorFor<PArray<PLODLevel>>("PArray<PLODLevel>");
    bindMember<"m_levels", &PLODGroup::m_levels>(d);
    bindMember<"m_minBounds", &PLODGroup::m_minBounds>(d);
    bindMember<"m_maxBounds", &PLODGroup::m_maxBounds>(d);
    bindMember<"m_blendRange", &PLODGroup::m_blendRange>(d);
    bindMember<"m_shaderLODLevelDistance", &PLODGroup::m_shaderLODLevelDistance>(d);
    bindMember<"m_lodMetricType", &PLODGroup::m_lodMetricType>(d);
    bindMember<"m_lodBlendType", &PLODGroup::m_lodBlendType>(d);
    bindMember<"m_isEnabled", &PLODGroup::m_isEnabled>(d);
    bindMethod<"setIsEnabled", &PLODGroup::setIsEnabled>(d);
    bindMethod<"getLocalToWorldMatrix", &PLODGroup::getLocalToWorldMatrix>(d);
}

PResult PLODLevel::fixupViewStorage(PInstanceList& instanceList)
{
    return placeViewStorage(instanceList, &PLODLevel::m_viewStates, [](PLODViewState& state) { state = {}; });
}

PResult PLODGroup::fixupViewStorage(PInstanceList& instanceList)
{
    // Locks the count even with a single view, because lists sized from here on must match the
    // ones already made.
    s_viewCountLocked = true;
    return placeViewStorage(instanceList, &PLODGroup::m_currentLevels, [](uint32_t& level) { level = 0; });
}

PLODGroup* createLODGroup(PCluster& cluster, int32_t levelCount)
{
    // Zero is accepted and gives a group without levels.
    if (levelCount < 0)
        return nullptr;
    const PClassDescriptor& groupClass = s_groupDescriptor;
    PInstanceList* groups = cluster.allocateInstanceList(1, groupClass, groupClass.getInstanceExtraSize());
    if (!groups)
        return nullptr;
    auto* group = static_cast<PLODGroup*>(static_cast<PBase*>(groupClass.constructFromDefault(groups->m_firstObject)));
    if (levelCount != 0) {
        const PClassDescriptor& levelClass = s_levelDescriptor;
        const uint32_t count = uint32_t(levelCount);
        PInstanceList* levels = cluster.allocateInstanceList(count, levelClass, count * levelClass.getInstanceExtraSize());
        if (!levels) {
            // Without its levels the group is taken back out, so a failed call leaves no
            // half-built group in the cluster.
            cluster.deleteObjectFromInstanceList(group);
            return nullptr;
        }
        // Steps in bytes by the class's registered size; each level gets a pointer back to its
        // group.
        auto* level = static_cast<unsigned char*>(levels->m_firstObject);
        for (uint32_t i = 0; i < count; ++i, level += levelClass.getSize())
            static_cast<PLODLevel*>(static_cast<PBase*>(levelClass.constructFromDefault(level)))->m_lodGroup = group;
        // The cluster owns the levels.
        group->m_levels.setBorrowedStorage(static_cast<PLODLevel*>(static_cast<PBase*>(levels->m_firstObject)),
                                           levelCount);
        PLODLevel::fixupViewStorage(*levels); // the lists were sized for the view storage
    }
    // Comes after both allocations, so a call that fails earlier does not lock the view count.
    PLODGroup::fixupViewStorage(*groups);
    return group;
}

PResult setLODViewCount(uint32_t count)
{
    // Existing groups keep the storage they were given, so a late call is refused, even with the
    // same count.
    if (s_viewCountLocked)
        return PE_DUPLICATE_NAME;
    s_viewCount = count;
    const bool perView = count >= 2;
    // For 4 views a group reserves 16 bytes and a level 48; for 0 or 1 both reserve none.
    s_groupDescriptor.setInstanceExtraSize(perView ? kGroupBytesPerView * count : 0, alignof(uint32_t));
    s_levelDescriptor.setInstanceExtraSize(perView ? kLevelBytesPerView * count : 0, alignof(PLODViewState));
    return PE_OK;
}

uint32_t getLODViewCount() { return s_viewCount; }

} // namespace Plinth::PLOD
