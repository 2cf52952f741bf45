#pragma once
// What the steps of a cluster save share: the records of the lists, placements and fixups the save
// gathers, the plan of a class's pointer slots, and the save's context whose steps the writer's
// sources implement (gathering, member fixups, list collection, writing).
#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "engine/serialization/PClusterWriter.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/serialization/PArrayMembers_local.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/world/PCluster.h"
#include "engine/serialization/PClusterRecords.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/serialization/PFixupPacking.h"
#include "engine/serialization/PHeaderClassVisitors.h"
#include "engine/serialization/PIHeaderClassSaveState.h"
#include "engine/serialization/PInstanceListConvert.h"
#include "engine/serialization/PPackedNamespace.h"
#include "engine/serialization/PPointerNumbers.h"
#include "engine/serialization/PRecordArray.h"
#include "engine/serialization/PRecordTransfer.h"
#include "engine/serialization/PScratchPool.h"
#include "engine/serialization/PStream.h"
#include "engine/core/containers/PString.h"
#include "engine/serialization/PTargetPlatformLayout.h"
#include "engine/serialization/PUtilitySerialization.h"

namespace Plinth::PSerialization::PBinary::PClusterWriting {

using PInternal::PInstanceListHeader;
using namespace PInternal;

using DataMembers = PSimpleDoubleListRange<PClassMember, PClassDataMember>;

inline uint64_t alignUp(uint64_t value, uint64_t alignment)
{
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

inline uintptr_t addressOf(const void* address) { return reinterpret_cast<uintptr_t>(address); }

inline bool isHeaderClass(const PClassDescriptor& classDescriptor)
{
    return (classDescriptor.getFlags() & PClassDescriptor::HeaderClass) != 0;
}

inline const PClassDescriptor* describedClass(const void* pointer)
{
    return static_cast<const PClassDescriptor*>(pointer);
}

// Whether a pointer of this pointee type to `target` is stored as a pointer to a stored object:
// pointers to classes the program compiles are stored by name instead, run-time classes are
// objects of the cluster.
inline bool isObjectPointer(const PType* pointee, const void* target)
{
    const PClassDescriptor* classDescriptor = pointee ? pointee->asClassDescriptor() : nullptr;
    if (!classDescriptor)
        return false;
    if (!classDescriptor->isTypeOf(getClassDescriptorFor<PClassDescriptor>()))
        return true;
    return target && (describedClass(target)->getFlags() & PClassDescriptor::RuntimeClass);
}

// The class a pointer's target is gathered as: a run-time class is an object of the run-time
// class descriptors' class.
inline const PClassDescriptor& gatheredClassOf(const PType& pointee)
{
    const PClassDescriptor& classDescriptor = *pointee.asClassDescriptor();
    return classDescriptor.isTypeOf(getClassDescriptorFor<PClassDescriptor>()) ? getClassDescriptorFor<PClassDescriptorDynamic>()
                                                                               : classDescriptor;
}

struct Placement;

// The placement a member's last target was found in, kept by value for its next targets, which
// mostly lie there too: a pointer straight at the start of one of its objects is placed by one
// 32-bit multiplication (see place). Places nothing (m_count 0) when the objects there are not of
// the member's pointee class or lie further apart; pointers into a header object's children are
// left to the search too.
struct NearPlacement {
    const Placement* m_placement;
    // Where a pointer straight at the placement's first object points.
    uintptr_t m_first;
    uint32_t m_count;
    // The stride is an odd factor times 2 to the m_shift: the factor's inverse modulo 2^32.
    uint32_t m_inverse;
    uint32_t m_shift;
    uint32_t m_firstIndex;
    uint32_t m_list;

    // An offset from m_first below 2^32 is k strides exactly when multiplying it by the odd factor's
    // inverse and rotating out the power of two gives k, and k is below 2^32 / stride; any other
    // offset gives a larger number, which m_count, no more than that bound, refuses. A null pointer
    // lies more than 2^32 bytes before any object.
    bool place(uintptr_t pointer, uint32_t& list, uint32_t& objectIndex) const
    {
        const uint64_t offset = pointer - m_first;
        if (offset > UINT32_MAX)
            return false;
        const uint32_t inRun = std::rotr(uint32_t(offset) * m_inverse, int(m_shift));
        if (inRun >= m_count)
            return false;
        list = m_list;
        objectIndex = m_firstIndex + inRun;
        return true;
    }
};

// The inverse of an odd number modulo 2^32: each Newton step doubles the bits that are right, and
// the number is its own inverse to three bits.
constexpr uint32_t inverseOfOdd(uint32_t odd)
{
    uint32_t inverse = odd;
    for (int step = 0; step < 4; ++step)
        inverse *= 2 - odd * inverse;
    return inverse;
}
static_assert(inverseOfOdd(5) * 5u == 1 && inverseOfOdd(0xFFFFFFFBu) * 0xFFFFFFFBu == 1);

// One pointer member of a plainly laid out class: where its slots lie from the object's PBase
// address, the member key its fixups store, and what isObjectPointer and gatheredClassOf answer
// for its pointee once for all its slots.
struct PointerSlots {
    const PClassDataMember* m_member;
    intptr_t m_offset;
    uint32_t m_count;
    uint32_t m_key;
    // Null when the pointee is no class: no slot points at a stored object.
    const PClassDescriptor* m_pointee;
    const PClassDescriptor* m_gathered;
    // Pointers at class descriptors point at stored objects only for run-time classes.
    bool m_describesClasses;
    // From a target to the start of its block, and the block's size, for targets of a class
    // without children (null m_gathered otherwise): gathering passes over targets that a list
    // stores already without a search.
    intptr_t m_targetBlockOffset;
    uint32_t m_targetBlockSize;
    bool m_plainTarget;
    // The pointers from m_heldFrom on, for m_heldLength bytes, lead into what the list holding the
    // last target stores already: gathering passes over them (see openHeldWindows).
    uintptr_t m_heldFrom;
    uintptr_t m_heldLength;
    NearPlacement m_near;

    bool pointsAtObject(const void* target) const
    {
        return m_pointee && (!m_describesClasses || (describedClass(target)->getFlags() & PClassDescriptor::RuntimeClass));
    }
};

// The pointer members of a class whose objects hold nothing for the member walks but plain values
// and pointer slots (no arrays held apart, no embedded objects, no member typed by its object, no
// children), in the order the walks visit them. False for any other class, which is walked.
bool planPointerSlots(const PClassDescriptor& objectClass, PRecordArray<PointerSlots>& plan);

uintptr_t endOfHeaderObjects(const PClassLayoutInterface& layout, uint8_t* objects, uint32_t count,
                             const PClassDescriptor& objectClass, uintptr_t end);

// The memory that `count` objects own: a header-class object owns its children too.
inline uintptr_t endOfObjects(const PClassLayoutInterface& layout, uint8_t* objects, uint32_t count,
                              const PClassDescriptor& objectClass)
{
    const uintptr_t end = addressOf(objects) + uintptr_t(count) * objectClass.getSize();
    return isHeaderClass(objectClass) ? endOfHeaderObjects(layout, objects, count, objectClass, end) : end;
}

// Object blocks of one class, as stored: which stored list they are and from which index.
struct Placement {
    uintptr_t m_start;
    uintptr_t m_end;
    const PClassDescriptor* m_class;
    uint32_t m_list;
    uint32_t m_firstIndex;
    uint32_t m_stride;
    uint32_t m_count;
    // The stride's reciprocal in 64-bit fixed point (see indexInPlacement); 0 for strides below 2.
    uint64_t m_reciprocal;
};

inline Placement makePlacement(uintptr_t start, uintptr_t end, const PClassDescriptor& objectClass, uint32_t list,
                        uint32_t firstIndex, uint32_t stride, uint32_t count)
{
    return {start, end, &objectClass, list, firstIndex, stride, count, stride > 1 ? UINT64_MAX / stride + 1 : 0};
}

// The block an address lies in, counted from the placement's start. Pointers are many, so the
// quotient comes from a multiplication by the reciprocal, exact for every 32-bit offset; only
// offsets beyond that divide.
inline uint32_t indexInPlacement(const Placement& placement, uintptr_t address)
{
    const uint64_t offset = address - placement.m_start;
    if (placement.m_stride <= 1)
        return placement.m_stride ? uint32_t(offset) : 0;
    if (offset > UINT32_MAX)
        return uint32_t(offset / placement.m_stride);
    return uint32_t((unsigned __int128)placement.m_reciprocal * offset >> 64);
}

struct Run {
    uint8_t* m_objects;
    uint32_t m_count;
};

struct StoredList {
    const PClassDescriptor* m_class;
    uint32_t m_firstRun;
    uint32_t m_runCount;
    PInstanceListHeader m_header;
    uint32_t m_arrayAlignment;
    uint32_t m_leadingPad;
    uint32_t m_trailingPad;
    uint32_t m_firstArrayByte;
    uint32_t m_arrayByteCount;
    uint32_t m_firstStringByte;
    uint32_t m_stringByteCount;
    // Of the header's pointer fixups, those kept short.
    uint32_t m_shortPointerFixups;
    // Whether the objects were copied into the stream ahead, while their pointers were read, to
    // the place that starts m_objectsAt bytes into the stream.
    bool m_objectsCopied;
    uint32_t m_objectsAt;
};

// A member's pointer fixups kept as their targets' indices (see PShortPointerGroup).
struct ShortGroup {
    uint32_t m_list;
    uint32_t m_memberKey;
    uint32_t m_targetList;
    uint32_t m_firstTarget;
    uint32_t m_count;
    // The objects that hold a pointer: the records the group stands for.
    uint32_t m_recordCount;
};

struct UserFixup {
    PUserFixupRecord m_record;
    const PType* m_type;
};

// Where a gathered list came from: the list and member through which it was reached (none for
// roots) and the gathering phase that found it.
struct GatherSource {
    int32_t m_list;
    const PClassDataMember* m_member;
    const char* m_phase;
};

// An object of another cluster that the saved objects point at, with the class its import wants;
// it is stored as an import.
struct External {
    const void* m_object;
    const PAssetReference* m_reference;
    const PClassDescriptor* m_class;
};

// A published asset as the save found the table: its PBase address and its place in table order.
struct Published {
    uintptr_t m_asset;
    const PAssetReference* m_reference;
    uint32_t m_order;
};

inline constexpr const char* PhaseInitialization = "Initialization";
inline constexpr const char* PhaseAfterInitialization = "After Initialization";
inline constexpr const char* PhaseAfterConversion = "Referenced After Conversion";

inline const PInstanceListView& storedView(const PInstanceListEntry& entry)
{
    return entry.m_kind == PConversionKind::Preserve ? entry.m_gathered : entry.m_replacement;
}

class PSaveContext : public PIHeaderClassSaveState {
public:
    PSaveContext(const PSaveOptions& options, PInstanceListConvert& converter, const PCluster* cluster)
        : m_converter(&converter), m_layout(&PClassLayoutInterface::getDefault()),
          m_storedLayout(PInternal::findTargetPlatformLayout(options.m_platformID)), m_options(options), m_cluster(cluster),
          m_swap(options.m_byteOrder != 1), m_objectIndex(0), m_topBlock(nullptr), m_topObject(nullptr),
          m_topClass(nullptr), m_arrayAlignment(1), m_pointersInArrays(0), m_failed(false)
    {
        m_storedLayout.setInstanceListTable(&m_table);
        collectPublished();
    }
    ~PSaveContext()
    {
        for (uint32_t i = m_storedClasses.size(); i-- > 0;)
            delete m_storedClasses[i];
    }
    PSaveContext(const PSaveContext&) = delete;
    PSaveContext& operator=(const PSaveContext&) = delete;

    // Roots of a cluster are classified like every gathered array; the one object of a single
    // object save is stored whatever publishes it.
    void gatherRoot(uint8_t* objects, uint32_t count, const PClassDescriptor& objectClass, bool classify)
    {
        if (!describesCompiledClass(objects, count, objectClass) && (!classify || keepsAny(objects, count, objectClass)))
            addList(objects, count, objectClass);
    }
    void requireClass(const PClassDescriptor& classDescriptor) { m_builder.require(classDescriptor); }
    PResult save(PStreamWriter& stream);

    // PIHeaderClassSaveState
    void countMemberFixups(const PClassDataMember& member, PCountFixupsWalk& walk) override;
    void gatherMemberObjects(const PClassDataMember& member, PGatherObjectsWalk& walk) override;
    void gatherMemberArrayData(const PClassDataMember& member, PArrayDataWalk& walk) override;
    void gatherMemberPointerFixups(const PClassDataMember& member, PPointerFixupsWalk& walk) override;
    void saveMemberArrayData(const PClassDataMember&, PSaveArrayDataWalk&) override {}
    void gatherChildObject(void* target, const PClassDescriptor& targetClass) override;
    PResult gatherChildPointerFixup(void* const* slot, uint32_t elementIndex, const PType* type) override;
    void addChildRecord(const PType* type, uint32_t offset, uint32_t flags, uint32_t count, const void* data,
                        uint32_t byteSize) override;
    void addRequiredType(const PType* type) override { m_builder.require(*type); }

private:
    // The published assets, by address, so that objects are classified without a search of the
    // asset table each.
    void collectPublished();
    // The published entries whose asset lies in [start, end).
    std::span<const Published> publishedIn(uintptr_t start, uintptr_t end) const;
    bool describesCompiledClass(uint8_t* objects, uint32_t count, const PClassDescriptor& objectClass) const;
    // Classifies the elements: false when every one belongs to another cluster.
    bool keepsAny(uint8_t* objects, uint32_t count, const PClassDescriptor& objectClass);
    const PAssetReference* externalReference(const void* object) const;
    // `declared` is the class the object is reached as.
    void noteExternal(const void* object, const PAssetReference& reference, const PClassDescriptor& declared);
    int64_t findExternal(const void* object, const PClassDescriptor& declared) const;
    void addList(uint8_t* objects, uint32_t count, const PClassDescriptor& objectClass);
    void checkConversion(const uint8_t* objects, const PClassDescriptor& objectClass) const;
    void reportSource() const;
    void backtrace(int32_t list) const;
    void gatherTarget(void* pointer, uint32_t count, const PClassDescriptor& pointee);
    void walkGathered(uint32_t entry);
    // The objects of a list whose class has a plan of its pointer slots.
    void gatherPlanned(uint32_t entry, PConversionKind state, const PInstanceListView& view);
    // Pointer fixups of the objects of a list by its plan.
    PResult collectPlanned(const StoredList& list);
    PResult collectByMember(const StoredList& list);
    // The target fields of a pointer at a stored object of the plan's member.
    PResult placeTarget(PointerSlots& slots, uintptr_t pointer, PPointerFixupRecord& record)
    {
        if (placeLikeLast(slots, pointer, record.m_targetListIndex, record.m_targetObjectIndex))
            return PE_OK;
        const PResult result = fillObjectPointerFixup(record, pointer, *slots.m_pointee);
        notePlacement(slots);
        return result;
    }
    // A single-pointer member whose every pointer leads straight at an object of one stored list
    // keeps its targets' indices alone (see keepTargetsShort).
    struct ShortTargets {
        PointerSlots* m_slots;
        // Where its targets lie in m_shortTargets.
        uint32_t m_first;
        uint32_t m_targetList;
        uint32_t m_recordCount;
        bool m_refused;
    };
    bool keepTargetsShort(PointerSlots& slots, const StoredList& list, uint32_t objectCount);
    // Every member that may keep its targets short tries in one pass over the objects; `kept[p]`
    // tells whether the plan's member p did. `byKey` lists the plan's members in key order.
    bool keepTargetsShortTogether(const StoredList& list, uint32_t objectCount, std::span<const uint32_t> byKey,
                                  std::span<bool> kept);
    // The targets of `count` objects, `size` bytes apart, from object `objectIndex` of the list on,
    // whose member slot the first has at `member`; m_refused once a pointer cannot be kept short.
    // `guarded`: a pointer is placed by the member's nearby placement only where the search placed
    // its last target; without overlapping placements, every search places a pointer alike.
    void placeShortTargets(ShortTargets& kept, const uint8_t* member, uint32_t size, uint32_t objectIndex, uint32_t count,
                           bool guarded);
    // Adds the member's group; false when it has no target or the group cannot be added.
    bool closeShortTargets(const ShortTargets& kept, const StoredList& list, uint32_t objectCount);
    void closeGathering();
    PResult addImports();
    // Each list takes the gathering phase of what the conversion made of it.
    bool tagConvertedLists();
    void gatherAfterConversion();
    PResult layOutLists();
    PResult placeObjects();
    void reportOverlap(uintptr_t start, uintptr_t end, const PClassDescriptor& objectClass) const;
    PResult collectList(StoredList& list);
    // Where the list's objects go in the stream when it lends that place before the fixups are
    // written: `objectsAt` is the stream position they are written at (see writeObjects).
    unsigned char* placeObjectsAhead(PStreamWriter& stream, const StoredList& list, uint64_t objectsAt) const;
    PResult write(PStreamWriter& stream, PClusterHeader& header, PByteArray& packedNamespace, PByteArray* packed);
    PResult writeObjects(PStreamWriter& stream);
    PResult buildRuntimeClassRecords();
    const PClassDescriptor* storedClassOf(const PClassDescriptor& runningClass) const;
    uint32_t storedSize(const PClassDescriptor& runningClass) const;
    uint32_t storedAlignment(const PClassDescriptor& runningClass) const;
    void convertToStored(const PClassDescriptor& runningClass, const PClassDescriptor& storedClass, const uint8_t* block,
                         uint8_t* staging) const;
    // One object into the staging buffer as the file stores it, in the running byte order; answers
    // its stored size.
    uint32_t stageObject(const PClassDescriptor& objectClass, const PClassDescriptor* storedClass, const uint8_t* block,
                         uint8_t* staging) const;
    // `count` object blocks one class size apart, staged one by one and written in the running
    // byte order, or in the other one.
    PResult writeObjectsInLayout(PStreamWriter& stream, const uint8_t* objects, uint32_t count, uint8_t* staging,
                                 const PClassDescriptor& objectClass, const PClassDescriptor* storedClass) const;
    PResult writeObjectsSwapped(PStreamWriter& stream, const uint8_t* objects, uint32_t count, uint8_t* staging,
                                const PClassDescriptor& objectClass, const PClassDescriptor* storedClass) const;
    PResult writeZeros(PStreamWriter& stream, uint32_t count);
    // Room for several objects, so that they reach the stream in few writes.
    static constexpr uint32_t StagingBytes = 16 * 1024;

    uint32_t memberKey(const PClassDataMember& member, const void* object) const;
    PResult addPointerFixup(uint32_t key, void* pointer, const PType* pointee, uint32_t elementIndex,
                            const PClassDataMember* member);
    // The target fields of the fixup of a pointer, `record` holding its slot's fields.
    PResult fillPointerFixup(PPointerFixupRecord& record, void* pointer, const PType* pointee,
                             const PClassDataMember* member);
    // The same for a pointer at a stored object.
    PResult fillObjectPointerFixup(PPointerFixupRecord& record, uintptr_t pointer, const PClassDescriptor& pointeeClass);
    // isTypeOf, asked again and again for the same two classes.
    bool isKindOf(const PClassDescriptor& objectClass, const PClassDescriptor& pointeeClass) const;
    struct KindCheck {
        const PClassDescriptor* m_object;
        const PClassDescriptor* m_pointee;
        bool m_answer;
    };
    mutable KindCheck m_lastKindCheck{nullptr, nullptr, false};
    uint32_t addUserFixup(const PType& type, const char* data, uint32_t length);
    const Placement* findPlacement(uintptr_t address) const;
    // Pointers of one member mostly lead into the placement the previous one did.
    mutable const Placement* m_lastPlacement = nullptr;
    // The offset a pointer fixup stores for `address` inside the object block at `block`.
    uint32_t targetOffsetIn(const PClassDescriptor& objectClass, uintptr_t block, uintptr_t address) const;
    int64_t findGathered(uintptr_t address) const;
    // Aims a planned member's window at the list that held the last target: a target whose whole
    // block that list stores is one gatherTarget would pass over. A window stays open while no
    // list is swallowed, so each member keeps the list its own targets lie in.
    void openHeldWindow(PointerSlots& slots) const;
    void openHeldWindows();
    // The target fields of a pointer at the start of an object in the placement found last, when
    // the member's last target lay there too; false for any other pointer.
    bool placeLikeLast(const PointerSlots& slots, uintptr_t pointer, uint32_t& list, uint32_t& objectIndex) const
    {
        return m_lastPlacement == slots.m_near.m_placement && slots.m_near.place(pointer, list, objectIndex);
    }
    // Keeps the placement fillObjectPointerFixup found last at hand for the member's next targets.
    void notePlacement(PointerSlots& slots) const
    {
        const Placement* placement = m_lastPlacement;
        slots.m_near = {};
        slots.m_near.m_placement = placement;
        if (!placement || !isKindOf(*placement->m_class, *slots.m_pointee))
            return;
        const uint32_t stride = placement->m_stride;
        // From an object's block to the address a pointer straight at the object holds: no pointer
        // lies that far when it is a stride or more, or before the block.
        const uintptr_t direct =
            uintptr_t(placement->m_class->getOffsetToBaseInAllocatedBlock()) - uintptr_t(slots.m_pointee->getOffsetToBase());
        if (stride < 2 || uint64_t(placement->m_count) * stride > UINT32_MAX || direct >= stride)
            return;
        const int shift = std::countr_zero(stride);
        slots.m_near.m_first = placement->m_start + direct;
        slots.m_near.m_count = placement->m_count;
        slots.m_near.m_inverse = inverseOfOdd(stride >> shift);
        slots.m_near.m_shift = uint32_t(shift);
        slots.m_near.m_firstIndex = placement->m_firstIndex;
        slots.m_near.m_list = placement->m_list;
    }
    // Notes the list findGathered answered for `address`, for the targets that follow.
    void rememberHolder(uint32_t entry, uintptr_t address);
    // The list that holds the targets gathered last: findGathered answers it for every address
    // from m_start to m_end, until a list is swallowed or a gathering pass starts; m_storedEnd is
    // the end of what it stores.
    struct HeldStretch {
        bool m_known;
        uintptr_t m_start;
        uintptr_t m_end;
        uint32_t m_entry;
        uintptr_t m_storedEnd;
    };
    HeldStretch m_held{false, 0, 0, 0, 0};

    PInstanceListConvert* m_converter;
    // Header-class children are measured in the running layout.
    const PClassLayoutInterface* m_layout;
    // The layout the file is written in: a target platform's, or the running program's.
    PInternal::PSerializedClassLayoutInterface m_storedLayout;
    // Run-time classes laid out in a target platform's layout, as the file stores them.
    PRecordArray<PClassDescriptorDynamic*> m_storedClasses;
    PSaveOptions m_options;
    const PCluster* m_cluster;
    // One per table entry.
    PRecordArray<GatherSource> m_sources;
    const char* m_phase = PhaseInitialization;
    // What is being walked: gathered lists take it as their source.
    int32_t m_walkedList = -1;
    const PClassDataMember* m_walkedMember = nullptr;
    PRecordArray<Published> m_published;
    PRecordArray<External> m_externals;
    bool m_fillExternals = true;
    // The imports made for the externals, when there are any.
    uint8_t* m_imports = nullptr;
    bool m_swap;
    PNamespaceBuilder m_builder;
    PInstanceListTable m_table;

    // The pointer slots of the class being walked, when it has a plan.
    PRecordArray<PointerSlots> m_plan;
    // The lists walked before the conversion, as gathered: one that the conversion preserved finds
    // again what it found then, unless a list has swallowed another since.
    PRecordArray<PInstanceListView> m_walkedBeforeConversion;
    uint32_t m_swallowCount = 0;

    PRecordArray<StoredList> m_lists;
    PRecordArray<Run> m_runs;
    PRecordArray<Placement> m_placements;
    // Whether two placements share an address: then which one a pointer there is placed in hangs
    // on the search that placed the pointer before it.
    bool m_placementsOverlap = false;

    // The object being collected.
    uint32_t m_objectIndex;
    uint8_t* m_topBlock;
    void* m_topObject;
    const PClassDescriptor* m_topClass;
    uint32_t m_arrayAlignment;
    uint32_t m_pointersInArrays;
    uint32_t m_listArrayStart = 0;
    uint32_t m_listStringStart = 0;
    // Where the stream lends the place of the list's objects ahead, or null; set once the pass over
    // every object has copied them there.
    unsigned char* m_objectsPlace = nullptr;
    bool m_objectsCopied = false;

    PRecordArray<uint8_t> m_arrayData;
    PRecordArray<uint8_t> m_stringData;
    PRecordArray<uint32_t> m_stringFixups;
    PRecordArray<PFixupRecord> m_arrayFixups;
    PRecordArray<PFixupRecord> m_pointerArrayFixups;
    // Kept from save to save: the largest table, written afresh each time.
    PKeptRecordArray<PPointerFixupRecord> m_pointerFixups{PScratchKind::SavedPointerFixups};
    PKeptRecordArray<uint32_t> m_shortTargets{PScratchKind::SavedShortTargets};
    PRecordArray<ShortGroup> m_shortGroups;
    PRecordArray<UserFixup> m_userFixups;
    PRecordArray<uint8_t> m_userFixupData;
    PRecordArray<uint32_t> m_headerCounts;
    PRecordArray<PHeaderClassChildRecord> m_childRecords;
    bool m_failed;
};

} // namespace Plinth::PSerialization::PBinary::PClusterWriting
