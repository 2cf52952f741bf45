#pragma once
// What the cluster writer does for the header-class visitors: its rules for the data members of
// child elements (the ones it applies to the members of every saved object), and the records it
// keeps for child blocks. The visitors decide where children go; the writer decides what a member
// or a pointer becomes in the file.
#include <cstdint>

#include "engine/serialization/PHeaderClassMemberWalk.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PClassDataMember;
class PClassDescriptor;
class PType;
} // namespace Plinth

namespace Plinth::PSerialization::PBinary::PInternal {

class PIHeaderClassSaveState {
public:
    virtual ~PIHeaderClassSaveState() = default;

    // Member rules; the object is the walk's m_object.
    // The fixups the member needs; the bytes of its array data, aligned, go to *walk.m_arrayBytes.
    virtual void countMemberFixups(const PClassDataMember& member, PCountFixupsWalk& walk) = 0;
    // Gathers the objects the member points to.
    virtual void gatherMemberObjects(const PClassDataMember& member, PGatherObjectsWalk& walk) = 0;
    // Records the array data of a member whose elements lie outside the object.
    virtual void gatherMemberArrayData(const PClassDataMember& member, PArrayDataWalk& walk) = 0;
    // Records a pointer fixup for each non-null pointer of the member; a pointer that cannot be
    // saved leaves a failure in walk.m_result.
    virtual void gatherMemberPointerFixups(const PClassDataMember& member, PPointerFixupsWalk& walk) = 0;
    // Appends the elements of a member's outside array to *walk.m_arrayBytes at their alignment,
    // swapped when walk.m_swap is set.
    virtual void saveMemberArrayData(const PClassDataMember& member, PSaveArrayDataWalk& walk) = 0;

    // Child blocks.
    // The object a child pointer points to, as one object of its class, unless the save holds it.
    virtual void gatherChildObject(void* target, const PClassDescriptor& targetClass) = 0;
    // The pointer fixup of one non-null pointer of a pointer block.
    virtual PResult gatherChildPointerFixup(void* const* slot, uint32_t elementIndex, const PType* type) = 0;
    // The stored record of a block of children, and the memory it covers, so that pointers into it
    // can be saved.
    virtual void addChildRecord(const PType* type, uint32_t offset, uint32_t flags, uint32_t count,
                                const void* data, uint32_t byteSize) = 0;
    // A type the packed namespace must describe.
    virtual void addRequiredType(const PType* type) = 0;
};

} // namespace Plinth::PSerialization::PBinary::PInternal
