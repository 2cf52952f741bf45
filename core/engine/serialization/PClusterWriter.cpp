/*
 * Turns a cluster, or a single object, into one cluster file on a stream. The entry points gather
 * root objects into a PSaveContext, whose save() runs the conversion pass, records the classes the
 * file must describe, collects each list's arrays and fixups, and then has write() put out the
 * sections in file order. Sizes and counts are settled before the first byte is written, because
 * the header and the list headers precede the data they describe. Objects that need another layout
 * or byte order pass through a staging buffer, while plain ones may be copied into the stream's
 * memory as their list is collected. Failures travel as result codes, or through m_failed where a
 * gathering call returns nothing.
 */
#include "engine/serialization/PClusterWriter.h"

#include "engine/serialization/PClusterWriter_local.h"

namespace Plinth::PSerialization::PBinary::PClusterWriting {

// The steps build on each other and append to members that are not reset here, so each entry point
// makes a fresh context and saves it once. PE_OK is zero, which is why a result can be tested
// directly in the if statements below.
PResult PSaveContext::save(PStreamWriter& stream)
{
    closeGathering();
    // Gathering calls give their callers no result, so a failure during any of them shows up only
    // in this flag. It is tested again after the second gathering below.
    if (m_failed)
        return PE_OUT_OF_MEMORY;
    // The gathered state of each entry is copied now, because the conversion pass is handed the
    // same table and the state from before it could not be recovered afterwards.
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
    // Classes are taken from the stored view, after conversion, so the file describes what is
    // really written. Deleted and empty entries add no class of their own.
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        const PInstanceListEntry& entry = m_table[i];
        const PInstanceListView& view = storedView(entry);
        if (entry.m_kind == PConversionKind::Delete || !view.m_count)
            continue;
        m_builder.require(*view.m_class);
        if (!isHeaderClass(*view.m_class))
            continue;
        // A header-class object can need types that its class alone does not reveal, so every
        // object is visited with a type gatherer. The address is the object's block plus the
        // offset to its base, as initialiseFromHeader works on the object and not on its block.
        for (uint32_t j = 0; j < view.m_count; ++j) {
            PGatherRequiredTypes types(*this);
            view.m_class->initialiseFromHeader(view.m_objects + size_t(j) * view.m_class->getSize() +
                                                   view.m_class->getOffsetToBaseInAllocatedBlock(),
                                               types);
        }
    }
    // These two records are written through their class descriptors, so their layouts have to be
    // in the namespace like those of the objects.
    m_builder.require(getClassDescriptorFor<PClusterHeader>());
    m_builder.require(getClassDescriptorFor<PInstanceListHeader>());
    // This has to precede build(), since it adds descriptions to the builder, and precede the size
    // and alignment queries below, since storedClassOf() finds only what it has created.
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
        // The destination reaches collectList through m_objectsPlace, and whether the objects were
        // copied comes back in m_objectsCopied. Both are set afresh for each list, and the pointer
        // is cleared before the result is tested so that it never outlives its list. A null
        // destination leaves the objects to writeObjects.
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
        // For example, a first list of 20 bytes followed by one aligned to 16 gives 32 - 20 = 12
        // bytes of padding. The first list starts at offset 0 and so never needs any.
        const uint64_t padding = alignUp(dataOffset, alignment) - dataOffset;
        if (l) {
            StoredList& previous = m_lists[l - 1];
            previous.m_trailingPad += uint32_t(padding);
            previous.m_header.m_arraysSize += uint32_t(padding);
            previous.m_header.m_size += uint32_t(padding);
        }
        // The padding was added to the previous list's size after that size had been counted, so
        // it is counted here. With 20 bytes, 12 of padding and a second list of 40, the offset
        // becomes 72, which equals the corrected sizes 32 + 40.
        dataOffset += padding + list.m_header.m_size;
        header.m_pointersInArraysCount += list.m_header.m_pointersInArraysCount;
        // Object data beyond 0x7FFFFFFF bytes is refused, which also keeps the later narrowing of
        // dataOffset to 32 bits lossless.
        if (dataOffset > 0x7FFFFFFFu)
            return PE_OUT_OF_MEMORY;
    }

    PRecordArray<PFixupListShape> arrayShapes;
    PRecordArray<PFixupListShape> pointerShapes;
    PRecordArray<PFixupListShape> pointerArrayShapes;
    // A shape tells the packer how many objects and fixups belong to each list, in list order.
    // Short pointer fixups are subtracted because they are handed over separately as groups;
    // counting them here would make the shapes disagree with m_pointerFixups.
    for (const StoredList& list : m_lists) {
        if (!arrayShapes.append({list.m_header.m_count, list.m_header.m_arrayFixupCount}) ||
            !pointerShapes.append({list.m_header.m_count, list.m_header.m_pointerFixupCount - list.m_shortPointerFixups}) ||
            !pointerArrayShapes.append({list.m_header.m_count, list.m_header.m_pointerArrayFixupCount}))
            return PE_OUT_OF_MEMORY;
    }
    PRecordArray<PShortPointerGroup> shortGroups;
    // Each span points into m_shortTargets without copying, so that array must not grow until the
    // tables are packed.
    for (const ShortGroup& group : m_shortGroups) {
        const std::span<const uint32_t> targets(m_shortTargets.data() + group.m_firstTarget, group.m_count);
        if (!shortGroups.append({group.m_list, group.m_memberKey, group.m_targetList, targets}))
            return PE_OUT_OF_MEMORY;
    }
    PByteArray packed[3];
    const auto shapes = [](PRecordArray<PFixupListShape>& table) {
        return std::span<const PFixupListShape>(table.data(), table.size());
    };
    // The slots are pointer arrays, pointers, then arrays, and write() emits them in this order.
    // The header sizes below use the same indices, so a change of order has to be made in all
    // three places.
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
    // The header counts every pointer fixup, so the records held in short groups are added to
    // those stored singly.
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
    // The platform data is prepared before the header is written because it helps to fill the
    // header, yet the data itself goes out last, behind everything write() produces.
    void* platformData = m_converter->preparePlatformData(m_table);
    m_converter->fillPlatformHeader(header, platformData);
    const PResult written = write(stream, header, packedNamespace, packed);
    // The largest table's block serves the next save.
    recyclePackedTable(packed[1]);
    if (written != PE_OK)
        return written;
    return m_converter->writePlatformData(stream, platformData);
}

// Finds room in the stream for a list's objects before anything in front of them has been written.
// Null is an ordinary answer meaning that the objects go through writeObjects. Header-class
// objects are excluded because their children lie between them, and swapped or relaid objects
// because their bytes differ from those in memory.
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
    // The distance is measured from the stream's present position: at position 100, with objects
    // due at 400 and 96 bytes long, the stream is asked for 96 bytes after skipping 300.
    const uint64_t skip = objectsAt - stream.getPosition();
    // The limits keep both casts below lossless, and the end of the objects within 32 bits.
    if (!bytes || bytes > UINT32_MAX || skip > UINT32_MAX || objectsAt + bytes > UINT32_MAX)
        return nullptr;
    return stream.placeAhead(uint32_t(skip), uint32_t(bytes));
}

// With a target platform, run-time classes are stored laid out as that platform lays them out.
PResult PSaveContext::buildRuntimeClassRecords()
{
    // Without a target m_storedClasses stays empty, so storedClassOf() returns null for every
    // class and objects keep their running layout.
    if (!m_storedLayout.getTarget())
        return PE_OK;
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        const PInstanceListEntry& entry = m_table[i];
        const PClassDescriptor* runningClass = storedView(entry).m_class;
        // Several entries can share a class; the storedClassOf() test makes sure each is built
        // only once.
        if (entry.m_kind == PConversionKind::Delete || !runningClass ||
            !(runningClass->getFlags() & PClassDescriptor::RuntimeClass) || storedClassOf(*runningClass) ||
            !runningClass->getParent())
            continue;
        const auto& running = static_cast<const PClassDescriptorDynamic&>(*runningClass);
        auto* stored = new PClassDescriptorDynamic(nullptr, running.getName(), *running.getParent());
        // Deleting here is right only because the append failed. Once appended, the class is left
        // to m_storedClasses, and the later failure returns do not delete it.
        if (!stored || !m_storedClasses.append(stored)) {
            delete stored;
            return PE_OUT_OF_MEMORY;
        }
        // The default buffer is required now because convertToStored() starts every object from it
        // and has no way to report a failure.
        if (stored->buildFromLayout(running, &m_storedLayout) != PE_OK || !stored->getDefaultBuffer())
            return PE_OUT_OF_MEMORY;
        m_builder.describeAs(running, *stored, m_storedLayout);
    }
    return PE_OK;
}

// Matches by name, and only for run-time classes, so a compiled class that happens to share a name
// is not given a foreign layout. Null means that the running layout is also the stored one.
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
    // Starting from the defaults gives a defined value to every member that the loop below skips.
    memcpy(staging, storedClass.getDefaultBuffer(), storedClass.getSize());
    // The compiled parent part lies at the start of both; it is copied when it keeps its size.
    const PClassDescriptor* parent = runningClass.getParent();
    if (parent && m_storedLayout.classSize(*parent) == parent->getSize() && parent->getSize() <= storedClass.getSize())
        parent->copyWithWriteMask(staging, block);
    const void* runningBase = block + runningClass.getOffsetToBaseInAllocatedBlock();
    void* storedBase = staging + storedClass.getOffsetToBaseInAllocatedBlock();
    for (const PClassDataMember* member : DataMembers(storedClass.getDataMembers())) {
        // Members are paired by name. One that resolves to another class, such as a parent, or
        // that has a different type is skipped and keeps the bytes already in staging.
        const PClassDataMember* running = runningClass.findDataMember(member->m_name);
        if (!running || running->m_classDescriptor != &runningClass || running->m_type != member->m_type)
            continue;
        auto* target = static_cast<uint8_t*>(member->getAddress(storedBase));
        const uint32_t storedBytes = member->getSize(&m_storedLayout) * member->getFixedCount();
        // The zeros replace whatever the default buffer held, so neither a default address nor a
        // running one is stored.
        if (running->isHeldThroughPointer()) {
            memset(target, 0, storedBytes);
            continue;
        }
        const uint32_t runningBytes = running->getSize(nullptr) * running->getFixedCount();
        const auto* source = static_cast<const uint8_t*>(running->getAddress(runningBase));
        const PClassDescriptor* memberClass = member->m_type->asClassDescriptor();
        // The smaller size bounds the copy on both sides. A plain value of 4 running bytes and 8
        // stored ones has 4 copied, and the other 4 keep their default.
        const uint32_t bytes = std::min(storedBytes, runningBytes);
        if (!memberClass) {
            memcpy(target, source, bytes);
            continue;
        }
        // Embedded objects may hold addresses outside their stored members: only whole objects
        // that fit both layouts are copied, through their write masks.
        memset(target, 0, storedBytes);
        // With a member class of 24 bytes and 40 bytes common to both layouts, one object is
        // copied; a second would end at 48, so the remaining 16 bytes stay zero.
        for (uint32_t done = 0; done + memberClass->getSize() <= bytes; done += memberClass->getSize())
            memberClass->copyWithWriteMask(target + done, source + done);
    }
}

// Returns the number of bytes to write, which is the stored size when a stored class exists. The
// staging buffer must hold that many, which writeObjects ensures by sizing it for the largest
// class.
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
        // A null claim means the stream cannot offer the memory, and blocks too large for 32 bits
        // are not asked for; both cases fall through to the batches.
        if (bytes <= UINT32_MAX) {
            if (unsigned char* place = stream.claimBlock(uint32_t(bytes))) {
                objectClass.copyWithWriteMask(place, objects, count);
                return PE_OK;
            }
        }
        // A class a tenth the size of StagingBytes is written ten at a time, and one larger than
        // StagingBytes singly, which still fits because the buffer grows with the largest class.
        // The test for zero avoids a division by zero.
        const uint32_t batch = size ? std::max<uint32_t>(StagingBytes / size, 1) : 1;
        for (uint32_t i = 0; i < count; i += batch) {
            // The last batch may be short: 10 objects in batches of 4 go out as 4, 4 and 2.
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

// The layout is converted first, while values are still in the running byte order, and the copy is
// then swapped with the descriptor of the layout it now has. Reversing the two would apply the
// wrong member offsets.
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
    // A count of 150 is written as 64, 64 and 22 bytes; a count of zero writes nothing.
    while (count) {
        const uint32_t chunk = std::min<uint32_t>(count, sizeof zeros);
        if (stream.writeBlock(zeros, chunk) != PE_OK)
            return PE_UNKNOWN_ERROR;
        count -= chunk;
    }
    return PE_OK;
}

// For each list this writes the objects, the leading padding, the arrays, the strings and the
// trailing padding. The order and the byte counts have to agree with the list headers, which are
// already in the stream by then.
PResult PSaveContext::writeObjects(PStreamWriter& stream)
{
    // The buffer has to hold one object of any class in both its running and its stored size,
    // since either can be staged.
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
        // When the objects were copied ahead, claiming their block has already moved the stream
        // past them, so the loop is skipped and writing goes on with the padding.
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
                    // These name the object whose children are being saved. They must be set
                    // before the call, which is also handed this context.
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
            // Strings start at an even offset from the arrays: 7 array bytes are followed by one
            // zero, and the strings begin at 8.
            if (list.m_arrayByteCount & 1)
                result = writeZeros(stream, 1);
            if (result == PE_OK)
                result = stream.writeBlock(m_stringData.data() + list.m_firstStringByte, list.m_stringByteCount);
        }
        if (result == PE_OK)
            result = writeZeros(stream, list.m_trailingPad);
    }
    // Errors inside the loop end it instead of returning, so the staging buffer is released on
    // every path.
    deallocate(staging);
    // Running out of memory is reported as such; any other failure becomes PE_UNKNOWN_ERROR.
    return result == PE_OUT_OF_MEMORY ? result : result != PE_OK ? PE_UNKNOWN_ERROR : PE_OK;
}

// Fixes the order of the file's sections: header, namespace, list headers, object data, user fixup
// data and records, header-class counts, child records and the three packed tables. A reader that
// goes strictly forward depends on this order.
PResult PSaveContext::write(PStreamWriter& stream, PClusterHeader& header, PByteArray& packedNamespace,
                             PByteArray* packed)
{
    const PClassDescriptor& listHeaderClass = getClassDescriptorFor<PInstanceListHeader>();
    if (writeRecord(stream, getClassDescriptorFor<PClusterHeader>(), &header, m_swap) != PE_OK)
        return PE_UNKNOWN_ERROR;
    // The namespace is swapped in place, which is possible because save() built it for this one
    // write and does not read its contents afterwards.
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
        // The swap goes into a copy, so m_headerCounts keeps its values in the running byte order.
        const uint32_t word = m_swap ? __builtin_bswap32(count) : count;
        if (stream.writeBlock(&word, sizeof word) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    for (PHeaderClassChildRecord& child : m_childRecords) {
        if (writeRecord(stream, child, m_swap) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    // The packed tables go out as the bytes the packer produced; m_swap plays no part here.
    for (uint32_t i = 0; i < 3; ++i) {
        if (stream.writeBlock(packed[i].getElements(), packed[i].getCount()) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    return PE_OK;
}

namespace {

PResult saveGathered(PSaveContext& writer, PStreamWriter& stream)
{
    // writeObject relies on this test, as it makes none of its own; writeCluster has already
    // tested before gathering.
    if (!PUtilitySerialization::isInitialised())
        return PE_NOT_INITIALISED;
    return writer.save(stream);
}

} // namespace

} // namespace Plinth::PSerialization::PBinary::PClusterWriting

namespace Plinth::PSerialization::PBinary {

using namespace PClusterWriting;

PResult writeCluster(const PCluster& cluster, PStreamWriter& stream, const PSaveOptions& options,
                     PInstanceListConvert& converter)
{
    if (!PUtilitySerialization::isInitialised())
        return PE_NOT_INITIALISED;
    // Gathering is refused until the cluster's imports are resolved, because the imports in the
    // file are derived from what its objects point at.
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
        // With a capacity of 8 and free slots 2 and 5, the runs are slots 0 to 1, 3 to 4 and 6 to
        // 7. Two neighbouring free slots give an empty run, for which the inner loop gathers
        // nothing.
        for (uint32_t runStart = 0;;) {
            unsigned char* start = list->m_storage + size_t(runStart) * size;
            const uint64_t freeOffset = addressOf(free) - addressOf(list->m_storage);
            uint64_t freeSlot = list->m_capacity;
            // The offset is used only once the entry is known to be non-null and not before the
            // run's start. An entry beyond the storage is clamped to the capacity, so a run never
            // passes the last slot.
            if (size && free && addressOf(free) >= addressOf(start) && freeOffset % size == 0)
                freeSlot = std::min<uint64_t>(freeOffset / size, list->m_capacity);
            // Sized slots are wider than their class: each object is stored on its own, as the one
            // object of a list, with the bytes it owns.
            const uint32_t step = list->hasSizedSlots() ? 1 : uint32_t(freeSlot) - runStart;
            for (uint32_t slot = runStart; slot < freeSlot; slot += step)
                writer.gatherRoot(start + size_t(slot - runStart) * size, step, *list->m_classDescriptor, true);
            // A null free entry always gives the capacity as the run's end, so leaving here also
            // keeps getNextFreeSlot from being called with null.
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
    // The caller passes the object's base, while gathering works on the start of its block. With
    // an offset of 16, an object at 0x1010 is gathered as the block at 0x1000.
    writer.gatherRoot(static_cast<uint8_t*>(object) - objectClass.getOffsetToBaseInAllocatedBlock(), 1, objectClass,
                      false);
    return saveGathered(writer, stream);
}

} // namespace Plinth::PSerialization::PBinary
