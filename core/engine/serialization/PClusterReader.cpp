/*
 * Turns one binary cluster from a stream into live objects in a PCluster. readCluster takes in the
 * header and the packed namespace, matches the stored classes with the program's, makes run-time
 * classes for those the program lacks, and hands the stream to a PClusterLoader. The loader keeps
 * one PLoadedList per stored list and works in fixed steps: headers, storage, objects, fixups,
 * load hooks, final checks. The steps share the stream's position and the per-list pointers, so
 * each relies on those before it. The first failure ends the load and its code goes back to the
 * caller.
 */
#include "engine/serialization/PClusterReader.h"

#include <algorithm>
#include <cstring>

#include "engine/core/world/PAssetReference.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/serialization/PClusterLoader_local.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/serialization/PLoadedNamespace.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/serialization/PObjectConversion_local.h"
#include "engine/serialization/PPlatformDataD3D11.h"
#include "engine/serialization/PRecordTransfer.h"
#include "engine/serialization/PUtilitySerialization.h"

namespace Plinth::PSerialization::PBinary {

using PInternal::PInstanceListHeader;

namespace {

// Divides instead of masking, so the alignment need not be a power of two: 20 aligned to 16 gives
// 35 / 16 * 16 = 32. An alignment of 0 or 1 leaves the value as it is, which also avoids dividing
// by zero.
uint64_t alignUp(uint64_t value, uint64_t alignment) { return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value; }

// The mask works only for a power of two. Address 0x1001 with alignment 16 becomes 0x1010, and an
// aligned address stays put.
uint8_t* alignPointer(uint8_t* address, uintptr_t alignment)
{
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(address) + alignment - 1) & ~(alignment - 1));
}

// Says yes to anything when the stream's size is unknown (negative), so callers still have to
// check what each read returns. The sum is made in 64 bits and cannot wrap for the 32-bit sizes a
// header holds.
bool fits(const PStreamReader& stream, uint64_t byteCount)
{
    return stream.getSize() < 0 || uint64_t(stream.getPosition()) + byteCount <= uint64_t(uint32_t(stream.getSize()));
}

bool readExactly(PStreamReader& stream, void* destination, uint32_t byteCount)
{
    return stream.readBlock(destination, byteCount) == byteCount;
}

} // namespace

namespace {

// The running layout of one stored list: objects, then the array area at the next 16-byte
// boundary, then the pointer slots, then the class's per-object blocks.
struct ListShape {
    // Bytes from the start of the storage to the end of the objects; for a header class this
    // includes the children behind them.
    uint64_t m_objectsBytes;
    // Everything the list needs beyond count times the runtime object size, in the form
    // allocateInstanceList wants it.
    uint64_t m_extraBytes;
};

// Sizes are those of the runtime class, not of the stored one. Ten objects of 24 bytes with 100
// bytes of arrays and three 8-byte pointer slots give 240 object bytes and 0 + 15 + 100 + 7 + 24 =
// 146 extra bytes. allocateLists calls this once to add up the total and again to place each list,
// so both passes agree.
ListShape shapeOf(const PInstanceListHeader& header, const PLoadedClass& record)
{
    const PClassDescriptor& runtime = *record.m_runtime;
    const uint64_t objects = uint64_t(header.m_count) * runtime.getSize();
    ListShape shape{objects, 0};
    if (runtime.getFlags() & PClassDescriptor::HeaderClass) {
        // Children keep their distance from the end of the object.
        const uint64_t children = header.m_objectsSize - std::min<uint64_t>(header.m_objectsSize, record.getStoredSize());
        // With one object stored in 32 bytes, 96 stored object bytes and a runtime size of 40,
        // there are 64 bytes of children and the area becomes 40 + 64 = 104. It never gets smaller
        // than the stored area.
        shape.m_objectsBytes = std::max<uint64_t>(objects + children, header.m_objectsSize);
    }
    // The 15 and the sizeof(void*) - 1 are the worst-case padding of the two alignPointer calls in
    // allocateLists. The storage address is not known yet, so both are always paid for.
    uint64_t extra = shape.m_objectsBytes - objects + 15 + header.m_arraysSize + sizeof(void*) - 1 +
                     uint64_t(header.m_pointersInArraysCount) * sizeof(void*);
    if (const uint32_t blockSize = runtime.getInstanceExtraSize())
        extra += runtime.getInstanceExtraAlignment() + uint64_t(header.m_count) * blockSize;
    shape.m_extraBytes = extra;
    return shape;
}

} // namespace

// Only the addresses of the arguments are kept, so cluster, namespace and header must outlive the
// loader.
PClusterLoader::PClusterLoader(PCluster& cluster, PLoadedNamespace& loadedNamespace, const PClusterHeader& header,
                               bool swapped)
    : m_cluster(&cluster), m_namespace(&loadedNamespace), m_header(&header), m_swapped(swapped),
      m_userFixupData(nullptr)
{
}

PClusterLoader::~PClusterLoader() { freeBytes(m_userFixupData); }

bool PClusterLoader::fitsStream(const PStreamReader& stream, uint64_t byteCount) const { return fits(stream, byteCount); }

// The stream is read front to back, so the reading steps must run in the order in which the file
// stores their data. A step runs only if all before it returned PE_OK, and the first error is the
// one returned.
PResult PClusterLoader::load(PStreamReader& stream)
{
    m_cluster->removeFlags(PCluster::kImportsResolved | PCluster::kFinished);
    PResult result = readListHeaders(stream);
    if (result == PE_OK)
        result = allocateLists();
    if (result == PE_OK)
        result = readObjectData(stream);
    if (result == PE_OK)
        result = readUserFixups(stream);
    if (result == PE_OK)
        result = fixupHeaderClasses(stream);
    if (result == PE_OK)
        result = applyPointerArrayFixups(stream);
    if (result == PE_OK)
        result = applyPointerFixups(stream);
    if (result == PE_OK)
        result = applyArrayFixups(stream);
    if (result == PE_OK)
        result = checkImportChains();
    // Has to come before the load hooks: they may put other classes in place of the made ones, and
    // rebindDynamicClasses compares against what is noted here.
    if (result == PE_OK)
        result = recordMadeClasses();
    if (result == PE_OK)
        result = runLoadHooks();
    if (result == PE_OK)
        result = rebindDynamicClasses();
    if (result == PE_OK)
        result = checkSelfTypedPointers();
    if (result == PE_OK)
        result = keepPlacedHeaderChildren();
    return result;
}

// Hands the cluster a plain array of object, class and count for each header-class child. Children
// whose class the program does not know are left out.
PResult PClusterLoader::keepPlacedHeaderChildren() const
{
    PRecordArray<PCluster::PlacedHeaderChild> placed;
    for (const PPlacedChild& child : m_children) {
        if (child.m_class && child.m_class->m_runtime &&
            !placed.append({child.m_runtime, child.m_class->m_runtime, child.m_record.m_count}))
            return PE_OUT_OF_MEMORY;
    }
    return m_cluster->keepPlacedHeaderChildren(placed.data(), placed.size());
}

// Notes size, member types, offsets and flags of each class made from the namespace, by value, so
// that the later comparison does not have to look into the made class again. Class numbers start
// at 1.
PResult PClusterLoader::recordMadeClasses()
{
    for (uint32_t n = 1; n <= m_namespace->getClassCount(); ++n) {
        const PLoadedClass& record = *m_namespace->getClass(n);
        const PClassDescriptor* made = record.m_runtime;
        if (!record.isDynamic() || !made || !(made->getFlags() & PClassDescriptor::RuntimeClass))
            continue;
        // All classes share one member array and each owns a run of it. If the first class adds
        // three members, the second one's run starts at index 3.
        const uint32_t first = m_madeMembers.size();
        for (const PClassDataMember* member : PSimpleDoubleListRange<PClassMember, PClassDataMember>(made->getDataMembers())) {
            const PLoadedMember* stored = nullptr;
            for (uint32_t i = 0; i < record.m_entry.m_memberCount && !stored; ++i) {
                if (member->hasName(record.m_members[i].m_name))
                    stored = record.m_members + i;
            }
            // A member with no stored member of the same name is noted with a null record;
            // rebindDynamicClasses then cannot match it.
            if (!m_madeMembers.append({stored, member->m_type, member->m_offset, member->m_flags, member->getSize(nullptr)}))
                return PE_OUT_OF_MEMORY;
        }
        if (!m_madeClasses.append({&record, made->getSize(), first, m_madeMembers.size() - first}))
            return PE_OUT_OF_MEMORY;
    }
    return PE_OK;
}

// Stored run-time classes replaced the classes made from the namespace. The objects were laid out
// and fixed up as the made classes lay them out (converted from whatever layout the file stored
// them in), so the stored classes must lay them out the same: same size, and every member the same
// name, type, pointer-ness and place. A class that does not is refused, and its objects are left
// alone rather than destroyed as what they are not.
PResult PClusterLoader::rebindDynamicClasses()
{
    for (uint32_t n = 1; n <= m_namespace->getClassCount(); ++n) {
        PLoadedClass& record = *m_namespace->getClass(n);
        if (!record.isDynamic())
            continue;
        // Looked up by name after the hooks ran. If it is still the descriptor the record holds,
        // nothing was replaced and there is nothing to compare.
        const PClassDescriptor* current = m_cluster->getNamespace().getClassDescriptor(record.m_name);
        // The class made from the namespace is the one the objects were converted into, whatever
        // layout the file stored them in.
        if (!current || !(current->getFlags() & PClassDescriptor::RuntimeClass) || current == record.m_runtime)
            continue;
        const PMadeClass* made = nullptr;
        for (const PMadeClass& candidate : m_madeClasses) {
            if (candidate.m_record == &record)
                made = &candidate;
        }
        // Without a made class no objects of it were converted: the stored layout is the one.
        bool same = current->getSize() == (made ? made->m_size : record.getStoredSize()) &&
                    (!record.m_super || current->getParent() == record.m_super->m_runtime);
        uint32_t own = 0;
        for (const PClassDataMember* member : PSimpleDoubleListRange<PClassMember, PClassDataMember>(current->getDataMembers())) {
            ++own;
            const PLoadedMember* stored = nullptr;
            for (uint32_t i = 0; i < record.m_entry.m_memberCount && !stored; ++i) {
                if (member->hasName(record.m_members[i].m_name))
                    stored = record.m_members + i;
            }
            // Here the stored layout itself is the yardstick: name, type, offset, pointer bit and
            // element size must all agree with the file.
            if (!made) {
                same = same && stored && stored->m_type == member->m_type && stored->m_entry.m_offset == member->m_offset &&
                       ((stored->m_entry.m_flags ^ member->m_flags) & PClassDataMember::IsPointer) == 0 &&
                       stored->m_entry.m_elementSize == member->getSize(nullptr);
                continue;
            }
            // Matched through the stored record's address, which was itself found by name. A
            // member the file does not describe finds no partner and makes the classes differ.
            const PMadeMember* laidOut = nullptr;
            for (uint32_t i = 0; i < made->m_memberCount && stored && !laidOut; ++i) {
                if (m_madeMembers[made->m_firstMember + i].m_stored == stored)
                    laidOut = &m_madeMembers[made->m_firstMember + i];
            }
            // The exclusive or leaves the bits in which the flags differ, and the mask keeps just
            // the pointer bit, so other flags may differ freely.
            same = same && laidOut && laidOut->m_type == member->m_type && laidOut->m_offset == member->m_offset &&
                   ((laidOut->m_flags ^ member->m_flags) & PClassDataMember::IsPointer) == 0 &&
                   laidOut->m_size == member->getSize(nullptr);
        }
        // The loop only shows that each member of the new class has a partner. The count catches
        // the reverse: with three members laid out and two in the new class, both could match and
        // the third would still be missing.
        same = same && own == (made ? made->m_memberCount : record.m_entry.m_memberCount);
        record.m_runtime = current;
        if (same) {
            m_namespace->refreshClass(record, false);
            continue;
        }
        // The stored class does not describe these objects' bytes, so running its destructors over
        // them would go wrong.
        for (PLoadedList& list : m_lists) {
            if (list.m_list && list.m_list->m_classDescriptor == current)
                list.m_list->m_destroyObjects = false;
        }
        return PE_CORRUPT_DATA;
    }
    return PE_OK;
}

// Compares descriptor addresses, so only these exact classes count and not ones derived from them.
// allocateLists lets them do without a default image, and readObjectData holds back their
// destruction until runLoadHooks.
bool completedByHook(const PClassDescriptor& listClass)
{
    return &listClass == &getClassDescriptorFor<PClassDescriptorDynamic>() ||
           &listClass == &getClassDescriptorFor<PClassDataMemberDynamic>();
}

// The hooks of run-time classes and members trust what they complete: a class needs its parent
// and name, a member its type and a class loaded with it.
PResult PClusterLoader::checkHookedObjects() const
{
    const PClassDescriptor& classes = getClassDescriptorFor<PClassDescriptorDynamic>();
    const PClassDescriptor& members = getClassDescriptorFor<PClassDataMemberDynamic>();
    // Searches the lists for the descriptor itself, so a member that points to a class from
    // outside this cluster is refused.
    const auto isLoadedClass = [&](const PClassDescriptor* candidate) {
        for (const PLoadedList& list : m_lists) {
            if (!list.m_list || list.m_list->m_classDescriptor != &classes)
                continue;
            for (uint32_t i = 0; i < list.m_header.m_count; ++i) {
                // objectAt gives the address of the PBase part. Going down to the dynamic class
                // and up to PClassDescriptor puts both sides of the comparison on the same base,
                // whose address may differ from PBase's.
                if (candidate == static_cast<const PClassDescriptor*>(
                                     static_cast<const PClassDescriptorDynamic*>(static_cast<PBase*>(objectAt(list, i)))))
                    return true;
            }
        }
        return false;
    };
    for (const PLoadedList& list : m_lists) {
        if (!list.m_list || (list.m_list->m_classDescriptor != &classes && list.m_list->m_classDescriptor != &members))
            continue;
        for (uint32_t i = 0; i < list.m_header.m_count; ++i) {
            auto* object = static_cast<PBase*>(objectAt(list, i));
            if (list.m_list->m_classDescriptor == &classes) {
                const auto* loaded = static_cast<const PClassDescriptorDynamic*>(object);
                if (!loaded->getParent() || !loaded->m_nameAsString.getText())
                    return PE_CORRUPT_DATA;
            } else if (list.m_list->m_classDescriptor == &members) {
                const auto* member = static_cast<const PClassDataMemberDynamic*>(object);
                if (!member->m_type || !isLoadedClass(member->m_classDescriptor))
                    return PE_CORRUPT_DATA;
            }
        }
    }
    return PE_OK;
}

// All objects are checked before the first hook runs, so a bad one stops the load while no hook
// has touched anything.
PResult PClusterLoader::runLoadHooks()
{
    if (const PResult result = checkHookedObjects())
        return result;
    // Published assets and run-time classes first, then the members of run-time classes.
    const PClassDescriptor* first[] = {&getClassDescriptorFor<PAssetReference>(),
                                       &getClassDescriptorFor<PClassDescriptorDynamic>()};
    const PClassDescriptor* members = &getClassDescriptorFor<PClassDataMemberDynamic>();
    // Two sweeps make the order independent of the file: a list of members stored ahead of the
    // list of their classes still waits until the second sweep.
    for (const bool memberPass : {false, true}) {
        for (PLoadedList& list : m_lists) {
            if (!list.m_list)
                continue;
            const PClassDescriptor* listClass = list.m_list->m_classDescriptor;
            const bool hooked = memberPass ? listClass == members : (listClass == first[0] || listClass == first[1]);
            if (!hooked)
                continue;
            const PResult result = listClass->fixupInstance(*list.m_list);
            // Set whether or not the hook succeeded, so the objects are destroyed with the list
            // even when the load ends here.
            list.m_list->m_destroyObjects = true;
            if (result)
                return result;
        }
    }
    return PE_OK;
}

// Reads the list headers and checks them against each other and the file header before any object
// storage is taken. Data that runs short gives PE_UNKNOWN_ERROR, and figures that contradict each
// other give PE_CORRUPT_DATA.
PResult PClusterLoader::readListHeaders(PStreamReader& stream)
{
    const uint32_t count = m_header->m_instanceListCount;
    // Checked before the array is made, so that for a stream of known size the count cannot ask
    // for more headers than the file could hold.
    if (!fitsStream(stream, uint64_t(count) * sizeof(PInstanceListHeader)))
        return PE_UNKNOWN_ERROR;
    if (!m_lists.appendZeroed(count))
        return PE_OUT_OF_MEMORY;
    uint64_t arrayFixups = 0;
    uint64_t pointerFixups = 0;
    uint64_t pointerArrayFixups = 0;
    uint64_t pointersInArrays = 0;
    uint64_t dataSize = 0;
    const PClassDescriptor& headerClass = getClassDescriptorFor<PInstanceListHeader>();
    for (PLoadedList& list : m_lists) {
        if (readRecords(stream, headerClass, &list.m_header, 1, m_swapped) != PE_OK)
            return PE_UNKNOWN_ERROR;
        const PInstanceListHeader& header = list.m_header;
        list.m_class = m_namespace->getClass(header.m_classID);
        // The sums are 64-bit because 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and could
        // match a small size. Bytes left over after the objects are allowed: three objects of 20
        // bytes in a 64-byte area leave 4, which are padding or, for a header class, children.
        // readInPlace relies on this check.
        if (!list.m_class || uint64_t(header.m_objectsSize) + header.m_arraysSize != header.m_size ||
            uint64_t(header.m_count) * list.m_class->getStoredSize() > header.m_objectsSize)
            return PE_CORRUPT_DATA;
        arrayFixups += header.m_arrayFixupCount;
        pointerFixups += header.m_pointerFixupCount;
        pointerArrayFixups += header.m_pointerArrayFixupCount;
        pointersInArrays += header.m_pointersInArraysCount;
        dataSize += header.m_size;
    }
    // Each table holds exactly the records its lists count, and the file header's totals are the
    // lists' sums: the pointer slots, which no stream bytes back, are not taken on a list's word.
    if (arrayFixups != m_header->m_arrayFixupCount || pointerFixups != m_header->m_pointerFixupCount ||
        pointerArrayFixups != m_header->m_pointerArrayFixupCount ||
        pointersInArrays != m_header->m_pointersInArraysCount || dataSize != m_header->m_totalDataSize)
        return PE_CORRUPT_DATA;
    return fitsStream(stream, dataSize) ? PE_OK : PE_UNKNOWN_ERROR;
}

// Works in two passes: the first adds up what all lists need and refuses too much, the second
// allocates each list and works out where its parts lie. Lists of unknown classes take no storage,
// keep a null m_list and are passed over by later steps.
PResult PClusterLoader::allocateLists()
{
    uint64_t total = 0;
    for (const PLoadedList& list : m_lists) {
        const PLoadedClass& record = *list.m_class;
        if (!record.m_runtime) {
            PError::report(PChannel::Detail, "Class %s is unknown by the runtime - skipping\n", record.m_name);
            continue;
        }
        const ListShape shape = shapeOf(list.m_header, record);
        // Each list starts at its class's alignment, so a list that needs 16 begins at 112 when
        // the ones before it end at 100. The limit is tested after every list, ahead of the 32-bit
        // casts below.
        total = alignUp(total, PCluster::getStorageAlignment(*record.m_runtime)) + uint64_t(list.m_header.m_count) * record.m_runtime->getSize() +
                shape.m_extraBytes;
        if (total > kMaximumLoadAllocation)
            return PE_CORRUPT_DATA;
    }
    // One block for all lists; lists that do not fit it get storage of their own.
    if (total)
        m_cluster->reserveStorage(uint32_t(total), uint32_t(total), uint32_t(m_lists.size()));

    for (PLoadedList& list : m_lists) {
        const PLoadedClass& record = *list.m_class;
        if (!record.m_runtime) {
            // An ordinary list of an unknown class can be skipped, but a header class the program
            // does not know ends the load.
            if (record.isHeaderClass())
                return PE_CORRUPT_DATA;
            continue;
        }
        // Loaded objects start from their class's default image; a class that no constructor
        // made one for (abstract, or without a construction hook) would hand them bytes that only
        // its load hook can set right.
        if (!record.m_runtime->constructInstance(nullptr) && !completedByHook(*record.m_runtime))
            return PE_CORRUPT_DATA;
        const ListShape shape = shapeOf(list.m_header, record);
        PInstanceList* runtimeList =
            m_cluster->allocateInstanceList(list.m_header.m_count, *record.m_runtime, uint32_t(shape.m_extraBytes));
        if (!runtimeList)
            return PE_OUT_OF_MEMORY;
        // Not destroyed until their images are in place.
        runtimeList->m_destroyObjects = false;
        list.m_list = runtimeList;
        list.m_objects = runtimeList->m_storage;
        list.m_objectsEnd = list.m_objects + shape.m_objectsBytes;
        // If the objects end at 0x1064, the arrays start at 0x1070. With 10 bytes of arrays and
        // 8-byte pointers, the slots then start at 0x1080. shapeOf has already paid for both gaps.
        list.m_arrayArea = alignPointer(list.m_objectsEnd, 16);
        list.m_pointerSlots =
            reinterpret_cast<void**>(alignPointer(list.m_arrayArea + list.m_header.m_arraysSize, sizeof(void*)));
        // Objects read in place are written whole by the read; only what lies behind them is
        // cleared.
        list.m_wholeCopy = kNotWholeCopied;
        // Swapped data and header classes always go through the scratch buffer, since their bytes
        // need more work than a straight copy.
        if (!m_swapped && !(record.m_runtime->getFlags() & PClassDescriptor::HeaderClass)) {
            // The entry is added first so that copiesWhole can fill it in place, and taken off
            // again if the class cannot be copied whole. m_wholeCopy is the index of the entry
            // that stays.
            PWholeCopyFinish* finish = m_wholeCopies.appendUnwritten(1);
            if (!finish)
                return PE_OUT_OF_MEMORY;
            if (copiesWhole(record, *finish))
                list.m_wholeCopy = m_wholeCopies.size() - 1;
            else
                m_wholeCopies.removeLast();
        }
        // For a list read in place this equals the whole object area, so the first memset clears
        // nothing. For the others it is zero and the entire area is cleared, children included.
        const uint64_t written =
            list.m_wholeCopy != kNotWholeCopied ? uint64_t(list.m_header.m_count) * record.m_runtime->getSize() : 0;
        memset(list.m_objects + written, 0, size_t(shape.m_objectsBytes - written));
        memset(list.m_pointerSlots, 0, sizeof(void*) * size_t(list.m_header.m_pointersInArraysCount));
    }
    return PE_OK;
}

// Each list takes one of three ways: skipped if its class is unknown, read straight into its
// storage if it copies whole, or read into scratch and converted. All three use up exactly the
// list's stored bytes, so the next list starts where it should.
PResult PClusterLoader::readObjectData(PStreamReader& stream)
{
    // One buffer serves all converted lists and is sized for the largest. Lists read in place do
    // not count towards it.
    uint32_t largest = 0;
    for (const PLoadedList& list : m_lists) {
        if (list.m_list && list.m_wholeCopy == kNotWholeCopied)
            largest = std::max(largest, list.m_header.m_objectsSize);
    }
    auto* scratch = static_cast<uint8_t*>(allocateAligned(std::max<uint32_t>(largest, 16), 16));
    if (!scratch)
        return PE_OUT_OF_MEMORY;
    PResult result = PE_OK;
    for (PLoadedList& list : m_lists) {
        const PInstanceListHeader& header = list.m_header;
        if (!list.m_list) {
            // The bytes must still be passed over, or the next list would be read from the middle
            // of this one.
            if (stream.skipBlock(header.m_size) != header.m_size)
                result = PE_UNKNOWN_ERROR;
            if (result != PE_OK)
                break;
            continue;
        }
        const PLoadedClass& record = *list.m_class;
        if (list.m_wholeCopy != kNotWholeCopied) {
            if (!readInPlace(stream, list)) {
                result = PE_UNKNOWN_ERROR;
                break;
            }
            // Done once the objects' bytes are in place; a link written earlier would be
            // overwritten by them.
            linkObjectsToThemselves(*record.m_runtime, list.m_objects, header.m_count);
            list.m_list->m_destroyObjects = !completedByHook(*record.m_runtime);
            continue;
        }
        // m_objectsSize also covers the padding or children behind the objects, so the arrays come
        // next in the stream and go straight to their final place.
        if (!readExactly(stream, scratch, header.m_objectsSize) ||
            !readExactly(stream, list.m_arrayArea, header.m_arraysSize)) {
            result = PE_UNKNOWN_ERROR;
            break;
        }
        const PClassDescriptor& runtime = *record.m_runtime;
        const uint32_t storedSize = record.getStoredSize();
        // Swapped while still in the stored layout, which is the one the record describes. Only
        // the counted objects are swapped; the children of a header class stay as stored.
        if (m_swapped)
            swapStoredObjects(record, scratch, storedSize, storedSize, header.m_count);
        // The stride is at least 1 so that a class with no stored bytes does not give a step of
        // zero.
        convertObjects(record, scratch, std::max<uint32_t>(storedSize, 1), storedSize, list.m_objects, header.m_count);
        linkObjectsToThemselves(runtime, list.m_objects, header.m_count);
        if (runtime.getFlags() & PClassDescriptor::HeaderClass) {
            // The children follow as stored; the header-class step places and converts them.
            const uint32_t children = header.m_objectsSize - std::min(header.m_objectsSize, storedSize);
            // With 96 stored bytes and a 32-byte stored object, 64 bytes move from offset 32 to
            // the end of the runtime object. shapeOf made room for them. The list is not marked
            // for destruction at this point.
            memcpy(list.m_objects + runtime.getSize(), scratch + storedSize, children);
        } else {
            // Run-time classes and their members are whole only once their load hook ran.
            list.m_list->m_destroyObjects = !completedByHook(runtime);
        }
    }
    // The error paths in the loop break out instead of returning, so the buffer is freed here on
    // all of them.
    deallocate(scratch);
    return result;
}

// Reads objects whose stored and runtime layouts agree into their final place, then passes over
// the padding and reads the arrays. On false the list's m_destroyObjects is still unset, as the
// caller sets it only after success.
bool PClusterLoader::readInPlace(PStreamReader& stream, PLoadedList& list)
{
    const PInstanceListHeader& header = list.m_header;
    const PLoadedClass& record = *list.m_class;
    const PWholeCopyFinish& finish = m_wholeCopies[list.m_wholeCopy];
    // The stored objects fill the blocks exactly. Small objects of a stream held in memory are
    // copied and finished in one pass; others are read a cache's worth at a time and finished
    // while still in it.
    const uint32_t size = record.getStoredSize();
    // Cannot overflow: readListHeaders made sure that count times stored size is no more than the
    // 32-bit m_objectsSize, which also keeps the padding below from going negative.
    const uint32_t objectBytes = header.m_count * size;
    // A null view is not an error: the loop below then reads all the objects. With a view, the
    // loop starts at the full count and does not run.
    const uint8_t* stored = finish.m_laneCount ? stream.viewBlock(objectBytes) : nullptr;
    if (stored)
        copyWholeObjects(record, finish, stored, list.m_objects, header.m_count);
    // Whole objects only, and at least one even if a single object is larger than the limit. A
    // limit of 4096 bytes, for instance, would give 170 objects of 24 bytes per read.
    const uint32_t perRead = std::max<uint32_t>(kInPlaceReadBytes / std::max<uint32_t>(size, 1), 1);
    bool complete = true;
    for (uint32_t done = stored ? header.m_count : 0; done < header.m_count && complete;) {
        const uint32_t count = std::min(perRead, header.m_count - done);
        uint8_t* objects = list.m_objects + size_t(done) * size;
        complete = readExactly(stream, objects, count * size);
        if (complete)
            finishWholeCopies(record, finish, objects, count);
        done += count;
    }
    // Padding before the arrays is passed over.
    const uint32_t padding = header.m_objectsSize - objectBytes;
    if (!complete || stream.skipBlock(padding) != padding || !readExactly(stream, list.m_arrayArea, header.m_arraysSize)) {
        // Nothing read from a short file stays in the objects.
        memset(list.m_objects, 0, objectBytes);
        return false;
    }
    return true;
}

// Returns the address of the object's PBase part, not the start of its block: with 48-byte objects
// and a base offset of 8, index 2 lies 2 * 48 + 8 = 104 bytes in. Null for a skipped list or an
// index past the end.
void* PClusterLoader::objectAt(const PLoadedList& list, uint32_t index) const
{
    if (!list.m_list || index >= list.m_header.m_count)
        return nullptr;
    const PClassDescriptor& runtime = *list.m_class->m_runtime;
    return list.m_objects + size_t(index) * runtime.getSize() + runtime.getOffsetToBaseInAllocatedBlock();
}

PClusterStart::~PClusterStart()
{
    deallocate(m_longHeader);
    deallocate(m_namespace);
}

// Reads the header and the packed namespace, whatever header length the file states, and brings
// both into native byte order. With checkPlatform false, files for another platform or physics
// engine pass too. The buffers belong to the PClusterStart, whose destructor frees them, so the
// early returns need no cleanup.
PResult readClusterStart(PStreamReader& stream, bool checkPlatform, PClusterStart& read)
{
    if (!readExactly(stream, read.m_raw, ClusterHeaderSize))
        return PE_UNKNOWN_ERROR;
    PClusterHeader& header = read.m_header;
    // The header is swapped as a copy. m_raw keeps the bytes as read, because the start of the
    // namespace may still have to be taken from it.
    memcpy(static_cast<void*>(&header), read.m_raw, ClusterHeaderSize);
    if (header.m_plinthMarker != PlinthMarker) {
        // A marker that does not match may just be in the other byte order, so the header is
        // swapped and tested once more. Only a match after that marks the file as swapped.
        getClassDescriptorFor<PClusterHeader>().endianSwapInstance(&header, true);
        if (header.m_plinthMarker != PlinthMarker)
            return PE_CORRUPT_DATA;
        read.m_swapped = true;
    }
    // A physics engine ID of 0 is accepted as well as the program's own.
    if (checkPlatform && (header.m_platformID != PlatformIDD3D11 ||
                          (header.m_physicsEngineID != 0 && header.m_physicsEngineID != PhysicsEngineID)))
        return PE_CORRUPT_DATA;
    if (header.m_packedNamespaceSize == 0)
        return PE_CORRUPT_DATA;
    const uint32_t namespaceSize = header.m_packedNamespaceSize;
    // A stated header size of 100 leaves 16 bytes to read beyond the first 84. A shorter header
    // leaves none, and the test keeps the unsigned subtraction from wrapping.
    const uint64_t moreHeader = header.m_size > ClusterHeaderSize ? header.m_size - ClusterHeaderSize : 0;
    if (!fits(stream, moreHeader + namespaceSize))
        return PE_UNKNOWN_ERROR;
    read.m_namespace = static_cast<uint8_t*>(allocateAligned(namespaceSize, 16));
    if (!read.m_namespace)
        return PE_OUT_OF_MEMORY;

    uint32_t namespaceRead = 0;
    if (header.m_size > ClusterHeaderSize) {
        read.m_longHeader = static_cast<uint8_t*>(allocateAligned(header.m_size, 16));
        if (!read.m_longHeader)
            return PE_OUT_OF_MEMORY;
        memcpy(read.m_longHeader, read.m_raw, ClusterHeaderSize);
        if (!readExactly(stream, read.m_longHeader + ClusterHeaderSize, uint32_t(moreHeader)))
            return PE_UNKNOWN_ERROR;
    } else if (header.m_size < ClusterHeaderSize) {
        // The namespace started inside the 84 bytes already read.
        namespaceRead = ClusterHeaderSize - header.m_size;
        // Without this test the remaining length passed to the read below would wrap to a huge
        // value.
        if (namespaceSize < namespaceRead)
            return PE_CORRUPT_DATA;
        memcpy(read.m_namespace, read.m_raw + header.m_size, namespaceRead);
    }
    if (!readExactly(stream, read.m_namespace + namespaceRead, namespaceSize - namespaceRead))
        return PE_UNKNOWN_ERROR;
    // Swapping comes first because the framing check works on native values. Nothing beyond this
    // function sees a namespace that failed either step.
    if (read.m_swapped && swapPackedNamespace(read.m_namespace, namespaceSize, true) != PE_OK)
        return PE_CORRUPT_DATA;
    return checkNamespaceFraming(read.m_namespace, namespaceSize) ? PE_OK : PE_CORRUPT_DATA;
}

namespace {

// Classes that exist only in the file are made in the cluster's own namespace, parents first,
// with the stored members the program does not know. Classes of descriptors stored in the
// cluster later replace them (their load hook does).
PResult createDynamicClasses(PCluster& cluster, PLoadedNamespace& loadedNamespace, bool swapped)
{
    const uint32_t count = loadedNamespace.getClassCount();
    bool created = false;
    // A class can be stored ahead of its parent, so sweeps repeat until one makes nothing. If
    // class 1 derives from class 2 and class 2 from a known class, the first sweep makes 2, the
    // second makes 1 and the third ends the loop. Classes whose parents never turn up stay unmade.
    for (bool progress = true; progress;) {
        progress = false;
        for (uint32_t n = 1; n <= count; ++n) {
            PLoadedClass& record = *loadedNamespace.getClass(n);
            if (!record.isDynamic() || record.m_runtime || !record.m_super || !record.m_super->m_runtime)
                continue;
            const PClassDescriptor& parent = *record.m_super->m_runtime;
            if ((parent.getFlags() & (PClassDescriptor::Abstract | PClassDescriptor::NoDefaultConstructor)) ||
                cluster.getNamespace().getClassDescriptor(record.m_name))
                continue;
            record.m_runtime = cluster.createDynamicClass(record.m_name, &parent);
            progress |= record.m_runtime != nullptr;
        }
        created |= progress;
    }
    for (uint32_t n = 1; n <= count; ++n) {
        const PLoadedClass& record = *loadedNamespace.getClass(n);
        if (!record.isDynamic() || record.m_runtime)
            continue;
        if (!record.m_super) {
            PError::report(PChannel::Warning, "Unable to find super class %d (of %d) when creating dynamic class '%s'\n",
                           int32_t(record.m_entry.m_parent), int32_t(count), record.m_name);
        } else if (record.m_super->m_runtime && (record.m_super->m_runtime->getFlags() &
                                                 (PClassDescriptor::Abstract | PClassDescriptor::NoDefaultConstructor))) {
            PError::report(PChannel::Warning, "Invalid super class '%s' when creating dynamic class '%s'\n",
                           record.m_super->m_name, record.m_name);
        } else if (cluster.getNamespace().getClassDescriptor(record.m_name)) {
            PError::report(PChannel::Warning, "Namespace already includes the specified class: '%s'\n", record.m_name);
        }
        // Once any class has been made, one that could not be made ends the load. If none was
        // made, the warnings are all that happens, and allocateLists later skips the lists of
        // those classes.
        if (created)
            return PE_NOT_FOUND;
    }
    if (!created)
        return PE_OK;
    for (uint32_t n = 1; n <= count; ++n) {
        PLoadedClass& record = *loadedNamespace.getClass(n);
        // The flag must be tested before the cast below, since only run-time classes are
        // PClassDescriptorDynamic objects.
        if (!record.isDynamic() || !record.m_runtime || !(record.m_runtime->getFlags() & PClassDescriptor::RuntimeClass))
            continue;
        auto& runtime = const_cast<PClassDescriptorDynamic&>(static_cast<const PClassDescriptorDynamic&>(*record.m_runtime));
        for (uint32_t i = 0; i < record.m_entry.m_memberCount; ++i) {
            const PLoadedMember& member = record.m_members[i];
            if (member.m_runtime)
                continue;
            const PType* type = member.m_type;
            // A member of unknown type is dropped with a warning and the class goes on without it.
            if (!type) {
                PError::report(PChannel::Warning, "Type not found for \"%s::%s\"\n", record.m_name, member.m_name);
                continue;
            }
            const uint32_t flags = member.m_entry.m_flags & PClassDataMember::IsPointer;
            if (!runtime.canAddMember(member.m_name, type, flags))
                continue;
            // The class owns these members; members stored in the cluster are its own objects.
            const int32_t offset = runtime.appendMemberLayout(*type, flags, nullptr);
            auto* added = new PClassDataMemberDynamic(&runtime, type, member.m_name, offset, flags | PClassMember::OwnsName);
            // A member that did not link itself into the class has no owner and would leak.
            if (added && !added->isLinked())
                delete added;
        }
        // Done after all members are added and before the record is used to convert the defaults.
        loadedNamespace.refreshClass(record, true);
        // The stored defaults become the class's, where members lie.
        if (record.m_defaults && runtime.getSize()) {
            auto* image = static_cast<uint8_t*>(allocateAligned(runtime.getSize(), 16));
            if (!image)
                return PE_OUT_OF_MEMORY;
            auto* stored = static_cast<uint8_t*>(allocateAligned(std::max<uint32_t>(record.getStoredSize(), 16), 16));
            if (!stored) {
                deallocate(image);
                return PE_OUT_OF_MEMORY;
            }
            // Works on a copy because the swap changes the bytes in place, and m_defaults has to
            // stay as stored.
            memcpy(stored, record.m_defaults, record.getStoredSize());
            if (swapped)
                swapStoredObjects(record, stored, record.getStoredSize(), record.getStoredSize(), 1);
            convertObjects(record, stored, std::max<uint32_t>(record.getStoredSize(), 1), record.getStoredSize(), image, 1);
            runtime.takeMemberBytes(image);
            deallocate(stored);
            deallocate(image);
        }
    }
    return PE_OK;
}

} // namespace

// Reads one cluster and no further, so loadFromFile can call it again for the next one in the same
// stream. On failure the cluster keeps whatever was loaded so far, and it is up to the caller to
// dispose of it.
PResult readCluster(PStreamReader& stream, PCluster& cluster)
{
    if (!PUtilitySerialization::isInitialised())
        return PE_NOT_INITIALISED;
    if (!stream.isOpen())
        return PE_ACCESS_DENIED;
    // Declared before loadedNamespace and so destroyed after it, which keeps the packed namespace
    // alive for as long as the tables built from it.
    PClusterStart read;
    if (const PResult result = readClusterStart(stream, true, read))
        return result;

    PLoadedNamespace loadedNamespace;
    if (const PResult result = loadedNamespace.build(read.m_namespace, read.m_header.m_packedNamespaceSize))
        return result;
    // Must run before createDynamicClasses, which takes a null m_runtime to mean that the program
    // has no such class.
    loadedNamespace.resolveTypes(PNamespace::GetGlobalNamespace(), true);

    // The header as the file describes it, so that a shorter or longer header converts.
    PClusterHeader header;
    // Never more than the bytes actually held: 76 for a 76-byte header, 100 for a 100-byte one
    // with its long buffer, and 84 at most without that buffer.
    const uint32_t storedHeaderSize = std::min<uint32_t>(read.m_header.m_size, read.m_longHeader ? read.m_header.m_size : ClusterHeaderSize);
    if (const PResult result =
            convertClusterHeader(loadedNamespace, read.storedHeader(), storedHeaderSize, read.m_swapped, header))
        return result;

    if (const PResult result = createDynamicClasses(cluster, loadedNamespace, read.m_swapped))
        return result;
    const PPlatformDataSizes sizes = takePlatformDataSizes(header);
    PClusterLoader loader(cluster, loadedNamespace, header, read.m_swapped);
    if (const PResult result = loader.load(stream))
        return result;
    // The platform data is read last, from where the loader left the stream.
    return readPlatformData(stream, cluster, sizes);
}

} // namespace Plinth::PSerialization::PBinary
