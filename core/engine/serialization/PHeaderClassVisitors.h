#pragma once
// The visitors that the cluster writer runs over the children of one header-class object: measure
// where the children end in memory and in the stored layout, find the array alignment they need,
// count and gather their fixups and the objects they point to, collect their types, and write them
// behind the object's image. Objects are given by their PBase address; a block of children by the
// address of its first element's allocated block, as the class's child enumeration reports it.
#include <cstdint>
#include <span>

#include "engine/serialization/PByteArray.h"
#include "engine/serialization/PHeaderClassMemberWalk.h"
#include "engine/core/reflection/PIChildClassVisitor.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PClassDescriptor;
class PClassLayoutInterface;
} // namespace Plinth

namespace Plinth::PSerialization {
class PStreamWriter;
}

namespace Plinth::PSerialization::PBinary {
struct PLoadedClass;
struct PLoadedMember;
} // namespace Plinth::PSerialization::PBinary

namespace Plinth::PSerialization::PBinary::PInternal {

class PIHeaderClassSaveState;
class PTargetPlatformLayout;

// Class flag: a header class whose children lie one after another behind the object, each at its
// alignment, rather than at their stored places.
constexpr uint32_t kChildrenPacked = 0x10;

// Visitors that also take the block's place in the layout being produced. A header class reports
// its blocks where they lie, so a plain visit places each block at its own address.
class PChildArrayVisitor : public PIChildClassVisitor {
public:
    void visitChild(void* data, uint32_t count, const PType* type, uint32_t entryFlags) override;
    void visitChildArray(void* data, uint32_t count, const PType* type, uint32_t entryFlags,
                         const void* position) override = 0;
};

// Measures the children: how far they reach in memory and in the stored layout, and whether any
// block lies elsewhere than the running layout puts it.
class PFindHeaderClassEndVisitor : public PChildArrayVisitor {
public:
    PFindHeaderClassEndVisitor(const PClassLayoutInterface& layout, void* objectStart,
                               const PClassDescriptor& headerClass);

    void visitChildArray(void* data, uint32_t count, const PType* type, uint32_t entryFlags,
                         const void* position) override;

    // Where the object's stored image ends and its children begin in the stored layout.
    uintptr_t getLayoutStart() const { return m_layoutStart; }
    // The stored bytes of the children behind the object's stored image.
    uint32_t getStoredChildrenSize() const { return uint32_t(m_furthestLayoutEnd - m_layoutStart); }
    uintptr_t getFurthestMemoryEnd() const { return m_furthestMemoryEnd; }
    uintptr_t getCurrentMemoryEnd() const { return m_currentMemoryEnd; }
    uintptr_t getFurthestLayoutEnd() const { return m_furthestLayoutEnd; }
    uintptr_t getCurrentLayoutEnd() const { return m_currentLayoutEnd; }
    uint32_t getRunningLayoutSize() const { return m_runningLayoutSize; }
    void setRunningLayoutSize(uint32_t size) { m_runningLayoutSize = size; }
    bool hasMoved() const { return m_moved; }
    bool isPacked() const { return m_packed; }

private:
    const PClassLayoutInterface* m_layout;
    uintptr_t m_layoutStart;
    uintptr_t m_furthestMemoryEnd;
    uintptr_t m_currentMemoryEnd;
    uintptr_t m_furthestLayoutEnd;
    uintptr_t m_currentLayoutEnd;
    uint32_t m_runningLayoutSize;
    bool m_moved;
    bool m_packed;
};

// Raises the result's maximum to the alignment the children's outside arrays need.
class PCalculateMaximumArrayAlignmentForHeaderClassVisitor : public PIChildClassVisitor {
public:
    explicit PCalculateMaximumArrayAlignmentForHeaderClassVisitor(PArrayAlignmentWalk& result);

    void visitChild(void* data, uint32_t count, const PType* type, uint32_t entryFlags) override;

private:
    PArrayAlignmentWalk* m_result;
};

// Adds the fixups the children need to the counts and counts the stored child blocks.
class PCountFixupsForHeaderClassVisitor : public PIChildClassVisitor {
public:
    // `arrayBytes` is the running total of the list's array bytes.
    PCountFixupsForHeaderClassVisitor(PIHeaderClassSaveState& state, PFixupCounts& counts, uint32_t& arrayBytes);

    void visitChild(void* data, uint32_t count, const PType* type, uint32_t entryFlags) override;

    // Non-empty blocks that are not pointer blocks: each becomes one child record.
    uint32_t getChildBlockCount() const { return m_childBlockCount; }

private:
    PIHeaderClassSaveState* m_state;
    PFixupCounts* m_counts;
    uint32_t* m_arrayBytes;
    uint32_t m_childBlockCount;
};

// Finds the child object that holds an address among the children of a header-class object (and
// of header-class children, behind their last element): the element of a block of a class the
// target layout describes whose stored extent holds the address, and the stored member of that
// element at the remaining offset. The address is `targetOffset` bytes past `targetObjectStart`.
class PFindNestedClassVisitor : public PIChildClassVisitor {
public:
    PFindNestedClassVisitor(const PTargetPlatformLayout& classLayouts, const void* targetObjectStart,
                            uint32_t targetOffset);

    void visitChild(void* data, uint32_t count, const PType* type, uint32_t entryFlags) override;

    // The block of the element that holds the address; 0 until one is found.
    uintptr_t getFoundElementStart() const { return m_foundElementStart; }
    const PClassDescriptor* getFoundClass() const { return m_foundClass; }
    // The target layout's member of the found element that holds the address, or null when it
    // lies outside every stored member.
    const PLoadedMember* getFoundEntry() const { return m_foundEntry; }
    // Where the found member starts in the element's stored image.
    int64_t getFoundEntryOffset() const { return m_foundEntryOffset; }

private:
    // The member of the stored class, or of its stored parents, whose stored bytes hold `offset`.
    void findEntry(const PLoadedClass& storedClass, uint32_t offset);

    const PTargetPlatformLayout* m_classLayouts;
    uintptr_t m_targetObjectStart;
    uint32_t m_targetOffset;
    uintptr_t m_foundElementStart;
    const PClassDescriptor* m_foundClass;
    const PLoadedMember* m_foundEntry;
    int64_t m_foundEntryOffset;
};

// Gathers the objects that child pointers and the members of child objects point to.
class PGatherHeaderClassObjectsVisitor : public PIChildClassVisitor {
public:
    explicit PGatherHeaderClassObjectsVisitor(PIHeaderClassSaveState& state);

    void visitChild(void* data, uint32_t count, const PType* type, uint32_t entryFlags) override;

private:
    PIHeaderClassSaveState* m_state;
};

// Records the child blocks and the fixups of the children.
class PGatherHeaderClassFixupsVisitor : public PChildArrayVisitor {
public:
    PGatherHeaderClassFixupsVisitor(const PClassLayoutInterface& layout, PIHeaderClassSaveState& state,
                                    void* objectStart, const PClassDescriptor& headerClass);

    void visitChildArray(void* data, uint32_t count, const PType* type, uint32_t entryFlags,
                         const void* position) override;

    // The last failure of a pointer fixup.
    PResult getResult() const { return m_result; }

private:
    const PClassLayoutInterface* m_layout;
    PIHeaderClassSaveState* m_state;
    PFindHeaderClassEndVisitor m_end;
    uintptr_t m_blockStart;
    bool m_packed;
    PResult m_result;
};

// Hands every child type to the save's required types.
class PGatherRequiredTypes : public PIChildClassVisitor {
public:
    explicit PGatherRequiredTypes(PIHeaderClassSaveState& state);

    void visitChild(void* data, uint32_t count, const PType* type, uint32_t entryFlags) override;

private:
    PIHeaderClassSaveState* m_state;
};

// Writes the children. With a converted-children buffer (zeroed, as large as the children's stored
// extent) every block is placed in it at its stored place and the caller writes the buffer;
// without one the blocks go to the stream in visit order with the padding the layout asks for.
// Pointer blocks are zero slots: their pointers travel as fixups.
class PSaveHeaderClassVisitor : public PChildArrayVisitor {
public:
    PSaveHeaderClassVisitor(const PClassLayoutInterface& layout, PStreamWriter& stream, PIHeaderClassSaveState& state,
                            void* objectStart, const PClassDescriptor& headerClass,
                            std::span<uint8_t> convertedChildren, bool swap, PByteArray& arrayBytes);

    void visitChildArray(void* data, uint32_t count, const PType* type, uint32_t entryFlags,
                         const void* position) override;

    // The first failure: PE_UNKNOWN_ERROR for a write, PE_OUT_OF_MEMORY, PE_OUT_OF_RANGE for a
    // block outside the converted-children buffer.
    PResult getResult() const { return m_result; }

private:
    void writeZeros(uint32_t count);
    // Copies the elements of a block to `target`, through the class's write mask for objects, and
    // swaps them when asked.
    void copyElements(uint8_t* target, const void* data, uint32_t count, const PType* type) const;
    // Keeps the first failure.
    void fail(PResult result);

    const PClassLayoutInterface* m_layout;
    PStreamWriter* m_stream;
    PIHeaderClassSaveState* m_state;
    std::span<uint8_t> m_convertedChildren;
    PFindHeaderClassEndVisitor m_end;
    bool m_swap;
    bool m_packed;
    PByteArray* m_arrayBytes;
    PResult m_result;
};

// Writes the children of one header-class object behind its image: measures them, and for a class
// whose children keep their stored places writes them through one zeroed buffer. Answers the first
// failure of the save visitor, or PE_OUT_OF_MEMORY when the buffer cannot be had.
PResult saveHeaderClassChildren(const PClassLayoutInterface& layout, PStreamWriter& stream,
                                PIHeaderClassSaveState& state, void* objectStart, const PClassDescriptor& headerClass,
                                bool swap, PByteArray& arrayBytes);

} // namespace Plinth::PSerialization::PBinary::PInternal
