#pragma once
// The resolved view of a cluster's packed namespace: one record per stored type, class and data
// member, each matched by name against the program's registered types and classes, and for every
// member the way its bytes move from the stored layout to the running one. Building checks the
// block completely (names inside the string table, counts, parents, member extents, defaults), so
// everything later code reads through the records lies inside the block and inside the objects the
// records describe.
#include <cstdint>

#include "engine/serialization/PElementConversion.h"
#include "engine/serialization/PPackedNamespace.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PClassDataMember;
class PClassDescriptor;
class PNamespace;
class PType;
} // namespace Plinth

namespace Plinth::PSerialization::PBinary {

// How a member's bytes reach the running object.
enum class PMemberCopy : uint8_t {
    // Nothing: the running member keeps its value (its default on load).
    Skip,
    Byte,
    Block,
    // Through the element converter of the two types.
    Element,
};

struct PLoadedClass;

// A stored member whose bytes hold its value: not a pointer, not an array reached through one.
inline bool holdsValueInPlace(const PMemberEntry& entry)
{
    constexpr uint32_t PointerFlag = 0x2;
    constexpr uint32_t InObjectFlag = 0x40;
    return !(entry.m_flags & PointerFlag) && !((entry.m_flags & DynamicArrayFlag) && !(entry.m_flags & InObjectFlag));
}

struct PLoadedType {
    const PType* m_runtime;
    const char* m_name;
};

struct PLoadedMember {
    PLoadedClass* m_owner;
    PMemberEntry m_entry;
    // Null when the class or the member is missing at run time.
    const PClassDataMember* m_runtime;
    const char* m_name;
    // The running type or class the type ID names; null when the program lacks it.
    const PType* m_type;
    // The class record when the type ID names a class.
    PLoadedClass* m_typeClass;
    PMemberCopy m_copy;
    PElementConverter m_converter;
    // Bytes moved by a block copy.
    uint32_t m_copySize;
};

struct PLoadedClass {
    PClassEntry m_entry;
    PLoadedClass* m_super;
    // Null when the program lacks the class.
    const PClassDescriptor* m_runtime;
    const char* m_name;
    PLoadedMember* m_members;
    // The stored default image (of the stored size), or null.
    const uint8_t* m_defaults;

    uint32_t getStoredSize() const { return m_entry.getSize(); }
    bool isDynamic() const { return (m_entry.m_flags & 0x1) != 0; }
    bool isHeaderClass() const { return (m_entry.m_flags & 0x4) != 0; }
    // From the start of a stored object to the start of this class's part of it.
    int64_t partOffsetIn(const PLoadedClass& top) const
    {
        return int64_t(top.m_entry.m_objectOffset) - m_entry.m_dataOffset;
    }
};

class PLoadedNamespace {
public:
    PLoadedNamespace();
    ~PLoadedNamespace();
    PLoadedNamespace(const PLoadedNamespace&) = delete;
    PLoadedNamespace& operator=(const PLoadedNamespace&) = delete;

    // Reads a native-order block that passed the framing check; the block must outlive the
    // records. PE_CORRUPT_DATA for a malformed block, PE_OUT_OF_MEMORY.
    PResult build(const uint8_t* block, uint32_t blockSize);
    // Matches every record against `space` (the global namespace for loads), reports what the
    // program lacks or has changed when `report` is set, and chooses every member's copy.
    void resolveTypes(const PNamespace& space, bool report);

    uint32_t getTypeCount() const { return m_typeCount; }
    uint32_t getClassCount() const { return m_classCount; }
    uint32_t getMemberCount() const { return m_memberCount; }
    // Class entry number n, from 1; null outside the table.
    PLoadedClass* getClass(uint32_t number) const;
    PLoadedMember* getMember(uint32_t index) const { return index < m_memberCount ? m_members + index : nullptr; }
    // The running type or class a type ID names, and the class record for class IDs; false for an
    // ID that names nothing stored.
    bool lookUpTypeID(uint32_t typeID, const PType** type, PLoadedClass** classRecord) const;
    const char* getTypeName(uint32_t typeID) const;
    // After the record was bound to a class made for it: finds its members again, compares and
    // chooses their copies.
    void refreshClass(PLoadedClass& record, bool report);
    // The first record bound to the running class.
    PLoadedClass* findClassRecord(const PClassDescriptor& runtimeClass) const;

private:
    PResult checkClasses();
    PResult checkMembers();
    bool embedsItself(uint32_t classIndex, uint8_t* state) const;
    const char* nameAt(uint32_t offset) const;
    void resolveClass(PLoadedClass& record, const PNamespace& space, bool report);
    void compareClasses(const PLoadedClass& record) const;
    void chooseConverters(PLoadedClass& record);

    const uint8_t* m_block;
    const char* m_strings;
    uint32_t m_stringSize;
    const uint8_t* m_defaults;
    uint32_t m_defaultSize;
    uint32_t m_typeCount;
    uint32_t m_classCount;
    uint32_t m_memberCount;
    void* m_storage;
    PLoadedType* m_types;
    PLoadedClass* m_classes;
    PLoadedMember* m_members;
};

} // namespace Plinth::PSerialization::PBinary
