#pragma once
// The walk over the data members of one child element of a header class, used by the header-class
// visitors. Every member of the class and of its bases (most derived first) gets the context's
// member operation; members that embed objects are walked in turn with a child context, whose
// results flow back into the parent as its kind says. Pointer members are never descended into.
#include <cstdint>

#include "engine/serialization/PByteArray.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PClassDataMember;
class PClassDescriptor;
} // namespace Plinth

namespace Plinth::PSerialization::PBinary::PInternal {

class PIHeaderClassSaveState;

// What every walk context holds.
struct PMemberWalkPosition {
    // The child element the walk started from; embedded objects keep it.
    uint32_t m_elementIndex;
    uint32_t m_objectSize;
    // The PBase address of the object being walked.
    void* m_object;
};

// Gathering fixups, first pass: array data. Children link to the top context.
struct PArrayDataWalk : PMemberWalkPosition {
    PArrayDataWalk* m_parent;
    PIHeaderClassSaveState* m_state;

    void visitMember(const PClassDataMember& member);
    PArrayDataWalk makeChild(uint32_t objectSize, void* object);
    void merge(const PArrayDataWalk&) {}
};

// Gathering fixups, second pass: pointers. A child's failure becomes its parent's.
struct PPointerFixupsWalk : PMemberWalkPosition {
    PPointerFixupsWalk* m_parent;
    PIHeaderClassSaveState* m_state;
    PResult m_result;

    void visitMember(const PClassDataMember& member);
    PPointerFixupsWalk makeChild(uint32_t objectSize, void* object);
    void merge(const PPointerFixupsWalk& child);
};

// Writing: array elements of every object go to the top context's bytes.
struct PSaveArrayDataWalk : PMemberWalkPosition {
    PSaveArrayDataWalk* m_parent;
    PIHeaderClassSaveState* m_state;
    bool m_swap;
    PByteArray* m_arrayBytes;

    void visitMember(const PClassDataMember& member);
    PSaveArrayDataWalk makeChild(uint32_t objectSize, void* object);
    void merge(const PSaveArrayDataWalk&) {}
};

// The fixups one object needs, by table, and the pointers behind its pointer arrays.
struct PFixupCounts {
    uint32_t m_arrayFixups;
    uint32_t m_pointerFixups;
    uint32_t m_pointerArrayFixups;
    uint32_t m_userFixups;
    uint32_t m_pointersInArrays;

    void add(const PFixupCounts& other);
};

// Counting: children count from 0 and are added to their parent. Array bytes are not merged: the
// member operation adds them, aligned, straight to the total of the top context.
struct PCountFixupsWalk : PMemberWalkPosition {
    PCountFixupsWalk* m_parent;
    PIHeaderClassSaveState* m_state;
    PFixupCounts m_counts;
    uint32_t* m_arrayBytes;

    void visitMember(const PClassDataMember& member);
    PCountFixupsWalk makeChild(uint32_t objectSize, void* object);
    void merge(const PCountFixupsWalk& child) { m_counts.add(child.m_counts); }
};

// The largest element alignment of the arrays whose elements lie outside their objects.
struct PArrayAlignmentWalk : PMemberWalkPosition {
    PArrayAlignmentWalk* m_parent;
    uint32_t m_maximum;

    void visitMember(const PClassDataMember& member);
    PArrayAlignmentWalk makeChild(uint32_t objectSize, void* object);
    void merge(const PArrayAlignmentWalk& child);
    // Raises this maximum and, when there is one, the parent's.
    void raise(uint32_t alignment);
};

// Gathering the objects that members point to.
struct PGatherObjectsWalk : PMemberWalkPosition {
    PGatherObjectsWalk* m_parent;
    PIHeaderClassSaveState* m_state;

    void visitMember(const PClassDataMember& member);
    PGatherObjectsWalk makeChild(uint32_t objectSize, void* object);
    void merge(const PGatherObjectsWalk&) {}
};

// Instantiated for the six contexts above.
template <class Context>
void walkMembers(const PClassDescriptor& classDescriptor, Context& context);

} // namespace Plinth::PSerialization::PBinary::PInternal
