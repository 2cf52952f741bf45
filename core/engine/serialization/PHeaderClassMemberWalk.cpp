#include "engine/serialization/PHeaderClassMemberWalk.h"

#include <algorithm>

#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/serialization/PIHeaderClassSaveState.h"

namespace Plinth::PSerialization::PBinary::PInternal {

namespace {

using DataMembers = PSimpleDoubleListRange<PClassMember, PClassDataMember>;

// Objects a class-typed member embeds: one for a plain member, the count of a fixed array, one
// for an array that keeps its single element in the object (a shared array is walked as its
// container, whose slot then holds that element); none for other arrays, whose elements are array
// data.
uint32_t embeddedObjectCount(const PClassDataMember& member, const void* object)
{
    const PClassDataMemberArray* array = member.asArray();
    if (!array)
        return 1;
    switch (array->m_arrayKind) {
    case PClassDataMember::FixedSizeArray:
        return array->getElementCount(object);
    case PClassDataMember::DynamicArray:
        return (member.m_flags & PClassDataMember::StoredInObject) && array->getElementCount(object) == 1 ? 1 : 0;
    case PClassDataMember::PlinthSharray:
        return array->getElementCount(object) == 1 ? 1 : 0;
    default:
        return 0;
    }
}

// The array whose elements lie outside the object, when the member is one: a dynamic array kept
// behind a pointer, an engine array, a shared array of other than one element.
const PClassDataMemberArray* outsideArray(const PClassDataMember& member, const void* object)
{
    const PClassDataMemberArray* array = member.asArray();
    if (!array)
        return nullptr;
    switch (array->m_arrayKind) {
    case PClassDataMember::DynamicArray:
        return (member.m_flags & PClassDataMember::StoredInObject) ? nullptr : array;
    case PClassDataMember::PlinthArray:
        return array;
    case PClassDataMember::PlinthSharray:
        return array->getElementCount(object) == 1 ? nullptr : array;
    default:
        return nullptr;
    }
}

// A child context shares the element index; its object is the embedded one.
PMemberWalkPosition childPosition(const PMemberWalkPosition& parent, uint32_t objectSize, void* object)
{
    return {parent.m_elementIndex, objectSize, object};
}

} // namespace

template <class Context>
void walkMembers(const PClassDescriptor& classDescriptor, Context& context)
{
    for (const PClassDescriptor* owner = &classDescriptor; owner; owner = owner->getParent()) {
        for (const PClassDataMember* member : DataMembers(owner->getDataMembers())) {
            context.visitMember(*member);
            const PType* type = member->getTypeForObject(context.m_object);
            const PClassDescriptor* memberClass = type ? type->asClassDescriptor() : nullptr;
            if (!memberClass || (member->m_flags & PClassDataMember::IsPointer))
                continue;
            const uint32_t count = embeddedObjectCount(*member, context.m_object);
            auto* object = static_cast<uint8_t*>(member->getAddress(context.m_object)) + memberClass->getOffsetToBase();
            for (uint32_t i = 0; i < count; ++i, object += memberClass->getSize()) {
                Context child = context.makeChild(memberClass->getSize(), object);
                walkMembers(*memberClass, child);
                context.merge(child);
            }
        }
    }
}

template void walkMembers(const PClassDescriptor&, PArrayDataWalk&);
template void walkMembers(const PClassDescriptor&, PPointerFixupsWalk&);
template void walkMembers(const PClassDescriptor&, PSaveArrayDataWalk&);
template void walkMembers(const PClassDescriptor&, PCountFixupsWalk&);
template void walkMembers(const PClassDescriptor&, PArrayAlignmentWalk&);
template void walkMembers(const PClassDescriptor&, PGatherObjectsWalk&);

void PArrayDataWalk::visitMember(const PClassDataMember& member) { m_state->gatherMemberArrayData(member, *this); }

PArrayDataWalk PArrayDataWalk::makeChild(uint32_t objectSize, void* object)
{
    return {childPosition(*this, objectSize, object), m_parent ? m_parent : this, m_state};
}

void PPointerFixupsWalk::visitMember(const PClassDataMember& member)
{
    m_state->gatherMemberPointerFixups(member, *this);
}

PPointerFixupsWalk PPointerFixupsWalk::makeChild(uint32_t objectSize, void* object)
{
    return {childPosition(*this, objectSize, object), this, m_state, PE_OK};
}

void PPointerFixupsWalk::merge(const PPointerFixupsWalk& child)
{
    if (child.m_result != PE_OK)
        m_result = child.m_result;
}

void PSaveArrayDataWalk::visitMember(const PClassDataMember& member) { m_state->saveMemberArrayData(member, *this); }

PSaveArrayDataWalk PSaveArrayDataWalk::makeChild(uint32_t objectSize, void* object)
{
    return {childPosition(*this, objectSize, object), m_parent ? m_parent : this, m_state, m_swap, m_arrayBytes};
}

void PFixupCounts::add(const PFixupCounts& other)
{
    m_arrayFixups += other.m_arrayFixups;
    m_pointerFixups += other.m_pointerFixups;
    m_pointerArrayFixups += other.m_pointerArrayFixups;
    m_userFixups += other.m_userFixups;
    m_pointersInArrays += other.m_pointersInArrays;
}

void PCountFixupsWalk::visitMember(const PClassDataMember& member) { m_state->countMemberFixups(member, *this); }

PCountFixupsWalk PCountFixupsWalk::makeChild(uint32_t objectSize, void* object)
{
    return {childPosition(*this, objectSize, object), this, m_state, {}, m_arrayBytes};
}

void PArrayAlignmentWalk::visitMember(const PClassDataMember& member)
{
    const PClassDataMemberArray* array = outsideArray(member, m_object);
    if (array && !array->isPointerArray())
        m_maximum = std::max(m_maximum, array->m_elementAlignment);
}

PArrayAlignmentWalk PArrayAlignmentWalk::makeChild(uint32_t objectSize, void* object)
{
    return {childPosition(*this, objectSize, object), this, 0};
}

void PArrayAlignmentWalk::merge(const PArrayAlignmentWalk& child) { m_maximum = std::max(m_maximum, child.m_maximum); }

void PArrayAlignmentWalk::raise(uint32_t alignment)
{
    m_maximum = std::max(m_maximum, alignment);
    if (m_parent)
        m_parent->m_maximum = std::max(m_parent->m_maximum, alignment);
}

void PGatherObjectsWalk::visitMember(const PClassDataMember& member) { m_state->gatherMemberObjects(member, *this); }

PGatherObjectsWalk PGatherObjectsWalk::makeChild(uint32_t objectSize, void* object)
{
    return {childPosition(*this, objectSize, object), this, m_state};
}

} // namespace Plinth::PSerialization::PBinary::PInternal
