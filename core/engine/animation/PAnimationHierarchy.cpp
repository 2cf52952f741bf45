#include "engine/animation/PAnimationHierarchy.h"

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

namespace {

// Unlocked: walks run on the thread that binds or edits networks.
uint32_t s_lastWalkIdentifier = 0;

} // namespace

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

PAnimationHierarchyDetectLoops::PAnimationHierarchyDetectLoops() : m_identifier(++s_lastWalkIdentifier) {}

bool PAnimationHierarchyDetectLoops::enterTimeController(PTimeController* node, PAnimationHierarchyNode*)
{
    return enter(*node);
}

void PAnimationHierarchyDetectLoops::leaveTimeController(PTimeController* node, PAnimationHierarchyNode*)
{
    leave(*node);
}

bool PAnimationHierarchyDetectLoops::enter(PAnimationHierarchyNode& node)
{
    const bool onPath = node.m_visitMark == m_identifier;
    node.m_visitMark = m_identifier;
    return !onPath;
}

void PAnimationHierarchyNode::reflectRegister()
{
    PClassDescriptor& descriptor = s_hierarchyNodeDescriptor;
    PType::registerType(&descriptor);
    descriptor.addToNamespace();
}

void PAnimationDataSource::reflectRegister()
{
    PClassDescriptor& descriptor = s_dataSourceDescriptor;
    PType::registerType(&descriptor);
    getClassDescriptorFor<PAnimationHierarchyNode>().registerClass();
    getClassDescriptorFor<PAnimationSet>().registerClass();
    bindMember<"m_animationSet", &PAnimationDataSource::m_animationSet>(descriptor);
    descriptor.addToNamespace();
}

} // namespace Plinth::PAnimation
