// The fixup steps of the cluster reader: user fixups, header-class children, pointer arrays,
// pointers and arrays, in file order. Every record is checked against the object, member, list
// and section it names before anything is written.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "engine/serialization/PArrayMembers_local.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/serialization/PClusterLoader_local.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/serialization/PFixupPacking.h"
#include "engine/core/reflection/PIChildClassVisitor.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/serialization/PObjectConversion_local.h"
#include "engine/serialization/PRecordTransfer.h"
#include "engine/serialization/PScratchPool.h"
#include "engine/serialization/PStream.h"
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PTypedObject.h"

namespace Plinth::PSerialization::PBinary {

using PInternal::PInstanceListHeader;

namespace {

using DataMembers = PSimpleDoubleListRange<PClassMember, PClassDataMember>;

// Tested on the running header class: its children are laid one behind another at their alignment,
// and not at their stored offsets.
constexpr uint32_t kChildrenPackedFlag = 0x10;
// Set on a stored child record that placeChildren passes over.
constexpr uint32_t kSkippedChildFlag = 0x2;

uint64_t alignUp(uint64_t value, uint64_t alignment)
{
    // Works for alignments that are no power of two. Aligning 13 to 8 gives (13 + 7) / 8 * 8 = 16;
    // alignments 0 and 1 leave the value as it is.
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

// The member's pointer word, for arrays reached through one.
void clearPointerWord(const PClassDataMember& member, void* object)
{
    // Callers clear the word ahead of setElements, so that nothing left in it by the converted
    // image stands there as a buffer. An array with StoredInObject has no such word and is left
    // alone.
    if (member.getArrayKind() == PClassDataMember::DynamicArray && !(member.m_flags & PClassDataMember::StoredInObject)) {
        void* none = nullptr;
        memcpy(member.getAddress(object), &none, sizeof none);
    }
}

// The fallback when setElements returns an error: the address goes straight into the member's
// pointer word. Arrays without such a word are left as they are.
void storePointerWord(const PClassDataMember& member, void* object, void* value)
{
    if (member.getArrayKind() == PClassDataMember::DynamicArray && !(member.m_flags & PClassDataMember::StoredInObject))
        memcpy(member.getAddress(object), &value, sizeof value);
}

const char* nameOf(const PType* type) { return type && type->getName() ? type->getName() : "UNKNOWN"; }

// A shared array, or an array kept in the object, that holds exactly one element in its own slot:
// members of that element are found inside it, as in an embedded object.
bool holdsSingleElementInPlace(const PClassDataMember& member, const void* object)
{
    const uint32_t kind = member.getArrayKind();
    const bool inPlace = kind == PClassDataMember::PlinthSharray ||
                         (kind == PClassDataMember::DynamicArray && (member.m_flags & PClassDataMember::StoredInObject));
    // The kind is tested first, since a member that is no array has no asArray() to ask.
    return inPlace && member.asArray()->getElementCount(object) == 1;
}

// A user fixup's type made its value: a slot takes it when it holds that type, or a class it derives from.
bool holdsWhatTypeMade(const PType* held, const PType* made)
{
    // When the slot holds no class, only the very same type will do. `made` must not be null, and
    // a slot of unknown type therefore takes nothing.
    const PClassDescriptor* heldClass = held ? held->asClassDescriptor() : nullptr;
    const PClassDescriptor* madeClass = made->asClassDescriptor();
    return heldClass ? madeClass && madeClass->isTypeOf(*heldClass) : made == held;
}

// A typed object's object pointer: its class is the one the typed object names.
bool holdsTypedObject(const PClassDataMember& member)
{
    // Recognised by declaring class and offset. What such a pointer may hold is known only from
    // its holder, so writeSlot records it for checkSelfTypedPointers.
    return member.m_classDescriptor == &getClassDescriptorFor<PTypedObject>() &&
           member.m_offset == memberOffsetOf(&PTypedObject::m_object);
}

// Data shorter than 32 bytes is also dumped, once as hex and once as characters, with control
// bytes shown as question marks.
void reportNullUserFixup(const PType* type, const uint8_t* data, uint32_t length)
{
    PError::report(PChannel::Warning, "Resolving fixup for '%s' returned NULL pointer\n", nameOf(type));
    if (length >= 32)
        return;
    // At most 31 bytes are dumped, each taking 3 characters as hex and 3 as text: 186 characters,
    // which with tabs and line ends stay inside the 264 of the buffer.
    char dump[8 + 32 * 8];
    int at = snprintf(dump, sizeof dump, "\t");
    for (uint32_t i = 0; i < length; ++i)
        at += snprintf(dump + at, sizeof dump - size_t(at), "%02x ", data[i]);
    at += snprintf(dump + at, sizeof dump - size_t(at), "\n\t");
    for (uint32_t i = 0; i < length; ++i)
        at += snprintf(dump + at, sizeof dump - size_t(at), " %c ", data[i] < 32 ? '?' : char(data[i]));
    snprintf(dump + at, sizeof dump - size_t(at), "\n");
    PError::report(PChannel::Warning, "%s", dump);
}

// Every child block a header object reports must lie inside its list's storage, and every block
// of objects must be one the reader converted: destroying the object destroys them. Pointer slots
// may not share bytes with converted children; they start empty and only pointer fixups fill them.
// Header-class children report their own children in turn.
class PChildBoundsVisitor : public PIChildClassVisitor {
public:
    // `begin` is the first byte behind the header object and `end` the end of its list's storage.
    // The slot runs found go into the loader's array, where applyPointerFixups looks up the slots
    // it may write.
    PChildBoundsVisitor(const uint8_t* begin, const uint8_t* end, std::span<const PPlacedChild> placed,
                        PRecordArray<PPointerSlotRun>& slotRuns)
        : m_begin(begin), m_end(end), m_placed(placed), m_slotRuns(&slotRuns), m_depth(0), m_valid(true)
    {
    }

    // Called back by initialiseFromHeader for each child block. The first violation clears m_valid
    // and turns the later visits into no-ops, so the caller has to ask isValid() when the walk is
    // over.
    void visitChild(void* address, uint32_t count, const PType* type, uint32_t entryFlags) override
    {
        if (!count || !m_valid)
            return;
        const PClassDescriptor* childClass = type ? type->asClassDescriptor() : nullptr;
        const bool pointers = (entryFlags & EntryIsPointer) != 0;
        const uint64_t size = pointers ? sizeof(void*) : type ? type->getSize() : 0;
        auto* start = static_cast<uint8_t*>(address);
        // The size is compared with the room left behind `start`, as a 64-bit product, so a large
        // count cannot wrap the end address.
        if (start < m_begin || start > m_end || uint64_t(count) * size > uint64_t(m_end - start)) {
            m_valid = false;
            return;
        }
        if (pointers) {
            const uint8_t* end = start + size_t(count) * size;
            // Both ranges exclude their end, so slots that begin right where a converted child
            // stops do not overlap it.
            const bool overlaps = std::any_of(m_placed.begin(), m_placed.end(), [&](const PPlacedChild& child) {
                const uint8_t* childEnd = child.m_runtime + size_t(child.m_record.m_count) * child.m_runtimeElementSize;
                return child.m_runtime < end && start < childEnd;
            });
            // The run is remembered with the class its pointers hold, which is null when the
            // object reports none.
            if (overlaps || !m_slotRuns->append({start, count, childClass})) {
                m_valid = false;
                return;
            }
            memset(start, 0, size_t(count) * size);
            return;
        }
        // A block of plain data needs nothing beyond the bounds test above.
        if (!childClass)
            return;
        // The block must start exactly at a placed child of the same running class. Reporting
        // fewer elements than were placed is accepted, more is not.
        const bool converted = std::any_of(m_placed.begin(), m_placed.end(), [&](const PPlacedChild& child) {
            return child.m_runtime == start && child.m_class && child.m_class->m_runtime == childClass &&
                   child.m_record.m_count >= count;
        });
        // Bounds the recursion, which a header object reporting itself as its own child would keep
        // going; 16 levels pass and the 17th is refused.
        if (!converted || ++m_depth > kMaximumNesting) {
            m_valid = false;
            return;
        }
        if (childClass->getFlags() & PClassDescriptor::HeaderClass) {
            for (uint32_t i = 0; i < count && m_valid; ++i) {
                // Passes this visitor on, so that the children of a child meet the same storage
                // bounds and the same list of placed children.
                childClass->initialiseFromHeader(start + size_t(i) * childClass->getSize() +
                                                     childClass->getOffsetToBaseInAllocatedBlock(),
                                                 *this);
            }
        }
        --m_depth;
    }

    bool isValid() const { return m_valid; }

private:
    static constexpr uint32_t kMaximumNesting = 16;

    const uint8_t* m_begin;
    const uint8_t* m_end;
    std::span<const PPlacedChild> m_placed;
    PRecordArray<PPointerSlotRun>* m_slotRuns;
    uint32_t m_depth;
    bool m_valid;
};

// The order of m_chainedSlots that findChained's binary search depends on.
bool bySlot(const PChainedSlot& a, const PChainedSlot& b) { return a.m_slot < b.m_slot; }

// In `chained`, sorted by slot.
const PChainedSlot* findChained(std::span<const PChainedSlot> chained, const void* slot)
{
    const PChainedSlot* end = chained.data() + chained.size();
    // The probe carries just a slot, because bySlot compares nothing else.
    const PChainedSlot* found = std::lower_bound(chained.data(), end, PChainedSlot{nullptr, nullptr, slot}, bySlot);
    return found != end && found->m_slot == slot ? found : nullptr;
}

// An import fills its slots with an asset of the class it wants (or that class's fallback
// object): every slot must hold that class. A wanted class that is a run-time class of another
// cluster itself waits in the chain of that class's import: the class import is resolved first,
// and the slots of the imports waiting for it are checked against the class it found. Imports no
// other import waits for are left to the post-load pass. An import whose class never becomes
// known (a cycle of imports waiting for each other) is refused.
PResult checkImportsInDependencyOrder(std::span<const PChainedSlot> chained)
{
    struct WaitingImport {
        PAssetReferenceImport* m_import;
        // Index into byImport of the import's first slot; its other slots follow directly.
        uint32_t m_firstSlot;
        uint32_t m_slotCount;
        // The class another import wants arrives through this import, so this one has to be
        // resolved here and not in the post-load pass.
        bool m_waitedFor;
    };
    // A second copy, sorted by import address, brings the slots of each import together and lets
    // indexOf search by address. `chained` itself must keep its order by slot for findChained.
    PRecordArray<PChainedSlot> byImport;
    if (!chained.empty() && !byImport.appendZeroed(uint32_t(chained.size())))
        return PE_OUT_OF_MEMORY;
    std::copy(chained.begin(), chained.end(), byImport.begin());
    std::sort(byImport.begin(), byImport.end(), [](const PChainedSlot& a, const PChainedSlot& b) {
        return a.m_import != b.m_import ? a.m_import < b.m_import : a.m_slot < b.m_slot;
    });
    PRecordArray<WaitingImport> imports;
    for (uint32_t i = 0; i < byImport.size(); ++i) {
        // Folds neighbours with the same import into one entry: slots of imports A, A, B become A
        // with 2 slots from index 0 and B with 1 slot from index 2.
        if (!imports.empty() && imports[imports.size() - 1].m_import == byImport[i].m_import) {
            ++imports[imports.size() - 1].m_slotCount;
        } else if (!imports.append({byImport[i].m_import, i, 1, false})) {
            return PE_OUT_OF_MEMORY;
        }
    }
    const auto byImportAddress = [](const WaitingImport& a, const PAssetReferenceImport* b) { return a.m_import < b; };
    const auto indexOf = [&](const PAssetReferenceImport* import) {
        // The position is used without testing for a match: the imports asked for come from
        // `chained`, so each has an entry.
        return uint32_t(std::lower_bound(imports.begin(), imports.end(), import, byImportAddress) - imports.begin());
    };
    // The imports whose wanted class waits, ordered by the import they wait for.
    struct Waiter {
        // Both fields are indices into `imports`, which does not grow any more once waiters are
        // collected.
        uint32_t m_waitsFor;
        uint32_t m_import;
    };
    PRecordArray<Waiter> waiters;
    PRecordArray<uint32_t> ready;
    for (uint32_t i = 0; i < imports.size(); ++i) {
        // When the wanted class comes from another cluster, the field naming it is itself a
        // chained slot. It then holds a link of that chain and must not be read as a class yet.
        const PChainedSlot* wantedSlot = findChained(chained, &imports[i].m_import->m_targetAssetType);
        if (!wantedSlot) {
            if (!ready.append(i))
                return PE_OUT_OF_MEMORY;
            continue;
        }
        const uint32_t waitsFor = indexOf(wantedSlot->m_import);
        imports[waitsFor].m_waitedFor = true;
        if (!waiters.append({waitsFor, i}))
            return PE_OUT_OF_MEMORY;
    }
    const auto byWaitsFor = [](const Waiter& a, const Waiter& b) { return a.m_waitsFor < b.m_waitsFor; };
    std::sort(waiters.begin(), waiters.end(), byWaitsFor);

    // Each import becomes ready once: it waits for at most one other.
    for (uint32_t next = 0; next < ready.size(); ++next) {
        // `ready` is a queue that grows while it is walked, which is why it is indexed afresh in
        // each round.
        const WaitingImport& import = imports[ready[next]];
        // Can be read now: either the field was never chained, or the import it waited for was
        // resolved before this one entered the queue.
        const PClassDescriptor* wanted = import.m_import->m_targetAssetType;
        for (uint32_t s = import.m_firstSlot; s < import.m_firstSlot + import.m_slotCount; ++s) {
            // A slot of no known class is refused when the import wants one. With no wanted class
            // there is nothing to compare.
            if (wanted && (!byImport[s].m_holds || !wanted->isTypeOf(*byImport[s].m_holds)))
                return PE_CORRUPT_DATA;
        }
        if (!import.m_waitedFor)
            continue;
        import.m_import->resolve();
        // The waiters are sorted by the import they wait for, so those of the one just resolved
        // form one run. The probe's second field plays no part in the comparison.
        const auto [first, last] = std::equal_range(waiters.begin(), waiters.end(), Waiter{ready[next], 0}, byWaitsFor);
        for (const Waiter* waiter = first; waiter != last; ++waiter) {
            if (!ready.append(waiter->m_import))
                return PE_OUT_OF_MEMORY;
        }
    }
    // Imports in a cycle never enter the queue: with A waiting for B and B for A, it holds 0 of 2
    // entries.
    return ready.size() == imports.size() ? PE_OK : PE_CORRUPT_DATA;
}

} // namespace

// The checks shared by the fixup tables before unpacking starts: the packed bytes must be in the
// stream, and the unpacked records within the load limit. `listCount` selects which of a list's
// counts describes this table.
PResult PClusterLoader::prepareFixupTable(const PStreamReader& stream, uint32_t packedSize, uint32_t recordCount,
                                          uint32_t recordSize, uint32_t PInstanceListHeader::*listCount,
                                          PRecordArray<PFixupListShape>& shapes) const
{
    if (!fitsStream(stream, packedSize))
        return PE_UNKNOWN_ERROR;
    if (uint64_t(recordCount) * recordSize > kMaximumLoadAllocation)
        return PE_CORRUPT_DATA;
    if (!shapes.appendZeroed(m_lists.size()))
        return PE_OUT_OF_MEMORY;
    // Lists that were not loaded get a shape too, because their records stand in the table ahead
    // of those of later lists.
    for (uint32_t i = 0; i < m_lists.size(); ++i)
        shapes[i] = {m_lists[i].m_header.m_count, m_lists[i].m_header.*listCount};
    return PE_OK;
}

// `recordCount` comes from the cluster header and the shapes from the lists. forEachFixupSlice
// later cuts the records up by the lists' counts, so these must add up to it.
template <class Record>
PResult PClusterLoader::readFixupTable(PStreamReader& stream, uint32_t packedSize, uint32_t recordCount,
                                       uint32_t PInstanceListHeader::*listCount, PRecordArray<Record>& records)
{
    PRecordArray<PFixupListShape> shapes;
    if (const PResult result = prepareFixupTable(stream, packedSize, recordCount, sizeof(Record), listCount, shapes))
        return result;
    // Unpacking writes every record or fails.
    if (!records.appendUnwritten(recordCount))
        return PE_OUT_OF_MEMORY;
    return readPackedFixups(stream, packedSize, std::span<const PFixupListShape>(shapes.data(), shapes.size()),
                            std::span<Record>(records.data(), records.size()));
}

// Returns no slots for a record the fast path cannot take: a user fixup, an offset into the
// target, a member or target list that is not plain, or an element index past the fixed array. The
// object and target object indices are not looked at here, so one answer serves a whole run of
// records.
PPlainPointerSlots PClusterLoader::plainPointerSlots(const PLoadedList& list, const PPointerFixupRecord& shared,
                                                     PPlainPointerMember& cached) const
{
    if (shared.m_userFixupIndex != kNoUserFixup || shared.m_targetOffset != 0)
        return {};
    // The member is studied again only when the key or the target list differs from what the cache
    // entry holds.
    if (cached.m_key != shared.m_memberKey || cached.m_targetList != shared.m_targetListIndex)
        learnPlainPointer(list, shared.m_memberKey, shared.m_targetListIndex, cached);
    if (!cached.m_plain || shared.m_elementIndex >= cached.m_slotCount)
        return {};
    // The target's address is computed as a number, its offsets folded into one base.
    return {list.m_objects + cached.m_slotsAt + size_t(shared.m_elementIndex) * sizeof(void*), cached.m_objectSize,
            list.m_header.m_count, reinterpret_cast<uintptr_t>(cached.m_targetObjects) + uintptr_t(cached.m_targetAdjust),
            cached.m_targetSize, cached.m_targetCount};
}

// Offers the decoder the slots of consecutive objects from `firstObject` on, and writes no pointer
// itself. When it offers nothing, the records arrive through takeShared.
void PClusterLoader::applyDensePlainPointers(const PLoadedList& list, const PPointerFixupRecord& shared,
                                             uint32_t firstObject, PDenseTargets& targets, PPlainPointerMember& cached) const
{
    const PPlainPointerSlots slots = plainPointerSlots(list, shared, cached);
    // The run offered ends with the list's last object: with 10 objects and a first object of 7,
    // that is 3 slots.
    if (slots.isOpen() && firstObject < slots.objectCount())
        targets.setSlots(slots, firstObject, slots.objectCount() - firstObject);
}

// Returns how many pairs were set from the front. A smaller number than the input is the index of
// the first pair refused, and the pairs behind it are untouched. The two index spans run in
// parallel and must be equally long.
size_t PClusterLoader::applyPlainPointers(const PLoadedList& list, const PPointerFixupRecord& shared,
                                          std::span<const uint32_t> objectIndices, std::span<const uint32_t> targetIndices,
                                          PPlainPointerMember& cached) const
{
    const PPlainPointerSlots slots = plainPointerSlots(list, shared, cached);
    for (size_t i = 0; i < objectIndices.size(); ++i) {
        if (!slots.set(objectIndices[i], targetIndices[i]))
            return i;
    }
    return objectIndices.size();
}

// A run of one, so that single records follow the same rules as whole runs.
bool PClusterLoader::applyPlainPointer(const PLoadedList& list, const PPointerFixupRecord& record,
                                       PPlainPointerMember& cached) const
{
    return applyPlainPointers(list, record, std::span<const uint32_t>(&record.m_objectIndex, 1),
                              std::span<const uint32_t>(&record.m_targetObjectIndex, 1), cached) == 1;
}

// Plain pointers are set as they are decoded. The first record the plain path does not take, and
// every record behind it, wait in table order until the whole table has decoded: the general path
// then meets them, with every check and report, exactly as it would have met the whole table, and
// no record of a table that does not decode reaches it.
class PClusterLoader::PPlainPointerTaker final : public PPointerFixupSink {
public:
    // The list index starts at a value standing for no list, so the first list entered clears the
    // member cache.
    explicit PPlainPointerTaker(const PClusterLoader& loader)
        : m_loader(&loader), m_listIndex(UINT32_MAX), m_waiting(PScratchKind::LoadedPointerFixups)
    {
    }

    // Takes records from the front until one is refused and keeps the rest. Once a run waits,
    // nothing more is taken directly, in later lists either, which keeps the table's order.
    PResult take(uint32_t listIndex, std::span<const PPointerFixupRecord> records) override
    {
        const PLoadedList* list = enterList(listIndex);
        size_t taken = 0;
        // The low three bits of the key choose one of eight cache entries. Two keys that share
        // them displace each other, which costs a new look-up but no wrong result, as
        // plainPointerSlots compares the full key.
        while (list && m_runs.empty() && taken < records.size() &&
               m_loader->applyPlainPointer(*list, records[taken], m_plainMembers[records[taken].m_memberKey & 7]))
            ++taken;
        if (!list || taken == records.size())
            return PE_OK;
        PPointerFixupRecord* waiting = wait(listIndex, records.size() - taken);
        if (!waiting)
            return PE_OUT_OF_MEMORY;
        std::copy(records.begin() + ptrdiff_t(taken), records.end(), waiting);
        return PE_OK;
    }

    // The records differ only in object and target object. Those the plain path takes are never
    // written out; the rest are expanded into full records for the general path.
    PResult takeShared(uint32_t listIndex, const PPointerFixupRecord& shared, std::span<const uint32_t> objectIndices,
                       std::span<const uint32_t> targetObjectIndices) override
    {
        const PLoadedList* list = enterList(listIndex);
        const size_t taken = list && m_runs.empty() ? m_loader->applyPlainPointers(*list, shared, objectIndices, targetObjectIndices,
                                                                                   m_plainMembers[shared.m_memberKey & 7])
                                                    : 0;
        if (!list || taken == objectIndices.size())
            return PE_OK;
        PPointerFixupRecord* waiting = wait(listIndex, objectIndices.size() - taken);
        if (!waiting)
            return PE_OUT_OF_MEMORY;
        for (size_t i = taken; i < objectIndices.size(); ++i) {
            *waiting = shared;
            waiting->m_objectIndex = objectIndices[i];
            waiting++->m_targetObjectIndex = targetObjectIndices[i];
        }
        return PE_OK;
    }

    PResult takeDense(uint32_t listIndex, const PPointerFixupRecord& shared, uint32_t firstObjectIndex,
                      PDenseTargets& targets) override
    {
        // Whatever is left unread comes through takeShared, which makes it wait when it must.
        const PLoadedList* list = enterList(listIndex);
        if (list && m_runs.empty())
            m_loader->applyDensePlainPointers(*list, shared, firstObjectIndex, targets, m_plainMembers[shared.m_memberKey & 7]);
        return PE_OK;
    }

    // Gives the decoder slots to write through itself. They are empty for a list that is not
    // loaded and once a record waits, because writing past a waiting record would break the order.
    PPlainPointerSlots plainSlots(uint32_t listIndex, const PPointerFixupRecord& shared) override
    {
        const PLoadedList* list = enterList(listIndex);
        if (!list || !m_runs.empty())
            return {};
        return m_loader->plainPointerSlots(*list, shared, m_plainMembers[shared.m_memberKey & 7]);
    }

    // Calls visit(list, records) with the waiting records of each list, in table order.
    template <class F>
    PResult forEachWaitingSlice(F&& visit) const
    {
        // The runs lie back to back in m_waiting, so the counts of the runs before give each one's
        // start.
        uint32_t at = 0;
        for (const Run& run : m_runs) {
            if (const PResult result = visit(m_loader->m_lists[run.m_listIndex],
                                             std::span<const PPointerFixupRecord>(m_waiting.data() + at, run.m_count)))
                return result;
            at += run.m_count;
        }
        return PE_OK;
    }

private:
    // Waiting records of one list that follow each other in m_waiting.
    struct Run {
        uint32_t m_listIndex;
        uint32_t m_count;
    };

    // The list of the records taken; null for a list not loaded, whose fixups are passed over.
    const PLoadedList* enterList(uint32_t listIndex)
    {
        const PLoadedList& list = m_loader->m_lists[listIndex];
        if (!list.m_list)
            return nullptr;
        // What was learned about a key depends on the list's class, so the cache must not outlive
        // the list.
        if (listIndex != m_listIndex) {
            m_listIndex = listIndex;
            std::fill(std::begin(m_plainMembers), std::end(m_plainMembers), PPlainPointerMember());
        }
        return &list;
    }

    // Room for `count` more waiting records of the list; null when there is no memory for them.
    PPointerFixupRecord* wait(uint32_t listIndex, size_t count)
    {
        // The room is returned unwritten, so the caller has to fill all `count` records, and
        // before the next call, which may move the array.
        PPointerFixupRecord* waiting = m_waiting.appendUnwritten(uint32_t(count));
        if (!waiting)
            return nullptr;
        // Extends the last run when the list is the same, so a list whose records arrive in
        // several calls is still visited once.
        if (!m_runs.empty() && m_runs[m_runs.size() - 1].m_listIndex == listIndex)
            m_runs[m_runs.size() - 1].m_count += uint32_t(count);
        else if (!m_runs.append({listIndex, uint32_t(count)}))
            return nullptr;
        return waiting;
    }

    const PClusterLoader* m_loader;
    uint32_t m_listIndex;
    // Member keys seen in the current list, by the key's low bits.
    PPlainPointerMember m_plainMembers[8];
    PKeptRecordArray<PPointerFixupRecord> m_waiting;
    PRecordArray<Run> m_runs;
};

template <class Record, class F>
PResult PClusterLoader::forEachFixupSlice(const PRecordArray<Record>& records, uint32_t PInstanceListHeader::*listCount,
                                          F&& visit) const
{
    uint32_t at = 0;
    for (const PLoadedList& list : m_lists) {
        const std::span<const Record> slice(records.data() + at, list.m_header.*listCount);
        // Advanced before the test for an unloaded list: its records are passed over but still
        // take up their place in the table.
        at += list.m_header.*listCount;
        if (!list.m_list)
            continue;
        if (const PResult result = visit(list, slice))
            return result;
    }
    return PE_OK;
}

// Resolves each user fixup into m_userFixups, at the index by which pointer fixups name it, so it
// must run before applyPointerFixups. The lists' objects must already exist, because findImport
// looks up import objects among them.
PResult PClusterLoader::readUserFixups(PStreamReader& stream)
{
    const uint32_t dataSize = m_header->m_userFixupDataSize;
    const uint32_t count = m_header->m_userFixupCount;
    if (!fitsStream(stream, dataSize + uint64_t(count) * sizeof(PUserFixupRecord)))
        return PE_UNKNOWN_ERROR;
    // A terminator behind the data ends any text a type reads from it.
    m_userFixupData = static_cast<uint8_t*>(allocateBytes(size_t(dataSize) + 1));
    PRecordArray<PUserFixupRecord> entries;
    if (!m_userFixupData || !entries.appendZeroed(count) || !m_userFixups.appendZeroed(count))
        return PE_OUT_OF_MEMORY;
    m_userFixupData[dataSize] = 0;
    // The data block precedes the records that point into it.
    if (stream.readBlock(m_userFixupData, dataSize) != dataSize ||
        readRecords(stream, entries.data(), count, m_swapped) != PE_OK)
        return PE_UNKNOWN_ERROR;
    for (uint32_t i = 0; i < count; ++i) {
        const PUserFixupRecord& entry = entries[i];
        const PType* type;
        PLoadedClass* classRecord;
        // A type unknown to the running program ends the load, since only the type can turn the
        // data into a pointer.
        if (!m_namespace->lookUpTypeID(entry.m_typeID, &type, &classRecord) || !type)
            return PE_NOT_FOUND;
        // Added up in 64 bits: an offset of 0xFFFFFFFF with a length of 2 would wrap to 1 in 32
        // bits and pass.
        if (uint64_t(entry.m_dataOffset) + entry.m_dataLength > dataSize)
            return PE_CORRUPT_DATA;
        const uint8_t* data = m_userFixupData + entry.m_dataOffset;
        PResolvedUserFixup& resolved = m_userFixups[i];
        resolved.m_type = type;
        // A pointer to an asset of another cluster waits in its import until the asset is found.
        if (type == &getClassDescriptorFor<PAssetReferenceImport>()) {
            // The import is stored in place of a target; pointer fixups naming this entry chain
            // their slots to it.
            if (const PResult result = findImport(data, entry.m_dataLength, &resolved.m_import))
                return result;
            continue;
        }
        type->resolveUserFixup(&resolved.m_target, reinterpret_cast<const char*>(data), entry.m_dataLength, this);
        // A null result is reported but does not end the load: pointers that use this fixup are
        // written as null.
        if (!resolved.m_target)
            reportNullUserFixup(type, data, entry.m_dataLength);
    }
    return PE_OK;
}

// The table holds one child count per list whose stored class is a header class, in list order,
// then the children of all those lists back to back. Counts of 2 and 3 give the first such list
// children 0 and 1 and the second children 2 to 4.
PResult PClusterLoader::fixupHeaderClasses(PStreamReader& stream)
{
    const uint32_t countCount = m_header->m_headerClassInstanceCount;
    const uint32_t childCount = m_header->m_headerClassChildCount;
    if (!fitsStream(stream, uint64_t(countCount) * sizeof(uint32_t) + uint64_t(childCount) * sizeof(PHeaderClassChildRecord)))
        return PE_UNKNOWN_ERROR;
    PRecordArray<uint32_t> counts;
    PRecordArray<PHeaderClassChildRecord> children;
    if (!counts.appendZeroed(countCount) || !children.appendZeroed(childCount))
        return PE_OUT_OF_MEMORY;
    if (stream.readBlock(counts.data(), countCount * uint32_t(sizeof(uint32_t))) != countCount * sizeof(uint32_t) ||
        readRecords(stream, children.data(), childCount, m_swapped) != PE_OK)
        return PE_UNKNOWN_ERROR;
    // The counts are read as raw words, so they are swapped here, while readRecords was told the
    // byte order.
    if (m_swapped) {
        for (uint32_t& word : counts)
            word = __builtin_bswap32(word);
    }
    uint32_t nextCount = 0;
    uint64_t nextChild = 0;
    for (PLoadedList& list : m_lists) {
        const bool runtimeHeader =
            list.m_list && (list.m_class->m_runtime->getFlags() & PClassDescriptor::HeaderClass);
        // A class that is a header class now but was not when stored has no child count in the
        // table, so its object could not be set up.
        if (!list.m_class->isHeaderClass()) {
            if (runtimeHeader)
                return PE_CORRUPT_DATA;
            continue;
        }
        // counts[nextCount] is read only after its index has passed, and nextChild is 64 bits
        // wide, so the sum cannot wrap.
        if (nextCount == countCount || nextChild + counts[nextCount] > childCount)
            return PE_CORRUPT_DATA;
        const uint32_t n = counts[nextCount++];
        const PHeaderClassChildRecord* records = children.data() + nextChild;
        nextChild += n;
        // The children of a list that is not loaded, or whose running class is no header class,
        // have been counted off above but are not placed.
        if (!runtimeHeader)
            continue;
        if (const PResult result = placeChildren(list, records, n))
            return result;
    }
    // Counts or children left over mean that the tables do not belong to these lists.
    return nextCount == countCount && nextChild == childCount ? PE_OK : PE_CORRUPT_DATA;
}

// Works in stages: refuse classes that grew, copy the stored children aside, convert each to its
// final place, then let the object report its children and check them against those placed. The
// children belong to the list's first object.
PResult PClusterLoader::placeChildren(PLoadedList& list, const PHeaderClassChildRecord* records, uint32_t count)
{
    const PLoadedClass& record = *list.m_class;
    const PClassDescriptor& runtime = *record.m_runtime;
    const uint32_t storedSize = record.getStoredSize();
    const uint32_t runtimeSize = runtime.getSize();
    // Classes that grew are collected and refused after the loop, so that the log names all of
    // them.
    bool grown = false;
    if (storedSize < runtimeSize) {
        PError::report(PChannel::Warning, "Header class '%s' is larger at runtime than stored in the file (%d vs %d bytes)\n",
                       record.m_name, int32_t(runtimeSize), int32_t(storedSize));
        grown = true;
    }
    // After this loop each child is known to have a class record or a type, which the placing loop
    // relies on when it repeats the lookup without testing the result.
    for (uint32_t i = 0; i < count; ++i) {
        const PType* type;
        PLoadedClass* childClass;
        if (!m_namespace->lookUpTypeID(records[i].m_typeID, &type, &childClass))
            return PE_CORRUPT_DATA;
        if (childClass && childClass->m_runtime && childClass->getStoredSize() < childClass->m_runtime->getSize()) {
            PError::report(PChannel::Warning, "Class '%s' is larger at runtime than stored in the file (%d vs %d bytes)\n",
                           childClass->m_name, int32_t(childClass->m_runtime->getSize()),
                           int32_t(childClass->getStoredSize()));
            grown = true;
        } else if (!childClass && !type) {
            return PE_NOT_FOUND;
        }
    }
    if (grown)
        return PE_UNKNOWN_ERROR;

    // The stored children, as read behind the converted object.
    uint8_t* base = list.m_objects;
    // The child bytes are what the list's object data holds beyond one stored object: 200 bytes
    // with a stored size of 80 leave 120. The minimum keeps the difference from wrapping below
    // zero.
    const uint32_t storedChildren = list.m_header.m_objectsSize - std::min(list.m_header.m_objectsSize, storedSize);
    // A copy is needed because converted children are written over the same storage and may land
    // on stored ones not read yet. It has at least 16 bytes, so that having no children does not
    // look like a failed allocation.
    auto* stored = static_cast<uint8_t*>(allocateAligned(std::max<uint32_t>(storedChildren, 16), 16));
    if (!stored)
        return PE_OUT_OF_MEMORY;
    memcpy(stored, base + runtimeSize, storedChildren);
    const bool packed = (runtime.getFlags() & kChildrenPackedFlag) != 0;
    uint64_t cursor = runtimeSize;
    // Each list remembers its run of m_children by index and length, because the array is shared
    // by all lists and can move when it grows.
    list.m_firstChild = m_children.size();
    PResult result = PE_OK;
    // Errors leave through `result` and not by returning, so that the copy is freed in one place.
    for (uint32_t i = 0; i < count && result == PE_OK; ++i) {
        const PHeaderClassChildRecord& child = records[i];
        if (child.m_flags & kSkippedChildFlag)
            continue;
        const PType* type;
        PLoadedClass* childClass;
        m_namespace->lookUpTypeID(child.m_typeID, &type, &childClass);
        const uint32_t storedElement = childClass ? childClass->getStoredSize() : type->getSize();
        const PClassDescriptor* runtimeClass = childClass ? childClass->m_runtime : nullptr;
        if (childClass && !runtimeClass) {
            PError::report(PChannel::Warning,
                           "Skipping fix up of header class child object '%s' since there is no runtime version\n",
                           childClass->m_name);
            continue;
        }
        const uint32_t runtimeElement = type->getSize();
        // Child offsets count from the start of the stored object, while the copy begins behind
        // it: offset 96 with a stored size of 80 is byte 16. An offset below the stored size would
        // wrap here, but the first half of the test below refuses it.
        const uint64_t storedAt = uint64_t(child.m_offset) - storedSize;
        const uint64_t runtimeBytes = uint64_t(child.m_count) * runtimeElement;
        if (child.m_offset < storedSize || storedAt + uint64_t(child.m_count) * storedElement > storedChildren) {
            result = PE_CORRUPT_DATA;
            break;
        }
        // A packed child goes behind the one before it, so a cursor of 100 and an alignment of 16
        // place it at 112. Otherwise the child stays at its stored offset.
        const uint64_t placeAt = packed ? alignUp(cursor, std::max<uint32_t>(type->getAlignment(), 1)) : child.m_offset;
        uint8_t* destination = base + placeAt;
        // A child that its storage cannot hold at its alignment would be read from the wrong place.
        if (placeAt < runtimeSize || placeAt + runtimeBytes > uint64_t(list.m_objectsEnd - base) ||
            reinterpret_cast<uintptr_t>(destination) % std::max<uint32_t>(type->getAlignment(), 1) != 0) {
            result = PE_CORRUPT_DATA;
            break;
        }
        // Children that are passed over do not advance the cursor, so packed ones leave no gap for
        // them.
        cursor = placeAt + runtimeBytes;
        const uint8_t* source = stored + storedAt;
        if (runtimeClass) {
            // Each stored element is first moved to an aligned block of its own, where it can be
            // byte-swapped in place before conversion.
            auto* element = static_cast<uint8_t*>(allocateAligned(std::max<uint32_t>(storedElement, 16), 16));
            if (!element) {
                result = PE_OUT_OF_MEMORY;
                break;
            }
            for (uint32_t e = 0; e < child.m_count; ++e) {
                memcpy(element, source + size_t(e) * storedElement, storedElement);
                if (m_swapped)
                    swapStoredObjects(*childClass, element, storedElement, storedElement, 1);
                uint8_t* target = destination + size_t(e) * runtimeElement;
                convertObjects(*childClass, element, std::max<uint32_t>(storedElement, 1), storedElement, target, 1);
            }
            deallocate(element);
        } else {
            // Without a class record the stored and running element sizes are the same type size,
            // so the whole block is copied in one go.
            memmove(destination, source, size_t(runtimeBytes));
            if (m_swapped)
                type->endianSwapArray(destination, child.m_count, true);
        }
        // Keeps the stored offset and both element sizes, by which findMember and pointerValue
        // turn stored offsets into running addresses.
        if (!m_children.append({child, childClass, storedElement, runtimeElement, destination}))
            result = PE_OUT_OF_MEMORY;
    }
    deallocate(stored);
    list.m_childCount = m_children.size() - list.m_firstChild;
    if (result != PE_OK)
        return result;

    void* object = objectAt(list, 0);
    // As with the children, the list keeps the run of slots reported by its object as an index and
    // a length.
    list.m_firstSlotRun = m_slotRuns.size();
    PChildBoundsVisitor bounds(base + runtimeSize, list.m_objectsEnd,
                               std::span<const PPlacedChild>(m_children.data() + list.m_firstChild, list.m_childCount),
                               m_slotRuns);
    runtime.initialiseFromHeader(object, bounds);
    list.m_slotRunCount = m_slotRuns.size() - list.m_firstSlotRun;
    if (!bounds.isValid())
        return PE_CORRUPT_DATA;
    // Set only now that the blocks the object reports are known to be converted objects inside the
    // list, because destroying the object destroys them as well.
    list.m_list->m_destroyObjects = true;
    return PE_OK;
}

// Turns a stored member key into a member and the object holding it. Without kOffsetMemberKey the
// key is a member number; with it, a byte offset into the stored object or its children. A member
// found may still have no running counterpart, so callers have to test m_runtime.
bool PClusterLoader::findMember(const PLoadedList& list, void* object, uint32_t key, PMemberTarget& target) const
{
    const PClassDescriptor& runtime = *list.m_class->m_runtime;
    if (!(key & kOffsetMemberKey)) {
        PLoadedMember* member = m_namespace->getMember(key);
        if (!member)
            return false;
        const PLoadedClass* part = list.m_class;
        // The number may name any class's member, so it is accepted only for the list's class or
        // one of its stored parents.
        while (part && part != member->m_owner)
            part = part->m_super;
        // The running class may have other parents than the stored one, so a member with a running
        // counterpart must belong there too.
        if (!part || (member->m_runtime && !runtime.isTypeOf(*member->m_runtime->m_classDescriptor)))
            return false;
        target = {member, object};
        return true;
    }
    const int64_t offset = key & ~kOffsetMemberKey;
    // Stored offsets count from the start of the object's block, while `object` points at its base
    // part.
    uint8_t* block = static_cast<uint8_t*>(object) - runtime.getOffsetToBaseInAllocatedBlock();
    if (findMemberAtOffset(*list.m_class, block, offset, target))
        return true;
    for (uint32_t i = 0; i < list.m_childCount; ++i) {
        const PPlacedChild& child = m_children[list.m_firstChild + i];
        // Offset 200 with a child at 160 made of 32-byte elements gives 40, which is byte 8 of
        // element 1.
        const int64_t at = offset - child.m_record.m_offset;
        if (!child.m_class || at < 0 || at >= int64_t(child.m_record.m_count) * child.m_storedElementSize)
            continue;
        // The element is found by its stored size but addressed by its running size, since the two
        // may differ.
        const int64_t element = at / child.m_storedElementSize;
        return findMemberAtOffset(*child.m_class, child.m_runtime + element * child.m_runtimeElementSize,
                                  at % child.m_storedElementSize, target);
    }
    return false;
}

// Finds the innermost member whose stored bytes cover `offset`, going down into embedded objects.
// `record` and `offset` describe the stored layout, `block` is the start of the running object.
bool PClusterLoader::findMemberAtOffset(const PLoadedClass& record, uint8_t* block, int64_t offset,
                                        PMemberTarget& target) const
{
    const PClassDescriptor* runtime = record.m_runtime;
    if (!runtime)
        return false;
    for (const PLoadedClass* part = &record; part; part = part->m_super) {
        const int64_t partAt = part->partOffsetIn(record);
        for (uint32_t i = 0; i < part->m_entry.m_memberCount; ++i) {
            PLoadedMember& member = part->m_members[i];
            const int64_t start = partAt + member.m_entry.m_offset;
            const int64_t extent = int64_t(member.m_entry.m_elementSize) * std::max<uint32_t>(member.m_entry.m_elementCount, 1);
            // A member with element size 0 covers no byte and is passed over here, so the
            // divisions below never see a zero.
            if (offset < start || offset >= start + extent)
                continue;
            const PClassDataMember* memberRuntime = member.m_runtime;
            // A member missing from the running program goes on, so that the caller can report it
            // by name. One that belongs to a class the running object does not derive from is
            // refused.
            if (memberRuntime && !runtime->isTypeOf(*memberRuntime->m_classDescriptor))
                return false;
            const PClassDescriptor* embedded = member.m_type ? member.m_type->asClassDescriptor() : nullptr;
            // Goes inside only while the running member still holds the same type in place.
            // Otherwise the member itself is the result, and the caller decides whether it can be
            // written.
            if (embedded && member.m_typeClass && holdsValueInPlace(member.m_entry) && memberRuntime &&
                memberRuntime->m_type == member.m_type &&
                (memberRuntime->getArrayKind() <= PClassDataMember::FixedSizeArray ||
                 holdsSingleElementInPlace(*memberRuntime, block + runtime->getOffsetToBaseInAllocatedBlock()))) {
                // Inside an embedded object: the member is one of its own.
                const int64_t element = (offset - start) / member.m_entry.m_elementSize;
                // The stored array may be longer than the running one; elements past its end have
                // no place to go.
                if (element >= memberRuntime->getFixedCount())
                    return false;
                uint8_t* elementBlock = static_cast<uint8_t*>(memberRuntime->getAddress(block + runtime->getOffsetToBaseInAllocatedBlock())) +
                                        element * embedded->getSize();
                return findMemberAtOffset(*member.m_typeClass, elementBlock, (offset - start) % member.m_entry.m_elementSize,
                                          target);
            }
            target = {&member, block + runtime->getOffsetToBaseInAllocatedBlock()};
            return true;
        }
    }
    return false;
}

// Finds the object of class `pointee` at a stored offset and returns the address a pointer of that
// class holds. The object itself is tried before its members, so the outermost match wins; null
// means nothing of that class starts there.
void* PClusterLoader::findEmbedded(const PLoadedClass& record, uint8_t* block, int64_t offset,
                                   const PClassDescriptor& pointee) const
{
    const PClassDescriptor* runtime = record.m_runtime;
    if (!runtime)
        return nullptr;
    // Goes from the block's start to the base part and back by the pointee's own offset to it:
    // with 16 and 8 the pointer is block + 8.
    if (offset == 0 && runtime->isTypeOf(pointee))
        return block + runtime->getOffsetToBaseInAllocatedBlock() - pointee.getOffsetToBase();
    for (const PLoadedClass* part = &record; part; part = part->m_super) {
        const int64_t partAt = part->partOffsetIn(record);
        for (uint32_t i = 0; i < part->m_entry.m_memberCount; ++i) {
            const PLoadedMember& member = part->m_members[i];
            const int64_t start = partAt + member.m_entry.m_offset;
            const int64_t extent = int64_t(member.m_entry.m_elementSize) * std::max<uint32_t>(member.m_entry.m_elementCount, 1);
            const PClassDataMember* memberRuntime = member.m_runtime;
            const PClassDescriptor* embedded = member.m_type ? member.m_type->asClassDescriptor() : nullptr;
            // Only members that both programs hold in place with the same type lead on to an
            // embedded object; others are passed over.
            if (offset < start || offset >= start + extent || !embedded || !member.m_typeClass ||
                !holdsValueInPlace(member.m_entry) || !memberRuntime || memberRuntime->m_type != member.m_type ||
                memberRuntime->getArrayKind() > PClassDataMember::FixedSizeArray ||
                !runtime->isTypeOf(*memberRuntime->m_classDescriptor))
                continue;
            // With the member at 40 and 16-byte elements, offset 72 gives element 2 and remainder
            // 0, so the search goes on at the start of that element.
            const int64_t element = (offset - start) / member.m_entry.m_elementSize;
            if (element >= memberRuntime->getFixedCount())
                return nullptr;
            uint8_t* elementBlock = static_cast<uint8_t*>(memberRuntime->getAddress(block + runtime->getOffsetToBaseInAllocatedBlock())) +
                                    element * embedded->getSize();
            return findEmbedded(*member.m_typeClass, elementBlock, (offset - start) % member.m_entry.m_elementSize, pointee);
        }
    }
    return nullptr;
}

// Returns the import a pointer has to wait for, or null for an ordinary pointer. A pointer
// declared to the import class or one of its bases means the import object itself and is not
// chained. A null `pointee` asks only whether the target is an import.
PAssetReferenceImport* PClusterLoader::importFor(const PLoadedList& target, uint32_t objectIndex, const PType* pointee) const
{
    const PClassDescriptor& imports = getClassDescriptorFor<PAssetReferenceImport>();
    const PClassDescriptor* pointeeClass = pointee ? pointee->asClassDescriptor() : nullptr;
    if (!target.m_class->m_runtime->isTypeOf(imports) || (pointeeClass && imports.isTypeOf(*pointeeClass)))
        return nullptr;
    return static_cast<PAssetReferenceImport*>(static_cast<PBase*>(objectAt(target, objectIndex)));
}

// The fixup data is an object index into the first loaded list whose class is exactly the import
// class.
PResult PClusterLoader::findImport(const uint8_t* data, uint32_t length, PAssetReferenceImport** import) const
{
    const PClassDescriptor& imports = getClassDescriptorFor<PAssetReferenceImport>();
    for (const PLoadedList& list : m_lists) {
        if (!list.m_list || list.m_class->m_runtime != &imports)
            continue;
        // The index is stored high byte first: bytes 01 02 name object 258. Another length becomes
        // an index past the end of the list and is refused as corrupt.
        const uint32_t index = length == 2 ? uint32_t(data[0]) << 8 | data[1] : UINT32_MAX;
        *import = static_cast<PAssetReferenceImport*>(static_cast<PBase*>(objectAt(list, index)));
        return *import ? PE_OK : PE_CORRUPT_DATA;
    }
    return PE_INSUFFICIENT_INFORMATION;
}

// The address for a pointer to `pointee`. For a class the offset counts into the target object's
// stored image or its children; for other types it counts into the target list's array area and
// the object index plays no part. Null when nothing of that type lies there.
void* PClusterLoader::pointerValue(const PLoadedList& target, uint32_t objectIndex, uint32_t offset,
                                   const PType* pointee) const
{
    const PClassDescriptor* pointeeClass = pointee ? pointee->asClassDescriptor() : nullptr;
    if (!pointeeClass) {
        const uint64_t size = pointee ? pointee->getSize() : 1;
        // The whole value must fit: in an area of 64 bytes a 4-byte type may start at 60 at the
        // latest. An unknown type counts as 1 byte.
        return offset + size <= target.m_header.m_arraysSize ? target.m_arrayArea + offset : nullptr;
    }
    const PClassDescriptor& runtime = *target.m_class->m_runtime;
    uint8_t* block = static_cast<uint8_t*>(objectAt(target, objectIndex)) - runtime.getOffsetToBaseInAllocatedBlock();
    if (void* found = findEmbedded(*target.m_class, block, offset, *pointeeClass))
        return found;
    // Offsets that lead to nothing in the object itself may name an object among its header class
    // children.
    for (uint32_t i = 0; i < target.m_childCount; ++i) {
        const PPlacedChild& child = m_children[target.m_firstChild + i];
        const int64_t at = int64_t(offset) - child.m_record.m_offset;
        if (!child.m_class || at < 0 || at >= int64_t(child.m_record.m_count) * child.m_storedElementSize)
            continue;
        return findEmbedded(*child.m_class, child.m_runtime + at / child.m_storedElementSize * child.m_runtimeElementSize,
                            at % child.m_storedElementSize, *pointeeClass);
    }
    return nullptr;
}

// The run-time member an array fixup writes, or null (reported) when the stored member has none.
const PClassDataMember* PClusterLoader::findArrayFixupMember(const PLoadedList& list, void* object, uint32_t key,
                                                             const char* fixupKind, PMemberTarget& target) const
{
    // Null is no error to the callers: they pass over the record and go on with the next one.
    if (!findMember(list, object, key, target)) {
        PError::report(PChannel::Warning, "Unable to find a data member in class '%s' offset at %d bytes (of %d bytes).\n",
                       list.m_class->m_name, int32_t(key & ~kOffsetMemberKey), int32_t(list.m_class->m_runtime->getSize()));
        return nullptr;
    }
    if (!target.m_member->m_runtime)
        PError::report(PChannel::Warning, "%s fixup refers to array '%s::%s' not in current runtime\n", fixupKind,
                       target.m_member->m_owner->m_name, target.m_member->m_name);
    return target.m_member->m_runtime;
}

// Gives each pointer array its stretch of the list's pointer slots. It must precede
// applyPointerFixups, which finds the slots of these arrays by asking the arrays for their
// elements.
PResult PClusterLoader::applyPointerArrayFixups(PStreamReader& stream)
{
    PRecordArray<PFixupRecord> records;
    if (const PResult result = readFixupTable(stream, m_header->m_pointerArrayFixupSize, m_header->m_pointerArrayFixupCount,
                                              &PInstanceListHeader::m_pointerArrayFixupCount, records))
        return result;
    return forEachFixupSlice(records, &PInstanceListHeader::m_pointerArrayFixupCount,
                             [&](const PLoadedList& list, std::span<const PFixupRecord> slice) -> PResult {
        const uint32_t slotCount = list.m_header.m_pointersInArraysCount;
        // Arrays take their slots in record order: counts of 3 and 2 get slots 0 to 2 and 3 to 4.
        // A record whose member is gone takes none.
        uint64_t used = 0;
        for (const PFixupRecord& record : slice) {
            void* object = objectAt(list, record.m_objectIndex);
            if (!object)
                return PE_NOT_FOUND;
            PMemberTarget target;
            const PClassDataMember* member = findArrayFixupMember(list, object, record.m_memberKey, "Pointer array", target);
            if (!member)
                continue;
            if (!isOutsideArray(*member) || !holdsPointers(*member) || used + record.m_elementCount > slotCount)
                return PE_CORRUPT_DATA;
            clearPointerWord(*member, target.m_object);
            // A refused buffer is only reported, and its slots stay used up, so the arrays behind
            // it get the same slots either way.
            if (member->asArray()->setElements(target.m_object, list.m_pointerSlots + used, int32_t(record.m_elementCount))) {
                PError::report(PChannel::Warning, "Error occurred when setting '%s::%s' to refer to an external buffer\n",
                               target.m_member->m_owner->m_name, target.m_member->m_name);
            }
            used += record.m_elementCount;
        }
        return PE_OK;
    });
}

// Sets plain pointers while the table is being decoded, then takes the records left waiting
// through the general path. User fixups, header class children and pointer arrays must be done
// before, as their results are looked up here.
PResult PClusterLoader::applyPointerFixups(PStreamReader& stream)
{
    PRecordArray<PFixupListShape> shapes;
    if (const PResult result = prepareFixupTable(stream, m_header->m_pointerFixupSize, m_header->m_pointerFixupCount,
                                                 sizeof(PPointerFixupRecord), &PInstanceListHeader::m_pointerFixupCount, shapes))
        return result;
    PPlainPointerTaker taker(*this);
    if (const PResult result = readPackedFixups(stream, m_header->m_pointerFixupSize,
                                                std::span<const PFixupListShape>(shapes.data(), shapes.size()), taker))
        return result;
    // Slots waiting for an asset, with the class they hold.
    PRecordArray<PChainedSlot>& chained = m_chainedSlots;
    return taker.forEachWaitingSlice([&](const PLoadedList& list, std::span<const PPointerFixupRecord> slice) -> PResult {
        const PClassDescriptor& runtime = *list.m_class->m_runtime;
        // Member keys seen in this list, by the key's low bits.
        PPlainPointerMember plainMembers[8];
        for (const PPointerFixupRecord& record : slice) {
            // Everything behind the first refused record waits, plain records included, so the
            // fast path is tried again for each.
            if (applyPlainPointer(list, record, plainMembers[record.m_memberKey & 7]))
                continue;
            void* object = objectAt(list, record.m_objectIndex);
            if (!object)
                return PE_NOT_FOUND;
            PMemberTarget target{};
            const bool found = findMember(list, object, record.m_memberKey, target);
            // In a header object an offset that hits no known member may still name one of its
            // pointer children, which no class describes.
            const bool raw = !found && (record.m_memberKey & kOffsetMemberKey) &&
                             (runtime.getFlags() & PClassDescriptor::HeaderClass);
            if (!found && !raw) {
                PError::report(PChannel::Warning,
                               "Unable to find a pointer data member in class '%s' offset at %d bytes (of %d bytes).\n",
                               list.m_class->m_name, int32_t(record.m_memberKey & ~kOffsetMemberKey), int32_t(runtime.getSize()));
                continue;
            }
            const PLoadedList* targetList = nullptr;
            // The target is checked before a missing member is passed over, so a damaged record is
            // refused even when its member no longer exists.
            const bool user = record.m_userFixupIndex != kNoUserFixup;
            if (user) {
                if (record.m_userFixupIndex >= m_userFixups.size())
                    return PE_CORRUPT_DATA;
            } else {
                if (record.m_targetListIndex >= m_lists.size())
                    return PE_NOT_FOUND;
                targetList = &m_lists[record.m_targetListIndex];
                if (!objectAt(*targetList, record.m_targetObjectIndex))
                    return PE_NOT_FOUND;
            }
            if (found && !target.m_member->m_runtime) {
                PError::report(PChannel::Warning, "Pointer fixup refers to array '%s::%s' not in current runtime\n",
                               target.m_member->m_owner->m_name, target.m_member->m_name);
                continue;
            }

            if (raw) {
                // A pointer child of a header object: one of the slots the object reports.
                uint8_t* slot = list.m_objects + (record.m_memberKey & ~kOffsetMemberKey);
                const PPointerSlotRun* runs = m_slotRuns.data() + list.m_firstSlotRun;
                // The address must be the start of a slot in a reported run. With 8-byte pointers
                // and a run of 3 slots at offset 64, offset 72 is accepted, while 68 lies between
                // slots and 88 behind the last.
                const PPointerSlotRun* run =
                    std::find_if(runs, runs + list.m_slotRunCount, [slot](const PPointerSlotRun& candidate) {
                        return slot >= candidate.m_first && slot < candidate.m_first + size_t(candidate.m_count) * sizeof(void*) &&
                               (slot - candidate.m_first) % sizeof(void*) == 0;
                    });
                const bool reported = run != runs + list.m_slotRunCount;
                if (reported && user && m_userFixups[record.m_userFixupIndex].m_import) {
                    // The slot waits for an asset of the class its header object reports for it.
                    m_userFixups[record.m_userFixupIndex].m_import->chainSlot(reinterpret_cast<void**>(slot));
                    if (!chained.append({m_userFixups[record.m_userFixupIndex].m_import, run->m_class, slot}))
                        return PE_OUT_OF_MEMORY;
                    continue;
                }
                // A slot the object reports without a class takes any object.
                const PClassDescriptor* holds = reported && run->m_class ? run->m_class : nullptr;
                // Without a reported class the target's own class is asked for. targetList is null
                // for a user fixup and is not touched in that case.
                void* value = user ? m_userFixups[record.m_userFixupIndex].m_target
                                   : pointerValue(*targetList, record.m_targetObjectIndex, record.m_targetOffset,
                                                  holds ? holds : targetList->m_class->m_runtime);
                // A null value is accepted from a user fixup, where it has already been reported,
                // but not from a reference to an object.
                if (!reported || (!value && !user) ||
                    (user && holds && !holdsWhatTypeMade(holds, m_userFixups[record.m_userFixupIndex].m_type)))
                    return PE_CORRUPT_DATA;
                // Such a slot waits for an asset only through an import fixup, as saves write it.
                if (!user && importFor(*targetList, record.m_targetObjectIndex, nullptr))
                    return PE_CORRUPT_DATA;
                memcpy(slot, &value, sizeof value);
                continue;
            }

            const PClassDataMember& member = *target.m_member->m_runtime;
            const bool outside = isOutsideArray(member);
            // For an array outside the object the array type says whether its elements are
            // pointers; for a member in the object its own flag does.
            const bool pointerSlots = outside ? holdsPointers(member) : (member.m_flags & PClassDataMember::IsPointer) != 0;
            const PType* pointee = member.asArray() ? member.asArray()->getElementType() : member.m_type;
            void* value = nullptr;
            PAssetReferenceImport* import = nullptr;
            // The value has four sources, tried in this order: a user fixup for an import, another
            // user fixup, a target object that is an import, and an ordinary object or value. The
            // first and third give an import to wait for and no value.
            if (user && m_userFixups[record.m_userFixupIndex].m_import) {
                import = m_userFixups[record.m_userFixupIndex].m_import;
                if (!pointerSlots)
                    return PE_CORRUPT_DATA;
            } else if (user) {
                if (!pointerSlots || !holdsWhatTypeMade(pointee, m_userFixups[record.m_userFixupIndex].m_type))
                    return PE_CORRUPT_DATA;
                value = m_userFixups[record.m_userFixupIndex].m_target;
            } else if ((import = importFor(*targetList, record.m_targetObjectIndex, pointee)) != nullptr) {
                // A pointer to an asset of another cluster waits in its import's chain.
                if (!pointerSlots)
                    return PE_CORRUPT_DATA;
            } else {
                // Null means that the target has nothing of the pointee's type at this offset.
                value = pointerValue(*targetList, record.m_targetObjectIndex, record.m_targetOffset, pointee);
                if (!value)
                    return PE_CORRUPT_DATA;
            }
            // Returns false only when memory runs out. A slot waiting for an import is chained,
            // and others get their value at once.
            const auto writeSlot = [&](uint8_t* slot) {
                if (import) {
                    import->chainSlot(reinterpret_cast<void**>(slot));
                    if (!chained.append({import, pointee ? pointee->asClassDescriptor() : nullptr, slot}))
                        return false;
                    return true;
                }
                memcpy(slot, &value, sizeof value);
                const bool typedObject = holdsTypedObject(member);
                // A user value was already compared with the declared type, so of the user-made
                // pointers only those of a typed object still need checking. Object references are
                // recorded for members typed by their holder as well.
                if (!typedObject && (!member.m_dynamicType || user))
                    return true;
                return m_selfTypedPointers.append({&member, target.m_object, slot,
                                                   user ? m_userFixups[record.m_userFixupIndex].m_type : nullptr,
                                                   record.m_targetListIndex, record.m_targetObjectIndex,
                                                   record.m_targetOffset});
            };

            if (!outside) {
                if (!pointerSlots || record.m_elementIndex >= member.getFixedCount())
                    return PE_CORRUPT_DATA;
                if (!writeSlot(static_cast<uint8_t*>(member.getAddress(target.m_object)) + size_t(record.m_elementIndex) * sizeof(void*)))
                    return PE_OUT_OF_MEMORY;
                continue;
            }
            const PClassDataMemberArray& array = *member.asArray();
            if (pointerSlots) {
                // An array without storage has no slot to fill, so its record is passed over.
                void* elements = array.getElements(target.m_object);
                if (!elements)
                    continue;
                if (record.m_elementIndex >= array.getElementCount(target.m_object))
                    return PE_CORRUPT_DATA;
                if (!writeSlot(static_cast<uint8_t*>(elements) + size_t(record.m_elementIndex) * sizeof(void*)))
                    return PE_OUT_OF_MEMORY;
                continue;
            }
            // The target is the array's element storage: as many objects as the element index says.
            const uint64_t count = record.m_elementIndex;
            const PClassDescriptor* elementClass = pointee ? pointee->asClassDescriptor() : nullptr;
            // For a class the target list must hold exactly the element class, as elements of a
            // derived class would have another spacing. Starting at object 5 with a count of 3
            // needs a list of at least 8. Other element types are measured in bytes of the array
            // area.
            const bool inTarget =
                elementClass ? targetList->m_class->m_runtime == elementClass && record.m_targetOffset == 0 &&
                                   uint64_t(record.m_targetObjectIndex) + count <= targetList->m_header.m_count
                             : pointee && uint64_t(record.m_targetOffset) + count * pointee->getSize() <= targetList->m_header.m_arraysSize;
            // setElements takes a signed 32-bit count.
            if (!inTarget || count > 0x7FFFFFFFu)
                return PE_CORRUPT_DATA;
            clearPointerWord(member, target.m_object);
            // When the array refuses the buffer, an array reached through a pointer word still
            // gets the bare address.
            if (array.setElements(target.m_object, value, int32_t(count)))
                storePointerWord(member, target.m_object, value);
        }
        return PE_OK;
    });
}

// The same findings as findMember and the general path make for such a member: it is one of the
// list's class or its stored parents, the running class has it, and it is a pointer or a fixed
// array of pointers to a class. A target list whose objects are of the pointee class (and no
// imports, which chain the slot instead): object index n is the pointee at block n.
void PClusterLoader::learnPlainPointer(const PLoadedList& list, uint32_t key, uint32_t targetList,
                                       PPlainPointerMember& entry) const
{
    // A new key relearns the member and forgets the target; a new target list alone relearns only
    // the target part. A member refused below leaves m_plain false, so its records go to the
    // general path.
    if (entry.m_key != key) {
        entry = PPlainPointerMember();
        entry.m_key = key;
        const PLoadedMember* member = (key & kOffsetMemberKey) ? nullptr : m_namespace->getMember(key);
        const PLoadedClass* part = list.m_class;
        while (member && part && part != member->m_owner)
            part = part->m_super;
        const PClassDataMember* runtimeMember = member ? member->m_runtime : nullptr;
        const PClassDescriptor& runtime = *list.m_class->m_runtime;
        // A member typed by its holder is checked against that type once the load is bound.
        if (!part || !runtimeMember || !runtime.isTypeOf(*runtimeMember->m_classDescriptor) ||
            runtimeMember->getArrayKind() > PClassDataMember::FixedSizeArray ||
            !(runtimeMember->m_flags & PClassDataMember::IsPointer) || runtimeMember->m_dynamicType ||
            holdsTypedObject(*runtimeMember))
            return;
        const PType* pointee = runtimeMember->asArray() ? runtimeMember->asArray()->getElementType() : runtimeMember->m_type;
        entry.m_pointee = pointee ? pointee->asClassDescriptor() : nullptr;
        if (!entry.m_pointee)
            return;
        // The distance from an object's block to the slot: on to the base part, back to the start
        // of the declaring class, then to the member. With 16, 8 and a member offset of 24 this is
        // 32, and each further object adds m_objectSize.
        entry.m_slotsAt = int64_t(runtime.getOffsetToBaseInAllocatedBlock()) + runtimeMember->m_offset -
                          runtimeMember->m_classDescriptor->getOffsetToBase();
        entry.m_slotCount = runtimeMember->getFixedCount();
        entry.m_objectSize = runtime.getSize();
        entry.m_plainMember = true;
    }
    entry.m_targetList = targetList;
    // Cleared before the tests, so that a refused target list does not leave the data of the one
    // before it in force.
    entry.m_plain = false;
    if (!entry.m_plainMember || targetList >= m_lists.size())
        return;
    const PLoadedList& target = m_lists[targetList];
    const PClassDescriptor* runtime = target.m_list ? target.m_class->m_runtime : nullptr;
    if (!runtime || !runtime->isTypeOf(*entry.m_pointee) || runtime->isTypeOf(getClassDescriptorFor<PAssetReferenceImport>()))
        return;
    entry.m_targetObjects = target.m_objects;
    entry.m_targetSize = runtime->getSize();
    entry.m_targetCount = target.m_header.m_count;
    // The same arithmetic as in findEmbedded at offset 0, kept as one number to add to each target
    // block.
    entry.m_targetAdjust = int64_t(runtime->getOffsetToBaseInAllocatedBlock()) - entry.m_pointee->getOffsetToBase();
    entry.m_plain = true;
}

// Points arrays of plain values at their stretch of the list's array area and swaps the values in
// place when the cluster has the other byte order. Each stretch is recorded, and overlaps are
// looked for once the list is done.
PResult PClusterLoader::applyArrayFixups(PStreamReader& stream)
{
    PRecordArray<PFixupRecord> records;
    if (const PResult result = readFixupTable(stream, m_header->m_arrayFixupSize, m_header->m_arrayFixupCount,
                                              &PInstanceListHeader::m_arrayFixupCount, records))
        return result;
    // No two arrays share bytes: objects write through the arrays they borrow.
    struct Extent {
        uint64_t m_start;
        uint64_t m_end;
    };
    PRecordArray<Extent> extents;
    return forEachFixupSlice(records, &PInstanceListHeader::m_arrayFixupCount,
                             [&](const PLoadedList& list, std::span<const PFixupRecord> slice) -> PResult {
        // Data offsets count within one list's array area, so stretches are compared only inside a
        // list.
        extents.clear();
        for (const PFixupRecord& record : slice) {
            void* object = objectAt(list, record.m_objectIndex);
            if (!object)
                return PE_NOT_FOUND;
            PMemberTarget target;
            const PClassDataMember* member = findArrayFixupMember(list, object, record.m_memberKey, "Array", target);
            if (!member)
                continue;
            // Null for pointer arrays and for members that are no outside array. Arrays of objects
            // are refused as well: applyPointerFixups is what sets those.
            const PType* element = isOutsideArray(*member) && !holdsPointers(*member) ? member->asArray()->getElementType() : nullptr;
            if (!element || element->asClassDescriptor() || !element->getSize())
                return PE_CORRUPT_DATA;
            const uint64_t bytes = uint64_t(record.m_elementCount) * element->getSize();
            const uint32_t alignment = std::max<uint32_t>(element->getAlignment(), 1);
            // Five 4-byte values at offset 8 end at byte 28, which must lie within the list's
            // array area. The count is also limited to what the signed parameter of setElements
            // can hold.
            if (uint64_t(record.m_dataOffset) + bytes > list.m_header.m_arraysSize || record.m_dataOffset % alignment ||
                record.m_elementCount > 0x7FFFFFFFu)
                return PE_CORRUPT_DATA;
            // An empty array covers no bytes, so it may share its offset with another one.
            if (bytes && !extents.append({record.m_dataOffset, record.m_dataOffset + bytes}))
                return PE_OUT_OF_MEMORY;
            uint8_t* data = list.m_arrayArea + record.m_dataOffset;
            // A string's text must end inside its array.
            if (member->m_classDescriptor == &getClassDescriptorFor<PString>() &&
                (record.m_elementCount == 0 || data[record.m_elementCount - 1] != 0))
                return PE_CORRUPT_DATA;
            // Done in place once per record; bytes named by two records would be swapped back,
            // which the overlap test below turns into a failed load.
            if (m_swapped)
                element->endianSwapArray(data, record.m_elementCount, true);
            clearPointerWord(*member, target.m_object);
            if (member->asArray()->setElements(target.m_object, data, int32_t(record.m_elementCount)))
                storePointerWord(*member, target.m_object, data);
        }
        std::sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) { return a.m_start < b.m_start; });
        // With the ranges sorted by start, comparing neighbours finds any overlap: 0 to 16 and 16
        // to 24 pass, 0 to 16 and 8 to 24 do not.
        for (uint32_t i = 1; i < extents.size(); ++i) {
            if (extents[i].m_start < extents[i - 1].m_end)
                return PE_CORRUPT_DATA;
        }
        return PE_OK;
    });
}

// Pointers were written by the member's declared class; this compares each with the class its
// holder names. It needs the holders' type information in place, so it belongs after the fixups.
PResult PClusterLoader::checkSelfTypedPointers() const
{
    for (const PSelfTypedPointer& pointer : m_selfTypedPointers) {
        // The holder names the class in one of two ways: through the member's dynamic type, or,
        // for a typed object, in the class descriptor stored beside the pointer.
        const PType* named =
            pointer.m_member->m_dynamicType
                ? pointer.m_member->m_dynamicType->getType(pointer.m_holder)
                : static_cast<const PTypedObject*>(static_cast<const PBase*>(pointer.m_holder))->m_classDescriptor;
        const PClassDescriptor* namedClass = named ? named->asClassDescriptor() : nullptr;
        const PClassDescriptor* declared = pointer.m_member->m_type ? pointer.m_member->m_type->asClassDescriptor() : nullptr;
        // A member that points at no class holds no object to check.
        if (!declared)
            continue;
        // A holder that names no class cannot vouch for the object its slot refers to.
        if (!namedClass)
            return PE_CORRUPT_DATA;
        // A user fixup has no target list to search, so the type that made the value is compared
        // instead.
        if (pointer.m_made) {
            if (!holdsWhatTypeMade(namedClass, pointer.m_made))
                return PE_CORRUPT_DATA;
            continue;
        }
        void* written;
        // Read back from the slot, so that the check covers what the object really holds.
        memcpy(&written, pointer.m_slot, sizeof written);
        // The same object, seen as the named class.
        auto* expected = static_cast<uint8_t*>(
            pointerValue(m_lists[pointer.m_targetList], pointer.m_targetObject, pointer.m_targetOffset, namedClass));
        // Pointers to one object through different classes differ by their offsets to the base
        // part, which are added before comparing: 0x1000 with an offset of 8 and 0x1008 with an
        // offset of 0 are the same object.
        if (!expected || expected + namedClass->getOffsetToBase() != static_cast<uint8_t*>(written) + declared->getOffsetToBase())
            return PE_CORRUPT_DATA;
    }
    return PE_OK;
}

// After the array fixups: a class that other imports wait for is looked up by its import's name.
PResult PClusterLoader::checkImportChains()
{
    // Every chain must run through exactly the slots chained to its import and end: a slot chained
    // twice, or overwritten by a later fixup, would lead the resolution into memory that is no
    // slot, or into another import's slots, which hold another class and are resolved again.
    PRecordArray<PChainedSlot>& chained = m_chainedSlots;
    // Sorts the loader's own array, as both the duplicate test and findChained need the slots in
    // order.
    std::sort(chained.begin(), chained.end(), bySlot);
    const auto sameSlot = [](const PChainedSlot& a, const PChainedSlot& b) { return a.m_slot == b.m_slot; };
    if (std::adjacent_find(chained.begin(), chained.end(), sameSlot) != chained.end())
        return PE_CORRUPT_DATA;
    const std::span<const PChainedSlot> sorted(chained.data(), chained.size());
    // One flag per entry of the sorted slots, set when a chain passes through it.
    PRecordArray<bool> reached;
    if (!chained.empty() && !reached.appendZeroed(chained.size()))
        return PE_OUT_OF_MEMORY;
    // Each chain is walked once, from the first of its slots not reached yet; a second walk of
    // the same chain meets a reached slot.
    for (uint32_t i = 0; i < chained.size(); ++i) {
        if (reached[i])
            continue;
        const PAssetReferenceImport* import = chained[i].m_import;
        // Each slot holds the address of the next one. The loop step reads a link only after the
        // body has found it among the known slots, so the walk never reads other memory.
        for (const void* link = import->m_slotChain; link; link = *static_cast<void* const*>(link)) {
            const PChainedSlot* found = findChained(sorted, link);
            // Refuses a link that is no chained slot, that belongs to another import, or that was
            // met before. The last also ends a chain that runs in a circle.
            if (!found || found->m_import != import || reached[uint32_t(found - sorted.data())])
                return PE_CORRUPT_DATA;
            reached[uint32_t(found - sorted.data())] = true;
        }
        // The slot is missing from its own import's chain, so a link leading to it was lost.
        if (!reached[i])
            return PE_CORRUPT_DATA;
    }
    // Comes last because it resolves imports, and resolving follows the chains verified above.
    return checkImportsInDependencyOrder(sorted);
}

} // namespace Plinth::PSerialization::PBinary
