/*
 * Classifies array members for serialization by where their elements lie and whether these are
 * pointers. Both questions are settled by the array kind first and by member flags second, and
 * only shared arrays need a look at the actual object.
 */
#include "engine/serialization/PArrayMembers_local.h"

#include "engine/core/reflection/PClassDataMemberArray.h"

namespace Plinth::PSerialization::PBinary {

bool isOutsideArray(const PClassDataMember& member)
{
    switch (member.getArrayKind()) {
    case PClassDataMember::DynamicArray:
        return !(member.m_flags & PClassDataMember::StoredInObject);
    case PClassDataMember::PlinthArray:
    case PClassDataMember::PlinthSharray:
        return true;
    default:
        return false;
    }
}

bool isOutsideArray(const PClassDataMember& member, const void* object)
{
    // Any count but 1 is treated as outside, so an empty shared array also answers true.
    if (member.getArrayKind() == PClassDataMember::PlinthSharray)
        return member.asArray()->getElementCount(object) != 1;
    return isOutsideArray(member);
}

bool holdsPointers(const PClassDataMember& member)
{
    const uint32_t kind = member.getArrayKind();
    if (kind != PClassDataMember::PlinthArray && kind != PClassDataMember::PlinthSharray)
        return (member.m_flags & PClassDataMember::IsPointer) != 0;
    // For the engine containers the flag is read from the first dynamic array member inside the
    // container's own class. A container class without such a member counts as holding no
    // pointers.
    for (const PClassDataMember* element :
         PSimpleDoubleListRange<PClassMember, PClassDataMember>(member.m_type->asClassDescriptor()->getDataMembers())) {
        if (element->getArrayKind() == PClassDataMember::DynamicArray)
            return (element->m_flags & PClassDataMember::IsPointer) != 0;
    }
    return false;
}

} // namespace Plinth::PSerialization::PBinary
