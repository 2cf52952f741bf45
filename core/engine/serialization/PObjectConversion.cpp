#include "engine/serialization/PObjectConversion_local.h"

#include <algorithm>
#include <cstring>

#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/serialization/PClusterHeader.h"
#include "engine/serialization/PLoadedNamespace.h"
#include "engine/core/memory/PMemory.h"

namespace Plinth::PSerialization::PBinary {

namespace {

using DataMembers = PSimpleDoubleListRange<PClassMember, PClassDataMember>;

void clearAddressWords(const PClassDescriptor& objectClass, uint8_t* base);

// A dynamic array's elements lie behind an address unless the class keeps a single element in
// the array's own word. Either way the count and the address live in the class that declares the
// array (a string, an engine array or a shared array), so that part of the object goes back to its
// default, empty bytes: only the array fixups give it elements.
void clearDynamicArray(const PClassDescriptor& owner, const PClassDataMemberArray& array, uint8_t* base)
{
    if ((array.m_flags & PClassDataMember::StoredInObject) && array.getElementCount(base) == 1) {
        auto* element = static_cast<uint8_t*>(array.getElements(base));
        const PType* elementType = array.getElementType();
        const PClassDescriptor* elementClass = elementType ? elementType->asClassDescriptor() : nullptr;
        if (array.m_flags & PClassDataMember::IsPointer)
            memset(element, 0, sizeof(void*));
        else if (elementClass)
            clearAddressWords(*elementClass, element + elementClass->getOffsetToBaseInAllocatedBlock());
        return;
    }
    uint8_t* block = base - owner.getOffsetToBaseInAllocatedBlock();
    if (const unsigned char* defaults = owner.getDefaultBuffer())
        memcpy(block, defaults, owner.getSize());
    else
        memset(array.getAddress(base), 0, sizeof(void*));
}

// Every word of a running object that holds an address (pointers, the counts and addresses of
// arrays, strings' texts) is left null or empty, whatever the stored bytes said; fixups alone set
// them. Driven by the running class, so a stored class that names another one cannot slip stored
// bytes into such a word. Words no member describes keep the class's default bytes.
void clearAddressWords(const PClassDescriptor& objectClass, uint8_t* base)
{
    for (const PClassDescriptor* owner = &objectClass; owner; owner = owner->getParent()) {
        for (const PClassDataMember* member : DataMembers(owner->getDataMembers())) {
            auto* address = static_cast<uint8_t*>(member->getAddress(base));
            if (member->getArrayKind() == PClassDataMember::DynamicArray) {
                clearDynamicArray(*owner, *member->asArray(), base);
                continue;
            }
            if (member->m_flags & PClassDataMember::IsPointer) {
                memset(address, 0, size_t(member->getFixedCount()) * sizeof(void*));
                continue;
            }
            // Embedded objects, engine arrays and shared arrays alike: their own members say.
            const PClassDescriptor* memberClass = member->m_type ? member->m_type->asClassDescriptor() : nullptr;
            if (!memberClass)
                continue;
            for (uint32_t i = 0; i < member->getFixedCount(); ++i)
                clearAddressWords(*memberClass, address + size_t(i) * memberClass->getSize() +
                                                    memberClass->getOffsetToBaseInAllocatedBlock());
        }
    }
}

uint32_t storedCount(const PMemberEntry& entry) { return std::max<uint32_t>(entry.m_elementCount, 1); }

// One stored object's readable bytes and one running object's bytes, for the whole run.
struct Run {
    const uint8_t* m_source;
    uint32_t m_sourceStride;
    uint32_t m_sourceSize;
    uint8_t* m_target;
    uint32_t m_targetStride;
    uint32_t m_targetSize;
    uint32_t m_count;
};

void copyMember(const PLoadedMember& member, const Run& run, int64_t sourceAt, int64_t targetAt)
{
    const uint8_t* source = run.m_source + sourceAt;
    uint8_t* target = run.m_target + targetAt;
    switch (member.m_copy) {
    case PMemberCopy::Skip:
        return;
    case PMemberCopy::Byte:
        for (uint32_t i = 0; i < run.m_count; ++i)
            target[size_t(i) * run.m_targetStride] = source[size_t(i) * run.m_sourceStride];
        return;
    case PMemberCopy::Block:
        for (uint32_t i = 0; i < run.m_count; ++i)
            memcpy(target + size_t(i) * run.m_targetStride, source + size_t(i) * run.m_sourceStride, member.m_copySize);
        return;
    case PMemberCopy::Element: {
        const PConversionRun conversion{run.m_count, int32_t(run.m_sourceStride), int32_t(run.m_targetStride), 1};
        const uint32_t elements = std::min(storedCount(member.m_entry), member.m_runtime->getFixedCount());
        const uint32_t targetSize = member.m_runtime->getSize(nullptr);
        for (uint32_t e = 0; e < elements; ++e) {
            member.m_converter(source + size_t(e) * member.m_entry.m_elementSize, target + size_t(e) * targetSize,
                               conversion, PMemberPair{0, 0});
        }
        return;
    }
    }
}

// The members of `top` and of its stored parents, for every object of the run. Offsets are from
// the start of each stored image and of each running object block.
void convertMembers(const PLoadedClass& top, const PClassDescriptor& topRuntime, const Run& run)
{
    const int64_t targetBase = topRuntime.getOffsetToBaseInAllocatedBlock();
    for (const PLoadedClass* part = &top; part; part = part->m_super) {
        if (!part->m_runtime || !topRuntime.isTypeOf(*part->m_runtime))
            continue;
        const int64_t partAt = part->partOffsetIn(top);
        for (uint32_t i = 0; i < part->m_entry.m_memberCount; ++i) {
            const PLoadedMember& member = part->m_members[i];
            const PClassDataMember* runtime = member.m_runtime;
            if (!runtime || !member.m_type || !holdsValueInPlace(member.m_entry) || runtime->isHeldThroughPointer() ||
                !topRuntime.isTypeOf(*runtime->m_classDescriptor))
                continue;
            const int64_t sourceAt = partAt + member.m_entry.m_offset;
            const int64_t sourceEnd = sourceAt + int64_t(member.m_entry.m_elementSize) * storedCount(member.m_entry);
            const int64_t targetAt = targetBase - runtime->m_classDescriptor->getOffsetToBase() + runtime->m_offset;
            const int64_t targetEnd = targetAt + int64_t(runtime->getExtent(nullptr));
            if (sourceAt < 0 || sourceEnd > run.m_sourceSize || targetAt < 0 || targetEnd > run.m_targetSize)
                continue;
            const PClassDescriptor* memberClass = member.m_type->asClassDescriptor();
            if (memberClass || (runtime->m_type && runtime->m_type->asClassDescriptor())) {
                // An embedded object: converted member by member, element by element.
                if (member.m_type != runtime->m_type || !member.m_typeClass)
                    continue;
                const uint32_t elements = std::min(storedCount(member.m_entry), runtime->getFixedCount());
                for (uint32_t e = 0; e < elements; ++e) {
                    Run inner = run;
                    inner.m_source = run.m_source + sourceAt + size_t(e) * member.m_entry.m_elementSize;
                    inner.m_sourceSize = member.m_entry.m_elementSize;
                    inner.m_target = run.m_target + targetAt + size_t(e) * memberClass->getSize();
                    inner.m_targetSize = memberClass->getSize();
                    convertMembers(*member.m_typeClass, *memberClass, inner);
                }
                continue;
            }
            copyMember(member, run, sourceAt, targetAt);
        }
    }
}

void swapParts(const PLoadedClass& top, uint8_t* objects, uint32_t stride, uint32_t size, uint32_t count)
{
    for (const PLoadedClass* part = &top; part; part = part->m_super) {
        const int64_t partAt = part->partOffsetIn(top);
        for (uint32_t i = 0; i < part->m_entry.m_memberCount; ++i) {
            const PLoadedMember& member = part->m_members[i];
            if (!member.m_type || !holdsValueInPlace(member.m_entry))
                continue;
            const int64_t at = partAt + member.m_entry.m_offset;
            const uint32_t elements = storedCount(member.m_entry);
            if (at < 0 || at + int64_t(member.m_entry.m_elementSize) * elements > size)
                continue;
            for (uint32_t e = 0; e < elements; ++e) {
                uint8_t* element = objects + at + size_t(e) * member.m_entry.m_elementSize;
                if (member.m_typeClass) {
                    swapParts(*member.m_typeClass, element, stride, member.m_entry.m_elementSize, count);
                } else if (member.m_entry.m_elementSize == member.m_type->getSize()) {
                    for (uint32_t k = 0; k < count; ++k)
                        member.m_type->endianSwap(element + size_t(k) * stride, true);
                }
            }
        }
    }
}

} // namespace

void convertObjects(const PLoadedClass& record, const uint8_t* source, uint32_t sourceStride, uint32_t sourceSize,
                    uint8_t* destination, uint32_t count)
{
    const PClassDescriptor& runtimeClass = *record.m_runtime;
    const uint32_t size = runtimeClass.getSize();
    const unsigned char* defaults = runtimeClass.getDefaultBuffer();
    for (uint32_t i = 0; i < count; ++i) {
        if (defaults)
            memcpy(destination + size_t(i) * size, defaults, size);
        else
            memset(destination + size_t(i) * size, 0, size);
    }
    const Run run{source, sourceStride, std::min(sourceSize, sourceStride), destination, size, size, count};
    convertMembers(record, runtimeClass, run);
    for (uint32_t i = 0; i < count; ++i)
        clearAddressWords(runtimeClass, destination + size_t(i) * size + runtimeClass.getOffsetToBaseInAllocatedBlock());
}

void swapStoredObjects(const PLoadedClass& record, uint8_t* objects, uint32_t stride, uint32_t size, uint32_t count)
{
    swapParts(record, objects, stride, std::min(size, stride), count);
}

PResult convertClusterHeader(const PLoadedNamespace& loadedNamespace, const uint8_t* stored, uint32_t storedSize,
                             bool swapped, PClusterHeader& header)
{
    const PLoadedClass* record = loadedNamespace.findClassRecord(getClassDescriptorFor<PClusterHeader>());
    if (!record)
        return PE_NOT_FOUND;
    auto* copy = static_cast<uint8_t*>(allocateBytes(std::max<uint32_t>(storedSize, 1)));
    if (!copy)
        return PE_OUT_OF_MEMORY;
    memcpy(copy, stored, storedSize);
    if (swapped)
        swapStoredObjects(*record, copy, storedSize, storedSize, 1);
    const uint32_t readable = std::min(storedSize, record->getStoredSize());
    convertObjects(*record, copy, std::max<uint32_t>(readable, 1), readable, reinterpret_cast<uint8_t*>(&header), 1);
    freeBytes(copy);
    return header.m_platformID == PlatformIDD3D11 ? PE_OK : PE_CORRUPT_DATA;
}

} // namespace Plinth::PSerialization::PBinary
