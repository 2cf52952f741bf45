/*
 * Implements the visitors that walk an animation network, and the default marking of needed
 * inputs. Listing takes two walks from the same root: the count gives the room to reserve, then
 * the populate walk fills it with distinct sources. Neither tracks the current path, so both need
 * a network without loops, which the detector can establish beforehand.
 */
#include "engine/animation/PAnimationHierarchy.h"

#include <algorithm>

#include "engine/animation/PAnimationSet.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Plinth::PAnimation {

// Nodes are stored 16-aligned.
PLINTH_CLASS_DESCRIPTOR(s_hierarchyNodeDescriptor,
                        PCompiledClassDescriptor<PAnimationHierarchyNode, PBase, PClassDescriptorAbstract, 16>(
                            "PAnimationHierarchyNode"));
PLINTH_CLASS_DESCRIPTOR(s_dataSourceDescriptor,
                        PCompiledClassDescriptor<PAnimationDataSource, PAnimationHierarchyNode,
                                                 PClassDescriptorAbstract, 16>("PAnimationDataSource"));
PLINTH_CLASS_DESCRIPTOR(s_listEntryDescriptor,
                        PCompiledClassDescriptor<PAnimationDataSourceListEntry>("PAnimationDataSourceListEntry"));

namespace {

// Unlocked: walks run on the thread that binds or edits networks.
uint32_t s_lastWalkIdentifier = 0;

} // namespace

// Marks are set and never cleared here, so several sources can mark into one span. With four
// elements and indices 1 and 5, element 1 is set and 5 is skipped.
void PAnimationDataSource::markNeededInputs(std::span<uint8_t> needed, std::span<const uint32_t> inputIndices) const
{
    for (uint32_t index : inputIndices) {
        if (index < needed.size())
            needed[index] = 1;
    }
}

bool PAnimationHierarchyPopulateArrays::enterDataSource(PAnimationDataSource* node, PAnimationHierarchyNode*)
{
    const auto placed = m_entries.begin() + m_placedCount;
    const auto found = std::find_if(m_entries.begin(), placed, [node](const PAnimationDataSourceListEntry& entry) {
        return entry.m_dataSource == node;
    });
    // A listed source goes to the end of the used part: A, B, C becomes A, C, B when B is met
    // again. Returning true lets the walk go on to B's children, which must move behind B in turn.
    if (found != placed) {
        std::rotate(found, found + 1, placed);
        return true;
    }
    // Tested only for a new source, since moving a listed one takes no further entry.
    if (m_placedCount == m_entries.size())
        return false;
    placed->m_dataSource = node;
    ++m_placedCount;
    return true;
}

// The total is never below the number of distinct sources, so it is enough room for the list. A
// root with two children that share one input counts 5 for 4 sources.
bool PAnimationHierarchyCountNodes::enterDataSource(PAnimationDataSource*, PAnimationHierarchyNode*)
{
    ++m_dataSourceCount;
    return true;
}

bool PAnimationHierarchyCountNodes::enterTimeController(PTimeController*, PAnimationHierarchyNode*)
{
    ++m_timeControllerCount;
    return true;
}

// Incrementing before use makes the first identifier 1, which differs from the 0 a new node holds.
PAnimationHierarchyDetectLoops::PAnimationHierarchyDetectLoops() : m_identifier(++s_lastWalkIdentifier) {}

bool PAnimationHierarchyDetectLoops::enterTimeController(PTimeController* node, PAnimationHierarchyNode*)
{
    return enter(*node);
}

void PAnimationHierarchyDetectLoops::leaveTimeController(PTimeController* node, PAnimationHierarchyNode*)
{
    leave(*node);
}

// Under detector 5, entering writes 5 and leaving writes 4. A second path to a shared node reads 4
// and passes, while a loop reads 5 and is refused.
bool PAnimationHierarchyDetectLoops::enter(PAnimationHierarchyNode& node)
{
    const bool onPath = node.m_visitMark == m_identifier;
    node.m_visitMark = m_identifier;
    return !onPath;
}

void PAnimationDataSource::reflectRegister()
{
    PClassDescriptor& descriptor = s_dataSourceDescriptor;
    getClassDescriptorFor<PAnimationHierarchyNode>().registerClass();
    getClassDescriptorFor<PAnimationSet>().registerClass();
    bindMember<"m_animationSet", &PAnimationDataSource::m_animationSet>(descriptor);
}

void PAnimationDataSourceListEntry::reflectRegister()
{
    using E = PAnimationDataSourceListEntry;
    PClassDescriptor& descriptor = s_listEntryDescriptor;
    getClassDescriptorFor<PAnimationDataSource>().registerClass();
    bindMember<"m_dataSource", &E::m_dataSource>(descriptor);
    bindMember<"m_inputCount", &E::m_inputCount>(descriptor);
    bindMember<"m_inputIndex", &E::m_inputIndex>(descriptor);
    bindMember<"m_destSlotArray", &E::m_destSlotArray>(descriptor);
    bindMember<"m_persistentBufferOffset", &E::m_persistentBufferOffset>(descriptor);
    bindMember<"m_preprocessBufferOffset", &E::m_preprocessBufferOffset>(descriptor);
}

} // namespace Plinth::PAnimation
