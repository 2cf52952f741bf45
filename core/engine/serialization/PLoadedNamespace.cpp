#include "engine/serialization/PLoadedNamespace.h"

#include <algorithm>
#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PNamespace.h"

namespace Plinth::PSerialization::PBinary {

namespace {

using DataMembers = PSimpleDoubleListRange<PClassMember, PClassDataMember>;

// The largest class alignment a file may state (log2).
constexpr uint32_t MaximumAlignmentLog2 = 12;

size_t roundUp16(size_t value) { return (value + 15) & ~size_t(15); }

template <class Record>
Record readRecord(const uint8_t* at)
{
    Record record;
    memcpy(&record, at, sizeof record);
    return record;
}

// The bytes a member covers in its object.
uint64_t storedExtent(const PMemberEntry& entry)
{
    return uint64_t(entry.m_elementSize) * std::max<uint32_t>(entry.m_elementCount, 1);
}

uint32_t runtimeFixedCount(const PClassDataMember& member)
{
    return member.getArrayKind() == PClassDataMember::FixedSizeArray ? member.getFixedCount() : 0;
}

const char* typeNameOrUnknown(const PType* type)
{
    return type && type->getName() ? type->getName() : "UNKNOWN TYPE";
}

} // namespace

PLoadedNamespace::PLoadedNamespace()
    : m_block(nullptr), m_strings(nullptr), m_stringSize(0), m_defaults(nullptr), m_defaultSize(0), m_typeCount(0),
      m_classCount(0), m_memberCount(0), m_storage(nullptr), m_types(nullptr),
      m_classes(nullptr), m_members(nullptr)
{
}

PLoadedNamespace::~PLoadedNamespace() { deallocate(m_storage); }

const char* PLoadedNamespace::nameAt(uint32_t offset) const
{
    // The table ends with a terminator (checked), so every offset inside it starts a name.
    return offset < m_stringSize ? m_strings + offset : nullptr;
}

PLoadedClass* PLoadedNamespace::getClass(uint32_t number) const
{
    return number >= 1 && number <= m_classCount ? m_classes + (number - 1) : nullptr;
}

bool PLoadedNamespace::lookUpTypeID(uint32_t typeID, const PType** type, PLoadedClass** classRecord) const
{
    *type = nullptr;
    *classRecord = nullptr;
    if (typeID < m_typeCount) {
        *type = m_types[typeID].m_runtime;
        return true;
    }
    if (typeID > m_typeCount && typeID - m_typeCount <= m_classCount) {
        *classRecord = m_classes + (typeID - m_typeCount - 1);
        *type = (*classRecord)->m_runtime;
        return true;
    }
    return false;
}

const char* PLoadedNamespace::getTypeName(uint32_t typeID) const
{
    const PType* type;
    PLoadedClass* classRecord;
    if (!lookUpTypeID(typeID, &type, &classRecord))
        return nullptr;
    return classRecord ? classRecord->m_name : m_types[typeID].m_name;
}

PLoadedClass* PLoadedNamespace::findClassRecord(const PClassDescriptor& runtimeClass) const
{
    for (uint32_t i = 0; i < m_classCount; ++i) {
        if (m_classes[i].m_runtime == &runtimeClass)
            return m_classes + i;
    }
    return nullptr;
}

PResult PLoadedNamespace::build(const uint8_t* block, uint32_t blockSize)
{
    if (!checkNamespaceFraming(block, blockSize))
        return PE_CORRUPT_DATA;
    const auto header = readRecord<PNamespaceHeader>(block);
    m_block = block;
    m_typeCount = header.m_typeCount;
    m_classCount = header.m_classCount;
    m_memberCount = header.m_memberCount;
    const uint8_t* typeTable = block + sizeof header;
    const uint8_t* classTable = typeTable + size_t(m_typeCount) * sizeof(uint32_t);
    const uint8_t* memberTable = classTable + size_t(m_classCount) * sizeof(PClassEntry);
    m_strings = reinterpret_cast<const char*>(memberTable + size_t(m_memberCount) * sizeof(PMemberEntry));
    m_stringSize = header.m_stringSize;
    m_defaults = reinterpret_cast<const uint8_t*>(m_strings) + m_stringSize;
    m_defaultSize = header.m_defaultSize;
    if (m_stringSize && m_strings[m_stringSize - 1] != '\0')
        return PE_CORRUPT_DATA;

    const size_t typeBytes = roundUp16(sizeof(PLoadedType) * size_t(m_typeCount));
    const size_t classBytes = roundUp16(sizeof(PLoadedClass) * size_t(m_classCount));
    const size_t memberBytes = roundUp16(sizeof(PLoadedMember) * size_t(m_memberCount));
    m_storage = allocateAligned(std::max<size_t>(typeBytes + classBytes + memberBytes, 16), 16);
    if (!m_storage)
        return PE_OUT_OF_MEMORY;
    memset(m_storage, 0, typeBytes + classBytes + memberBytes);
    m_types = static_cast<PLoadedType*>(m_storage);
    m_classes = reinterpret_cast<PLoadedClass*>(static_cast<uint8_t*>(m_storage) + typeBytes);
    m_members = reinterpret_cast<PLoadedMember*>(static_cast<uint8_t*>(m_storage) + typeBytes + classBytes);

    for (uint32_t i = 0; i < m_typeCount; ++i) {
        m_types[i].m_name = nameAt(readRecord<uint32_t>(typeTable + size_t(i) * sizeof(uint32_t)));
        if (!m_types[i].m_name)
            return PE_CORRUPT_DATA;
    }
    uint64_t memberTotal = 0;
    for (uint32_t i = 0; i < m_classCount; ++i) {
        PLoadedClass& record = m_classes[i];
        record.m_entry = readRecord<PClassEntry>(classTable + size_t(i) * sizeof(PClassEntry));
        record.m_name = nameAt(record.m_entry.m_name);
        if (!record.m_name)
            return PE_CORRUPT_DATA;
        record.m_super = getClass(record.m_entry.m_parent);
        if (record.m_entry.m_parent && !record.m_super)
            return PE_CORRUPT_DATA;
        record.m_members = m_members + memberTotal;
        memberTotal += record.m_entry.m_memberCount;
        if (memberTotal > m_memberCount)
            return PE_CORRUPT_DATA;
        for (uint32_t j = 0; j < record.m_entry.m_memberCount; ++j)
            record.m_members[j].m_owner = &record;
        if (const uint32_t defaults = record.m_entry.m_defaultOffset) {
            if (uint64_t(defaults) - 1 + record.getStoredSize() > m_defaultSize)
                return PE_CORRUPT_DATA;
            record.m_defaults = m_defaults + (defaults - 1);
        }
    }
    if (memberTotal != m_memberCount)
        return PE_CORRUPT_DATA;
    for (uint32_t i = 0; i < m_memberCount; ++i) {
        PLoadedMember& member = m_members[i];
        member.m_entry = readRecord<PMemberEntry>(memberTable + size_t(i) * sizeof(PMemberEntry));
        member.m_name = nameAt(member.m_entry.m_name);
        if (!member.m_name)
            return PE_CORRUPT_DATA;
    }
    if (const PResult result = checkClasses())
        return result;
    return checkMembers();
}

PResult PLoadedNamespace::checkClasses()
{
    for (uint32_t i = 0; i < m_classCount; ++i) {
        const PClassEntry& entry = m_classes[i].m_entry;
        // Run-time classes place their own part behind the parent's: their data offset is negative.
        if ((entry.m_sizeAndAlignment >> 28) > MaximumAlignmentLog2 || entry.m_objectOffset < 0 ||
            uint32_t(entry.m_objectOffset) > entry.getSize())
            return PE_CORRUPT_DATA;
        // A parent chain longer than the table loops.
        uint32_t steps = 0;
        for (const PLoadedClass* record = m_classes[i].m_super; record; record = record->m_super) {
            if (++steps > m_classCount)
                return PE_CORRUPT_DATA;
        }
    }
    return PE_OK;
}

PResult PLoadedNamespace::checkMembers()
{
    for (uint32_t i = 0; i < m_memberCount; ++i) {
        PLoadedMember& member = m_members[i];
        const PMemberEntry& entry = member.m_entry;
        const uint32_t typeID = entry.m_typeID;
        const PType* type;
        if (typeID != NoTypeID && !lookUpTypeID(typeID, &type, &member.m_typeClass))
            return PE_CORRUPT_DATA;
        if (entry.m_offset < 0 || entry.m_offset + storedExtent(entry) > member.m_owner->getStoredSize())
            return PE_CORRUPT_DATA;
        if (member.m_typeClass && holdsValueInPlace(entry) &&
            member.m_typeClass->getStoredSize() > entry.m_elementSize)
            return PE_CORRUPT_DATA;
    }
    // A class that holds itself by value, directly or through its parents' members, never ends.
    auto* state = static_cast<uint8_t*>(allocateBytes(std::max<uint32_t>(m_classCount, 1)));
    if (!state)
        return PE_OUT_OF_MEMORY;
    memset(state, 0, std::max<uint32_t>(m_classCount, 1));
    PResult result = PE_OK;
    for (uint32_t i = 0; i < m_classCount && result == PE_OK; ++i) {
        if (embedsItself(i, state))
            result = PE_CORRUPT_DATA;
    }
    freeBytes(state);
    return result;
}

bool PLoadedNamespace::embedsItself(uint32_t classIndex, uint8_t* state) const
{
    // Depth-first over "holds by value" edges (parent and embedded member classes), with an
    // explicit stack: files may describe deep chains. 0 unseen, 1 on the path, 2 finished.
    enum : uint8_t { kUnseen = 0, kOnPath = 1, kFinished = 2 };
    if (state[classIndex] == kFinished)
        return false;
    struct Frame {
        uint32_t m_class;
        // 0 for the parent edge, then 1 + member.
        uint32_t m_edge;
    };
    PRecordArray<Frame> stack;
    if (!stack.append({classIndex, 0}))
        return true;
    state[classIndex] = kOnPath;
    while (!stack.empty()) {
        Frame& frame = stack[stack.size() - 1];
        const PLoadedClass& record = m_classes[frame.m_class];
        const PLoadedClass* next = nullptr;
        while (!next && frame.m_edge <= record.m_entry.m_memberCount) {
            const uint32_t edge = frame.m_edge++;
            if (edge == 0) {
                next = record.m_super;
            } else {
                const PLoadedMember& member = record.m_members[edge - 1];
                if (member.m_typeClass && holdsValueInPlace(member.m_entry))
                    next = member.m_typeClass;
            }
        }
        if (!next) {
            state[frame.m_class] = kFinished;
            stack.removeLast();
            continue;
        }
        const uint32_t nextIndex = uint32_t(next - m_classes);
        if (state[nextIndex] == kOnPath)
            return true;
        if (state[nextIndex] == kUnseen) {
            state[nextIndex] = kOnPath;
            if (!stack.append({nextIndex, 0}))
                return true;
        }
    }
    return false;
}

void PLoadedNamespace::resolveTypes(const PNamespace& space, bool report)
{
    for (uint32_t i = 0; i < m_typeCount; ++i) {
        m_types[i].m_runtime = PType::findType(m_types[i].m_name);
        if (!m_types[i].m_runtime && report) {
            PError::report(PChannel::Detail, "Unable to find type '%s' on load. Has the type been registered?\n",
                           m_types[i].m_name);
        }
    }
    for (uint32_t i = 0; i < m_classCount; ++i)
        resolveClass(m_classes[i], space, report);
    for (uint32_t i = 0; i < m_memberCount; ++i) {
        PLoadedMember& member = m_members[i];
        const PClassDescriptor* runtimeClass = member.m_owner->m_runtime;
        member.m_runtime = runtimeClass ? runtimeClass->findDataMember(member.m_name) : nullptr;
        PLoadedClass* typeClass;
        lookUpTypeID(member.m_entry.m_typeID, &member.m_type, &typeClass);
        if (!member.m_type && report && !(typeClass && typeClass->isDynamic())) {
            PError::report(PChannel::Detail, "Unable to find type for '%s::%s' on load. Has the type been registered?\n",
                           member.m_owner->m_name, member.m_name);
        }
    }
    for (uint32_t i = 0; i < m_classCount; ++i) {
        if (!m_classes[i].m_runtime)
            continue;
        if (report)
            compareClasses(m_classes[i]);
        chooseConverters(m_classes[i]);
    }
}

void PLoadedNamespace::refreshClass(PLoadedClass& record, bool report)
{
    for (uint32_t i = 0; i < record.m_entry.m_memberCount; ++i) {
        PLoadedMember& member = record.m_members[i];
        member.m_runtime = record.m_runtime ? record.m_runtime->findDataMember(member.m_name) : nullptr;
        PLoadedClass* typeClass;
        lookUpTypeID(member.m_entry.m_typeID, &member.m_type, &typeClass);
    }
    if (!record.m_runtime)
        return;
    if (report)
        compareClasses(record);
    chooseConverters(record);
}

void PLoadedNamespace::resolveClass(PLoadedClass& record, const PNamespace& space, bool report)
{
    const auto belongs = [&space](const PClassDescriptor* candidate) {
        return candidate && candidate->getNamespace() == &space &&
               (candidate->getFlags() & PClassDescriptor::Registered);
    };
    const PType* type = PType::findType(record.m_name);
    const PClassDescriptor* runtimeClass = type ? type->asClassDescriptor() : nullptr;
    if (!belongs(runtimeClass))
        runtimeClass = space.getClassDescriptor(record.m_name);
    if (!belongs(runtimeClass))
        runtimeClass = nullptr;
    record.m_runtime = runtimeClass;
    if (!runtimeClass && !record.isDynamic() && report) {
        PError::report(PChannel::Warning, "File refers to compiled class '%s' which does not exist in the current runtime\n",
                       record.m_name);
    }
}

void PLoadedNamespace::compareClasses(const PLoadedClass& record) const
{
    const PClassDescriptor& runtimeClass = *record.m_runtime;
    const PClassDescriptor* runtimeParent = runtimeClass.getParent();
    const PLoadedClass* storedSuper = record.m_super;
    if (storedSuper) {
        if (!runtimeParent) {
            PError::report(PChannel::Warning, "Class '%s' no longer has a super class. In the file it had '%s'\n",
                           record.m_name, storedSuper->m_name);
        } else if (!storedSuper->m_runtime) {
            PError::report(PChannel::Warning, "Class '%s' referred to super class '%s' that wasn't found in the runtime\n",
                           record.m_name, storedSuper->m_name);
        } else if (storedSuper->m_runtime != runtimeParent) {
            PError::report(PChannel::Warning, "Class '%s' has changed super class from '%s' (in file) to '%s' (in runtime)\n",
                           record.m_name, storedSuper->m_name, runtimeParent->getName());
        }
    } else if (runtimeParent) {
        PError::report(PChannel::Warning,
                       "Class '%s' now has a super class '%s' (in runtime). It had no super class in the file.\n",
                       record.m_name, runtimeParent->getName());
    }

    for (uint32_t i = 0; i < record.m_entry.m_memberCount; ++i) {
        const PLoadedMember& member = record.m_members[i];
        const PClassDataMember* runtime = member.m_runtime;
        if (!runtime) {
            PError::report(PChannel::Warning, "Data member %s::%s exists in file but does not exist in runtime\n",
                           record.m_name, member.m_name);
            continue;
        }
        if (member.m_type != runtime->m_type) {
            const char* runtimeName = typeNameOrUnknown(runtime->m_type);
            PLoadedClass* typeClass;
            const PType* storedType;
            lookUpTypeID(member.m_entry.m_typeID, &storedType, &typeClass);
            if (member.m_type) {
                PError::report(PChannel::Warning,
                               "Data member '%s::%s' has changed type from '%s' (in file) to '%s' (in runtime)\n",
                               record.m_name, member.m_name, typeNameOrUnknown(member.m_type), runtimeName);
            } else if (typeClass && !typeClass->m_name[0]) {
                PError::report(PChannel::Warning,
                               "Data member '%s::%s' has changed type from an unknown type in the file to '%s' (in "
                               "runtime)\n",
                               record.m_name, member.m_name, runtimeName);
            } else {
                PError::report(PChannel::Warning,
                               "Data member '%s::%s' has changed type from '%s' (in file) to '%s' (which is not "
                               "registered as a type in the runtime but its class descriptor has been constructed)\n",
                               record.m_name, member.m_name, typeClass ? typeClass->m_name : "UNKNOWN TYPE",
                               runtimeName);
            }
        }
        const uint32_t runtimeFlags = runtime->m_flags & ~PClassMember::OwnsName;
        const uint32_t storedFlags = member.m_entry.m_flags & ~DynamicArrayFlag;
        if (runtimeFlags != storedFlags) {
            PError::report(PChannel::Warning,
                           "Data member '%s::%s' has changed flags from 0x%08x (in file) to 0x%08x (in runtime)\n",
                           record.m_name, member.m_name, storedFlags, runtimeFlags);
        }
        if (runtime->getArrayKind() == PClassDataMember::FixedSizeArray &&
            runtimeFixedCount(*runtime) != member.m_entry.m_elementCount) {
            PError::report(PChannel::Warning,
                           "Data member array %s::%s has changed size from %d elements (in file) to %d elements (in "
                           "runtime)\n",
                           record.m_name, member.m_name, int32_t(member.m_entry.m_elementCount),
                           int32_t(runtimeFixedCount(*runtime)));
        }
    }
    for (const PClassDataMember* runtime : DataMembers(runtimeClass.getDataMembers())) {
        const PLoadedMember* first = record.m_members;
        const PLoadedMember* last = first + record.m_entry.m_memberCount;
        if (std::none_of(first, last, [runtime](const PLoadedMember& member) { return member.m_runtime == runtime; })) {
            PError::report(PChannel::Warning, "Data member %s::%s exists in runtime but does not exist in file\n",
                           record.m_name, runtime->m_name);
        }
    }
}

void PLoadedNamespace::chooseConverters(PLoadedClass& record)
{
    for (uint32_t i = 0; i < record.m_entry.m_memberCount; ++i) {
        PLoadedMember& member = record.m_members[i];
        member.m_copy = PMemberCopy::Skip;
        const PClassDataMember* runtime = member.m_runtime;
        if (!runtime || !member.m_type || !runtime->m_type)
            continue;
        const PMemberEntry& entry = member.m_entry;
        const uint32_t storedCount = std::max<uint32_t>(entry.m_elementCount, 1);
        const uint32_t runtimeCount = runtime->getFixedCount();
        if (member.m_type == runtime->m_type) {
            const uint32_t runtimeSize = runtime->getSize(nullptr);
            if (entry.m_elementSize != runtimeSize)
                continue;
            const bool sameOffset = entry.m_offset == runtime->m_offset;
            const bool sameFlags = (entry.m_flags & ~DynamicArrayFlag) == (runtime->m_flags & ~PClassMember::OwnsName);
            if (sameOffset && sameFlags && runtime->getArrayKind() == PClassDataMember::FixedSizeArray &&
                runtimeCount != entry.m_elementCount)
                continue;
            const bool single = entry.m_elementCount == 0 && runtime->getArrayKind() == 0 && runtimeSize == 1;
            member.m_copy = single ? PMemberCopy::Byte : PMemberCopy::Block;
            member.m_copySize = runtimeSize * std::min(storedCount, runtimeCount);
            continue;
        }
        // A converter reads one value of the stored type per element.
        if (entry.m_elementSize != member.m_type->getSize())
            continue;
        member.m_converter = findElementConverter(member.m_type, runtime->m_type);
        if (member.m_converter)
            member.m_copy = PMemberCopy::Element;
    }
}

} // namespace Plinth::PSerialization::PBinary
