#include "engine/serialization/PClusterWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <emmintrin.h>
#include <span>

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

namespace Plinth::PSerialization::PBinary {

using PInternal::PInstanceListHeader;
using namespace PInternal;

namespace {

using DataMembers = PSimpleDoubleListRange<PClassMember, PClassDataMember>;

uint64_t alignUp(uint64_t value, uint64_t alignment)
{
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

uintptr_t addressOf(const void* address) { return reinterpret_cast<uintptr_t>(address); }

// The pointer slots an object of the class holds in its own members (fixed arrays of pointers
// included): the pointer fixups one object can make at most, besides arrays and embedded objects.
uint32_t pointerSlotsOf(const PClassDescriptor& objectClass)
{
    uint32_t slots = 0;
    for (const PClassDescriptor* owner = &objectClass; owner; owner = owner->getParent()) {
        for (const PClassDataMember* member : DataMembers(owner->getDataMembers())) {
            if ((member->m_flags & PClassDataMember::IsPointer) && member->getArrayKind() <= PClassDataMember::FixedSizeArray)
                slots += member->getFixedCount();
        }
    }
    return slots;
}

bool isHeaderClass(const PClassDescriptor& classDescriptor)
{
    return (classDescriptor.getFlags() & PClassDescriptor::HeaderClass) != 0;
}

const PClassDescriptor* describedClass(const void* pointer)
{
    return static_cast<const PClassDescriptor*>(pointer);
}

// Whether a pointer of this pointee type to `target` is stored as a pointer to a stored object:
// pointers to classes the program compiles are stored by name instead, run-time classes are
// objects of the cluster.
bool isObjectPointer(const PType* pointee, const void* target)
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
const PClassDescriptor& gatheredClassOf(const PType& pointee)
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

// Places the pointers of `count` objects, `stride` bytes apart from `first`, that lead straight to
// objects of the nearby placement, each target's index into `targets`, up to the first it cannot
// place (a null pointer included); answers how many it placed. The placement is taken by value,
// so that the loop holds it in registers.
uint32_t placeNearby(const NearPlacement near, const uint8_t* first, uint32_t stride, uint32_t count, uint32_t* targets)
{
    // Four pointers at a time as long as all four are placed; the first that is not is found one
    // by one below.
    const __m128i origin = _mm_set1_epi64x(int64_t(near.m_first));
    const __m128i inverse = _mm_set1_epi32(int32_t(near.m_inverse));
    const __m128i right = _mm_cvtsi32_si128(int(near.m_shift));
    const __m128i left = _mm_cvtsi32_si128(int(32 - near.m_shift));
    // Unsigned comparisons as signed ones, with the top bit flipped.
    const __m128i flip = _mm_set1_epi32(INT32_MIN);
    const __m128i end = _mm_set1_epi32(int32_t(near.m_count ^ 0x80000000u));
    const __m128i firstIndex = _mm_set1_epi32(int32_t(near.m_firstIndex));
    uint32_t i = 0;
    const size_t fourStrides = size_t(stride) * 4;
    for (const uint8_t* at = first; i + 4 <= count; i += 4, at += fourStrides) {
        const auto pointer = [at, stride](uint32_t k) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + size_t(k) * stride));
        };
        const __m128i low = _mm_sub_epi64(_mm_unpacklo_epi64(pointer(0), pointer(1)), origin);
        const __m128i high = _mm_sub_epi64(_mm_unpacklo_epi64(pointer(2), pointer(3)), origin);
        // Each offset's low word is multiplied where it lies; the products' low words and the
        // offsets' high words are then gathered in order.
        const __m128 lowProducts = _mm_castsi128_ps(_mm_mul_epu32(low, inverse));
        const __m128 highProducts = _mm_castsi128_ps(_mm_mul_epu32(high, inverse));
        const __m128i products = _mm_castps_si128(_mm_shuffle_ps(lowProducts, highProducts, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i above = _mm_castps_si128(
            _mm_shuffle_ps(_mm_castsi128_ps(low), _mm_castsi128_ps(high), _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128i inRun = _mm_or_si128(_mm_srl_epi32(products, right), _mm_sll_epi32(products, left));
        const __m128i placed = _mm_and_si128(_mm_cmplt_epi32(_mm_xor_si128(inRun, flip), end),
                                             _mm_cmpeq_epi32(above, _mm_setzero_si128()));
        if (_mm_movemask_epi8(placed) != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(targets + i), _mm_add_epi32(inRun, firstIndex));
    }
    uint32_t list = 0;
    for (; i < count; ++i) {
        const uintptr_t pointer = *reinterpret_cast<const uintptr_t*>(first + size_t(i) * stride);
        if (!near.place(pointer, list, targets[i]))
            return i;
    }
    return count;
}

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
bool planPointerSlots(const PClassDescriptor& objectClass, PRecordArray<PointerSlots>& plan)
{
    plan.clear();
    if (isHeaderClass(objectClass))
        return false;
    for (const PClassDescriptor* owner = &objectClass; owner; owner = owner->getParent()) {
        for (const PClassDataMember* member : DataMembers(owner->getDataMembers())) {
            const uint32_t kind = member->getArrayKind();
            const bool pointer = (member->m_flags & PClassDataMember::IsPointer) != 0;
            if ((member->m_flags & PClassDataMember::HasDynamicType) || kind > PClassDataMember::FixedSizeArray ||
                (!pointer && member->m_type->asClassDescriptor()))
                return false;
            if (!pointer)
                continue;
            const intptr_t offset = intptr_t(member->m_offset) - intptr_t(member->m_classDescriptor->getOffsetToBase());
            const PClassDescriptor* pointee = member->m_type ? member->m_type->asClassDescriptor() : nullptr;
            const bool describesClasses = pointee && pointee->isTypeOf(getClassDescriptorFor<PClassDescriptor>());
            const PClassDescriptor* gathered = pointee ? &gatheredClassOf(*pointee) : nullptr;
            const bool plainTarget = gathered && !isHeaderClass(*gathered);
            const intptr_t blockOffset = plainTarget ? intptr_t(gathered->getOffsetToBaseInAllocatedBlock()) -
                                                           intptr_t(gathered->getOffsetToBase())
                                                     : 0;
            if (!plan.append({member, offset, member->getFixedCount(), 0, pointee, gathered, describesClasses, blockOffset,
                              plainTarget ? gathered->getSize() : 0, plainTarget, 0, 0, {}}))
                return false;
        }
    }
    return true;
}

// The first of `count` objects, `stride` bytes apart from the PBase address `objects`, with a pointer
// that leads out of its member's held window (see openHeldWindows); `count` when none does.
uint32_t firstLeavingHeldWindows(std::span<const PointerSlots> plan, const uint8_t* objects, uint32_t stride, uint32_t count)
{
    const auto leaves = [](uintptr_t target, uintptr_t from, uintptr_t length) {
        // A null pointer is taken as the window's start, which lies inside.
        return (target ? target : from) - from >= length;
    };
    const auto objectLeaves = [&](const uint8_t* object) {
        for (const PointerSlots& slots : plan) {
            const auto* slot = reinterpret_cast<const uintptr_t*>(object + slots.m_offset);
            for (uint32_t s = 0; s < slots.m_count; ++s) {
                if (leaves(slot[s], slots.m_heldFrom, slots.m_heldLength))
                    return true;
            }
        }
        return false;
    };
    // A block of objects at a time, slot by slot and four objects a step without a branch: most
    // blocks have no pointer that leaves, and only one that has is looked at object by object.
    constexpr uint32_t Block = 16;
    uint32_t done = 0;
    for (; done + Block <= count; done += Block) {
        const uint8_t* block = objects + size_t(done) * stride;
        uint32_t leaving = 0;
        for (const PointerSlots& slots : plan) {
            const uintptr_t from = slots.m_heldFrom;
            const uintptr_t length = slots.m_heldLength;
            for (uint32_t s = 0; s < slots.m_count; ++s) {
                const uint8_t* slot = block + slots.m_offset + intptr_t(s * sizeof(uintptr_t));
                const auto at = [slot, stride](uint32_t k) { return *reinterpret_cast<const uintptr_t*>(slot + size_t(k) * stride); };
                for (uint32_t k = 0; k < Block; k += 4)
                    leaving += leaves(at(k), from, length) + leaves(at(k + 1), from, length) + leaves(at(k + 2), from, length) +
                               leaves(at(k + 3), from, length);
            }
        }
        if (leaving)
            break;
    }
    // The block that has a pointer leaving, or the objects after the last whole block.
    const uint32_t end = std::min(count, done + Block);
    for (; done < end; ++done) {
        if (objectLeaves(objects + size_t(done) * stride))
            return done;
    }
    return count;
}

uintptr_t endOfHeaderObjects(const PClassLayoutInterface& layout, uint8_t* objects, uint32_t count,
                             const PClassDescriptor& objectClass, uintptr_t end)
{
    for (uint32_t i = 0; i < count; ++i) {
        void* object = objects + size_t(i) * objectClass.getSize() + objectClass.getOffsetToBaseInAllocatedBlock();
        PFindHeaderClassEndVisitor measure(layout, object, objectClass);
        objectClass.initialiseFromHeader(object, measure);
        end = std::max(end, measure.getFurthestMemoryEnd());
    }
    return end;
}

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

Placement makePlacement(uintptr_t start, uintptr_t end, const PClassDescriptor& objectClass, uint32_t list,
                        uint32_t firstIndex, uint32_t stride, uint32_t count)
{
    return {start, end, &objectClass, list, firstIndex, stride, count, stride > 1 ? UINT64_MAX / stride + 1 : 0};
}

// The block an address lies in, counted from the placement's start. Pointers are many, so the
// quotient comes from a multiplication by the reciprocal, exact for every 32-bit offset; only
// offsets beyond that divide.
uint32_t indexInPlacement(const Placement& placement, uintptr_t address)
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

// An import writes the asset's address as the class it wants into its slots: the asset's own class
// serves a slot declared as a class that puts the object at the same address, any other slot needs
// an import wanting its declared class.
const PClassDescriptor& wantedClassOf(const PAssetReference& reference, const PClassDescriptor& declared)
{
    const PClassDescriptor* own = reference.m_assetType;
    return own && own->getOffsetToBase() == declared.getOffsetToBase() ? *own : declared;
}

constexpr const char* PhaseInitialization = "Initialization";
constexpr const char* PhaseAfterInitialization = "After Initialization";
constexpr const char* PhaseAfterConversion = "Referenced After Conversion";

// Memory filled with the allocator's marker byte is no object.
bool isSuspectPointer(uintptr_t address)
{
    const uint64_t high = uint64_t(address) >> 8;
    return high == 0xA5A5A5u || high == 0xA5A5A5A5A5A5A5ull;
}

const PInstanceListView& storedView(const PInstanceListEntry& entry)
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

bool appendBytes(PRecordArray<uint8_t>& bytes, const void* data, uint32_t count)
{
    uint8_t* at = bytes.appendZeroed(count);
    if (!at && count)
        return false;
    if (count)
        memcpy(at, data, count);
    return true;
}

bool PSaveContext::describesCompiledClass(uint8_t* objects, uint32_t count, const PClassDescriptor& objectClass) const
{
    // Compiled classes are found by name when loading, never stored; run-time classes are objects.
    if (!objectClass.isTypeOf(getClassDescriptorFor<PClassDescriptor>()) || !count)
        return false;
    const auto* base = reinterpret_cast<const PBase*>(objects + objectClass.getOffsetToBaseInAllocatedBlock());
    const auto* described = static_cast<const PClassDescriptor*>(static_cast<const PType*>(base));
    return !(described->getFlags() & PClassDescriptor::RuntimeClass);
}

void PSaveContext::collectPublished()
{
    PSharray<PAssetReference*> references;
    if (PAssetReference::findAll(references, nullptr, nullptr, nullptr) != PE_OK) {
        m_failed = true;
        return;
    }
    if (!m_published.reserve(references.getCount())) {
        m_failed = true;
        return;
    }
    for (uint32_t i = 0; i < references.getCount(); ++i) {
        if (references[i]->m_asset && !m_published.append({addressOf(references[i]->m_asset), references[i], i})) {
            m_failed = true;
            return;
        }
    }
    // An object published twice answers with the reference first in table order.
    std::sort(m_published.begin(), m_published.end(), [](const Published& a, const Published& b) {
        return a.m_asset != b.m_asset ? a.m_asset < b.m_asset : a.m_order < b.m_order;
    });
}

std::span<const Published> PSaveContext::publishedIn(uintptr_t start, uintptr_t end) const
{
    const auto before = [](const Published& entry, uintptr_t address) { return entry.m_asset < address; };
    const Published* first = std::lower_bound(m_published.begin(), m_published.end(), start, before);
    const Published* last = std::lower_bound(first, m_published.end(), end, before);
    return {first, size_t(last - first)};
}

const PAssetReference* PSaveContext::externalReference(const void* object) const
{
    if (!object)
        return nullptr;
    const std::span<const Published> found = publishedIn(addressOf(object), addressOf(object) + 1);
    const PAssetReference* reference = found.empty() ? nullptr : found.front().m_reference;
    if (!reference || (m_cluster && reference->m_owner == m_cluster))
        return nullptr;
    return findGathered(addressOf(static_cast<const PBase*>(reference))) < 0 ? reference : nullptr;
}

int64_t PSaveContext::findExternal(const void* object, const PClassDescriptor& declared) const
{
    for (uint32_t i = 0; i < m_externals.size(); ++i) {
        const External& external = m_externals[i];
        if (external.m_object == object && external.m_class == &wantedClassOf(*external.m_reference, declared))
            return i;
    }
    return -1;
}

void PSaveContext::noteExternal(const void* object, const PAssetReference& reference, const PClassDescriptor& declared)
{
    if (!m_fillExternals || findExternal(object, declared) >= 0)
        return;
    const PClassDescriptor& wanted = wantedClassOf(reference, declared);
    if (!m_externals.append({object, &reference, &wanted})) {
        m_failed = true;
        return;
    }
    // The import names its wanted class: one that another cluster publishes is imported as well.
    if (wanted.getFlags() & PClassDescriptor::RuntimeClass) {
        const void* described = static_cast<const PBase*>(&wanted);
        if (const PAssetReference* classReference = externalReference(described))
            noteExternal(described, *classReference, getClassDescriptorFor<PClassDescriptorDynamic>());
    }
}

bool PSaveContext::keepsAny(uint8_t* objects, uint32_t count, const PClassDescriptor& objectClass)
{
    // Most runs hold no published object at all.
    if (publishedIn(addressOf(objects), addressOf(objects) + uintptr_t(count) * objectClass.getSize()).empty())
        return true;
    uint32_t external = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const void* object = objects + size_t(i) * objectClass.getSize() + objectClass.getOffsetToBaseInAllocatedBlock();
        if (const PAssetReference* reference = externalReference(object)) {
            ++external;
            noteExternal(object, *reference, objectClass);
        }
    }
    if (external && external == count)
        return false;
    if (external) {
        PError::report(PChannel::Warning,
                       "Found mix of assets (count:%d) and non assets (count:%d) in object array of type %s. Entire "
                       "array will be exported.",
                       int32_t(external), int32_t(count - external), objectClass.getName());
    }
    return true;
}

void PSaveContext::addList(uint8_t* objects, uint32_t count, const PClassDescriptor& objectClass)
{
    checkConversion(objects, objectClass);
    if (objectClass.getFlags() & PClassDescriptor::Abstract) {
        PError::report(PChannel::Warning,
                       "Gathering an abstract type %s - gathering through base class reference cannot determine derived "
                       "class type without an instance list\n",
                       objectClass.getName());
    }
    if (isSuspectPointer(addressOf(objects))) {
        PError::report(PChannel::Warning, "Suspect gathered object pointer : %p", static_cast<void*>(objects));
        backtrace(m_walkedList);
    }
    if (!m_table.append({PConversionKind::Preserve, {&objectClass, objects, count}, {nullptr, nullptr, 0}}) ||
        !m_sources.append({m_walkedList, m_walkedMember, m_phase}))
        m_failed = true;
}

// Lists the converter will drop or translate should not be reached by the objects it keeps.
void PSaveContext::checkConversion(const uint8_t* objects, const PClassDescriptor& objectClass) const
{
    const PClassSubstitution* substitutions = m_converter->classSubstitutions();
    const PClassDescriptor* to = nullptr;
    const PClassDescriptor* parent = objectClass.getParent();
    const void* at = objects;
    if (findSubstitution(substitutions, &objectClass, &to) && !to) {
        PError::report(PChannel::Warning,
                       "Adding instance list (objects @ 0x%p) containing class '%s' when it is supposed to be removed "
                       "from the file\n",
                       at, objectClass.getName());
    } else if (parent && findSubstitution(substitutions, parent, &to) && to != parent) {
        if (to) {
            PError::report(PChannel::Warning,
                           "Adding instance list (objects @ 0x%p) containing class '%s' when it is supposed to be "
                           "translated to class '%s'\n",
                           at, objectClass.getName(), to->getName());
        } else {
            PError::report(PChannel::Warning,
                           "Adding instance list (objects @ 0x%p) containing class '%s' when it is supposed to be removed "
                           "from the file\n",
                           at, objectClass.getName());
        }
    } else {
        return;
    }
    reportSource();
}

void PSaveContext::reportSource() const
{
    if (!m_walkedMember)
        return;
    PError::report(PChannel::Warning, "\tAdded via %s::%s from list %d during '%s' gather\n",
                   m_walkedMember->m_classDescriptor->getName(), m_walkedMember->m_name, m_walkedList,
                   m_phase ? m_phase : "UNNAMED");
    backtrace(m_walkedList);
}

void PSaveContext::backtrace(int32_t list) const
{
    PError::report(PChannel::Warning, "Backtrace for source list %d\n", list);
    // Sources are earlier lists: the chain ends.
    while (list >= 0 && uint32_t(list) < m_table.size() && uint32_t(list) < m_sources.size()) {
        const PInstanceListView& view = m_table[uint32_t(list)].m_gathered;
        const GatherSource& source = m_sources[uint32_t(list)];
        const char* phase = source.m_phase ? source.m_phase : "UNNAMED";
        const char* name = view.m_class ? view.m_class->getName() : "UNKNOWN";
        const void* objects = view.m_objects;
        if (source.m_member) {
            PError::report(PChannel::Warning,
                           "\tList %4d: %d %s instances from 0x%p gathered on '%s' gather added with %s::%s from:\n",
                           list, int32_t(view.m_count), name, objects, phase,
                           source.m_member->m_classDescriptor->getName(), source.m_member->m_name);
        } else {
            PError::report(PChannel::Warning, "\tList %4d: %d %s instances from 0x%p gathered on '%s' gather.\n", list,
                           int32_t(view.m_count), name, objects, phase);
        }
        list = source.m_list < list ? source.m_list : -1;
    }
}

void PSaveContext::rememberHolder(uint32_t entry, uintptr_t address)
{
    m_held.m_known = false;
    const PInstanceListView* found = nullptr;
    for (const PInstanceListView* view : {&m_table[entry].m_gathered, &m_table[entry].m_replacement}) {
        if (!found && view->m_count && address >= addressOf(view->m_objects) &&
            address < endOfObjects(*m_layout, view->m_objects, view->m_count, *view->m_class))
            found = view;
    }
    if (!found)
        return;
    const uintptr_t start = addressOf(found->m_objects);
    const uintptr_t end = endOfObjects(*m_layout, found->m_objects, found->m_count, *found->m_class);
    // Only while no earlier list reaches into the stretch does findGathered answer this one for
    // every address in it.
    for (uint32_t i = 0; i < entry; ++i) {
        for (const PInstanceListView* view : {&m_table[i].m_gathered, &m_table[i].m_replacement}) {
            if (view->m_count && addressOf(view->m_objects) < end &&
                start < endOfObjects(*m_layout, view->m_objects, view->m_count, *view->m_class))
                return;
        }
    }
    const PInstanceListView& stored = storedView(m_table[entry]);
    m_held = {true, start, end, entry,
              stored.m_count ? endOfObjects(*m_layout, stored.m_objects, stored.m_count, *stored.m_class) : addressOf(stored.m_objects)};
}

int64_t PSaveContext::findGathered(uintptr_t address) const
{
    // Lists as gathered, and the lists a conversion stores in their place or adds.
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        for (const PInstanceListView* view : {&m_table[i].m_gathered, &m_table[i].m_replacement}) {
            if (view->m_count && address >= addressOf(view->m_objects) &&
                address < endOfObjects(*m_layout, view->m_objects, view->m_count, *view->m_class))
                return i;
        }
    }
    return -1;
}

void PSaveContext::gatherTarget(void* pointer, uint32_t count, const PClassDescriptor& pointee)
{
    // Objects of no known class (a pointer to the reflected base alone) cannot be stored.
    if (!pointee.getSize())
        return;
    // The pointer addresses the pointee's object, which starts its block.
    auto* block = static_cast<uint8_t*>(pointer) - (pointee.getOffsetToBaseInAllocatedBlock() - pointee.getOffsetToBase());
    const uintptr_t start = addressOf(block);
    const uintptr_t end = endOfObjects(*m_layout, block, count, pointee);
    const bool held = m_held.m_known && start >= m_held.m_start && start < m_held.m_end;
    const int64_t holder = held ? int64_t(m_held.m_entry) : findGathered(start);
    if (holder >= 0) {
        if (!held)
            rememberHolder(uint32_t(holder), start);
        const PInstanceListEntry& entry = m_table[uint32_t(holder)];
        // After conversion, what a list being removed holds is not followed.
        if (entry.m_kind == PConversionKind::Delete || entry.m_kind == PConversionKind::Replace)
            return;
        const PInstanceListView& view = storedView(entry);
        const uintptr_t storedEnd = m_held.m_known && m_held.m_entry == uint32_t(holder)
                                        ? m_held.m_storedEnd
                                        : endOfObjects(*m_layout, view.m_objects, view.m_count, *view.m_class);
        if (end <= storedEnd)
            return;
    }
    if (describesCompiledClass(block, count, pointee) || !keepsAny(block, count, pointee))
        return;
    // Earlier lists that start inside the new range are swallowed by it.
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        PInstanceListView& view = m_table[i].m_gathered;
        if (m_table[i].m_kind == PConversionKind::Preserve && view.m_count && addressOf(view.m_objects) >= start &&
            addressOf(view.m_objects) < end) {
            view.m_count = 0;
            ++m_swallowCount;
            m_held.m_known = false;
        }
    }
    addList(block, count, pointee);
}

void PSaveContext::walkGathered(uint32_t entry)
{
    // Walking appends to the table: the entry is read anew each time.
    const PConversionKind state = m_table[entry].m_kind;
    if (state == PConversionKind::Delete)
        return;
    const PInstanceListView view = storedView(m_table[entry]);
    const PClassDescriptor* objectClass = view.m_class;
    if (!objectClass || !view.m_count)
        return;
    // A run-time class that another cluster publishes is imported with the objects of it.
    if (m_fillExternals && (objectClass->getFlags() & PClassDescriptor::RuntimeClass)) {
        const void* described = static_cast<const PBase*>(objectClass);
        if (const PAssetReference* reference = externalReference(described))
            noteExternal(described, *reference, getClassDescriptorFor<PClassDescriptorDynamic>());
    }
    m_walkedList = int32_t(entry);
    if (planPointerSlots(*objectClass, m_plan)) {
        gatherPlanned(entry, state, view);
        m_walkedList = -1;
        m_walkedMember = nullptr;
        return;
    }
    for (uint32_t j = 0; j < view.m_count; ++j) {
        // A swallowed list is walked as part of the list that swallowed it.
        if (state == PConversionKind::Preserve && !m_table[entry].m_gathered.m_count)
            break;
        void* object = view.m_objects + size_t(j) * objectClass->getSize() + objectClass->getOffsetToBaseInAllocatedBlock();
        PGatherObjectsWalk walk{{j, objectClass->getSize(), object}, nullptr, this};
        walkMembers(*objectClass, walk);
        if (isHeaderClass(*objectClass)) {
            m_walkedMember = nullptr;
            PGatherHeaderClassObjectsVisitor children(*this);
            objectClass->initialiseFromHeader(object, children);
        }
    }
    m_walkedList = -1;
    m_walkedMember = nullptr;
}

void PSaveContext::openHeldWindow(PointerSlots& slots) const
{
    slots.m_heldFrom = 0;
    slots.m_heldLength = 0;
    const uintptr_t size = slots.m_targetBlockSize;
    if (!slots.m_plainTarget || !m_held.m_known || m_held.m_storedEnd < m_held.m_start + size)
        return;
    // Blocks that start inside the stretch and end by the end of what its list stores.
    const uintptr_t end = std::min(m_held.m_end, m_held.m_storedEnd - size + 1);
    slots.m_heldFrom = m_held.m_start + uintptr_t(slots.m_targetBlockOffset);
    slots.m_heldLength = end > m_held.m_start ? end - m_held.m_start : 0;
}

void PSaveContext::openHeldWindows()
{
    for (PointerSlots& slots : m_plan)
        openHeldWindow(slots);
}

void PSaveContext::gatherPlanned(uint32_t entry, PConversionKind state, const PInstanceListView& view)
{
    const PClassDescriptor& objectClass = *view.m_class;
    openHeldWindows();
    const uint8_t* objects = view.m_objects + objectClass.getOffsetToBaseInAllocatedBlock();
    bool gathered = false;
    for (uint32_t j = 0; j < view.m_count; ++j) {
        // A swallowed list is walked as part of the list that swallowed it; only gathering swallows.
        if (gathered && state == PConversionKind::Preserve && !m_table[entry].m_gathered.m_count)
            break;
        gathered = false;
        // Objects whose every pointer leads into what is stored already have nothing to gather.
        j += firstLeavingHeldWindows(std::span<const PointerSlots>(m_plan.data(), m_plan.size()),
                                     objects + size_t(j) * objectClass.getSize(), objectClass.getSize(), view.m_count - j);
        if (j == view.m_count)
            break;
        const uint8_t* object = objects + size_t(j) * objectClass.getSize();
        for (PointerSlots& slots : m_plan) {
            const auto* slot = reinterpret_cast<const uintptr_t*>(object + slots.m_offset);
            for (uint32_t i = 0; i < slots.m_count; ++i) {
                const uintptr_t target = slot[i];
                if (target - slots.m_heldFrom < slots.m_heldLength || !target ||
                    !slots.pointsAtObject(reinterpret_cast<const void*>(target)))
                    continue;
                m_walkedMember = slots.m_member;
                const uint32_t swallowed = m_swallowCount;
                gatherTarget(reinterpret_cast<void*>(target), 1, *slots.m_gathered);
                // A swallowed list closes every window; otherwise only this member's moves.
                if (m_swallowCount != swallowed)
                    openHeldWindows();
                else
                    openHeldWindow(slots);
                gathered = true;
            }
        }
    }
}

void PSaveContext::closeGathering()
{
    m_phase = PhaseAfterInitialization;
    m_held.m_known = false;
    // Lists gathered while walking are walked in turn.
    for (uint32_t i = 0; i < m_table.size(); ++i)
        walkGathered(i);
}

// One import per object of another cluster and wanted class, in a list of their own that the table
// owns.
PResult PSaveContext::addImports()
{
    m_fillExternals = false;
    if (m_externals.empty())
        return m_failed ? PE_OUT_OF_MEMORY : PE_OK;
    const PClassDescriptor& importClass = getClassDescriptorFor<PAssetReferenceImport>();
    const uint32_t count = m_externals.size();
    // The file can name no more imports than two bytes count.
    if (count > 0xFFFFu)
        return PE_OUT_OF_MEMORY;
    uint8_t* imports = m_table.allocateObjects(importClass, count);
    if (!imports)
        return PE_OUT_OF_MEMORY;
    uint32_t made = 0;
    PResult result = PE_OK;
    for (; made < count && result == PE_OK; ++made) {
        auto* import = static_cast<PAssetReferenceImport*>(static_cast<PBase*>(
            importClass.constructFromDefault(imports + size_t(made) * importClass.getSize() + importClass.getOffsetToBaseInAllocatedBlock())));
        if (!import) {
            result = PE_OUT_OF_MEMORY;
            break;
        }
        import->m_targetAssetType = m_externals[made].m_class;
        result = import->m_id.set(m_externals[made].m_reference->m_id.getText());
    }
    if (!m_table.ownObjects(importClass, imports, made))
        return PE_OUT_OF_MEMORY;
    if (result != PE_OK)
        return result;
    m_imports = imports;
    addList(imports, count, importClass);
    return m_failed ? PE_OUT_OF_MEMORY : PE_OK;
}

bool PSaveContext::tagConvertedLists()
{
    PRecordArray<PSplitList> output;
    PRecordArray<PSplitList> removal;
    if (!splitActions(m_table, output, removal))
        return false;
    // What a replaced action stores is reached through it: its output phase wins.
    for (const PRecordArray<PSplitList>* lists : {&removal, &output}) {
        for (uint32_t i = 0; i < lists->size(); ++i) {
            const PSplitList& split = (*lists)[i];
            // Lists the conversion added have no source yet.
            while (m_sources.size() <= split.m_action) {
                if (!m_sources.append({-1, nullptr, nullptr}))
                    return false;
            }
            m_sources[split.m_action].m_phase = split.m_phase;
        }
    }
    return true;
}

// What the conversion stored or added may point at objects not gathered yet. A list it preserved
// was walked already, and finds nothing new while every list walked then is as it was.
void PSaveContext::gatherAfterConversion()
{
    m_phase = PhaseAfterConversion;
    m_held.m_known = false;
    const uint32_t walked = m_walkedBeforeConversion.size();
    bool unchanged = true;
    for (uint32_t i = 0; i < walked && unchanged; ++i) {
        const PInstanceListView& now = m_table[i].m_gathered;
        const PInstanceListView& then = m_walkedBeforeConversion[i];
        unchanged = now.m_class == then.m_class && now.m_objects == then.m_objects && now.m_count == then.m_count;
    }
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        if (i < walked && unchanged && !m_swallowCount && m_table[i].m_kind == PConversionKind::Preserve)
            continue;
        walkGathered(i);
    }
}

void PSaveContext::gatherMemberObjects(const PClassDataMember& member, PGatherObjectsWalk& walk)
{
    void* object = walk.m_object;
    if (!isOutsideArray(member, object)) {
        // Targets are gathered as the declared type: a type that depends on the object comes from
        // data, and nothing checks that the target really is of it.
        const PType* pointee = member.m_type;
        if (!(member.m_flags & PClassDataMember::IsPointer))
            return;
        m_walkedMember = &member;
        auto* slots = static_cast<void**>(member.getAddress(object));
        for (uint32_t i = 0; i < member.getFixedCount(); ++i) {
            if (slots[i] && isObjectPointer(pointee, slots[i]))
                gatherTarget(slots[i], 1, gatheredClassOf(*pointee));
        }
        return;
    }
    m_walkedMember = &member;
    const PClassDataMemberArray& array = *member.asArray();
    const uint32_t count = array.getElementCount(object);
    void* elements = array.getElements(object);
    const PType* element = array.getElementType();
    if (!count || !elements)
        return;
    if (!holdsPointers(member)) {
        if (isObjectPointer(element, elements))
            gatherTarget(elements, count, gatheredClassOf(*element));
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (void* target = static_cast<void**>(elements)[i]; target && isObjectPointer(element, target))
            gatherTarget(target, 1, gatheredClassOf(*element));
    }
}

void PSaveContext::gatherChildObject(void* target, const PClassDescriptor& targetClass)
{
    m_walkedMember = nullptr;
    if (isObjectPointer(&targetClass, target))
        gatherTarget(target, 1, gatheredClassOf(targetClass));
}

void PSaveContext::countMemberFixups(const PClassDataMember& member, PCountFixupsWalk& walk)
{
    void* object = walk.m_object;
    if (!isOutsideArray(member, object)) {
        if (!(member.m_flags & PClassDataMember::IsPointer))
            return;
        auto* slots = static_cast<void**>(member.getAddress(object));
        for (uint32_t i = 0; i < member.getFixedCount(); ++i) {
            if (slots[i]) {
                ++walk.m_counts.m_pointerFixups;
                walk.m_counts.m_userFixups += isObjectPointer(member.m_type, slots[i]) ? 0 : 1;
            }
        }
        return;
    }
    const PClassDataMemberArray& array = *member.asArray();
    const uint32_t count = array.getElementCount(object);
    void* elements = array.getElements(object);
    if (!count || !elements)
        return;
    const PType* element = array.getElementType();
    if (holdsPointers(member)) {
        ++walk.m_counts.m_pointerArrayFixups;
        walk.m_counts.m_pointersInArrays += count;
        for (uint32_t i = 0; i < count; ++i)
            walk.m_counts.m_pointerFixups += static_cast<void**>(elements)[i] ? 1 : 0;
    } else if (element && element->asClassDescriptor()) {
        ++walk.m_counts.m_pointerFixups;
    } else if (element && walk.m_arrayBytes) {
        ++walk.m_counts.m_arrayFixups;
        PCountFixupsWalk* top = &walk;
        while (top->m_parent)
            top = top->m_parent;
        *top->m_arrayBytes = uint32_t(alignUp(*top->m_arrayBytes, array.m_elementAlignment) + count * element->getSize());
    }
}

uint32_t PSaveContext::memberKey(const PClassDataMember& member, const void* object) const
{
    // Members of the stored object itself go by index; those of embedded objects and of
    // header-class children by their offset from the object's block.
    if (object == m_topObject && m_topClass->isTypeOf(*member.m_classDescriptor)) {
        const uint32_t index = m_builder.getMemberIndex(&member);
        if (index != NoTypeID)
            return index;
    }
    return uint32_t(addressOf(member.getAddress(object)) - addressOf(m_topBlock)) | kOffsetMemberKey;
}

void PSaveContext::gatherMemberArrayData(const PClassDataMember& member, PArrayDataWalk& walk)
{
    void* object = walk.m_object;
    if (!isOutsideArray(member, object) || holdsPointers(member))
        return;
    const PClassDataMemberArray& array = *member.asArray();
    const PType* element = array.getElementType();
    const uint32_t count = array.getElementCount(object);
    const void* elements = array.getElementsConst(object);
    if (!element || element->asClassDescriptor() || !count || !elements)
        return;
    const uint32_t byteCount = count * element->getSize();
    PFixupRecord record{memberKey(member, object), m_objectIndex, count, 0};
    if (member.m_classDescriptor == &getClassDescriptorFor<PString>()) {
        // Texts follow the arrays, each at an even offset.
        if (((m_stringData.size() - m_listStringStart) & 1) && !m_stringData.append(0))
            m_failed = true;
        record.m_dataOffset = m_stringData.size() - m_listStringStart;
        if (!appendBytes(m_stringData, elements, byteCount) || !m_stringFixups.append(m_arrayFixups.size()))
            m_failed = true;
    } else {
        const uint32_t alignment = std::max<uint32_t>({array.m_elementAlignment, element->getAlignment(), 1});
        m_arrayAlignment = std::max(m_arrayAlignment, alignment);
        const uint32_t listBytes = m_arrayData.size() - m_listArrayStart;
        if (!m_arrayData.appendZeroed(uint32_t(alignUp(listBytes, alignment) - listBytes)))
            m_failed = true;
        record.m_dataOffset = m_arrayData.size() - m_listArrayStart;
        const uint32_t at = m_arrayData.size();
        if (!appendBytes(m_arrayData, elements, byteCount))
            m_failed = true;
        else if (m_swap)
            element->endianSwapArray(m_arrayData.data() + at, count, false);
    }
    if (!m_arrayFixups.append(record))
        m_failed = true;
}

void PSaveContext::gatherMemberPointerFixups(const PClassDataMember& member, PPointerFixupsWalk& walk)
{
    void* object = walk.m_object;
    const auto keep = [&walk](PResult result) {
        if (result != PE_OK)
            walk.m_result = result;
    };
    if (!isOutsideArray(member, object)) {
        if (!(member.m_flags & PClassDataMember::IsPointer))
            return;
        auto* slots = static_cast<void**>(member.getAddress(object));
        for (uint32_t i = 0; i < member.getFixedCount(); ++i) {
            if (slots[i])
                keep(addPointerFixup(memberKey(member, object), slots[i], member.m_type, i, &member));
        }
        return;
    }
    const PClassDataMemberArray& array = *member.asArray();
    const uint32_t count = array.getElementCount(object);
    void* elements = array.getElements(object);
    const PType* element = array.getElementType();
    if (!count || !elements)
        return;
    const uint32_t key = memberKey(member, object);
    if (holdsPointers(member)) {
        if (!m_pointerArrayFixups.append({key, m_objectIndex, count, 0}))
            m_failed = true;
        m_pointersInArrays += count;
        for (uint32_t i = 0; i < count; ++i) {
            if (void* target = static_cast<void**>(elements)[i])
                keep(addPointerFixup(key, target, element, i, &member));
        }
    } else if (element && element->asClassDescriptor()) {
        // The array's storage is a run of stored objects; the element index carries the count.
        keep(addPointerFixup(key, elements, element, count, &member));
    }
}

PResult PSaveContext::gatherChildPointerFixup(void* const* slot, uint32_t, const PType* type)
{
    const uint32_t key = uint32_t(addressOf(slot) - addressOf(m_topBlock)) | kOffsetMemberKey;
    return addPointerFixup(key, *slot, type, 0, nullptr);
}

void PSaveContext::addChildRecord(const PType* type, uint32_t offset, uint32_t flags, uint32_t count, const void*,
                                   uint32_t)
{
    if (!m_childRecords.append({m_builder.getIDForType(type), offset, flags, count}))
        m_failed = true;
}

const Placement* PSaveContext::findPlacement(uintptr_t address) const
{
    if (m_lastPlacement && address >= m_lastPlacement->m_start && address < m_lastPlacement->m_end)
        return m_lastPlacement;
    // Sorted by start: the last placement starting at or before the address.
    const Placement* first = m_placements.begin();
    const Placement* last = m_placements.end();
    const Placement* after =
        std::upper_bound(first, last, address, [](uintptr_t value, const Placement& p) { return value < p.m_start; });
    if (after == first)
        return nullptr;
    const Placement* candidate = after - 1;
    if (address >= candidate->m_end)
        return nullptr;
    m_lastPlacement = candidate;
    return candidate;
}

uint32_t PSaveContext::targetOffsetIn(const PClassDescriptor& objectClass, uintptr_t block, uintptr_t address) const
{
    const uint32_t offset = uint32_t(address - block);
    const PTargetPlatformLayout* target = m_storedLayout.getTarget();
    if (!target || !isHeaderClass(objectClass) || offset < objectClass.getSize())
        return offset;
    // Inside the children: the target layout places the member of the nested child that holds
    // the address.
    PFindNestedClassVisitor find(*target, reinterpret_cast<const void*>(block), offset);
    objectClass.initialiseFromHeader(reinterpret_cast<uint8_t*>(block) + objectClass.getOffsetToBaseInAllocatedBlock(), find);
    const PLoadedMember* entry = find.getFoundEntry();
    if (!entry || !entry->m_runtime)
        return offset;
    const PClassDescriptor& childClass = *find.getFoundClass();
    const uintptr_t element = find.getFoundElementStart();
    const uintptr_t member = addressOf(entry->m_runtime->getAddress(
        reinterpret_cast<const uint8_t*>(element) + childClass.getOffsetToBaseInAllocatedBlock()));
    if (address < member || address - member >= entry->m_runtime->getExtent(nullptr))
        return offset;
    return uint32_t(int64_t(element - block) + find.getFoundEntryOffset() + int64_t(address - member));
}

PResult PSaveContext::addPointerFixup(uint32_t key, void* pointer, const PType* pointee, uint32_t elementIndex,
                                       const PClassDataMember* member)
{
    PPointerFixupRecord record{key, m_objectIndex, 0, 0, 0, elementIndex, kNoUserFixup};
    const PResult result = fillPointerFixup(record, pointer, pointee, member);
    if (result == PE_OK && !m_pointerFixups.append(record))
        m_failed = true;
    return result;
}

PResult PSaveContext::fillPointerFixup(PPointerFixupRecord& record, void* pointer, const PType* pointee,
                                        const PClassDataMember* member)
{
    const PClassDescriptor* pointeeClass = pointee ? pointee->asClassDescriptor() : nullptr;
    // Looked up as the target was gathered, so that the slot finds the import noted for it.
    const int64_t external =
        pointeeClass && m_imports
            ? findExternal(static_cast<uint8_t*>(pointer) + pointeeClass->getOffsetToBase(), gatheredClassOf(*pointee))
            : -1;
    if (external >= 0) {
        // The import's place among the imports, big-endian.
        const char index[2] = {char(uint32_t(external) >> 8), char(uint32_t(external) & 0xFF)};
        record.m_userFixupIndex = addUserFixup(getClassDescriptorFor<PAssetReferenceImport>(), index, sizeof index);
    } else if (isObjectPointer(pointee, pointer)) {
        return fillObjectPointerFixup(record, addressOf(pointer), *pointee->asClassDescriptor());
    } else {
        const PType::UserFixupWriter writer = pointee ? pointee->getUserFixupWriter() : nullptr;
        const char* data = nullptr;
        uint32_t length = 0;
        if (!writer || writer(pointer, &data, &length) != PE_OK) {
            const char* typeName = pointee && pointee->getName() ? pointee->getName() : "UNKNOWN";
            PError::report(PChannel::Warning,
                           "Found a pointer member '%s::%s' of type '%s' which was non-NULL but could not be saved since "
                           "'%s' is not an object type\n",
                           member ? member->m_classDescriptor->getName() : m_topClass->getName(),
                           member ? member->m_name : "UNKNOWN", typeName, typeName);
            return PE_WRONG_TYPE;
        }
        record.m_userFixupIndex = addUserFixup(*pointee, data, length);
    }
    return PE_OK;
}

PResult PSaveContext::fillObjectPointerFixup(PPointerFixupRecord& record, uintptr_t pointer,
                                             const PClassDescriptor& pointeeClass)
{
    const Placement* placement = findPlacement(pointer);
    if (!placement)
        return PE_NOT_FOUND;
    // A header object's placement reaches over its children, which belong to the object.
    const uint32_t inRun = std::min(indexInPlacement(*placement, pointer), placement->m_count - 1);
    const uintptr_t block = placement->m_start + uintptr_t(inRun) * placement->m_stride;
    const uintptr_t direct = block + placement->m_class->getOffsetToBaseInAllocatedBlock() - pointeeClass.getOffsetToBase();
    record.m_targetListIndex = placement->m_list;
    record.m_targetObjectIndex = placement->m_firstIndex + inRun;
    if (pointer != direct || !isKindOf(*placement->m_class, pointeeClass))
        record.m_targetOffset = targetOffsetIn(*placement->m_class, block, pointer);
    return PE_OK;
}

bool PSaveContext::isKindOf(const PClassDescriptor& objectClass, const PClassDescriptor& pointeeClass) const
{
    if (&objectClass != m_lastKindCheck.m_object || &pointeeClass != m_lastKindCheck.m_pointee)
        m_lastKindCheck = {&objectClass, &pointeeClass, objectClass.isTypeOf(pointeeClass)};
    return m_lastKindCheck.m_answer;
}

uint32_t PSaveContext::addUserFixup(const PType& type, const char* data, uint32_t length)
{
    // Equal fixups share one record.
    for (uint32_t i = 0; i < m_userFixups.size(); ++i) {
        const UserFixup& fixup = m_userFixups[i];
        if (fixup.m_type == &type && fixup.m_record.m_dataLength == length &&
            (!length || memcmp(m_userFixupData.data() + fixup.m_record.m_dataOffset, data, length) == 0))
            return i;
    }
    const uint32_t offset = m_userFixupData.size();
    if (!appendBytes(m_userFixupData, data, length) ||
        !m_userFixups.append({{m_builder.getIDForType(&type), length, offset}, &type}))
        m_failed = true;
    return m_userFixups.size() - 1;
}

// Groups the lists to store by class (each header-class object alone), in the order first met.
PResult PSaveContext::layOutLists()
{
    // One list per class, in the order the classes first come; m_runCount counts their runs.
    PRecordArray<uint32_t> listOfEntry;
    PPointerNumbers listOfClass;
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        const PInstanceListEntry& entry = m_table[i];
        const PInstanceListView& view = storedView(entry);
        uint32_t list = UINT32_MAX;
        if (entry.m_kind != PConversionKind::Delete && view.m_count && !isHeaderClass(*view.m_class)) {
            if (const uint32_t* known = listOfClass.find(view.m_class)) {
                list = *known;
            } else {
                list = m_lists.size();
                StoredList* stored = m_lists.appendZeroed(1);
                if (!stored || !listOfClass.insert(view.m_class, list))
                    return PE_OUT_OF_MEMORY;
                stored->m_class = view.m_class;
            }
            ++m_lists[list].m_runCount;
        }
        if (!listOfEntry.append(list))
            return PE_OUT_OF_MEMORY;
    }
    // Runs in list order, each list's in table order; header-class objects become lists of their
    // own as they come.
    const uint32_t groupedLists = m_lists.size();
    uint32_t runCount = 0;
    for (uint32_t l = 0; l < groupedLists; ++l) {
        m_lists[l].m_firstRun = m_runs.size() + runCount;
        runCount += m_lists[l].m_runCount;
        m_lists[l].m_runCount = 0;
    }
    if (!m_runs.appendUnwritten(runCount))
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        if (listOfEntry[i] == UINT32_MAX)
            continue;
        StoredList& list = m_lists[listOfEntry[i]];
        const PInstanceListView& view = storedView(m_table[i]);
        m_runs[list.m_firstRun + list.m_runCount++] = {view.m_objects, view.m_count};
    }
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        const PInstanceListEntry& entry = m_table[i];
        const PInstanceListView& view = storedView(entry);
        if (entry.m_kind == PConversionKind::Delete || !view.m_count || !isHeaderClass(*view.m_class))
            continue;
        for (uint32_t j = 0; j < view.m_count; ++j) {
            StoredList* stored = m_lists.appendZeroed(1);
            if (!stored || !m_runs.append({view.m_objects + size_t(j) * view.m_class->getSize(), 1}))
                return PE_OUT_OF_MEMORY;
            stored->m_class = view.m_class;
            stored->m_firstRun = m_runs.size() - 1;
            stored->m_runCount = 1;
        }
    }
    return PE_OK;
}

// Header objects own the memory up to the end of their children: two that share bytes would both
// store them.
void PSaveContext::reportOverlap(uintptr_t start, uintptr_t end, const PClassDescriptor& objectClass) const
{
    for (const Placement& placed : m_placements) {
        if (!isHeaderClass(*placed.m_class) || placed.m_start >= end || start >= placed.m_end)
            continue;
        PError::report(PChannel::Error, "\tFound conflict when adding header class instance of '%s' at 0x%p->0x%p\n",
                       objectClass.getName(), reinterpret_cast<void*>(start), reinterpret_cast<void*>(end));
        PError::report(PChannel::Error, "\tConflicts with instance of '%s' at 0x%p->0x%p\n", placed.m_class->getName(),
                       reinterpret_cast<void*>(placed.m_start), reinterpret_cast<void*>(placed.m_end));
        return;
    }
}

// Where every stored object lies in memory, so that pointers find their targets; a replaced list's
// objects stand for the gathered ones.
PResult PSaveContext::placeObjects()
{
    PRecordArray<uint32_t> replaced;
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        if (m_table[i].m_kind == PConversionKind::Replace && !replaced.append(i))
            return PE_OUT_OF_MEMORY;
    }
    for (uint32_t l = 0; l < m_lists.size(); ++l) {
        const StoredList& list = m_lists[l];
        const PClassDescriptor& objectClass = *list.m_class;
        uint32_t index = 0;
        for (uint32_t r = 0; r < list.m_runCount; ++r) {
            const Run& run = m_runs[list.m_firstRun + r];
            const uintptr_t end = endOfObjects(*m_layout, run.m_objects, run.m_count, objectClass);
            if (isHeaderClass(objectClass))
                reportOverlap(addressOf(run.m_objects), end, objectClass);
            if (!m_placements.append(makePlacement(addressOf(run.m_objects), end, objectClass, l, index, objectClass.getSize(),
                                                   run.m_count)))
                return PE_OUT_OF_MEMORY;
            for (const uint32_t i : replaced) {
                const PInstanceListEntry& entry = m_table[i];
                if (entry.m_replacement.m_objects != run.m_objects)
                    continue;
                const PInstanceListView& gathered = entry.m_gathered;
                if (!m_placements.append(makePlacement(
                        addressOf(gathered.m_objects),
                        addressOf(gathered.m_objects) + uintptr_t(gathered.m_count) * gathered.m_class->getSize(),
                        *gathered.m_class, l, index, gathered.m_class->getSize(), gathered.m_count)))
                    return PE_OUT_OF_MEMORY;
            }
            index += run.m_count;
        }
    }
    std::sort(m_placements.begin(), m_placements.end(),
              [](const Placement& a, const Placement& b) { return a.m_start < b.m_start; });
    for (uint32_t i = 1; i < m_placements.size(); ++i)
        m_placementsOverlap |= m_placements[i].m_start < m_placements[i - 1].m_end;
    return PE_OK;
}

PResult PSaveContext::collectList(StoredList& list)
{
    const PClassDescriptor& objectClass = *list.m_class;
    const uint32_t arrayFixups = m_arrayFixups.size();
    const uint32_t pointerFixups = m_pointerFixups.size();
    const uint32_t shortGroups = m_shortGroups.size();
    const uint32_t pointerArrayFixups = m_pointerArrayFixups.size();
    // Room for the list's pointer fixups at once, so that the table is not copied again and
    // again as it doubles; when the room cannot be had, appending grows it as usual.
    uint64_t objectCount = 0;
    for (uint32_t r = 0; r < list.m_runCount; ++r)
        objectCount += m_runs[list.m_firstRun + r].m_count;
    const uint64_t slotCount = pointerFixups + objectCount * pointerSlotsOf(objectClass);
    if (slotCount <= UINT32_MAX)
        m_pointerFixups.reserve(uint32_t(slotCount));
    list.m_firstArrayByte = m_arrayData.size();
    m_listArrayStart = list.m_firstArrayByte;
    list.m_firstStringByte = m_stringData.size();
    m_listStringStart = list.m_firstStringByte;
    const uint32_t firstStringFixup = m_stringFixups.size();
    m_arrayAlignment = 1;
    m_pointersInArrays = 0;
    m_topClass = &objectClass;
    uint64_t childBytes = 0;
    m_objectIndex = 0;
    bool planned = planPointerSlots(objectClass, m_plan);
    for (PointerSlots& slots : m_plan) {
        const uint32_t index = m_builder.getMemberIndex(slots.m_member);
        slots.m_key = index != NoTypeID ? index
                                        : uint32_t(intptr_t(objectClass.getOffsetToBaseInAllocatedBlock()) + slots.m_offset) | kOffsetMemberKey;
    }
    // Planned records are laid out by key, one stretch per member.
    for (uint32_t p = 0; p < m_plan.size() && planned; ++p) {
        for (uint32_t q = 0; q < p && planned; ++q)
            planned = m_plan[p].m_key != m_plan[q].m_key;
    }
    if (planned) {
        if (const PResult result = collectPlanned(list))
            return result;
    }
    for (uint32_t r = 0; r < list.m_runCount && !planned; ++r) {
        const Run& run = m_runs[list.m_firstRun + r];
        for (uint32_t i = 0; i < run.m_count; ++i, ++m_objectIndex) {
            m_topBlock = run.m_objects + size_t(i) * objectClass.getSize();
            m_topObject = m_topBlock + objectClass.getOffsetToBaseInAllocatedBlock();
            PArrayDataWalk arrays{{i, objectClass.getSize(), m_topObject}, nullptr, this};
            walkMembers(objectClass, arrays);
            PPointerFixupsWalk pointers{{i, objectClass.getSize(), m_topObject}, nullptr, this, PE_OK};
            walkMembers(objectClass, pointers);
            if (pointers.m_result != PE_OK)
                return pointers.m_result;
            if (!isHeaderClass(objectClass))
                continue;
            const uint32_t childRecords = m_childRecords.size();
            PGatherHeaderClassFixupsVisitor fixups(*m_layout, *this, m_topObject, objectClass);
            objectClass.initialiseFromHeader(m_topObject, fixups);
            if (fixups.getResult() != PE_OK)
                return fixups.getResult();
            PFindHeaderClassEndVisitor measure(*m_layout, m_topObject, objectClass);
            objectClass.initialiseFromHeader(m_topObject, measure);
            childBytes += measure.getStoredChildrenSize();
            if (!m_headerCounts.append(m_childRecords.size() - childRecords))
                return PE_OUT_OF_MEMORY;
        }
    }
    list.m_arrayByteCount = m_arrayData.size() - list.m_firstArrayByte;
    list.m_stringByteCount = m_stringData.size() - list.m_firstStringByte;
    const uint32_t stringsAt = list.m_arrayByteCount + (list.m_stringByteCount && (list.m_arrayByteCount & 1) ? 1 : 0);
    for (uint32_t i = firstStringFixup; i < m_stringFixups.size(); ++i)
        m_arrayFixups[m_stringFixups[i]].m_dataOffset += stringsAt;

    PInstanceListHeader& header = list.m_header;
    header.m_classID = m_builder.getClassNumber(&objectClass);
    if (!header.m_classID)
        return PE_NOT_FOUND;
    header.m_count = m_objectIndex;
    const uint64_t objectsSize = uint64_t(m_objectIndex) * storedSize(objectClass) + childBytes;
    const uint64_t arraysSize = uint64_t(stringsAt) + list.m_stringByteCount;
    list.m_arrayAlignment = m_arrayAlignment;
    uint64_t paddedObjects = objectsSize;
    if (arraysSize && !isHeaderClass(objectClass))
        paddedObjects = alignUp(objectsSize, m_arrayAlignment);
    if (paddedObjects + arraysSize > 0x7FFFFFFFu)
        return PE_OUT_OF_MEMORY;
    list.m_leadingPad = uint32_t(paddedObjects - objectsSize);
    header.m_objectsSize = uint32_t(paddedObjects);
    header.m_arraysSize = uint32_t(arraysSize);
    header.m_size = header.m_objectsSize + header.m_arraysSize;
    header.m_pointersInArraysCount = m_pointersInArrays;
    header.m_arrayFixupCount = m_arrayFixups.size() - arrayFixups;
    list.m_shortPointerFixups = 0;
    for (uint32_t g = shortGroups; g < m_shortGroups.size(); ++g)
        list.m_shortPointerFixups += m_shortGroups[g].m_recordCount;
    header.m_pointerFixupCount = m_pointerFixups.size() - pointerFixups + list.m_shortPointerFixups;
    header.m_pointerArrayFixupCount = m_pointerArrayFixups.size() - pointerArrayFixups;
    return m_failed ? PE_OUT_OF_MEMORY : PE_OK;
}

// The records go straight into group order (by member key, then by object), which spares the
// packer a split by key: the slots in use are counted first, and each member's records fill their
// own stretch. Objects are visited in turn, so user fixups are numbered as the member walk numbers
// them.
PResult PSaveContext::collectPlanned(const StoredList& list)
{
    const auto atObjects = [](const PointerSlots& slots) { return slots.m_pointee && !slots.m_describesClasses; };
    if (!m_imports && std::all_of(m_plan.begin(), m_plan.end(), atObjects))
        return collectByMember(list);
    const PClassDescriptor& objectClass = *m_topClass;
    const uint32_t members = m_plan.size();
    // Per member: its records' count, then where its next record goes.
    PRecordArray<uint32_t> counts;
    PRecordArray<uint32_t> next;
    if (!counts.appendZeroed(members) || !next.appendZeroed(members))
        return PE_OUT_OF_MEMORY;
    for (uint32_t r = 0; r < list.m_runCount; ++r) {
        const Run& run = m_runs[list.m_firstRun + r];
        for (uint32_t i = 0; i < run.m_count; ++i) {
            const uint8_t* object = run.m_objects + size_t(i) * objectClass.getSize() + objectClass.getOffsetToBaseInAllocatedBlock();
            for (uint32_t p = 0; p < members; ++p) {
                void* const* slot = reinterpret_cast<void* const*>(object + m_plan[p].m_offset);
                for (uint32_t s = 0; s < m_plan[p].m_count; ++s)
                    counts[p] += slot[s] ? 1 : 0;
            }
        }
    }
    // Each member's stretch starts after those of the members with smaller keys.
    uint64_t total = 0;
    for (uint32_t p = 0; p < members; ++p) {
        next[p] = m_pointerFixups.size();
        for (uint32_t q = 0; q < members; ++q)
            next[p] += m_plan[q].m_key < m_plan[p].m_key ? counts[q] : 0;
        total += counts[p];
    }
    if (total > UINT32_MAX || !m_pointerFixups.appendUnwritten(uint32_t(total)))
        return PE_OUT_OF_MEMORY;
    PPointerFixupRecord* records = m_pointerFixups.data();

    for (uint32_t r = 0; r < list.m_runCount; ++r) {
        const Run& run = m_runs[list.m_firstRun + r];
        for (uint32_t i = 0; i < run.m_count; ++i, ++m_objectIndex) {
            m_topBlock = run.m_objects + size_t(i) * objectClass.getSize();
            m_topObject = m_topBlock + objectClass.getOffsetToBaseInAllocatedBlock();
            const uint8_t* object = static_cast<const uint8_t*>(m_topObject);
            // Like the member walk, every slot of the object is tried; the last failure stands.
            PResult failure = PE_OK;
            for (uint32_t p = 0; p < members; ++p) {
                PointerSlots& slots = m_plan[p];
                void* const* slot = reinterpret_cast<void* const*>(object + slots.m_offset);
                for (uint32_t s = 0; s < slots.m_count; ++s) {
                    if (!slot[s])
                        continue;
                    PPointerFixupRecord& record = records[next[p]++];
                    record = {slots.m_key, m_objectIndex, 0, 0, 0, s, kNoUserFixup};
                    // Without imports, a pointer at an object needs no search of the externals.
                    const PResult result = m_imports || !slots.pointsAtObject(slot[s])
                                               ? fillPointerFixup(record, slot[s], slots.m_member->m_type, slots.m_member)
                                               : placeTarget(slots, addressOf(slot[s]), record);
                    if (result != PE_OK)
                        failure = result;
                }
            }
            if (failure != PE_OK)
                return failure;
        }
    }
    return PE_OK;
}

// Without imports, and with every slot of the plan pointing at stored objects, no slot makes a user
// fixup: the records are made member by member in key order, which is group order, each member in
// one pass over the objects.
PResult PSaveContext::collectByMember(const StoredList& list)
{
    const PClassDescriptor& objectClass = *m_topClass;
    const uint32_t size = objectClass.getSize();
    uint64_t objectCount = 0;
    for (uint32_t r = 0; r < list.m_runCount; ++r)
        objectCount += m_runs[list.m_firstRun + r].m_count;
    const uint32_t first = m_pointerFixups.size();
    const uint64_t most = objectCount * pointerSlotsOf(objectClass);
    PRecordArray<uint32_t> byKey;
    if (most > UINT32_MAX || !m_pointerFixups.appendUnwritten(uint32_t(most)) || !byKey.appendUnwritten(m_plan.size()))
        return PE_OUT_OF_MEMORY;
    for (uint32_t p = 0; p < m_plan.size(); ++p)
        byKey[p] = p;
    std::sort(byKey.begin(), byKey.end(), [this](uint32_t a, uint32_t b) { return m_plan[a].m_key < m_plan[b].m_key; });
    // Room for every single-pointer member's targets at once; without it they are appended as usual.
    const uint64_t singles = std::count_if(m_plan.begin(), m_plan.end(), [](const PointerSlots& slots) { return slots.m_count == 1; });
    if (m_shortTargets.size() + singles * objectCount <= UINT32_MAX)
        m_shortTargets.reserve(uint32_t(m_shortTargets.size() + singles * objectCount));
    PPointerFixupRecord* next = m_pointerFixups.data() + first;
    PRecordArray<bool> kept;
    if (!kept.appendZeroed(m_plan.size()))
        return PE_OUT_OF_MEMORY;
    const std::span<bool> keptSpan(kept.data(), kept.size());
    const bool together = !m_placementsOverlap && keepTargetsShortTogether(list, uint32_t(objectCount), std::span<const uint32_t>(byKey.data(), byKey.size()), keptSpan);
    for (const uint32_t p : byKey) {
        PointerSlots& slots = m_plan[p];
        if (together ? kept[p] : keepTargetsShort(slots, list, uint32_t(objectCount)))
            continue;
        uint32_t objectIndex = 0;
        for (uint32_t r = 0; r < list.m_runCount; ++r) {
            const Run& run = m_runs[list.m_firstRun + r];
            const uint8_t* member = run.m_objects + objectClass.getOffsetToBaseInAllocatedBlock() + slots.m_offset;
            for (uint32_t i = 0; i < run.m_count; ++i, ++objectIndex) {
                const auto* slot = reinterpret_cast<const uintptr_t*>(member + size_t(i) * size);
                for (uint32_t s = 0; s < slots.m_count; ++s) {
                    if (!slot[s])
                        continue;
                    PPointerFixupRecord& record = *next++;
                    record = {slots.m_key, objectIndex, 0, 0, 0, s, kNoUserFixup};
                    if (const PResult result = placeTarget(slots, slot[s], record))
                        return result;
                }
            }
        }
    }
    m_pointerFixups.truncate(uint32_t(next - m_pointerFixups.data()));
    m_objectIndex = uint32_t(objectCount);
    return PE_OK;
}

// A single-pointer member whose every pointer leads straight at an object of one stored list
// keeps its targets' indices alone (kNoTargetObject where an object holds none), which the packer
// packs as the records they stand for. False, with nothing kept, for any other member.
bool PSaveContext::keepTargetsShort(PointerSlots& slots, const StoredList& list, uint32_t objectCount)
{
    const uint32_t first = m_shortTargets.size();
    if (slots.m_count != 1 || objectCount < 2 || !m_shortTargets.appendUnwritten(objectCount))
        return false;
    ShortTargets kept{&slots, first, 0, 0, false};
    const uint32_t size = m_topClass->getSize();
    uint32_t objectIndex = 0;
    for (uint32_t r = 0; r < list.m_runCount && !kept.m_refused; ++r) {
        const Run& run = m_runs[list.m_firstRun + r];
        placeShortTargets(kept, run.m_objects + m_topClass->getOffsetToBaseInAllocatedBlock() + slots.m_offset, size,
                          objectIndex, run.m_count, true);
        objectIndex += run.m_count;
    }
    if (!kept.m_refused && closeShortTargets(kept, list, objectCount))
        return true;
    m_shortTargets.truncate(first);
    return false;
}

bool PSaveContext::keepTargetsShortTogether(const StoredList& list, uint32_t objectCount, std::span<const uint32_t> byKey,
                                            std::span<bool> kept)
{
    // In key order, so that their groups are added in it.
    PRecordArray<ShortTargets> members;
    for (const uint32_t p : byKey) {
        if (m_plan[p].m_count == 1 && !members.append({&m_plan[p], 0, 0, 0, false}))
            return false;
    }
    const uint32_t first = m_shortTargets.size();
    const uint64_t room = uint64_t(members.size()) * objectCount;
    if (objectCount < 2 || members.empty() || room > UINT32_MAX || !m_shortTargets.appendUnwritten(uint32_t(room)))
        return false;
    for (uint32_t m = 0; m < members.size(); ++m)
        members[m].m_first = first + m * objectCount;
    // A block of objects at a time, member by member inside it: each member's loop stays tight,
    // over objects the block's first member brought into the cache.
    constexpr uint32_t Block = 256;
    const uint32_t size = m_topClass->getSize();
    uint32_t objectIndex = 0;
    for (uint32_t r = 0; r < list.m_runCount; ++r) {
        const Run& run = m_runs[list.m_firstRun + r];
        const uint8_t* objects = run.m_objects + m_topClass->getOffsetToBaseInAllocatedBlock();
        for (uint32_t done = 0, count = 0; done < run.m_count; done += count) {
            count = std::min(Block, run.m_count - done);
            for (ShortTargets& member : members) {
                if (!member.m_refused)
                    placeShortTargets(member, objects + size_t(done) * size + member.m_slots->m_offset, size,
                                      objectIndex + done, count, false);
            }
            // The block is in the cache now: its copy costs no second read of the objects.
            if (m_objectsPlace)
                m_topClass->copyWithWriteMask(m_objectsPlace + size_t(objectIndex + done) * size,
                                              run.m_objects + size_t(done) * size, count);
        }
        objectIndex += run.m_count;
    }
    m_objectsCopied = m_objectsPlace != nullptr;
    // The targets of a member that could not keep them stay unused.
    for (const ShortTargets& member : members)
        kept[size_t(member.m_slots - m_plan.data())] = !member.m_refused && closeShortTargets(member, list, objectCount);
    return true;
}

void PSaveContext::placeShortTargets(ShortTargets& kept, const uint8_t* member, uint32_t size, uint32_t objectIndex,
                                     uint32_t count, bool guarded)
{
    PointerSlots& slots = *kept.m_slots;
    uint32_t* targets = m_shortTargets.data() + kept.m_first + objectIndex;
    for (uint32_t i = 0; i < count;) {
        // Most pointers lead where the member's last one did; the others go through the search.
        const uint32_t placed = !guarded || m_lastPlacement == slots.m_near.m_placement
                                    ? placeNearby(slots.m_near, member + size_t(i) * size, size, count - i, targets + i)
                                    : 0;
        if (placed) {
            if (kept.m_recordCount && slots.m_near.m_list != kept.m_targetList) {
                kept.m_refused = true;
                return;
            }
            kept.m_targetList = slots.m_near.m_list;
            i += placed;
            kept.m_recordCount += placed;
            continue;
        }
        const uintptr_t pointer = *reinterpret_cast<const uintptr_t*>(member + size_t(i) * size);
        if (!pointer) {
            targets[i++] = kNoTargetObject;
            continue;
        }
        // A pointer the placements cannot place fails again as a record.
        PPointerFixupRecord record{slots.m_key, objectIndex + i, 0, 0, 0, 0, kNoUserFixup};
        if (placeTarget(slots, pointer, record) != PE_OK || record.m_targetOffset ||
            (kept.m_recordCount && record.m_targetListIndex != kept.m_targetList)) {
            kept.m_refused = true;
            return;
        }
        kept.m_targetList = record.m_targetListIndex;
        targets[i++] = record.m_targetObjectIndex;
        ++kept.m_recordCount;
    }
}

bool PSaveContext::closeShortTargets(const ShortTargets& kept, const StoredList& list, uint32_t objectCount)
{
    // A member that points nowhere makes no records, and no group.
    return kept.m_recordCount && m_shortGroups.append({uint32_t(&list - m_lists.data()), kept.m_slots->m_key, kept.m_targetList,
                                                       kept.m_first, objectCount, kept.m_recordCount});
}

PResult PSaveContext::save(PStreamWriter& stream)
{
    closeGathering();
    if (m_failed)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        if (!m_walkedBeforeConversion.append(m_table[i].m_gathered))
            return PE_OUT_OF_MEMORY;
    }
    if (const PResult result = addImports())
        return result;
    if (const PResult result = m_converter->runConversionPass(m_table, &m_storedLayout))
        return result;
    if (!tagConvertedLists())
        return PE_OUT_OF_MEMORY;
    gatherAfterConversion();
    if (m_failed)
        return PE_OUT_OF_MEMORY;

    if (!m_externals.empty())
        m_builder.require(getClassDescriptorFor<PAssetReference>());
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        const PInstanceListEntry& entry = m_table[i];
        const PInstanceListView& view = storedView(entry);
        if (entry.m_kind == PConversionKind::Delete || !view.m_count)
            continue;
        m_builder.require(*view.m_class);
        if (!isHeaderClass(*view.m_class))
            continue;
        for (uint32_t j = 0; j < view.m_count; ++j) {
            PGatherRequiredTypes types(*this);
            view.m_class->initialiseFromHeader(view.m_objects + size_t(j) * view.m_class->getSize() +
                                                   view.m_class->getOffsetToBaseInAllocatedBlock(),
                                               types);
        }
    }
    m_builder.require(getClassDescriptorFor<PClusterHeader>());
    m_builder.require(getClassDescriptorFor<PInstanceListHeader>());
    if (const PResult result = buildRuntimeClassRecords())
        return result;
    PByteArray packedNamespace;
    if (m_builder.build(packedNamespace) != PE_OK)
        return PE_OUT_OF_MEMORY;

    if (const PResult result = layOutLists())
        return result;
    if (const PResult result = placeObjects())
        return result;
    uint64_t dataOffset = 0;
    // The stream position the first list's data is written at.
    const uint64_t dataAt = uint64_t(stream.getPosition()) + getClassDescriptorFor<PClusterHeader>().getSize() +
                            packedNamespace.getCount() +
                            uint64_t(m_lists.size()) * getClassDescriptorFor<PInstanceListHeader>().getSize();
    PClusterHeader header;
    for (uint32_t l = 0; l < m_lists.size(); ++l) {
        StoredList& list = m_lists[l];
        // Padding before a list without arrays follows its class's alignment alone; where that
        // guess fails, writeObjects finds the objects elsewhere and copies them after all.
        const uint64_t objectsAt = dataAt + alignUp(dataOffset, storedAlignment(*list.m_class));
        m_objectsPlace = placeObjectsAhead(stream, list, objectsAt);
        m_objectsCopied = false;
        const PResult collected = collectList(list);
        list.m_objectsCopied = m_objectsCopied;
        list.m_objectsAt = uint32_t(objectsAt);
        m_objectsPlace = nullptr;
        if (collected != PE_OK)
            return collected;
        // Each list's data starts at its alignment; the padding ends the list before it.
        const uint32_t alignment = std::max<uint32_t>(storedAlignment(*list.m_class), list.m_arrayAlignment);
        const uint64_t padding = alignUp(dataOffset, alignment) - dataOffset;
        if (l) {
            StoredList& previous = m_lists[l - 1];
            previous.m_trailingPad += uint32_t(padding);
            previous.m_header.m_arraysSize += uint32_t(padding);
            previous.m_header.m_size += uint32_t(padding);
        }
        dataOffset += padding + list.m_header.m_size;
        header.m_pointersInArraysCount += list.m_header.m_pointersInArraysCount;
        if (dataOffset > 0x7FFFFFFFu)
            return PE_OUT_OF_MEMORY;
    }

    PRecordArray<PFixupListShape> arrayShapes;
    PRecordArray<PFixupListShape> pointerShapes;
    PRecordArray<PFixupListShape> pointerArrayShapes;
    for (const StoredList& list : m_lists) {
        if (!arrayShapes.append({list.m_header.m_count, list.m_header.m_arrayFixupCount}) ||
            !pointerShapes.append({list.m_header.m_count, list.m_header.m_pointerFixupCount - list.m_shortPointerFixups}) ||
            !pointerArrayShapes.append({list.m_header.m_count, list.m_header.m_pointerArrayFixupCount}))
            return PE_OUT_OF_MEMORY;
    }
    PRecordArray<PShortPointerGroup> shortGroups;
    for (const ShortGroup& group : m_shortGroups) {
        const std::span<const uint32_t> targets(m_shortTargets.data() + group.m_firstTarget, group.m_count);
        if (!shortGroups.append({group.m_list, group.m_memberKey, group.m_targetList, targets}))
            return PE_OUT_OF_MEMORY;
    }
    PByteArray packed[3];
    const auto shapes = [](PRecordArray<PFixupListShape>& table) {
        return std::span<const PFixupListShape>(table.data(), table.size());
    };
    if (packFixupTable(std::span<PFixupRecord>(m_pointerArrayFixups.data(), m_pointerArrayFixups.size()),
                       shapes(pointerArrayShapes), packed[0]) != PE_OK ||
        packFixupTable(std::span<PPointerFixupRecord>(m_pointerFixups.data(), m_pointerFixups.size()),
                       shapes(pointerShapes), std::span<const PShortPointerGroup>(shortGroups.data(), shortGroups.size()),
                       packed[1]) != PE_OK ||
        packFixupTable(std::span<PFixupRecord>(m_arrayFixups.data(), m_arrayFixups.size()), shapes(arrayShapes),
                       packed[2]) != PE_OK)
        return PE_OUT_OF_MEMORY;

    header.m_packedNamespaceSize = packedNamespace.getCount();
    header.m_platformID = m_options.m_platformID;
    header.m_instanceListCount = m_lists.size();
    header.m_pointerArrayFixupSize = packed[0].getCount();
    header.m_pointerArrayFixupCount = m_pointerArrayFixups.size();
    header.m_pointerFixupSize = packed[1].getCount();
    header.m_pointerFixupCount = m_pointerFixups.size();
    for (const ShortGroup& group : m_shortGroups)
        header.m_pointerFixupCount += group.m_recordCount;
    header.m_arrayFixupSize = packed[2].getCount();
    header.m_arrayFixupCount = m_arrayFixups.size();
    header.m_userFixupCount = m_userFixups.size();
    header.m_userFixupDataSize = m_userFixupData.size();
    header.m_totalDataSize = uint32_t(dataOffset);
    header.m_headerClassInstanceCount = m_headerCounts.size();
    header.m_headerClassChildCount = m_childRecords.size();
    header.m_physicsEngineID = PhysicsEngineID;
    void* platformData = m_converter->preparePlatformData(m_table);
    m_converter->fillPlatformHeader(header, platformData);
    const PResult written = write(stream, header, packedNamespace, packed);
    // The largest table's block serves the next save.
    recyclePackedTable(packed[1]);
    if (written != PE_OK)
        return written;
    return m_converter->writePlatformData(stream, platformData);
}

unsigned char* PSaveContext::placeObjectsAhead(PStreamWriter& stream, const StoredList& list, uint64_t objectsAt) const
{
    // Only objects stored as they lie in memory are copied in one piece.
    const PClassDescriptor& objectClass = *list.m_class;
    if (m_swap || isHeaderClass(objectClass) || storedClassOf(objectClass))
        return nullptr;
    uint64_t objectCount = 0;
    for (uint32_t r = 0; r < list.m_runCount; ++r)
        objectCount += m_runs[list.m_firstRun + r].m_count;
    const uint64_t bytes = objectCount * objectClass.getSize();
    const uint64_t skip = objectsAt - stream.getPosition();
    if (!bytes || bytes > UINT32_MAX || skip > UINT32_MAX || objectsAt + bytes > UINT32_MAX)
        return nullptr;
    return stream.placeAhead(uint32_t(skip), uint32_t(bytes));
}

// With a target platform, run-time classes are stored laid out as that platform lays them out.
PResult PSaveContext::buildRuntimeClassRecords()
{
    if (!m_storedLayout.getTarget())
        return PE_OK;
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        const PInstanceListEntry& entry = m_table[i];
        const PClassDescriptor* runningClass = storedView(entry).m_class;
        if (entry.m_kind == PConversionKind::Delete || !runningClass ||
            !(runningClass->getFlags() & PClassDescriptor::RuntimeClass) || storedClassOf(*runningClass) ||
            !runningClass->getParent())
            continue;
        const auto& running = static_cast<const PClassDescriptorDynamic&>(*runningClass);
        auto* stored = new PClassDescriptorDynamic(nullptr, running.getName(), *running.getParent());
        if (!stored || !m_storedClasses.append(stored)) {
            delete stored;
            return PE_OUT_OF_MEMORY;
        }
        if (stored->buildFromLayout(running, &m_storedLayout) != PE_OK || !stored->getDefaultBuffer())
            return PE_OUT_OF_MEMORY;
        m_builder.describeAs(running, *stored, m_storedLayout);
    }
    return PE_OK;
}

const PClassDescriptor* PSaveContext::storedClassOf(const PClassDescriptor& runningClass) const
{
    for (const PClassDescriptorDynamic* stored : m_storedClasses) {
        if (stored->getName() && runningClass.getName() && strcmp(stored->getName(), runningClass.getName()) == 0 &&
            (runningClass.getFlags() & PClassDescriptor::RuntimeClass))
            return stored;
    }
    return nullptr;
}

uint32_t PSaveContext::storedSize(const PClassDescriptor& runningClass) const
{
    const PClassDescriptor* stored = storedClassOf(runningClass);
    return stored ? stored->getSize() : runningClass.getSize();
}

uint32_t PSaveContext::storedAlignment(const PClassDescriptor& runningClass) const
{
    const PClassDescriptor* stored = storedClassOf(runningClass);
    return stored ? stored->getAlignment() : runningClass.getAlignment();
}

// One object into its stored layout, member by member: values are copied (objects through their
// write masks), pointers and arrays held through them stay zero for their fixups.
void PSaveContext::convertToStored(const PClassDescriptor& runningClass, const PClassDescriptor& storedClass,
                                    const uint8_t* block, uint8_t* staging) const
{
    memcpy(staging, storedClass.getDefaultBuffer(), storedClass.getSize());
    // The compiled parent part lies at the start of both; it is copied when it keeps its size.
    const PClassDescriptor* parent = runningClass.getParent();
    if (parent && m_storedLayout.classSize(*parent) == parent->getSize() && parent->getSize() <= storedClass.getSize())
        parent->copyWithWriteMask(staging, block);
    const void* runningBase = block + runningClass.getOffsetToBaseInAllocatedBlock();
    void* storedBase = staging + storedClass.getOffsetToBaseInAllocatedBlock();
    for (const PClassDataMember* member : DataMembers(storedClass.getDataMembers())) {
        const PClassDataMember* running = runningClass.findDataMember(member->m_name);
        if (!running || running->m_classDescriptor != &runningClass || running->m_type != member->m_type)
            continue;
        auto* target = static_cast<uint8_t*>(member->getAddress(storedBase));
        const uint32_t storedBytes = member->getSize(&m_storedLayout) * member->getFixedCount();
        if (running->isHeldThroughPointer()) {
            memset(target, 0, storedBytes);
            continue;
        }
        const uint32_t runningBytes = running->getSize(nullptr) * running->getFixedCount();
        const auto* source = static_cast<const uint8_t*>(running->getAddress(runningBase));
        const PClassDescriptor* memberClass = member->m_type->asClassDescriptor();
        const uint32_t bytes = std::min(storedBytes, runningBytes);
        if (!memberClass) {
            memcpy(target, source, bytes);
            continue;
        }
        // Embedded objects may hold addresses outside their stored members: only whole objects
        // that fit both layouts are copied, through their write masks.
        memset(target, 0, storedBytes);
        for (uint32_t done = 0; done + memberClass->getSize() <= bytes; done += memberClass->getSize())
            memberClass->copyWithWriteMask(target + done, source + done);
    }
}

uint32_t PSaveContext::stageObject(const PClassDescriptor& objectClass, const PClassDescriptor* storedClass,
                                   const uint8_t* block, uint8_t* staging) const
{
    if (storedClass) {
        convertToStored(objectClass, *storedClass, block, staging);
        return storedClass->getSize();
    }
    // Pointers and other bytes outside stored members never reach the file.
    objectClass.copyWithWriteMask(staging, block);
    return objectClass.getSize();
}

PResult PSaveContext::writeObjectsInLayout(PStreamWriter& stream, const uint8_t* objects, uint32_t count,
                                           uint8_t* staging, const PClassDescriptor& objectClass,
                                           const PClassDescriptor* storedClass) const
{
    if (!storedClass) {
        const uint32_t size = objectClass.getSize();
        // Objects in the running layout go straight to a stream in memory, or else are staged and
        // written many at a time.
        const uint64_t bytes = uint64_t(count) * size;
        if (bytes <= UINT32_MAX) {
            if (unsigned char* place = stream.claimBlock(uint32_t(bytes))) {
                objectClass.copyWithWriteMask(place, objects, count);
                return PE_OK;
            }
        }
        const uint32_t batch = size ? std::max<uint32_t>(StagingBytes / size, 1) : 1;
        for (uint32_t i = 0; i < count; i += batch) {
            const uint32_t staged = std::min(batch, count - i);
            objectClass.copyWithWriteMask(staging, objects + size_t(i) * size, staged);
            if (stream.writeBlock(staging, staged * size) != PE_OK)
                return PE_UNKNOWN_ERROR;
        }
        return PE_OK;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t size = stageObject(objectClass, storedClass, objects + size_t(i) * objectClass.getSize(), staging);
        if (stream.writeBlock(staging, size) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    return PE_OK;
}

PResult PSaveContext::writeObjectsSwapped(PStreamWriter& stream, const uint8_t* objects, uint32_t count,
                                          uint8_t* staging, const PClassDescriptor& objectClass,
                                          const PClassDescriptor* storedClass) const
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t size = stageObject(objectClass, storedClass, objects + size_t(i) * objectClass.getSize(), staging);
        // The staged copy is turned round; the object itself is never touched.
        if (storedClass)
            storedClass->endianSwapInstance(staging + storedClass->getOffsetToBaseInAllocatedBlock(), false);
        else
            objectClass.endianSwap(staging + objectClass.getOffsetToBaseInAllocatedBlock(), false);
        if (stream.writeBlock(staging, size) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    return PE_OK;
}

PResult PSaveContext::writeZeros(PStreamWriter& stream, uint32_t count)
{
    static const uint8_t zeros[64] = {};
    while (count) {
        const uint32_t chunk = std::min<uint32_t>(count, sizeof zeros);
        if (stream.writeBlock(zeros, chunk) != PE_OK)
            return PE_UNKNOWN_ERROR;
        count -= chunk;
    }
    return PE_OK;
}

PResult PSaveContext::writeObjects(PStreamWriter& stream)
{
    uint32_t largest = StagingBytes;
    for (const StoredList& list : m_lists)
        largest = std::max({largest, list.m_class->getSize(), storedSize(*list.m_class)});
    auto* staging = static_cast<uint8_t*>(allocateAligned(largest, 16));
    if (!staging)
        return PE_OUT_OF_MEMORY;
    PByteArray unused;
    PResult result = PE_OK;
    for (uint32_t l = 0; l < m_lists.size() && result == PE_OK; ++l) {
        const StoredList& list = m_lists[l];
        const PClassDescriptor& objectClass = *list.m_class;
        const PClassDescriptor* storedClass = storedClassOf(objectClass);
        // Objects copied ahead are in place when the stream reaches them where they were put.
        const bool copied = list.m_objectsCopied && stream.getPosition() == list.m_objectsAt &&
                            stream.claimBlock(uint32_t(uint64_t(list.m_header.m_count) * objectClass.getSize()));
        for (uint32_t r = 0; r < list.m_runCount && result == PE_OK && !copied; ++r) {
            const Run& run = m_runs[list.m_firstRun + r];
            // A header-class object's children follow it, before the next object.
            const uint32_t step = isHeaderClass(objectClass) ? 1 : std::max<uint32_t>(run.m_count, 1);
            for (uint32_t i = 0; i < run.m_count && result == PE_OK; i += step) {
                uint8_t* block = run.m_objects + size_t(i) * objectClass.getSize();
                const uint32_t count = std::min(step, run.m_count - i);
                result = m_swap ? writeObjectsSwapped(stream, block, count, staging, objectClass, storedClass)
                                : writeObjectsInLayout(stream, block, count, staging, objectClass, storedClass);
                if (result == PE_OK && isHeaderClass(objectClass)) {
                    m_topBlock = block;
                    m_topObject = block + objectClass.getOffsetToBaseInAllocatedBlock();
                    result = saveHeaderClassChildren(*m_layout, stream, *this, m_topObject, objectClass, m_swap, unused);
                }
            }
        }
        if (result != PE_OK)
            break;
        result = writeZeros(stream, list.m_leadingPad);
        if (result == PE_OK && list.m_arrayByteCount)
            result = stream.writeBlock(m_arrayData.data() + list.m_firstArrayByte, list.m_arrayByteCount);
        if (result == PE_OK && list.m_stringByteCount) {
            if (list.m_arrayByteCount & 1)
                result = writeZeros(stream, 1);
            if (result == PE_OK)
                result = stream.writeBlock(m_stringData.data() + list.m_firstStringByte, list.m_stringByteCount);
        }
        if (result == PE_OK)
            result = writeZeros(stream, list.m_trailingPad);
    }
    deallocate(staging);
    return result == PE_OUT_OF_MEMORY ? result : result != PE_OK ? PE_UNKNOWN_ERROR : PE_OK;
}

PResult PSaveContext::write(PStreamWriter& stream, PClusterHeader& header, PByteArray& packedNamespace,
                             PByteArray* packed)
{
    const PClassDescriptor& listHeaderClass = getClassDescriptorFor<PInstanceListHeader>();
    if (writeRecord(stream, getClassDescriptorFor<PClusterHeader>(), &header, m_swap) != PE_OK)
        return PE_UNKNOWN_ERROR;
    if (m_swap && swapPackedNamespace(packedNamespace.getElements(), packedNamespace.getCount(), false) != PE_OK)
        return PE_OUT_OF_MEMORY;
    if (stream.writeBlock(packedNamespace.getElements(), packedNamespace.getCount()) != PE_OK)
        return PE_UNKNOWN_ERROR;
    for (StoredList& list : m_lists) {
        if (writeRecord(stream, listHeaderClass, &list.m_header, m_swap) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    if (const PResult result = writeObjects(stream))
        return result;
    if (stream.writeBlock(m_userFixupData.data(), m_userFixupData.size()) != PE_OK)
        return PE_UNKNOWN_ERROR;
    for (UserFixup& fixup : m_userFixups) {
        if (writeRecord(stream, fixup.m_record, m_swap) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    for (uint32_t count : m_headerCounts) {
        const uint32_t word = m_swap ? __builtin_bswap32(count) : count;
        if (stream.writeBlock(&word, sizeof word) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    for (PHeaderClassChildRecord& child : m_childRecords) {
        if (writeRecord(stream, child, m_swap) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    for (uint32_t i = 0; i < 3; ++i) {
        if (stream.writeBlock(packed[i].getElements(), packed[i].getCount()) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    return PE_OK;
}

PResult saveGathered(PSaveContext& writer, PStreamWriter& stream)
{
    if (!PUtilitySerialization::isInitialised())
        return PE_NOT_INITIALISED;
    return writer.save(stream);
}

} // namespace

PResult writeCluster(const PCluster& cluster, PStreamWriter& stream, const PSaveOptions& options,
                     PInstanceListConvert& converter)
{
    if (!PUtilitySerialization::isInitialised())
        return PE_NOT_INITIALISED;
    if (!(cluster.getFlags() & PCluster::kImportsResolved))
        return PE_INSUFFICIENT_INFORMATION;
    PSaveContext writer(options, converter, &cluster);
    const PClassDescriptor& importClass = getClassDescriptorFor<PAssetReferenceImport>();
    for (const PInstanceList* list : PSimpleDoubleListRange<PInstanceList>(cluster.getInstanceLists())) {
        // The cluster's own imports are made again from what its objects point at.
        if (list->m_classDescriptor->isTypeOf(importClass))
            continue;
        // Runs of live objects: free slots are not stored. The free list runs in address order, so
        // each run ends at the next free slot; a free entry behind the runs, or at no slot, ends
        // none.
        const uint32_t size = list->getClassSize();
        const unsigned char* free = list->m_freeHead;
        for (uint32_t runStart = 0;;) {
            unsigned char* start = list->m_storage + size_t(runStart) * size;
            const uint64_t freeOffset = addressOf(free) - addressOf(list->m_storage);
            uint64_t freeSlot = list->m_capacity;
            if (size && free && addressOf(free) >= addressOf(start) && freeOffset % size == 0)
                freeSlot = std::min<uint64_t>(freeOffset / size, list->m_capacity);
            // Sized slots are wider than their class: each object is stored on its own, as the one
            // object of a list, with the bytes it owns.
            const uint32_t step = list->hasSizedSlots() ? 1 : uint32_t(freeSlot) - runStart;
            for (uint32_t slot = runStart; slot < freeSlot; slot += step)
                writer.gatherRoot(start + size_t(slot - runStart) * size, step, *list->m_classDescriptor, true);
            if (freeSlot == list->m_capacity)
                break;
            runStart = uint32_t(freeSlot) + 1;
            free = list->getNextFreeSlot(free);
        }
    }
    // The cluster's own classes reach the file even without objects.
    for (const PClassDescriptor* own : PSimpleDoubleListRange<PClassDescriptor>(
             const_cast<PCluster&>(cluster).getNamespace().getClasses())) {
        writer.requireClass(*own);
    }
    return saveGathered(writer, stream);
}

PResult writeCluster(const PCluster& cluster, PStreamWriter& stream, const PSaveOptions& options)
{
    PInstanceListConvert converter;
    return writeCluster(cluster, stream, options, converter);
}

PResult writeObject(void* object, const PClassDescriptor& objectClass, PStreamWriter& stream,
                    const PSaveOptions& options)
{
    if (!object)
        return PE_NULL_POINTER;
    PInstanceListConvert converter;
    PSaveContext writer(options, converter, nullptr);
    writer.gatherRoot(static_cast<uint8_t*>(object) - objectClass.getOffsetToBaseInAllocatedBlock(), 1, objectClass,
                      false);
    return saveGathered(writer, stream);
}

} // namespace Plinth::PSerialization::PBinary
