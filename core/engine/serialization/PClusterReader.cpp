#include "PClusterReader.h"

#include <cstring>

#include "PChannel.h"
#include "PClassDataMember.h"
#include "PClassDescriptor.h"
#include "PError.h"
#include "PMemory.h"

namespace Plinth::PSerialization {

namespace {

using DataMembers = PSimpleDoubleListRange<PClassMember, PClassDataMember>;

// Longer names are not class names.
constexpr uint32_t MaximumNameLength = 1024;

struct StoredList {
    const PClassDescriptor* descriptor;
    uint32_t count;
    uint32_t trailingBytes;
};

bool readWord(PStreamReader& stream, uint32_t& value) { return stream.readBlock(&value, sizeof value) == sizeof value; }

uint64_t roundUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

// Stored bytes may set values, never addresses.
bool holdsOnlyValues(const PClassDescriptor& descriptor)
{
    for (const PClassDescriptor* owner = &descriptor; owner; owner = owner->getParent()) {
        for (const PClassDataMember* member : DataMembers(owner->getDataMembers())) {
            if ((member->m_flags & (PClassDataMember::IsPointer | PClassDataMember::HasDynamicType)) ||
                member->getArrayKind() >= PClassDataMember::DynamicArray)
                return false;
            const PClassDescriptor* memberClass = member->m_type->asClassDescriptor();
            if (memberClass && !holdsOnlyValues(*memberClass))
                return false;
        }
    }
    return true;
}

PResult readListEntry(PStreamReader& stream, StoredList& entry)
{
    uint32_t nameLength = 0;
    if (!readWord(stream, nameLength))
        return PE_UNKNOWN_ERROR;
    if (nameLength < 2 || nameLength > MaximumNameLength)
        return PE_CORRUPT_DATA;
    char name[MaximumNameLength];
    if (stream.readBlock(name, nameLength) != nameLength)
        return PE_UNKNOWN_ERROR;
    if (name[nameLength - 1] != '\0' || strlen(name) + 1 != nameLength)
        return PE_CORRUPT_DATA;
    if (!readWord(stream, entry.count) || !readWord(stream, entry.trailingBytes))
        return PE_UNKNOWN_ERROR;
    const PType* type = PType::findType(name);
    entry.descriptor = type ? type->asClassDescriptor() : nullptr;
    if (!entry.descriptor) {
        PError::report(PChannel::Detail, "Unable to find type '%s' on load. Has the type been registered?\n", name);
        return PE_NOT_FOUND;
    }
    if (entry.count == 0 || uint64_t(entry.count) * entry.descriptor->getSize() + entry.trailingBytes > UINT32_MAX)
        return PE_CORRUPT_DATA;
    return holdsOnlyValues(*entry.descriptor) ? PE_OK : PE_UNSUPPORTED;
}

PResult readLists(PStreamReader& stream, PCluster& cluster, StoredList* entries, uint32_t listCount)
{
    uint64_t dataSize = 0;
    for (uint32_t i = 0; i < listCount; ++i) {
        if (const PResult result = readListEntry(stream, entries[i]))
            return result;
        const PClassDescriptor& descriptor = *entries[i].descriptor;
        const uint32_t alignment = descriptor.getAlignment() ? descriptor.getAlignment() : 1;
        dataSize = roundUp(dataSize, alignment) + uint64_t(entries[i].count) * descriptor.getSize() +
                   entries[i].trailingBytes;
    }
    if (dataSize > UINT32_MAX)
        return PE_CORRUPT_DATA;
    if (dataSize) {
        if (const PResult result = cluster.reserveStorage(uint32_t(dataSize), uint32_t(dataSize), listCount))
            return result;
    }
    for (uint32_t i = 0; i < listCount; ++i) {
        const StoredList& entry = entries[i];
        PInstanceList* list = cluster.allocateInstanceList(entry.count, *entry.descriptor, entry.trailingBytes);
        if (!list)
            return PE_OUT_OF_MEMORY;
        const uint32_t size = entry.count * entry.descriptor->getSize() + entry.trailingBytes;
        if (stream.readBlock(list->m_storage, size) != size)
            return PE_UNKNOWN_ERROR;
        entry.descriptor->resetNonMemberBytes(list->m_firstObject, entry.count);
    }
    return PE_OK;
}

} // namespace

PResult readCluster(PStreamReader& stream, PCluster& cluster)
{
    if (!stream.isOpen())
        return PE_ACCESS_DENIED;
    cluster.removeFlags(PCluster::ImportsResolved | PCluster::Finished);
    uint32_t listCount = 0;
    if (!readWord(stream, listCount))
        return PE_UNKNOWN_ERROR;
    if (listCount == 0)
        return PE_OK;
    auto* entries =
        static_cast<StoredList*>(allocateAligned(sizeof(StoredList) * size_t(listCount), alignof(StoredList)));
    if (!entries)
        return PE_OUT_OF_MEMORY;
    const PResult result = readLists(stream, cluster, entries, listCount);
    deallocate(entries);
    return result;
}

} // namespace Plinth::PSerialization
