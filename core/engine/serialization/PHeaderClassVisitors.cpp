#include "engine/serialization/PHeaderClassVisitors.h"

#include <algorithm>
#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/serialization/PIHeaderClassSaveState.h"
#include "engine/core/memory/PMemory.h"
#include "engine/serialization/PStream.h"
#include "engine/serialization/PTargetPlatformLayout.h"

namespace Plinth::PSerialization::PBinary::PInternal {

namespace {

uintptr_t addressOf(const void* address) { return reinterpret_cast<uintptr_t>(address); }

uint64_t alignUp(uint64_t value, uint32_t alignment)
{
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

// One block of children as the layouts see it.
struct BlockShape {
    // Null for plain types and blocks of unknown type.
    const PClassDescriptor* m_class;
    bool m_pointers;
    // One element in memory, in the stored layout, and the step from one element to the next
    // when measuring memory.
    uint32_t m_ownSize;
    uint32_t m_storedSize;
    uint32_t m_memoryStride;
    // In the stored layout.
    uint32_t m_alignment;
};

BlockShape shapeOf(const PClassLayoutInterface& layout, const PType* type, uint32_t entryFlags)
{
    BlockShape shape{};
    shape.m_class = type ? type->asClassDescriptor() : nullptr;
    shape.m_pointers = (entryFlags & PIChildClassVisitor::EntryIsPointer) != 0;
    if (shape.m_pointers) {
        shape.m_ownSize = shape.m_memoryStride = uint32_t(sizeof(void*));
        shape.m_storedSize = shape.m_alignment = layout.pointerSize();
    } else if (shape.m_class) {
        shape.m_ownSize = shape.m_class->getSize();
        shape.m_storedSize = layout.classSize(*shape.m_class);
        shape.m_memoryStride = std::max(shape.m_ownSize, shape.m_storedSize);
        shape.m_alignment = layout.classAlignment(*shape.m_class);
    } else if (type) {
        shape.m_ownSize = shape.m_storedSize = shape.m_memoryStride = type->getSize();
        shape.m_alignment = type->getAlignment();
    }
    shape.m_alignment = std::max<uint32_t>(shape.m_alignment, 1);
    return shape;
}

bool isHeaderClassBlock(const BlockShape& shape, uint32_t count)
{
    return shape.m_class && !shape.m_pointers && count > 0 && (shape.m_class->getFlags() & PClassDescriptor::HeaderClass);
}

// The PBase address of element `index` of a block of objects.
void* elementAt(void* data, const PClassDescriptor& elementClass, uint32_t index)
{
    return static_cast<uint8_t*>(data) + elementClass.getOffsetToBaseInAllocatedBlock() +
           size_t(index) * elementClass.getSize();
}

void reportUnmarkedChildClass(const PClassDescriptor* childClass)
{
    if (childClass && !(childClass->getFlags() & PClassDescriptor::SerializeUnpacked)) {
        PError::report(PChannel::Detail,
                       "Serializing class %s not marked with PLINTH_SET_SERIALIZE_UNPACKED() in a header class.\n",
                       childClass->getName());
    }
}

uintptr_t blockStartOf(void* objectStart, const PClassDescriptor& headerClass)
{
    return addressOf(objectStart) - headerClass.getOffsetToBaseInAllocatedBlock();
}

} // namespace

void PChildArrayVisitor::visitChild(void* data, uint32_t count, const PType* type, uint32_t entryFlags)
{
    visitChildArray(data, count, type, entryFlags, data);
}

PFindHeaderClassEndVisitor::PFindHeaderClassEndVisitor(const PClassLayoutInterface& layout, void* objectStart,
                                                       const PClassDescriptor& headerClass)
    : m_layout(&layout), m_runningLayoutSize(0), m_moved(false),
      m_packed((headerClass.getFlags() & kChildrenPacked) != 0)
{
    const uintptr_t blockStart = blockStartOf(objectStart, headerClass);
    m_furthestMemoryEnd = m_currentMemoryEnd = blockStart + headerClass.getSize();
    m_layoutStart = m_furthestLayoutEnd = m_currentLayoutEnd = blockStart + layout.classSize(headerClass);
}

void PFindHeaderClassEndVisitor::visitChildArray(void* data, uint32_t count, const PType* type, uint32_t entryFlags,
                                                 const void* position)
{
    const BlockShape shape = shapeOf(*m_layout, type, entryFlags);
    reportUnmarkedChildClass(shape.m_class);
    m_runningLayoutSize = uint32_t(alignUp(m_runningLayoutSize, shape.m_alignment) + uint64_t(count) * shape.m_storedSize);
    // An empty block occupies nothing, wherever it is said to lie.
    if (count == 0)
        return;

    const uintptr_t at = addressOf(data);
    const uintptr_t place = addressOf(position);
    const uintptr_t expected = m_packed ? uintptr_t(alignUp(m_currentLayoutEnd, shape.m_alignment)) : at;
    if (place != expected || at < m_currentMemoryEnd)
        m_moved = true;
    m_currentMemoryEnd = at + uintptr_t(count) * (m_packed ? shape.m_ownSize : shape.m_memoryStride);
    m_furthestMemoryEnd = std::max(m_furthestMemoryEnd, m_currentMemoryEnd);
    m_currentLayoutEnd = place + uintptr_t(count) * (m_packed ? shape.m_ownSize : shape.m_storedSize);
    m_furthestLayoutEnd = std::max(m_furthestLayoutEnd, m_currentLayoutEnd);

    if (!isHeaderClassBlock(shape, count))
        return;
    // The children of nested header objects follow those of the last one.
    void* last = elementAt(data, *shape.m_class, count - 1);
    PFindHeaderClassEndVisitor nested(*m_layout, last, *shape.m_class);
    shape.m_class->initialiseFromHeader(last, nested);
    m_furthestMemoryEnd = std::max(m_furthestMemoryEnd, nested.m_furthestMemoryEnd);
    m_furthestLayoutEnd = std::max(m_furthestLayoutEnd, nested.m_furthestLayoutEnd);
    m_currentLayoutEnd = nested.m_currentLayoutEnd;
    m_runningLayoutSize += nested.m_runningLayoutSize;
    m_currentMemoryEnd = nested.m_furthestMemoryEnd;
}

PCalculateMaximumArrayAlignmentForHeaderClassVisitor::PCalculateMaximumArrayAlignmentForHeaderClassVisitor(
    PArrayAlignmentWalk& result)
    : m_result(&result)
{
}

void PCalculateMaximumArrayAlignmentForHeaderClassVisitor::visitChild(void* data, uint32_t count, const PType* type,
                                                                 uint32_t entryFlags)
{
    const PClassDescriptor* elementClass = type ? type->asClassDescriptor() : nullptr;
    if (!elementClass || (entryFlags & EntryIsPointer) || count == 0)
        return;
    if (elementClass->getFlags() & PClassDescriptor::HeaderClass) {
        void* last = elementAt(data, *elementClass, count - 1);
        PArrayAlignmentWalk nestedResult{{0, 0, nullptr}, m_result, 0};
        PCalculateMaximumArrayAlignmentForHeaderClassVisitor nested(nestedResult);
        elementClass->initialiseFromHeader(last, nested);
        m_result->raise(nestedResult.m_maximum);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        PArrayAlignmentWalk scan{{i, elementClass->getSize(), elementAt(data, *elementClass, i)}, m_result, 0};
        walkMembers(*elementClass, scan);
        m_result->raise(scan.m_maximum);
    }
}

PCountFixupsForHeaderClassVisitor::PCountFixupsForHeaderClassVisitor(PIHeaderClassSaveState& state,
                                                                     PFixupCounts& counts, uint32_t& arrayBytes)
    : m_state(&state), m_counts(&counts), m_arrayBytes(&arrayBytes), m_childBlockCount(0)
{
}

void PCountFixupsForHeaderClassVisitor::visitChild(void* data, uint32_t count, const PType* type, uint32_t entryFlags)
{
    if (entryFlags & EntryIsPointer) {
        void* const* slots = static_cast<void* const*>(data);
        m_counts->m_pointerFixups += uint32_t(std::count_if(slots, slots + count, [](void* slot) { return slot != nullptr; }));
        return;
    }
    if (count == 0)
        return;
    ++m_childBlockCount;
    const PClassDescriptor* elementClass = type ? type->asClassDescriptor() : nullptr;
    if (!elementClass)
        return;
    if (elementClass->getFlags() & PClassDescriptor::HeaderClass) {
        void* last = elementAt(data, *elementClass, count - 1);
        PCountFixupsForHeaderClassVisitor nested(*m_state, *m_counts, *m_arrayBytes);
        elementClass->initialiseFromHeader(last, nested);
        m_childBlockCount += nested.m_childBlockCount;
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        PCountFixupsWalk walk{{i, elementClass->getSize(), elementAt(data, *elementClass, i)}, nullptr, m_state, {},
                              m_arrayBytes};
        walkMembers(*elementClass, walk);
        m_counts->add(walk.m_counts);
    }
}

PFindNestedClassVisitor::PFindNestedClassVisitor(const PTargetPlatformLayout& classLayouts,
                                                 const void* targetObjectStart, uint32_t targetOffset)
    : m_classLayouts(&classLayouts), m_targetObjectStart(addressOf(targetObjectStart)), m_targetOffset(targetOffset),
      m_foundElementStart(0), m_foundClass(nullptr), m_foundEntry(nullptr), m_foundEntryOffset(0)
{
}

void PFindNestedClassVisitor::visitChild(void* data, uint32_t count, const PType* type, uint32_t entryFlags)
{
    const PClassDescriptor* elementClass = type ? type->asClassDescriptor() : nullptr;
    if (m_foundElementStart || (entryFlags & EntryIsPointer) || !elementClass || count == 0)
        return;
    const uintptr_t sought = m_targetObjectStart + m_targetOffset;
    const uintptr_t blockStart = addressOf(data);
    if (const PLoadedClass* stored = m_classLayouts->findClass(*elementClass)) {
        const uint64_t storedSize = stored->getStoredSize();
        if (storedSize && sought >= blockStart && sought - blockStart < count * storedSize) {
            const uint64_t offset = sought - blockStart;
            m_foundElementStart = blockStart + uintptr_t(offset / storedSize) * elementClass->getSize();
            m_foundClass = elementClass;
            findEntry(*stored, uint32_t(offset % storedSize));
            return;
        }
    }
    if (!(elementClass->getFlags() & PClassDescriptor::HeaderClass))
        return;
    // The children of nested header objects follow those of the last one.
    void* last = elementAt(data, *elementClass, count - 1);
    elementClass->initialiseFromHeader(last, *this);
}

void PFindNestedClassVisitor::findEntry(const PLoadedClass& storedClass, uint32_t offset)
{
    for (const PLoadedClass* part = &storedClass; part; part = part->m_super) {
        const int64_t partAt = part->partOffsetIn(storedClass);
        for (uint32_t i = 0; i < part->m_entry.m_memberCount; ++i) {
            const PLoadedMember& member = part->m_members[i];
            const int64_t start = partAt + member.m_entry.m_offset;
            const int64_t extent = int64_t(member.m_entry.m_elementSize) * std::max<uint32_t>(member.m_entry.m_elementCount, 1);
            if (int64_t(offset) >= start && int64_t(offset) < start + extent) {
                m_foundEntry = &member;
                m_foundEntryOffset = start;
                return;
            }
        }
    }
}

PGatherHeaderClassObjectsVisitor::PGatherHeaderClassObjectsVisitor(PIHeaderClassSaveState& state) : m_state(&state) {}

void PGatherHeaderClassObjectsVisitor::visitChild(void* data, uint32_t count, const PType* type, uint32_t entryFlags)
{
    const PClassDescriptor* elementClass = type ? type->asClassDescriptor() : nullptr;
    if (!elementClass || count == 0)
        return;
    if (entryFlags & EntryIsPointer) {
        void* const* slots = static_cast<void* const*>(data);
        for (uint32_t i = 0; i < count; ++i) {
            if (slots[i])
                m_state->gatherChildObject(slots[i], *elementClass);
        }
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        PGatherObjectsWalk walk{{i, elementClass->getSize(), elementAt(data, *elementClass, i)}, nullptr, m_state};
        walkMembers(*elementClass, walk);
    }
    elementClass->initialiseFromHeader(elementAt(data, *elementClass, 0), *this);
}

PGatherHeaderClassFixupsVisitor::PGatherHeaderClassFixupsVisitor(const PClassLayoutInterface& layout,
                                                                 PIHeaderClassSaveState& state, void* objectStart,
                                                                 const PClassDescriptor& headerClass)
    : m_layout(&layout), m_state(&state), m_end(layout, objectStart, headerClass),
      m_blockStart(blockStartOf(objectStart, headerClass)),
      m_packed((headerClass.getFlags() & kChildrenPacked) != 0), m_result(PE_OK)
{
    m_end.setRunningLayoutSize(layout.classSize(headerClass));
}

void PGatherHeaderClassFixupsVisitor::visitChildArray(void* data, uint32_t count, const PType* type,
                                                      uint32_t entryFlags, const void* position)
{
    const BlockShape shape = shapeOf(*m_layout, type, entryFlags);
    const uint32_t packedOffset = uint32_t(alignUp(m_end.getRunningLayoutSize(), shape.m_alignment));
    m_end.visitChildArray(data, count, type, entryFlags, position);
    if (count == 0)
        return;

    if (shape.m_pointers) {
        void* const* slots = static_cast<void* const*>(data);
        for (uint32_t i = 0; i < count; ++i) {
            if (!slots[i])
                continue;
            const PResult result = m_state->gatherChildPointerFixup(&slots[i], i, type);
            if (result != PE_OK)
                m_result = result;
        }
        return;
    }

    if (isHeaderClassBlock(shape, count)) {
        void* last = elementAt(data, *shape.m_class, count - 1);
        PGatherHeaderClassFixupsVisitor nested(*m_layout, *m_state, last, *shape.m_class);
        shape.m_class->initialiseFromHeader(last, nested);
        if (nested.m_result != PE_OK)
            m_result = nested.m_result;
    } else if (shape.m_class) {
        void* first = elementAt(data, *shape.m_class, 0);
        PArrayDataWalk arrays{{0, shape.m_ownSize, first}, nullptr, m_state};
        PPointerFixupsWalk pointers{{0, shape.m_ownSize, first}, nullptr, m_state, PE_OK};
        for (uint32_t i = 0; i < count; ++i) {
            walkMembers(*shape.m_class, arrays);
            walkMembers(*shape.m_class, pointers);
            arrays.m_object = pointers.m_object = static_cast<uint8_t*>(arrays.m_object) + shape.m_ownSize;
            arrays.m_elementIndex = pointers.m_elementIndex = i + 1;
        }
        if (pointers.m_result != PE_OK)
            m_result = pointers.m_result;
    }
    // Offsets count from the start of the object's allocated block, where the list's images start.
    const uint32_t offset = m_packed ? packedOffset : uint32_t(addressOf(position) - m_blockStart);
    m_state->addChildRecord(type, offset, entryFlags, count, data, count * shape.m_ownSize);
}

PGatherRequiredTypes::PGatherRequiredTypes(PIHeaderClassSaveState& state) : m_state(&state) {}

void PGatherRequiredTypes::visitChild(void* data, uint32_t count, const PType* type, uint32_t entryFlags)
{
    if (!type)
        return;
    m_state->addRequiredType(type);
    const PClassDescriptor* elementClass = type->asClassDescriptor();
    if (elementClass && count > 0 && !(entryFlags & EntryIsPointer) &&
        (elementClass->getFlags() & PClassDescriptor::HeaderClass))
        elementClass->initialiseFromHeader(elementAt(data, *elementClass, count - 1), *this);
}

PSaveHeaderClassVisitor::PSaveHeaderClassVisitor(const PClassLayoutInterface& layout, PStreamWriter& stream,
                                                 PIHeaderClassSaveState& state, void* objectStart,
                                                 const PClassDescriptor& headerClass,
                                                 std::span<uint8_t> convertedChildren, bool swap,
                                                 PByteArray& arrayBytes)
    : m_layout(&layout), m_stream(&stream), m_state(&state), m_convertedChildren(convertedChildren),
      m_end(layout, objectStart, headerClass), m_swap(swap),
      m_packed((headerClass.getFlags() & kChildrenPacked) != 0), m_arrayBytes(&arrayBytes), m_result(PE_OK)
{
    // Padding counts from the object's start, as the child records' packed offsets do.
    m_end.setRunningLayoutSize(layout.classSize(headerClass));
}

void PSaveHeaderClassVisitor::visitChildArray(void* data, uint32_t count, const PType* type, uint32_t entryFlags,
                                              const void* position)
{
    const BlockShape shape = shapeOf(*m_layout, type, entryFlags);
    // Pointer slots are stored empty; other elements are written as they are in memory.
    const uint64_t byteCount = uint64_t(count) * (shape.m_pointers ? shape.m_storedSize : shape.m_ownSize);

    if (m_convertedChildren.data()) {
        const intptr_t offset = intptr_t(addressOf(position) - m_end.getLayoutStart());
        if (offset < 0 || uint64_t(offset) + byteCount > m_convertedChildren.size())
            fail(PE_OUT_OF_RANGE);
        else if (!shape.m_pointers)
            copyElements(m_convertedChildren.data() + offset, data, count, type);
    } else {
        const uint32_t running = m_end.getRunningLayoutSize();
        const uint32_t padding = uint32_t(alignUp(running, shape.m_alignment) - running);
        if (padding)
            writeZeros(padding);
        else if (!m_packed && addressOf(data) > m_end.getCurrentMemoryEnd())
            writeZeros(uint32_t(addressOf(data) - m_end.getCurrentMemoryEnd()));
        if (shape.m_pointers) {
            writeZeros(uint32_t(byteCount));
        } else if (byteCount) {
            auto* copy = static_cast<uint8_t*>(allocateAligned(size_t(byteCount), 16));
            if (!copy) {
                fail(PE_OUT_OF_MEMORY);
            } else {
                copyElements(copy, data, count, type);
                if (m_stream->writeBlock(copy, uint32_t(byteCount)) != PE_OK)
                    fail(PE_UNKNOWN_ERROR);
                deallocate(copy);
            }
        }
    }

    if (isHeaderClassBlock(shape, count)) {
        void* last = elementAt(data, *shape.m_class, count - 1);
        PSaveHeaderClassVisitor nested(*m_layout, *m_stream, *m_state, last, *shape.m_class, {}, m_swap, *m_arrayBytes);
        // With a buffer, the nested children have their own stored places inside it.
        const intptr_t start = intptr_t(nested.m_end.getLayoutStart() - m_end.getLayoutStart());
        if (!m_convertedChildren.data()) {
            shape.m_class->initialiseFromHeader(last, nested);
            fail(nested.m_result);
        } else if (start < 0 || size_t(start) > m_convertedChildren.size()) {
            fail(PE_OUT_OF_RANGE);
        } else {
            nested.m_convertedChildren = m_convertedChildren.subspan(size_t(start));
            shape.m_class->initialiseFromHeader(last, nested);
            fail(nested.m_result);
        }
    } else if (shape.m_class && !shape.m_pointers) {
        for (uint32_t i = 0; i < count; ++i) {
            PSaveArrayDataWalk walk{{i, shape.m_ownSize, elementAt(data, *shape.m_class, i)}, nullptr, m_state, m_swap,
                                    m_arrayBytes};
            walkMembers(*shape.m_class, walk);
        }
    }
    m_end.visitChildArray(data, count, type, entryFlags, position);
}

void PSaveHeaderClassVisitor::writeZeros(uint32_t count)
{
    static const uint8_t zeros[256] = {};
    while (count) {
        const uint32_t chunk = std::min<uint32_t>(count, sizeof zeros);
        if (m_stream->writeBlock(zeros, chunk) != PE_OK) {
            fail(PE_UNKNOWN_ERROR);
            return;
        }
        count -= chunk;
    }
}

void PSaveHeaderClassVisitor::copyElements(uint8_t* target, const void* data, uint32_t count, const PType* type) const
{
    if (!type)
        return;
    const PClassDescriptor* elementClass = type->asClassDescriptor();
    if (!elementClass) {
        memcpy(target, data, size_t(count) * type->getSize());
        if (m_swap)
            type->endianSwapArray(target, count, false);
        return;
    }
    const auto* source = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* element = target + size_t(i) * elementClass->getSize();
        elementClass->copyWithWriteMask(element, source + size_t(i) * elementClass->getSize());
        if (m_swap)
            elementClass->endianSwap(element + elementClass->getOffsetToBaseInAllocatedBlock(), false);
    }
}

void PSaveHeaderClassVisitor::fail(PResult result)
{
    if (m_result == PE_OK && result != PE_OK)
        m_result = result;
}

PResult saveHeaderClassChildren(const PClassLayoutInterface& layout, PStreamWriter& stream,
                                PIHeaderClassSaveState& state, void* objectStart, const PClassDescriptor& headerClass,
                                bool swap, PByteArray& arrayBytes)
{
    PFindHeaderClassEndVisitor end(layout, objectStart, headerClass);
    headerClass.initialiseFromHeader(objectStart, end);
    const uint32_t extent = end.getStoredChildrenSize();
    const bool packed = (headerClass.getFlags() & kChildrenPacked) != 0;
    // Children at their stored places that take no room leave nothing to write.
    if (!packed && extent == 0)
        return PE_OK;
    uint8_t* buffer = nullptr;
    if (!packed) {
        buffer = static_cast<uint8_t*>(allocateBytes(extent));
        if (!buffer)
            return PE_OUT_OF_MEMORY;
        memset(buffer, 0, extent);
    }
    PSaveHeaderClassVisitor save(layout, stream, state, objectStart, headerClass,
                                 std::span<uint8_t>(buffer, buffer ? extent : 0), swap, arrayBytes);
    headerClass.initialiseFromHeader(objectStart, save);
    PResult result = save.getResult();
    if (buffer) {
        if (result == PE_OK)
            result = stream.writeBlock(buffer, extent);
        freeBytes(buffer);
    }
    return result;
}

} // namespace Plinth::PSerialization::PBinary::PInternal
