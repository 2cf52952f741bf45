/*
 * Checks how the engine's two array classes, PArray and PSharray, look and behave when handled
 * through reflection, and how their contents survive a save and a load. Members are looked up by
 * name on the SaveNode class, changed through their descriptors, then compared with the array
 * object's own fields. Throughout, bit 31 of m_count marks storage the array only borrows, and the
 * low bits hold the length. The last test saves the sample cluster with owned and with borrowed
 * arrays and loads it in both byte orders.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/serialization/tests/ClusterTestClasses.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/serialization/PUtilitySerialization.h"

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

const PClassDataMemberArray& arrayMember(const char* name)
{
    // The name must be that of an array member of SaveNode: neither lookup is tested before its
    // result is used.
    return *nodeClass().findDataMember(name)->asArray();
}

// Names come back in the order the descriptor lists its members; only the pointers are copied, not
// the text.
std::vector<const char*> memberNames(const PClassDescriptor& descriptor)
{
    std::vector<const char*> names;
    for (const PClassDataMember* member :
         PSimpleDoubleListRange<PClassMember, PClassDataMember>(descriptor.getDataMembers()))
        names.push_back(member->m_name);
    return names;
}

class PArrayMemberTest : public ClusterTest {};
class PArrayMemberByteOrderTest : public ClusterTest, public ::testing::WithParamInterface<uint8_t> {};

} // namespace

TEST_F(PArrayMemberTest, ArrayClassesListTheirCountAndElementBlockInTheirOwnOrder)
{
    const std::vector<std::string> arrayMembers = {"m_count", "m_els"};
    const std::vector<std::string> sharrayMembers = {"m_u", "m_count"};
    // Turned into std::string so that the comparison is by text; const char* entries would compare
    // by address.
    const auto names = [](const PClassDescriptor& descriptor) {
        std::vector<std::string> texts;
        for (const char* name : memberNames(descriptor))
            texts.emplace_back(name);
        return texts;
    };
    EXPECT_EQ(names(getClassDescriptorFor<PArray<int32_t>>()), arrayMembers);
    EXPECT_EQ(names(getClassDescriptorFor<PSharray<uint16_t>>()), sharrayMembers);
    // The slot m_u lies inside the array object itself, which is what lets a PSharray hold one
    // element without a separate block.
    const auto* slot = getClassDescriptorFor<PSharray<uint16_t>>().findDataMember("m_u")->asArray();
    EXPECT_EQ(slot->m_arrayKind, PClassDataMember::DynamicArray);
    EXPECT_TRUE(slot->m_flags & PClassDataMember::StoredInObject);

    EXPECT_TRUE(arrayMember("m_leafPointers").isPointerArray());
    EXPECT_EQ(arrayMember("m_leafPointers").getElementType(), &leafClass());
    EXPECT_FALSE(arrayMember("m_ownedLeaves").isPointerArray());
    EXPECT_FALSE(arrayMember("m_numbers").isPointerArray());
}

TEST_F(PArrayMemberTest, MembersCountResizeAndBorrowThroughReflection)
{
    SaveNode node;
    int32_t outside[3] = {4, 5, 6};
    const PClassDataMemberArray& numbers = arrayMember("m_numbers");
    EXPECT_EQ(numbers.setElements(&node, outside, -1), PE_INVALID_ARGUMENT);
    // A borrowed length of zero still keeps the address and the mark: 0x80000000 is bit 31 with a
    // count of 0.
    ASSERT_EQ(numbers.setElements(&node, outside, 0), PE_OK);
    EXPECT_EQ(node.m_numbers.m_count, 0x80000000u);
    EXPECT_EQ(node.m_numbers.getElements(), outside);
    // Stored as 0x80000003, yet reflection reports 3, as the mark is no part of the length.
    ASSERT_EQ(numbers.setElements(&node, outside, 3), PE_OK);
    EXPECT_EQ(numbers.getElementCount(&node), 3u);
    ASSERT_EQ(numbers.setElementCount(&node, 3), PE_OK) << "the same length still copies borrowed storage";
    EXPECT_EQ(node.m_numbers.m_count, 3u);
    EXPECT_NE(node.m_numbers.getElements(), outside);
    EXPECT_EQ(node.m_numbers[2], 6);
    ASSERT_EQ(numbers.setElementCount(&node, 0), PE_OK);
    EXPECT_EQ(node.m_numbers.getElements(), nullptr);

    uint16_t shorts[2] = {8, 9};
    const PClassDataMemberArray& sharray = arrayMember("m_shorts");
    // One element is never borrowed here: the 9 moves into the slot, so m_count is a plain 1. Two
    // elements, below, are borrowed and give 0x80000002.
    ASSERT_EQ(sharray.setElements(&node, shorts + 1, 1), PE_OK);
    EXPECT_EQ(node.m_shorts.m_count, 1u) << "a single element is copied into the slot and owned";
    EXPECT_EQ(sharray.getElements(&node), node.m_shorts.m_u);
    ASSERT_EQ(sharray.setElements(&node, shorts, 2), PE_OK);
    EXPECT_EQ(node.m_shorts.m_count, 0x80000002u);

    // The element blocks of the array classes are never resized through reflection.
    const auto* block = getClassDescriptorFor<PSharray<uint16_t>>().findDataMember("m_u")->asArray();
    EXPECT_EQ(block->setElementCount(&node.m_shorts, 4), PE_UNSUPPORTED);
    // Unlike the PArray member above, the block accepts -1, and the array's count stays as it was.
    EXPECT_EQ(block->setElements(&node.m_shorts, shorts, -1), PE_OK);
    EXPECT_EQ(node.m_shorts.m_count, 0x80000002u);
}

TEST_F(PArrayMemberTest, ArrayClassesDestroyOwnedStorageAndForgetBorrowedStorage)
{
    const PClassDescriptor& numbers = getClassDescriptorFor<PArray<int32_t>>();
    alignas(PArray<int32_t>) unsigned char place[sizeof(PArray<int32_t>)];
    // Filled with a non-zero pattern so that the zero count and null address below can only come
    // from constructInstance.
    memset(place, 0xAB, sizeof place);
    ASSERT_TRUE(numbers.constructInstance(place));
    auto& array = *reinterpret_cast<PArray<int32_t>*>(place);
    EXPECT_EQ(array.m_count, 0u);
    EXPECT_EQ(array.getElements(), nullptr);
    EXPECT_TRUE(numbers.constructInstance(nullptr));

    int32_t outside[2] = {1, 2};
    ASSERT_EQ(array.setBorrowedStorage(outside, 2), PE_OK);
    // The borrowed elements are on this test's stack, so destruction may only drop the address;
    // outside keeps its values.
    ASSERT_TRUE(numbers.destructInstance(place));
    EXPECT_EQ(array.m_count, 0u);
    EXPECT_EQ(array.getElements(), nullptr);
    EXPECT_EQ(outside[1], 2);
}

TEST_P(PArrayMemberByteOrderTest, BorrowedArraysSaveTheirPlainCountAndLoadBackBorrowed)
{
    SampleCluster sample;
    const std::string owned = save(sample.m_cluster, GetParam());

    // The same elements held as borrowed storage save to the same bytes: bit 31 is never written.
    SaveNode& first = sample.m_nodes[0];
    // A copy at another address: equal bytes then show that the save depends on the elements, not
    // on where they lie or who owns them.
    std::vector<int32_t> numbers(first.m_numbers.getElements(), first.m_numbers.getElements() + 3);
    ASSERT_EQ(first.m_numbers.setBorrowedStorage(numbers.data(), 3), PE_OK);
    SaveNode& second = sample.m_nodes[1];
    std::vector<uint16_t> shorts(second.m_shorts.getElements(), second.m_shorts.getElements() + 3);
    ASSERT_EQ(second.m_shorts.setBorrowedStorage(shorts.data(), 3), PE_OK);
    EXPECT_EQ(save(sample.m_cluster, GetParam()), owned);

    PCluster loaded;
    ASSERT_EQ(load(owned, loaded), PE_OK);
    const std::vector<SaveNode*> nodes = objectsOf<SaveNode>(loaded, nodeClass());
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->m_numbers.m_count, 0x80000003u) << "loaded elements stay in the cluster's storage";
    EXPECT_EQ(nodes[0]->m_numbers[2], 17);
    // The three lengths of a shared array after loading: one element sits in the slot with a plain
    // count, three are borrowed from the cluster (0x80000003), and none leaves 0.
    EXPECT_EQ(nodes[0]->m_shorts.m_count, 1u);
    EXPECT_EQ(nodes[0]->m_shorts[0], 7);
    EXPECT_EQ(nodes[1]->m_shorts.m_count, 0x80000003u);
    EXPECT_EQ(nodes[1]->m_shorts[1], 1001);
    EXPECT_EQ(nodes[2]->m_shorts.m_count, 0u);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, PArrayMemberByteOrderTest, ::testing::Values(uint8_t(1), uint8_t(0)));
