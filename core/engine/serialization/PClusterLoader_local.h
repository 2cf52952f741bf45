#pragma once
// The state of one cluster load once its header and namespace are known: the stored instance
// lists with the running lists made for them, and the steps that read the object data and apply
// the fixups. Internal to the cluster reader.
#include <cstdint>
#include <span>

#include "engine/serialization/PClusterHeader.h"
#include "engine/serialization/PClusterRecords.h"
#include "engine/serialization/PFixupCoding.h"
#include "engine/serialization/PFixupPacking.h"
#include "engine/serialization/PLoadedNamespace.h"
#include "engine/serialization/PObjectConversion_local.h"
#include "engine/serialization/PRecordArray.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
class PClassDataMember;
class PAssetReferenceImport;
class PClassDescriptor;
class PInstanceList;
} // namespace Plinth

namespace Plinth::PSerialization {
class PStreamReader;
}

namespace Plinth::PSerialization::PBinary {

// Sizes computed from file values that no stream bytes back are refused above this.
constexpr uint64_t kMaximumLoadAllocation = 0x40000000u;
// Objects read straight into their blocks are read and finished this many bytes at a time.
constexpr uint32_t kInPlaceReadBytes = 0x8000u;

// The first two sections of a cluster: its 84 header bytes (with any further header bytes) and its
// packed namespace, in native order and checked for framing.
struct PClusterStart {
    uint8_t m_raw[ClusterHeaderSize];
    // The header read as it is, swapped when the file is of the other byte order.
    PClusterHeader m_header;
    bool m_swapped = false;
    uint8_t* m_longHeader = nullptr;
    uint8_t* m_namespace = nullptr;

    PClusterStart() = default;
    ~PClusterStart();
    PClusterStart(const PClusterStart&) = delete;
    PClusterStart& operator=(const PClusterStart&) = delete;
    const uint8_t* storedHeader() const { return m_longHeader ? m_longHeader : m_raw; }
};

// PE_UNKNOWN_ERROR for a short read, PE_CORRUPT_DATA without marker or framing (or, when
// checking, for a foreign platform or physics engine), PE_OUT_OF_MEMORY.
PResult readClusterStart(PStreamReader& stream, bool checkPlatform, PClusterStart& start);

// Classes whose loaded objects are complete (and may be destroyed) only after their load hook.
bool completedByHook(const PClassDescriptor& listClass);

// One block of header-class children as placed in running storage.
struct PPlacedChild {
    PHeaderClassChildRecord m_record;
    PLoadedClass* m_class;
    uint32_t m_storedElementSize;
    uint32_t m_runtimeElementSize;
    uint8_t* m_runtime;
};

struct PLoadedList {
    PInternal::PInstanceListHeader m_header;
    PLoadedClass* m_class;
    // Null for a list whose class the program lacks.
    PInstanceList* m_list;
    // The running objects' area: object blocks, and behind a header object its children.
    uint8_t* m_objects;
    uint8_t* m_objectsEnd;
    uint8_t* m_arrayArea;
    void** m_pointerSlots;
    // The placed children of a header object, within the loader's child table.
    uint32_t m_firstChild;
    uint32_t m_childCount;
    // The pointer slots the header object reports, within the loader's slot-run table.
    uint32_t m_firstSlotRun;
    uint32_t m_slotRunCount;
    // Stored objects in the running layout are read straight into their blocks and finished as
    // the loader's whole copy at this index says; kNotWholeCopied for objects converted instead.
    uint32_t m_wholeCopy;
};

constexpr uint32_t kNotWholeCopied = UINT32_MAX;

// A run of pointer slots a header object reports among its children.
struct PPointerSlotRun {
    uint8_t* m_first;
    uint32_t m_count;
    // The class the slots point at, or null.
    const PClassDescriptor* m_class;
};

// A pointer slot waiting in an import's chain, with the class the slot holds.
struct PChainedSlot {
    PAssetReferenceImport* m_import;
    const PClassDescriptor* m_holds;
    const void* m_slot;
};

// What a fixup's member key names inside one object.
struct PMemberTarget {
    PLoadedMember* m_member;
    // The PBase address of the (possibly embedded) object that holds the member.
    void* m_object;
};

// An object pointer set through a member whose class each holder names for itself (through the
// member's dynamic type, or as a typed object): checked against that class once every pointer,
// the one naming it among them, is set.
struct PSelfTypedPointer {
    const PClassDataMember* m_member;
    // The PBase address of the object holding the member.
    void* m_holder;
    const uint8_t* m_slot;
    // The type whose user fixup made the value, or null for a pointer into the file's lists.
    const PType* m_made;
    uint32_t m_targetList;
    uint32_t m_targetObject;
    uint32_t m_targetOffset;
};

// A user fixup after its type resolved it.
struct PResolvedUserFixup {
    const PType* m_type;
    void* m_target;
    // For an asset of another cluster: the import the pointer waits in.
    PAssetReferenceImport* m_import;
};

// What the plain-pointer path learnt about one member key of one list and one target list:
// where the pointer slots lie in an object block, and how a target list of the pointee class turns
// an object index into an address. Made from the reader's own lists, never from file words.
struct PPlainPointerMember {
    uint32_t m_key = UINT32_MAX;
    uint32_t m_targetList = UINT32_MAX;
    // Both the member and the target list allow the plain path.
    bool m_plain = false;
    bool m_plainMember = false;
    int64_t m_slotsAt = 0;
    uint32_t m_slotCount = 0;
    uint32_t m_objectSize = 0;
    const PClassDescriptor* m_pointee = nullptr;
    uint8_t* m_targetObjects = nullptr;
    uint32_t m_targetSize = 0;
    uint32_t m_targetCount = 0;
    int64_t m_targetAdjust = 0;
};

class PClusterLoader {
public:
    PClusterLoader(PCluster& cluster, PLoadedNamespace& loadedNamespace, const PClusterHeader& header, bool swapped);
    ~PClusterLoader();
    PClusterLoader(const PClusterLoader&) = delete;
    PClusterLoader& operator=(const PClusterLoader&) = delete;

    // The instance lists, their objects and every fixup, in file order.
    PResult load(PStreamReader& stream);

private:
    PResult readListHeaders(PStreamReader& stream);
    PResult allocateLists();
    PResult readObjectData(PStreamReader& stream);
    // Reads the objects of a list that are stored in their running layout straight into their
    // blocks, and its arrays; false for a short read, which leaves the objects empty.
    bool readInPlace(PStreamReader& stream, PLoadedList& list);
    PResult readUserFixups(PStreamReader& stream);
    PResult fixupHeaderClasses(PStreamReader& stream);
    PResult placeChildren(PLoadedList& list, const PHeaderClassChildRecord* records, uint32_t count);
    PResult applyPointerArrayFixups(PStreamReader& stream);
    PResult applyPointerFixups(PStreamReader& stream);
    // Sets the pointer of the common fixup (a pointer member of a compiled class to an object of
    // a list of the pointee class, no user fixup, no offset) without the general search; false
    // for any other record, which the general path then checks and applies.
    bool applyPlainPointer(const PLoadedList& list, const PPointerFixupRecord& record, PPlainPointerMember& cached) const;
    // The same for records that are `shared` but for their object and target object indices:
    // answers how many, from the first, it set.
    size_t applyPlainPointers(const PLoadedList& list, const PPointerFixupRecord& shared,
                              std::span<const uint32_t> objectIndices, std::span<const uint32_t> targetIndices,
                              PPlainPointerMember& cached) const;
    // The same for a group whose records are `shared` but for their target object indices,
    // objects `firstObject` onwards, read from the packed bytes: it sets pointers until it meets
    // a record the plain path does not take, whose index it leaves unread.
    void applyDensePlainPointers(const PLoadedList& list, const PPointerFixupRecord& shared, uint32_t firstObject,
                                 PDenseTargets& targets, PPlainPointerMember& cached) const;
    // The slots of the plain-path member `shared` names in the list's objects; closed when the
    // plain path does not take such records.
    PPlainPointerSlots plainPointerSlots(const PLoadedList& list, const PPointerFixupRecord& shared,
                                         PPlainPointerMember& cached) const;
    void learnPlainPointer(const PLoadedList& list, uint32_t key, uint32_t targetList, PPlainPointerMember& entry) const;
    PResult applyArrayFixups(PStreamReader& stream);
    // The import chains the pointer fixups built, once the imports' names are set.
    PResult checkImportChains();
    // The load hooks of published assets, run-time classes and their members.
    PResult runLoadHooks();
    PResult checkHookedObjects() const;
    PResult rebindDynamicClasses();
    // Pointers through members typed by their holder lead to objects of the class the holder
    // names; run once the loaded classes are bound, as the named class may be one of them.
    PResult checkSelfTypedPointers() const;
    // Hands the cluster the objects placed behind header objects, for their fixups.
    PResult keepPlacedHeaderChildren() const;
    // The layouts of the classes made from the namespace, before stored classes replace them.
    PResult recordMadeClasses();

    // The PBase address of object `index` of a list; null when there is none.
    void* objectAt(const PLoadedList& list, uint32_t index) const;
    // Finds the member a key names in an object; false when the key names none.
    bool findMember(const PLoadedList& list, void* object, uint32_t key, PMemberTarget& target) const;
    const PClassDataMember* findArrayFixupMember(const PLoadedList& list, void* object, uint32_t key,
                                                 const char* fixupKind, PMemberTarget& target) const;
    bool findMemberAtOffset(const PLoadedClass& record, uint8_t* block, int64_t offset, PMemberTarget& target) const;
    // The address a pointer of pointee class `pointee` gets for an object fixup's target;
    // null when the target holds no such object.
    void* pointerValue(const PLoadedList& target, uint32_t objectIndex, uint32_t offset, const PType* pointee) const;
    // The import an object pointer waits in: the target is an import, and the pointer is not to an
    // import itself.
    PAssetReferenceImport* importFor(const PLoadedList& target, uint32_t objectIndex, const PType* pointee) const;
    // The import a stored import index names: the first list of imports holds them.
    PResult findImport(const uint8_t* data, uint32_t length, PAssetReferenceImport** import) const;
    void* findEmbedded(const PLoadedClass& record, uint8_t* block, int64_t offset,
                       const PClassDescriptor& pointee) const;
    // Checks that a packed fixup table of `packedSize` bytes and `recordCount` records of
    // `recordSize` bytes can be read, and gives each list's shape in it.
    PResult prepareFixupTable(const PStreamReader& stream, uint32_t packedSize, uint32_t recordCount, uint32_t recordSize,
                              uint32_t PInternal::PInstanceListHeader::*listCount,
                              PRecordArray<PFixupListShape>& shapes) const;
    // Reads a packed fixup table of `packedSize` bytes and unpacks it into `records`, list by list.
    template <class Record>
    PResult readFixupTable(PStreamReader& stream, uint32_t packedSize, uint32_t recordCount,
                           uint32_t PInternal::PInstanceListHeader::*listCount, PRecordArray<Record>& records);
    // Takes pointer fixups from the unpacker: plain ones are set at once, the rest wait.
    class PPlainPointerTaker;
    // Calls visit(list, records) with each loaded list's run of a fixup table, the runs lying list
    // after list; lists not loaded are passed over. Stops at the first failure.
    template <class Record, class F>
    PResult forEachFixupSlice(const PRecordArray<Record>& records, uint32_t PInternal::PInstanceListHeader::*listCount,
                              F&& visit) const;
    bool fitsStream(const PStreamReader& stream, uint64_t byteCount) const;

    PCluster* m_cluster;
    PLoadedNamespace* m_namespace;
    const PClusterHeader* m_header;
    bool m_swapped;
    PRecordArray<PLoadedList> m_lists;
    PRecordArray<PWholeCopyFinish> m_wholeCopies;
    PRecordArray<PPlacedChild> m_children;
    PRecordArray<PPointerSlotRun> m_slotRuns;
    PRecordArray<PResolvedUserFixup> m_userFixups;
    PRecordArray<PChainedSlot> m_chainedSlots;
    PRecordArray<PSelfTypedPointer> m_selfTypedPointers;
    // A class made from the namespace, as the objects were converted into it; its members are
    // named by their stored member records.
    struct PMadeClass {
        const PLoadedClass* m_record;
        uint32_t m_size;
        uint32_t m_firstMember;
        uint32_t m_memberCount;
    };
    struct PMadeMember {
        const PLoadedMember* m_stored;
        const PType* m_type;
        int32_t m_offset;
        uint32_t m_flags;
        uint32_t m_size;
    };
    PRecordArray<PMadeClass> m_madeClasses;
    PRecordArray<PMadeMember> m_madeMembers;
    uint8_t* m_userFixupData;
};

} // namespace Plinth::PSerialization::PBinary
