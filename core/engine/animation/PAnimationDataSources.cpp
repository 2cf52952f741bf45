#include "engine/animation/PAnimationDataSources.h"

#include <span>

#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationEventList.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Plinth::PAnimation {

// Nodes are stored 16-aligned.
template <class T, class Parent, template <class> class Kind = PClassDescriptorConcrete>
using PNodeDescriptor = PCompiledClassDescriptor<T, Parent, Kind, 16>;

PLINTH_CLASS_DESCRIPTOR(s_controllerDescriptor,
                        PNodeDescriptor<PAnimationController, PAnimationDataSource>("PAnimationController"));
PLINTH_CLASS_DESCRIPTOR(s_eventControllerDescriptor,
                        PNodeDescriptor<PAnimationEventController, PAnimationDataSource>("PAnimationEventController"));
PLINTH_CLASS_DESCRIPTOR(s_blenderDescriptor,
                        PNodeDescriptor<PAnimationBlenderController, PAnimationDataSource, PClassDescriptorAbstract>(
                            "PAnimationBlenderController"));
PLINTH_CLASS_DESCRIPTOR(s_weightedBlenderDescriptor,
                        PNodeDescriptor<PAnimationWeightedBlenderController, PAnimationBlenderController>(
                            "PAnimationWeightedBlenderController"));
PLINTH_CLASS_DESCRIPTOR(s_additiveBlenderDescriptor,
                        PNodeDescriptor<PAnimationAdditiveBlenderController, PAnimationBlenderController>(
                            "PAnimationAdditiveBlenderController"));
PLINTH_CLASS_DESCRIPTOR(s_slotFilterDescriptor,
                        PNodeDescriptor<PAnimationSlotFilter, PAnimationDataSource>("PAnimationSlotFilter"));
PLINTH_CLASS_DESCRIPTOR(s_targetBlenderDescriptor,
                        PNodeDescriptor<PAnimationTargetBlenderController, PAnimationDataSource>(
                            "PAnimationTargetBlenderController"));
PLINTH_CLASS_DESCRIPTOR(s_spuTargetBlenderDescriptor,
                        PNodeDescriptor<PAnimationSpuTargetBlenderController, PAnimationDataSource>(
                            "PAnimationSpuTargetBlenderController"));

using Children = std::initializer_list<PAnimationHierarchyNode*>;

bool PAnimationController::accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent)
{
    return walk(visitor, parent, Children{m_timeController});
}

bool PAnimationEventController::accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent)
{
    return walk(visitor, parent, Children{m_timeController});
}

PAnimationHierarchyNode* PAnimationBlenderController::getChild(uint32_t index) const
{
    return index < m_sources.getCount() ? m_sources[index] : nullptr;
}

bool PAnimationBlenderController::accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent)
{
    return walk(visitor, parent, std::span(m_sources.getElements(), m_sources.getCount()));
}

bool PAnimationSlotFilter::accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent)
{
    return walk(visitor, parent, Children{m_animDataSource});
}

bool PAnimationTargetBlenderController::accept(PAnimationHierarchyVisitContext& visitor,
                                               PAnimationHierarchyNode* parent)
{
    return walk(visitor, parent, Children{m_animDataSource});
}

bool PAnimationSpuTargetBlenderController::accept(PAnimationHierarchyVisitContext& visitor,
                                                  PAnimationHierarchyNode* parent)
{
    return walk(visitor, parent, Children{m_animDataSource});
}

namespace {

// Registers the type and its parent; the caller binds the members and enters the namespace.
template <class T, class Parent>
PClassDescriptor& beginRegistration()
{
    PClassDescriptor& descriptor = getClassDescriptorFor<T>();
    PType::registerType(&descriptor);
    getClassDescriptorFor<Parent>().registerClass();
    return descriptor;
}

} // namespace

void PAnimationController::reflectRegister()
{
    using C = PAnimationController;
    PClassDescriptor& descriptor = beginRegistration<C, PAnimationDataSource>();
    getClassDescriptorFor<PAnimationClip>().registerClass();
    getClassDescriptorFor<PTimeController>().registerClass();
    bindMember<"m_animationClip", &C::m_animationClip>(descriptor);
    bindMember<"m_timeController", &C::m_timeController>(descriptor);
    descriptor.addToNamespace();
}

void PAnimationEventController::reflectRegister()
{
    using C = PAnimationEventController;
    PClassDescriptor& descriptor = beginRegistration<C, PAnimationDataSource>();
    getClassDescriptorFor<PAnimationEventList>().registerClass();
    getClassDescriptorFor<PTimeController>().registerClass();
    bindMember<"m_animationEventList", &C::m_animationEventList>(descriptor);
    bindMember<"m_timeController", &C::m_timeController>(descriptor);
    descriptor.addToNamespace();
}

void PAnimationBlenderController::reflectRegister()
{
    using C = PAnimationBlenderController;
    PClassDescriptor& descriptor = beginRegistration<C, PAnimationDataSource>();
    getClassDescriptorFor<PArray<PAnimationDataSource*>>("PArray<PAnimationDataSource *>");
    bindMember<"m_sources", &C::m_sources>(descriptor);
    descriptor.addToNamespace();
}

void PAnimationWeightedBlenderController::reflectRegister()
{
    using C = PAnimationWeightedBlenderController;
    PClassDescriptor& descriptor = beginRegistration<C, PAnimationBlenderController>();
    getClassDescriptorFor<PArray<float>>("PArray<float>");
    bindMember<"m_sourceWeights", &C::m_sourceWeights>(descriptor);
    descriptor.addToNamespace();
}

void PAnimationAdditiveBlenderController::reflectRegister()
{
    using C = PAnimationAdditiveBlenderController;
    PClassDescriptor& descriptor = beginRegistration<C, PAnimationBlenderController>();
    getClassDescriptorFor<PArray<float>>("PArray<float>");
    bindMember<"m_sourceWeights", &C::m_sourceWeights>(descriptor);
    descriptor.addToNamespace();
}

void PAnimationSlotFilter::reflectRegister()
{
    using C = PAnimationSlotFilter;
    PClassDescriptor& descriptor = beginRegistration<C, PAnimationDataSource>();
    getClassDescriptorFor<PArray<uint32_t>>("PArray<PUInt32>");
    bindMember<"m_slotBlockList", &C::m_slotBlockList>(descriptor);
    bindMember<"m_animDataSource", &C::m_animDataSource>(descriptor);
    descriptor.addToNamespace();
}

void PAnimationTargetBlenderController::reflectRegister()
{
    using C = PAnimationTargetBlenderController;
    PClassDescriptor& descriptor = beginRegistration<C, PAnimationDataSource>();
    bindMember<"m_animDataSource", &C::m_animDataSource>(descriptor);
    descriptor.addToNamespace();
}

void PAnimationSpuTargetBlenderController::reflectRegister()
{
    using C = PAnimationSpuTargetBlenderController;
    PClassDescriptor& descriptor = beginRegistration<C, PAnimationDataSource>();
    bindMember<"m_animDataSource", &C::m_animDataSource>(descriptor);
    descriptor.addToNamespace();
}

} // namespace Plinth::PAnimation
