/*
 * Walks the live objects of clusters, adds them up in one record per class, then sorts the records
 * if asked and prints them with totals. The public functions differ in how clusters share a record
 * list: one cluster alone, an array of clusters merged, or a world's clusters dumped one after
 * another. A record is created when the first live object of its class is met, so a class without
 * live objects is not printed. The list is local to a dump and nothing is kept between calls.
 */
#include "base/ClusterContentDump.h"

#include <algorithm>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/reflection/PTypeDefault.h"

using Plinth::PClassDescriptor;
using Plinth::PCluster;

namespace Vornak {

namespace {

// Running sums for one class. mArrayBytes comes on top of the objects' own size, which is worked
// out from the count when needed.
struct ClassStatistics {
    const PClassDescriptor* mClass;
    uint32_t mObjectCount;
    uint32_t mBlockCount;
    uint32_t mArrayBytes;
};

using Statistics = std::vector<ClassStatistics>;

constexpr float kKilobytesPerByte = 1.0f / 1024.0f;

// Compares addresses, which relies on a type being represented by a single PType object. An array
// of any type not listed adds nothing to the sums.
bool isBuiltInType(const Plinth::PType* type)
{
    const Plinth::PType* const builtIn[] = {
        Plinth::getTypeFor<char>(),           Plinth::getTypeFor<unsigned char>(),
        Plinth::getTypeFor<short>(),          Plinth::getTypeFor<unsigned short>(),
        Plinth::getTypeFor<int>(),            Plinth::getTypeFor<unsigned int>(),
        Plinth::getTypeFor<long long>(),      Plinth::getTypeFor<unsigned long long>(),
        Plinth::getTypeFor<float>(),          Plinth::getTypeFor<double>(),
        Plinth::getTypeFor<bool>(),
    };
    return std::find(std::begin(builtIn), std::end(builtIn), type) != std::end(builtIn);
}

// Bytes of the object's built-in-typed arrays, over its class and every ancestor.
uint32_t arrayBytesOf(const void* base, const PClassDescriptor& objectClass)
{
    uint32_t bytes = 0;
    // Climbs to the root because inherited arrays are found in the member lists of the ancestors.
    for (const PClassDescriptor* owner = &objectClass; owner; owner = owner->getParent()) {
        using Members = Plinth::PSimpleDoubleListRange<Plinth::PClassMember, Plinth::PClassDataMember>;
        for (const Plinth::PClassDataMember* member : Members(owner->getDataMembers())) {
            const uint32_t kind = member->getArrayKind();
            const Plinth::PClassDataMemberArray* array = member->asArray();
            // The range test depends on the order of the enumerators: a kind between these two
            // counts as an array, and one outside them is skipped, as is a member without an array
            // view.
            if (kind < Plinth::PClassDataMember::FixedSizeArray || kind > Plinth::PClassDataMember::PlinthSharray ||
                !array)
                continue;
            const Plinth::PType* element = array->getElementType();
            // An array of 100 four-byte floats adds 400 bytes.
            if (isBuiltInType(element))
                bytes += element->getSize() * array->getElementCount(base);
        }
    }
    return bytes;
}

// Finds the class's record or appends an empty one. The returned reference holds until the next
// append, which may move the vector's storage, so callers fetch it again for each object.
ClassStatistics& recordFor(Statistics& statistics, const PClassDescriptor& objectClass)
{
    for (ClassStatistics& record : statistics)
        if (record.mClass == &objectClass)
            return record;
    // Capacity grows 8, 16, 32 and so on, which keeps reallocations few.
    if (statistics.size() == statistics.capacity())
        statistics.reserve(std::max<size_t>(8, statistics.capacity() * 2));
    statistics.push_back({&objectClass, 0, 0, 0});
    return statistics.back();
}

// A block is a run of consecutive live slots of one list.
void collect(Statistics& statistics, const PCluster& cluster)
{
    using Lists = Plinth::PSimpleDoubleListRange<Plinth::PInstanceList>;
    for (const Plinth::PInstanceList* list : Lists(cluster.getInstanceLists())) {
        const PClassDescriptor& objectClass = *list->m_classDescriptor;
        // Null matches no slot, so the first live slot opens a block. It is reset for each list,
        // so blocks never run on from one list into the next.
        const unsigned char* blockEnd = nullptr;
        list->forEachLiveSlot([&](const unsigned char* slot) {
            ClassStatistics& record = recordFor(statistics, objectClass);
            // With objects of 16 bytes at offsets 0, 16 and 48, the second starts where the first
            // ended and joins its block; the third does not start at 32, so the result is two
            // blocks for three objects.
            if (slot != blockEnd)
                ++record.mBlockCount;
            blockEnd = slot + objectClass.getSize();
            ++record.mObjectCount;
            // Array members are read relative to the object's base, which may lie at an offset
            // within the slot.
            record.mArrayBytes += arrayBytesOf(slot + objectClass.getOffsetToBase(), objectClass);
        });
    }
}

uint32_t totalBytes(const ClassStatistics& record)
{
    return record.mClass->getSize() * record.mObjectCount + record.mArrayBytes;
}

void dumpContents(Statistics& statistics, int32_t sortOrder)
{
    statistics.shrink_to_fit();
    // The sort is stable, so classes with equal keys keep the order in which they were first met.
    const auto byDescending = [&](auto key) {
        std::stable_sort(statistics.begin(), statistics.end(),
                         [&](const ClassStatistics& a, const ClassStatistics& b) { return key(a) > key(b); });
    };
    switch (sortOrder) {
    case ContentSortByBytes:
        byDescending(totalBytes);
        break;
    case ContentSortByObjects:
        byDescending([](const ClassStatistics& record) { return record.mObjectCount; });
        break;
    case ContentSortByBlocks:
        byDescending([](const ClassStatistics& record) { return record.mBlockCount; });
        break;
    // ContentSortNone and unknown values end here and leave the records in the order the classes
    // were met.
    default:
        break;
    }
    using Plinth::PError;
    constexpr int32_t channel = Plinth::PChannel::Detail;
    PError::report(channel, "*** CONTENTS **************************************************\n");
    float objectKilobytes = 0.0f;
    float arrayKilobytes = 0.0f;
    for (const ClassStatistics& record : statistics) {
        // 100 objects of 48 bytes are 4800 bytes, printed as 4.6875.
        const float objects = float(record.mClass->getSize() * record.mObjectCount) * kKilobytesPerByte;
        const float arrays = float(record.mArrayBytes) * kKilobytesPerByte;
        PError::report(channel, "CD: %s \n", record.mClass->getName());
        // The casts here and below match the argument types to %d and %f in the variable argument
        // list.
        PError::report(channel, "   ObjectCount: %d \n", int32_t(record.mObjectCount));
        PError::report(channel, "   BlockCount: %d \n", int32_t(record.mBlockCount));
        PError::report(channel, "   Size (kb): %f \n", double(objects));
        PError::report(channel, "   Built-in type arrays: (kb): %f \n", double(arrays));
        objectKilobytes += objects;
        arrayKilobytes += arrays;
    }
    PError::report(channel, " Total object Size (kb): %f \n", double(objectKilobytes));
    PError::report(channel, "Total Arrays (kb): %f \n", double(arrayKilobytes));
}

} // namespace

void dumpClusterContents(const PCluster& cluster, int32_t sortOrder)
{
    Statistics statistics;
    collect(statistics, cluster);
    dumpContents(statistics, sortOrder);
}

void dumpClustersContents(const Plinth::PArray<PCluster*>& clusters, int32_t sortOrder)
{
    Statistics statistics;
    // The pointers are dereferenced unchecked, so the array must not hold nulls. Objects of one
    // class in two clusters share a record, but their blocks are still counted per instance list.
    for (uint32_t i = 0; i < clusters.getCount(); ++i)
        collect(statistics, *clusters[i]);
    dumpContents(statistics, sortOrder);
}

void dumpWorldContents(const Plinth::PSimpleDoubleListElement<PCluster>& clusters, int32_t sortOrder)
{
    Plinth::PError::report(Plinth::PChannel::Detail,
                           "*** WORLD CONTENTS **************************************************\n");
    // Each cluster gets its own heading, sort and totals, so a class present in two clusters is
    // printed twice and no sum over the world is given.
    for (const PCluster* cluster : Plinth::PSimpleDoubleListRange<PCluster>(clusters))
        dumpClusterContents(*cluster, sortOrder);
}

} // namespace Vornak
