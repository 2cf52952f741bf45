/*
 * Classifies a quarry against the trigger's unit cube by two overlap tests, one with both previous
 * poses and one with both current poses, and notifies the listed receivers when the two results
 * differ. Neither matrix is changed here, so processing the same bounds twice without moving
 * anything notifies twice.
 */
#include "engine/scene/gameplay/PTrigger.h"

#include <cstring>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/vocabulary/PTriggerType.h"
#include "engine/scene/gameplay/POrientedBox.h"
#include "engine/scene/gameplay/PQuarryComponent.h"
#include "engine/scene/gameplay/PTriggerReceiver.h"

namespace Plinth::PGameplay {

using Vectormath::Scalar::Aos::Point3;

PLINTH_CLASS_DESCRIPTOR(s_triggerDescriptor, PCompiledClassDescriptor<PTrigger>("PTrigger"));

PTrigger::PTrigger() : PTrigger(PTriggerType::findByName("UnsetTrigger")) {}

PTrigger::PTrigger(PTriggerType* type) : m_type(type) {}

// The null checks come first because strcmp must not be given a null pointer.
bool PTrigger::isTriggerType(const char* name) const
{
    return name && m_type && m_type->getName() && strcmp(m_type->getName(), name) == 0;
}

PTriggerTransition PTrigger::classifyQuarry(const PQuarryBounds& quarry) const
{
    const Point3 minimum(-0.5f, -0.5f, -0.5f), maximum(0.5f, 0.5f, 0.5f);
    // The previous matrix is held by value and the current one is reached through a pointer.
    // Because each test uses the trigger's own pose of that moment, a moving trigger can enter or
    // leave a quarry that stands still.
    const POrientedBox before(m_previousLocalToWorldMatrix.getMatrix4(), minimum, maximum);
    const POrientedBox now(PWorldMatrix::expand(m_localToWorldMatrix), minimum, maximum);
    const uint32_t overlappedBefore = quarry.m_previousBox.overlaps(before) ? 2 : 0;
    const uint32_t overlapsNow = quarry.m_currentBox.overlaps(now) ? 1 : 0;
    // The values 2 and 1 match the enum's bits: overlapping before but not now gives 2 | 0 = 2,
    // Exit; only now gives 0 | 1 = 1, Entry.
    return PTriggerTransition(overlappedBefore | overlapsNow);
}

void PTrigger::processQuarry(PQuarryComponent* quarry, const PQuarryBounds& bounds, PScripting::PScheduler* scheduler)
{
    const PTriggerReceiverInterface* receivers = getTriggerReceiverInterface();
    // The matrix check must precede classifyQuarry, which expands the matrix without testing it.
    if (!receivers || !m_localToWorldMatrix || !m_enabled)
        return;
    const PTriggerTransition transition = classifyQuarry(bounds);
    if (transition != PTriggerTransition::Entry && transition != PTriggerTransition::Exit)
        return;
    // The count is read again on every pass, so entries appended during a notification are reached
    // in the same loop.
    for (uint32_t i = 0; i < m_triggerReceivers.getCount(); ++i)
        if (PTriggerReceiver* receiver = m_triggerReceivers[i])
            receivers->notify(*receiver, *this, quarry, transition == PTriggerTransition::Entry, scheduler);
}

void PTrigger::reflectRegister()
{
    PClassDescriptor& descriptor = s_triggerDescriptor;
    bindMember<"m_type", &PTrigger::m_type>(descriptor);
    bindMember<"m_localToWorldMatrix", &PTrigger::m_localToWorldMatrix>(descriptor);
    bindMember<"m_previousLocalToWorldMatrix", &PTrigger::m_previousLocalToWorldMatrix>(descriptor);
    // Named at every registration, so that a restarted engine lists the array class again.
    getClassDescriptorFor<PSharray<PTriggerReceiver*>>("PSharray<PTriggerReceiverComponent *>");
    bindMember<"m_triggerReceivers", &PTrigger::m_triggerReceivers>(descriptor);
    bindMember<"m_enabled", &PTrigger::m_enabled>(descriptor);
    bindMethod<"isTriggerType", &PTrigger::isTriggerType>(descriptor);
    bindMethod<"getEnabled", &PTrigger::getEnabled>(descriptor);
    bindMethod<"setEnabled", &PTrigger::setEnabled>(descriptor);
    bindMethod<"getLocalToWorldMatrix", &PTrigger::getLocalToWorldMatrix>(descriptor);
}

} // namespace Plinth::PGameplay
