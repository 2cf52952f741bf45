/*
 * Turns the members of live objects into the stored form's array bytes and fixup records. The
 * handlers sort a member the same way: slots inside the object, an outside array of pointers, one
 * of class objects, or one of plain elements. Gathering follows pointers to further objects, while
 * the fixup handlers copy plain arrays and resolve pointers as an import, a stored object or user
 * data, tried in that order. Those handlers need m_topClass, m_topObject, m_topBlock and
 * m_objectIndex set by collectList before the walk, and m_placements sorted by placeObjects. A
 * failed append sets m_failed, which collectList turns into PE_OUT_OF_MEMORY at its end; a pointer
 * that cannot be resolved comes back as a PResult instead.
 */
#include "engine/serialization/PClusterWriter_local.h"

namespace Plinth::PSerialization::PBinary::PClusterWriting {

namespace {

// Grows the buffer by `count` zeroed bytes, then copies over them. False means the room could not
// be had.
bool appendBytes(PRecordArray<uint8_t>& bytes, const void* data, uint32_t count)
{
    uint8_t* at = bytes.appendZeroed(count);
    // A null answer is a failure only when bytes were asked for, so empty data succeeds whatever
    // appendZeroed returns for zero.
    if (!at && count)
        return false;
    if (count)
        memcpy(at, data, count);
    return true;
}

} // namespace

// Each pointer slot or pointer array entry is gathered as a single object, whereas an array of
// class objects is gathered as one run with its element count. Null pointers and those
// isObjectPointer refuses are passed over without an error.
void PSaveContext::gatherMemberObjects(const PClassDataMember& member, PGatherObjectsWalk& walk)
{
    void* object = walk.m_object;
    if (!isOutsideArray(member, object)) {
        // Targets are gathered as the declared type: a type that depends on the object comes from
        // data, and nothing checks that the target really is of it.
        const PType* pointee = member.m_type;
        if (!(member.m_flags & PClassDataMember::IsPointer))
            return;
        // Set before gatherTarget is called, so that during the call the state names the member
        // that led there; gatherChildObject sets it to null, having no member to name.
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
    // The elements are the objects themselves here: the test on the first address stands for the
    // whole run.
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

// Only counts, writing no records. Each non-null pointer makes one pointer fixup, an array of
// class objects makes one however many elements it has, and an array of plain elements makes an
// array fixup.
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
                // Counted per pointer, before addUserFixup lets equal data share a record.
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
        // Null entries count here but make no pointer fixup: an array of 5 with 2 nulls adds 5 to
        // m_pointersInArrays and 3 to m_pointerFixups.
        walk.m_counts.m_pointersInArrays += count;
        for (uint32_t i = 0; i < count; ++i)
            walk.m_counts.m_pointerFixups += static_cast<void**>(elements)[i] ? 1 : 0;
    } else if (element && element->asClassDescriptor()) {
        ++walk.m_counts.m_pointerFixups;
    } else if (element && walk.m_arrayBytes) {
        ++walk.m_counts.m_arrayFixups;
        // The byte total belongs to the outermost walk, so nested walks climb to it and add to the
        // same sum. With 10 bytes so far, an alignment of 4 and three 4-byte elements, it becomes
        // 12 + 12 = 24.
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
        // A member the builder has no index for falls through to the offset key below.
        const uint32_t index = m_builder.getMemberIndex(&member);
        if (index != NoTypeID)
            return index;
    }
    // Measured from the block, not from m_topObject, just as collectList keys its planned slots;
    // the two must agree. The flag bit keeps offsets apart from member indices: a member 0x18
    // bytes into the block gets 0x18 with kOffsetMemberKey set.
    return uint32_t(addressOf(member.getAddress(object)) - addressOf(m_topBlock)) | kOffsetMemberKey;
}

// Copies the elements of plain arrays into the list's array or string bytes and notes where they
// went. Pointer arrays and arrays of class objects are left to gatherMemberPointerFixups, and
// empty arrays make no record.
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
        // Counted from the list's first text for now; collectList adds the size of the array
        // bytes, rounded up to even, once that is known.
        record.m_dataOffset = m_stringData.size() - m_listStringStart;
        // The array fixup's index is noted before the record is appended at the end of this
        // method, so the current size is the index it will get. Appending the record earlier would
        // make collectList shift the wrong one.
        if (!appendBytes(m_stringData, elements, byteCount) || !m_stringFixups.append(m_arrayFixups.size()))
            m_failed = true;
    } else {
        const uint32_t alignment = std::max<uint32_t>({array.m_elementAlignment, element->getAlignment(), 1});
        // The list's strictest alignment is kept because collectList pads the objects to it before
        // the arrays follow.
        m_arrayAlignment = std::max(m_arrayAlignment, alignment);
        const uint32_t listBytes = m_arrayData.size() - m_listArrayStart;
        // Padding is reckoned from the list's own start, not the buffer's: with 13 bytes in the
        // list and an alignment of 8, 3 zero bytes go in and the data begins at 16.
        if (!m_arrayData.appendZeroed(uint32_t(alignUp(listBytes, alignment) - listBytes)))
            m_failed = true;
        record.m_dataOffset = m_arrayData.size() - m_listArrayStart;
        // Kept as an index rather than a pointer, since appending may move the buffer. The swap
        // then works on the copy and leaves the live object as it was.
        const uint32_t at = m_arrayData.size();
        if (!appendBytes(m_arrayData, elements, byteCount))
            m_failed = true;
        else if (m_swap)
            element->endianSwapArray(m_arrayData.data() + at, count, false);
    }
    if (!m_arrayFixups.append(record))
        m_failed = true;
}

// Makes a record for each non-null pointer of the member, and for a pointer array also one that
// holds its length.
void PSaveContext::gatherMemberPointerFixups(const PClassDataMember& member, PPointerFixupsWalk& walk)
{
    void* object = walk.m_object;
    // A failure does not end the walk: the remaining slots are still tried, and the last failure
    // is the one collectList returns.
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
        // The length includes null entries, which get no pointer record: {A, null, B} gives a
        // count of 3 here and pointer records with element indices 0 and 2, under the same key.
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

// A child's slot has no member descriptor, so its key is always its offset in the top object's
// block, and a warning about it names the top class.
PResult PSaveContext::gatherChildPointerFixup(void* const* slot, uint32_t, const PType* type)
{
    const uint32_t key = uint32_t(addressOf(slot) - addressOf(m_topBlock)) | kOffsetMemberKey;
    return addPointerFixup(key, *slot, type, 0, nullptr);
}

// Records pile up across objects; collectList compares the table's size before and after each
// header object to learn how many are its own.
void PSaveContext::addChildRecord(const PType* type, uint32_t offset, uint32_t flags, uint32_t count, const void*,
                                   uint32_t)
{
    if (!m_childRecords.append({m_builder.getIDForType(type), offset, flags, count}))
        m_failed = true;
}

const Placement* PSaveContext::findPlacement(uintptr_t address) const
{
    // Tried before the search, so where placements overlap, the last one found keeps answering for
    // as long as it holds the address.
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
    // The end is exclusive and placements may have gaps: with [100, 200) and [300, 400), address
    // 250 picks the first as candidate and is then refused.
    if (address >= candidate->m_end)
        return nullptr;
    m_lastPlacement = candidate;
    return candidate;
}

// Answers the offset to store for an address inside an object. It is the offset in memory, unless
// a target layout is set and the address lies in a header object's children, where the target may
// place members differently.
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
    // The address must fall within the found member; otherwise the offset in memory stands.
    if (address < member || address - member >= entry->m_runtime->getExtent(nullptr))
        return offset;
    // For an element 64 bytes into the block, a found entry offset of 24 and an address 4 bytes
    // into the member, this gives 64 + 24 + 4 = 92.
    return uint32_t(int64_t(element - block) + find.getFoundEntryOffset() + int64_t(address - member));
}

// A pointer that fails leaves no record. Running out of room for the record shows only in
// m_failed, not in the result.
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
    // Imports are tested before stored objects, as an imported pointer may also pass
    // isObjectPointer. Place 258 is written as the bytes 1 and 2.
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
        // A writer that fails is treated like a type without one: a warning and PE_WRONG_TYPE. The
        // data it hands out is copied by addUserFixup.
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
    // The target lies in no stored object.
    if (!placement)
        return PE_NOT_FOUND;
    // A header object's placement reaches over its children, which belong to the object.
    const uint32_t inRun = std::min(indexInPlacement(*placement, pointer), placement->m_count - 1);
    const uintptr_t block = placement->m_start + uintptr_t(inRun) * placement->m_stride;
    // The address a pointer of the pointee's type holds when it leads to the object as a whole,
    // allowing for the base offsets of both classes.
    const uintptr_t direct = block + placement->m_class->getOffsetToBaseInAllocatedBlock() - pointeeClass.getOffsetToBase();
    record.m_targetListIndex = placement->m_list;
    // m_firstIndex counts the objects of the list's earlier runs: after a run of 3, the second
    // object of the next run is 3 + 1 = 4. Gathered objects that were replaced carry the
    // replacement's list and index.
    record.m_targetObjectIndex = placement->m_firstIndex + inRun;
    // Otherwise the offset stays at the zero addPointerFixup set, meaning the object itself. A
    // matching address is not enough: an unrelated class there still goes through targetOffsetIn.
    if (pointer != direct || !isKindOf(*placement->m_class, pointeeClass))
        record.m_targetOffset = targetOffsetIn(*placement->m_class, block, pointer);
    return PE_OK;
}

// Remembers the last pair of classes and its answer, since runs of pointers tend to repeat them.
// All three fields are replaced together, so the answer always belongs to the pair.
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
        // The type must match too, not just the bytes; with a length of zero the type alone
        // decides.
        if (fixup.m_type == &type && fixup.m_record.m_dataLength == length &&
            (!length || memcmp(m_userFixupData.data() + fixup.m_record.m_dataOffset, data, length) == 0))
            return i;
    }
    // Taken before the bytes are appended, while the size is still where they will begin.
    const uint32_t offset = m_userFixupData.size();
    if (!appendBytes(m_userFixupData, data, length) ||
        !m_userFixups.append({{m_builder.getIDForType(&type), length, offset}, &type}))
        m_failed = true;
    // The record just added is the last one. After a failed append the index names no new record,
    // and m_failed marks the save as failed.
    return m_userFixups.size() - 1;
}

} // namespace Plinth::PSerialization::PBinary::PClusterWriting
