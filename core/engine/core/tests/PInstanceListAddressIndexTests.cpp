/*
 * Checks that an address anywhere inside a list's slots leads back to that list, and that
 * addresses outside all lists give null. The fixture lays hand-made lists over one shared byte
 * buffer, so every boundary is a known multiple of kSize. The test then removes lists and absorbs
 * a second index to see that lookups follow.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceListAddressIndex.h"
#include "engine/testsupport/ClusterTestSupport.h"

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

// Never registered: lists only need its size.
struct IndexedObject : PBase {
    int32_t m_values[4] = {};
};
PClassDescriptorWithoutDefaultConstructor<IndexedObject> g_indexedClass(nullptr, "IndexedObject", sizeof(IndexedObject),
                                                                        alignof(IndexedObject), baseClass(), 0);

class PInstanceListAddressIndexTest : public ReflectionTest {
protected:
    // A list of `capacity` slots at `offset` in the buffer, outside any cluster's ring.
    PInstanceList& listAt(uint32_t offset, uint32_t capacity)
    {
        m_lists.push_back(std::make_unique<PInstanceList>(m_cluster, g_indexedClass));
        // Slots are set directly instead of being allocated, which lets a test choose gaps,
        // neighbours and shared starts exactly.
        m_lists.back()->m_storage = m_buffer + offset;
        m_lists.back()->m_capacity = capacity;
        return *m_lists.back();
    }

    static constexpr uint32_t kSize = sizeof(IndexedObject);
    // Declared before m_lists because members are destroyed in reverse order: the lists refer to
    // this cluster and must go first.
    PCluster m_cluster;
    unsigned char m_buffer[16 * kSize] = {};
    std::vector<std::unique_ptr<PInstanceList>> m_lists;
};

TEST_F(PInstanceListAddressIndexTest, FindsTheListWhoseSlotsHoldTheAddress)
{
    PInstanceListAddressIndex index;
    // Added out of address order; an empty list shares its start with the list after it.
    PInstanceList& high = listAt(10 * kSize, 2);
    PInstanceList& low = listAt(1 * kSize, 2);
    // Covers no bytes, yet starts where middle does, so a lookup by start address alone could pick
    // the wrong one of the two.
    PInstanceList& empty = listAt(3 * kSize, 0);
    PInstanceList& middle = listAt(3 * kSize, 3);
    for (PInstanceList* list : {&high, &low, &middle, &empty})
        index.add(*list);

    // Ranges are half open. In slots, low covers 1 up to 3, so byte 3 * kSize - 1 is still low's
    // and byte 3 * kSize is middle's.
    const struct {
        uint32_t m_offset;
        PInstanceList* m_expected;
    } cases[] = {{0, nullptr},         {kSize, &low},           {3 * kSize - 1, &low}, {3 * kSize, &middle},
                 {6 * kSize - 1, &middle}, {6 * kSize, nullptr}, {11 * kSize + 3, &high}, {12 * kSize, nullptr}};
    for (const auto& test : cases)
        EXPECT_EQ(index.find(m_buffer + test.m_offset), test.m_expected) << "offset " << test.m_offset;

    index.remove(middle);
    index.remove(empty);
    EXPECT_EQ(index.find(m_buffer + 3 * kSize), nullptr);
    EXPECT_EQ(index.find(m_buffer + kSize), &low);

    PInstanceListAddressIndex other;
    PInstanceList& moved = listAt(7 * kSize, 1);
    other.add(moved);
    index.absorb(other);
    EXPECT_EQ(index.find(m_buffer + 7 * kSize), &moved);
    // Absorbing moves the entries: the source index no longer finds the list.
    EXPECT_EQ(other.find(m_buffer + 7 * kSize), nullptr);
    EXPECT_TRUE(index.isComplete());
}

} // namespace
