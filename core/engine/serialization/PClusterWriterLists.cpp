#include "engine/serialization/PClusterWriter_local.h"

#include <emmintrin.h>

namespace Plinth::PSerialization::PBinary::PClusterWriting {

namespace {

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

} // namespace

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

} // namespace Plinth::PSerialization::PBinary::PClusterWriting
