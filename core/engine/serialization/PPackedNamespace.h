#pragma once
// The packed namespace of a cluster file: a self-contained description of the plain types and
// classes the cluster's objects use. An eight-word header, T type entries, C class entries, M data
// member entries, a string table and a default value block, back to back. A type ID below T names
// a type entry; T + n names class entry n (classes count from 1); T itself is never written.
#include <cstdint>

#include "engine/serialization/PByteArray.h"
#include "engine/core/containers/PMap.h"
#include "engine/serialization/PPointerNumbers.h"
#include "engine/serialization/PRecordArray.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PClassDataMember;
class PClassDescriptor;
class PClassLayoutInterface;
class PType;
} // namespace Plinth

namespace Plinth::PSerialization::PBinary {

constexpr uint32_t NamespaceMarker = 0x01020304;
constexpr uint32_t NoTypeID = 0xFFFFFFFFu;
// Member entry flag: a dynamically sized array.
constexpr uint32_t DynamicArrayFlag = 0x80000000u;
// The default value block starts filled with this byte.
constexpr uint8_t DefaultFillByte = 0xB6;

struct PNamespaceHeader {
    uint32_t m_marker;
    uint32_t m_totalSize;
    uint32_t m_typeCount;
    uint32_t m_classCount;
    uint32_t m_memberCount;
    uint32_t m_stringSize;
    uint32_t m_defaultClassCount;
    uint32_t m_defaultSize;
};

struct PClassEntry {
    // Class entry number of the parent, 0 for none.
    uint32_t m_parent;
    // Bits 0-27 the stored size, bits 28-31 log2 of the alignment.
    uint32_t m_sizeAndAlignment;
    uint32_t m_name;
    // Members declared by the class itself.
    uint32_t m_memberCount;
    int32_t m_offsetFromParent;
    // The amount subtracted from member offsets to address members from the PBase part.
    int32_t m_dataOffset;
    // From the start of an object's block to its PBase part.
    int32_t m_objectOffset;
    uint32_t m_flags;
    // 1 + offset of the default image in the default block; 0 for none.
    uint32_t m_defaultOffset;

    uint32_t getSize() const { return m_sizeAndAlignment & 0x0FFFFFFFu; }
    uint32_t getAlignment() const { return 1u << (m_sizeAndAlignment >> 28); }
};

struct PMemberEntry {
    uint32_t m_name;
    uint32_t m_typeID;
    int32_t m_offset;
    // The pointer size for pointers and arrays held through a pointer, else the type's size.
    uint32_t m_elementSize;
    // The member's flags without bit 0; DynamicArrayFlag for a dynamically sized array.
    uint32_t m_flags;
    // Of a fixed-size array; 0 otherwise.
    uint32_t m_elementCount;
};

static_assert(sizeof(PNamespaceHeader) == 32 && sizeof(PClassEntry) == 36 && sizeof(PMemberEntry) == 24);

// size | log2(alignment) << 28, the logarithm being the position of the highest set bit.
uint32_t sizeAndAlignmentWord(uint32_t size, uint32_t alignment);

// The block's total size computed from its header's counts, in 64 bits.
uint64_t namespaceSizeFromCounts(const PNamespaceHeader& header);
// The first two words: the marker and a total size that matches the counts and `blockSize`.
bool checkNamespaceFraming(const void* block, uint32_t blockSize);

// Builds the packed namespace of a save from the classes it needs, their parents and the types of
// their members. Classes and types are numbered in the order they are first met.
class PNamespaceBuilder {
public:
    PNamespaceBuilder() : m_failed(false) {}
    PNamespaceBuilder(const PNamespaceBuilder&) = delete;
    PNamespaceBuilder& operator=(const PNamespaceBuilder&) = delete;

    // A class (queued with its parent and member types) or a plain type the file needs.
    void require(const PType& type);
    // The file describes `running` as `stored` (the same class laid out for another platform,
    // whose pointer members take the layout's pointer size): stored members stand for the running
    // members of the same names.
    void describeAs(const PClassDescriptor& running, const PClassDescriptor& stored, const PClassLayoutInterface& layout);
    // Takes in the queued classes, then lays out the block. PE_OUT_OF_MEMORY, also for a class
    // whose registration has not finished.
    PResult build(PByteArray& block);

    // The ID of a type or class taken in; NoTypeID, reported, when the builder does not know it.
    uint32_t getIDForType(const PType* type) const;
    // The class entry number, 0 when the class was not taken in.
    uint32_t getClassNumber(const PClassDescriptor* classDescriptor) const;
    // The index of a member in the member table, NoTypeID when its class was not taken in.
    uint32_t getMemberIndex(const PClassDataMember* member) const;

private:
    uint32_t enterClass(const PClassDescriptor& classDescriptor);
    void enterType(const PType& type);
    // Takes in one class: its parent, member types and member names.
    PResult collect(const PClassDescriptor& classDescriptor);

    PRecordArray<const PClassDescriptor*> m_classes;
    PRecordArray<const PType*> m_types;
    PPointerNumbers m_classNumbers;
    PPointerNumbers m_typeIDs;
    // Member names by text, with their offsets in the member-name area.
    PMap<const char*, uint32_t> m_memberNames;
    PRecordArray<const char*> m_memberNameOrder;
    PPointerNumbers m_memberIndices;
    struct StoredClass {
        const PClassDescriptor* m_running;
        const PClassDescriptor* m_stored;
    };
    PRecordArray<StoredClass> m_storedClasses;
    const PClassLayoutInterface* m_storedLayout = nullptr;
    const PClassDescriptor& describedAs(const PClassDescriptor& classDescriptor) const;
    uint32_t m_memberCount = 0;
    uint32_t m_memberNameBytes = 0;
    bool m_failed;
};

} // namespace Plinth::PSerialization::PBinary
