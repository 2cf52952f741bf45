/*
 * Numbers the classes and plain types a save needs and writes them, with their members, names and
 * default images, as one contiguous block. Taking in a class or type files its pointer under a
 * number; build() then collects the queued classes, which may queue more, sums the section sizes,
 * allocates once and fills the sections. Member indices and name offsets are handed out while
 * collecting, so the writing walk must visit classes and members in the same order. Failures while
 * queueing set m_failed, which build() turns into an error.
 */
#include "engine/serialization/PPackedNamespace.h"

#include <bit>
#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/memory/PMemory.h"

namespace Plinth::PSerialization::PBinary {

namespace {

using DataMembers = PSimpleDoubleListRange<PClassMember, PClassDataMember>;

// Counts the terminator, so that summed lengths are the bytes the string table takes.
uint32_t textLength(const char* text) { return uint32_t(strlen(text)) + 1; }

template <class Record>
void putRecord(uint8_t* at, const Record& record)
{
    memcpy(at, &record, sizeof record);
}

} // namespace

// Size 40 with alignment 16 gives a logarithm of 4 and the word 0x40000028. An alignment of 0 is
// stored as logarithm 0 and reads back as 1; sizes must fit in 28 bits.
uint32_t sizeAndAlignmentWord(uint32_t size, uint32_t alignment)
{
    const uint32_t log2 = alignment ? uint32_t(std::bit_width(alignment)) - 1 : 0;
    return (size & 0x0FFFFFFFu) | (log2 << 28);
}

uint64_t namespaceSizeFromCounts(const PNamespaceHeader& header)
{
    // Each count is widened before it is multiplied, so large counts cannot wrap. Two types, three
    // classes, five members and 100 string bytes make 32 + 8 + 108 + 120 + 100 = 368.
    return sizeof(PNamespaceHeader) + uint64_t(header.m_typeCount) * sizeof(uint32_t) +
           uint64_t(header.m_classCount) * sizeof(PClassEntry) + uint64_t(header.m_memberCount) * sizeof(PMemberEntry) +
           header.m_stringSize + header.m_defaultSize;
}

bool checkNamespaceFraming(const void* block, uint32_t blockSize)
{
    if (!block || blockSize < sizeof(PNamespaceHeader))
        return false;
    PNamespaceHeader header;
    // Copied out because the block need not be aligned for the header type.
    memcpy(&header, block, sizeof header);
    // In the opposite byte order the marker reads 0x04030201, so such a block fails here until it
    // is swapped. Offsets inside the entries are not looked at.
    return header.m_marker == NamespaceMarker && header.m_totalSize == blockSize &&
           namespaceSizeFromCounts(header) == blockSize;
}

void PNamespaceBuilder::require(const PType& type)
{
    if (const PClassDescriptor* classDescriptor = type.asClassDescriptor())
        enterClass(*classDescriptor);
    else
        enterType(type);
}

uint32_t PNamespaceBuilder::enterClass(const PClassDescriptor& classDescriptor)
{
    if (const uint32_t* known = m_classNumbers.find(&classDescriptor))
        return *known;
    // Taken before the append: number n belongs to m_classes[n - 1], which leaves 0 free to mean
    // no class.
    const uint32_t number = m_classes.size() + 1;
    if (!m_classes.append(&classDescriptor) || !m_classNumbers.insert(&classDescriptor, number))
        m_failed = true;
    return number;
}

void PNamespaceBuilder::enterType(const PType& type)
{
    if (m_typeIDs.find(&type))
        return;
    // Plain type IDs are positions in m_types and start at 0, hence the append comes first and
    // lookups test the found pointer, not the number.
    if (!m_types.append(&type) || !m_typeIDs.insert(&type, m_types.size() - 1))
        m_failed = true;
}

void PNamespaceBuilder::describeAs(const PClassDescriptor& running, const PClassDescriptor& stored,
                                   const PClassLayoutInterface& layout)
{
    if (!m_storedClasses.append({&running, &stored}))
        m_failed = true;
    // One layout serves all stored classes; the last call decides. Descriptors and layout are kept
    // by address and must stay alive until build() is done.
    m_storedLayout = &layout;
}

const PClassDescriptor& PNamespaceBuilder::describedAs(const PClassDescriptor& classDescriptor) const
{
    for (const StoredClass& stored : m_storedClasses) {
        if (stored.m_running == &classDescriptor)
            return *stored.m_stored;
    }
    return classDescriptor;
}

PResult PNamespaceBuilder::collect(const PClassDescriptor& runningClass)
{
    if (!(runningClass.getFlags() & PClassDescriptor::Registered) || !runningClass.getName())
        return PE_OUT_OF_MEMORY;
    const PClassDescriptor& classDescriptor = describedAs(runningClass);
    if (const PClassDescriptor* parent = classDescriptor.getParent())
        enterClass(*parent);
    for (const PClassDataMember* member : DataMembers(classDescriptor.getDataMembers())) {
        if (&classDescriptor != &runningClass) {
            const PClassDataMember* running = runningClass.findDataMember(member->m_name);
            // The running member gets the index its stored counterpart receives below, so either
            // pointer leads to the same table entry. Members found in another class are left to
            // that class.
            if (running && running->m_classDescriptor == &runningClass &&
                !m_memberIndices.insert(running, m_memberCount))
                return PE_OUT_OF_MEMORY;
        }
        if (member->m_type)
            require(*member->m_type);
        if (!member->m_name)
            return PE_OUT_OF_MEMORY;
        // Equal names share one string. The offset is recorded before the length is added: names
        // of 4 and 8 bytes land at 0 and 4.
        if (!m_memberNames.find(member->m_name)) {
            if (m_memberNames.insert(member->m_name, m_memberNameBytes) != PE_OK ||
                !m_memberNameOrder.append(member->m_name))
                return PE_OUT_OF_MEMORY;
            m_memberNameBytes += textLength(member->m_name);
        }
        if (!m_memberIndices.insert(member, m_memberCount++))
            return PE_OUT_OF_MEMORY;
    }
    return PE_OK;
}

// Call it once per builder: the member and name counts it sums are not reset.
PResult PNamespaceBuilder::build(PByteArray& block)
{
    // Classes entered while collecting are collected in turn.
    for (uint32_t i = 0; i < m_classes.size(); ++i) {
        // collect() may append to m_classes, so the loop goes by index and reads the size anew
        // instead of holding an iterator.
        if (const PResult result = collect(*m_classes[i]))
            return result;
    }
    if (m_failed)
        return PE_OUT_OF_MEMORY;

    PNamespaceHeader header{NamespaceMarker, 0, m_types.size(), m_classes.size(), m_memberCount, 0, 0, 0};
    uint64_t stringSize = m_memberNameBytes;
    for (const PType* type : m_types)
        stringSize += textLength(type->getName());
    for (const PClassDescriptor* runningClass : m_classes) {
        const PClassDescriptor* classDescriptor = &describedAs(*runningClass);
        stringSize += textLength(classDescriptor->getName());
        // Only classes that exist in data alone store their defaults.
        if (classDescriptor->getFlags() & PClassDescriptor::RuntimeClass) {
            ++header.m_defaultClassCount;
            header.m_defaultSize += classDescriptor->getSize();
        }
    }
    header.m_stringSize = uint32_t(stringSize);
    const uint64_t total = namespaceSizeFromCounts(header);
    // The string size is tested by itself because the header field it was narrowed into would hide
    // an overflow from the total.
    if (stringSize > UINT32_MAX || total > 0x7FFFFFFFu)
        return PE_OUT_OF_MEMORY;
    header.m_totalSize = uint32_t(total);

    auto* bytes = static_cast<uint8_t*>(allocateBytes(size_t(total)));
    if (!bytes)
        return PE_OUT_OF_MEMORY;
    memset(bytes, 0, size_t(total));
    putRecord(bytes, header);
    // The sections follow each other in the order and sizes that namespaceSizeFromCounts() adds
    // up; the two must change together.
    uint8_t* typeTable = bytes + sizeof header;
    uint8_t* classTable = typeTable + size_t(header.m_typeCount) * sizeof(uint32_t);
    uint8_t* memberTable = classTable + size_t(header.m_classCount) * sizeof(PClassEntry);
    uint8_t* strings = memberTable + size_t(header.m_memberCount) * sizeof(PMemberEntry);
    uint8_t* defaults = strings + header.m_stringSize;
    memset(defaults, DefaultFillByte, header.m_defaultSize);

    uint32_t stringAt = 0;
    // Returns the text's offset and moves the cursor on, so the order of calls fixes the table:
    // type names, class names, then member names.
    const auto putString = [&](const char* text) {
        const uint32_t at = stringAt;
        memcpy(strings + at, text, textLength(text));
        stringAt += textLength(text);
        return at;
    };
    for (uint32_t i = 0; i < m_types.size(); ++i)
        putRecord(typeTable + i * sizeof(uint32_t), putString(m_types[i]->getName()));
    PRecordArray<uint32_t> classNames;
    for (const PClassDescriptor* classDescriptor : m_classes) {
        if (!classNames.append(putString(classDescriptor->getName()))) {
            // The buffer has no owner until adoptBytes(), so an early return from here on must
            // free it.
            freeBytes(bytes);
            return PE_OUT_OF_MEMORY;
        }
    }
    // Turns the offsets noted while collecting into table offsets: after 12 bytes of type and
    // class names, a member name noted at 4 lies at 16.
    const uint32_t memberNamesAt = stringAt;
    for (const char* name : m_memberNameOrder)
        putString(name);

    uint32_t memberIndex = 0;
    uint32_t defaultAt = 0;
    for (uint32_t i = 0; i < m_classes.size(); ++i) {
        const PClassDescriptor& classDescriptor = describedAs(*m_classes[i]);
        const PClassLayoutInterface* layout = &classDescriptor != m_classes[i] ? m_storedLayout : nullptr;
        PClassEntry entry{};
        entry.m_parent = getClassNumber(classDescriptor.getParent());
        entry.m_sizeAndAlignment = sizeAndAlignmentWord(classDescriptor.getSize(), classDescriptor.getAlignment());
        entry.m_name = classNames[i];
        entry.m_offsetFromParent = classDescriptor.getOffsetFromParent();
        entry.m_dataOffset = classDescriptor.getOffsetToBase();
        entry.m_objectOffset = classDescriptor.getOffsetToBaseInAllocatedBlock();
        entry.m_flags = classDescriptor.getFlags() & PClassDescriptor::KindMask;
        if (classDescriptor.getFlags() & PClassDescriptor::RuntimeClass) {
            // Without a default image the class still takes up its size in the block, which keeps
            // the fill byte there. Images of 24 and 16 bytes get the stored offsets 1 and 25.
            if (const unsigned char* image = classDescriptor.getDefaultBuffer())
                memcpy(defaults + defaultAt, image, classDescriptor.getSize());
            entry.m_defaultOffset = defaultAt + 1;
            defaultAt += classDescriptor.getSize();
        }
        for (const PClassDataMember* member : DataMembers(classDescriptor.getDataMembers())) {
            PMemberEntry memberEntry{};
            // The lookup cannot miss, since collect() entered the names of these same members.
            memberEntry.m_name = memberNamesAt + m_memberNames.find(member->m_name)->m_value;
            memberEntry.m_typeID = getIDForType(member->m_type);
            memberEntry.m_offset = member->m_offset;
            memberEntry.m_elementSize = member->getSize(layout);
            memberEntry.m_flags = member->m_flags & ~PClassMember::OwnsName;
            if (member->getArrayKind() == PClassDataMember::DynamicArray)
                memberEntry.m_flags |= DynamicArrayFlag;
            if (member->getArrayKind() == PClassDataMember::FixedSizeArray)
                memberEntry.m_elementCount = member->getFixedCount();
            putRecord(memberTable + size_t(memberIndex++) * sizeof(PMemberEntry), memberEntry);
            ++entry.m_memberCount;
        }
        // Written after the member loop, which counts m_memberCount.
        putRecord(classTable + size_t(i) * sizeof(PClassEntry), entry);
    }
    adoptBytes(block, bytes, uint32_t(total));
    return PE_OK;
}

// Class IDs lie above the plain types: with four types, class 1 has ID 5. The sum uses the current
// type count, so an ID is final only when no more types can be taken in.
uint32_t PNamespaceBuilder::getIDForType(const PType* type) const
{
    if (type) {
        if (const uint32_t* id = m_typeIDs.find(type))
            return *id;
        if (const uint32_t number = getClassNumber(type->asClassDescriptor()))
            return number + m_types.size();
    }
    PError::report(PChannel::Warning, "getIDForType() can't find ID for type %s\n",
                   type && type->getName() ? type->getName() : "UNKNOWN");
    return NoTypeID;
}

uint32_t PNamespaceBuilder::getClassNumber(const PClassDescriptor* classDescriptor) const
{
    if (!classDescriptor)
        return 0;
    const uint32_t* number = m_classNumbers.find(classDescriptor);
    return number ? *number : 0;
}

// Index 0 is a real member, so a miss needs a value of its own.
uint32_t PNamespaceBuilder::getMemberIndex(const PClassDataMember* member) const
{
    const uint32_t* index = m_memberIndices.find(member);
    return index ? *index : NoTypeID;
}

} // namespace Plinth::PSerialization::PBinary
