/*
 * Tells whether a quarry entered, left or stayed in a trigger, and registers the trigger's class.
 * A trigger's shape is a unit cube placed by its world matrix. classifyQuarry tests that cube
 * against the quarry's box at the previous and at the current placement and packs both answers
 * into one value.
 */
#include "engine/scene/PTrigger.h"

#include <cstring>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/vocabulary/PTriggerType.h"
#include "engine/scene/POrientedBox.h"
#include "engine/scene/PQuarryComponent.h"

namespace Plinth::PGameplay {

using Vectormath::Scalar::Aos::Vector3;

namespace {

PCompiledClassDescriptor<PTrigger> s_triggerDescriptor("PTrigger");

} // namespace

PClassDescriptor& getStaticClassDescriptor(PClassTag<PTrigger>) { return s_triggerDescriptor; }

// The receiver's code and descriptor live in the scripting module, which builds on this one; a
// program that links the scene without it names a stand-in of its own.
PClassDescriptor& getStaticClassDescriptor(PClassTag<PTriggerReceiverComponent>);

PTrigger::PTrigger() : PTrigger(PTriggerType::findByName("UnsetTrigger")) {}

PTrigger::PTrigger(PTriggerType* type) : m_type(type) {}

// Types are compared by the text of their names, not by address. A null name, a trigger without a
// type and a type without a name all answer false.
bool PTrigger::isTriggerType(const char* name) const
{
    return name && m_type && m_type->getName() && strcmp(m_type->getName(), name) == 0;
}

PTriggerTransition PTrigger::classifyQuarry(const PQuarryBounds& quarry) const
{
    // The cube is centred on the origin with sides of 1, so the matrix's scale is the trigger's
    // size: a scale of 4 along X reaches from -2 to 2.
    const Vector3 minimum(-0.5f, -0.5f, -0.5f), maximum(0.5f, 0.5f, 0.5f);
    const POrientedBox before(m_previousLocalToWorldMatrix.getMatrix4(), minimum, maximum);
    const POrientedBox now(PWorldMatrix::expand(m_localToWorldMatrix), minimum, maximum);
    // Before counts 2 and now counts 1: 0 means outside both times, 1 just entered, 2 just left
    // and 3 inside both times. The enumerators of PTriggerTransition must keep these values, since
    // the sum is cast straight to it.
    const uint32_t overlappedBefore = quarry.m_previousBox.overlaps(before) ? 2 : 0;
    const uint32_t overlapsNow = quarry.m_currentBox.overlaps(now) ? 1 : 0;
    return PTriggerTransition(overlappedBefore | overlapsNow);
}

void PTrigger::reflectRegister()
{
    PClassDescriptor& descriptor = s_triggerDescriptor;
    PType::registerType(&descriptor);
    constexpr uint32_t kPointer = PClassDataMember::IsPointer;
    static PClassDataMember type(&descriptor, &getNamedSemanticDescriptorFor<PTriggerType>(), "m_type",
                                 memberOffsetOf(&PTrigger::m_type), kPointer);
    // The current matrix is a pointer to a placement held elsewhere, whereas the previous one
    // below is a copy inside the trigger and so has no pointer flag. The copy is what lets the old
    // placement outlast a change to the current one.
    static PClassDataMember matrix(&descriptor, &getClassDescriptorFor<PWorldMatrix>(), "m_localToWorldMatrix",
                                   memberOffsetOf(&PTrigger::m_localToWorldMatrix), kPointer);
    static PClassDataMember previous(&descriptor, &getClassDescriptorFor<PWorldMatrix>(),
                                     "m_previousLocalToWorldMatrix",
                                     memberOffsetOf(&PTrigger::m_previousLocalToWorldMatrix), 0);
    // Named at every registration, so that a restarted engine lists the array class again.
    PClassDescriptor& receiversClass =
        getClassDescriptorFor<PSharray<PTriggerReceiverComponent*>>("PSharray<PTriggerReceiverComponent *>");
    // The array's elements are pointers, so the alignment given is that of a pointer and not that
    // of a receiver.
    static PClassDataMemberPlinthSharray<PTriggerReceiverComponent*> receivers(
        &descriptor, &receiversClass, "m_triggerReceivers", memberOffsetOf(&PTrigger::m_triggerReceivers),
        alignof(PTriggerReceiverComponent*));
    static PClassDataMember enabled(&descriptor, getTypeFor<bool>(), "m_enabled", memberOffsetOf(&PTrigger::m_enabled),
                                    0);
    // The string is the name under which the descriptor offers the method; renaming the C++
    // function leaves it unchanged.
    bindMethod<"isTriggerType", &PTrigger::isTriggerType>(descriptor);
    bindMethod<"getEnabled", &PTrigger::getEnabled>(descriptor);
    bindMethod<"setEnabled", &PTrigger::setEnabled>(descriptor);
    bindMethod<"getLocalToWorldMatrix", &PTrigger::getLocalToWorldMatrix>(descriptor);
    descriptor.addToNamespace();
}

} // namespace Plinth::PGameplay
