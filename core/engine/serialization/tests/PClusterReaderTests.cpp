/*
 * Saves clusters to bytes, reads them back with readCluster or the file functions built around it,
 * and compares the loaded objects with those written. Pointers are checked by identity: objectsOf
 * gives the loaded objects of a class in order, and a pointer must equal the entry that stands for
 * its old target. Tests on damaged or foreign input patch single words through ClusterFile and
 * expect a certain result code. Where a class is missing from the program, it is removed after
 * saving and before loading, since the writer needs it. The parameterised tests run once for each
 * byte order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterFile.h"
#include "engine/serialization/tests/ClusterTestClasses.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/serialization/PClusterHeader.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/serialization/PStreamFile.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorld.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using namespace Plinth::Testing;
using PBinary::readCluster;

namespace {

class PClusterReaderTest : public ClusterTest {
protected:
    // Counts the cluster passed in as well, so a lone cluster gives 1 and null gives 0.
    static int chainLength(const PCluster* cluster)
    {
        int length = 0;
        for (; cluster; cluster = cluster->getNextCluster())
            ++length;
        return length;
    }
};

// Every object of the sample, with every pointer leading to the loaded copy of its target.
void expectLoadedLikeSample(const PCluster& loaded, const SampleCluster& sample)
{
    // Serves as the map from sample leaves to loaded ones: leaves[i] stands for m_leaves[i] in the
    // pointer checks below. The size must be asserted first, as those checks index it freely.
    const std::vector<SaveLeaf*> leaves = objectsOf<SaveLeaf>(loaded, leafClass());
    ASSERT_EQ(leaves.size(), 6u);
    // Only the first four have a counterpart in m_leaves; entries 4 and 5 are the owned elements
    // of the first node.
    for (int i = 0; i < 4; ++i)
        expectSameLeaf(*leaves[i], sample.m_leaves[i]);

    const std::vector<SaveValues*> values = objectsOf<SaveValues>(loaded, valuesClass());
    ASSERT_EQ(values.size(), 2u);
    expectSameValues(*values[0], sample.m_values[0]);
    expectSameValues(*values[1], sample.m_values[1]);

    const std::vector<SaveNode*> nodes = objectsOf<SaveNode>(loaded, nodeClass());
    ASSERT_EQ(nodes.size(), 3u);
    const SaveNode& first = *nodes[0];
    EXPECT_EQ(first.m_leaf, leaves[1]);
    EXPECT_EQ(first.m_next, nodes[1]);
    EXPECT_EQ(first.m_pair[0], leaves[0]);
    EXPECT_EQ(first.m_pair[1], nullptr);
    ASSERT_EQ(first.m_numbers.getCount(), 3u);
    EXPECT_EQ(first.m_numbers[0], -5);
    EXPECT_EQ(first.m_numbers[2], 17);
    // The array refers to elements held by the loaded cluster and does not own them, so it is only
    // good for as long as that cluster lives.
    EXPECT_TRUE(first.m_numbers.isBorrowed());
    ASSERT_EQ(first.m_doubles.getCount(), 2u);
    EXPECT_EQ(first.m_doubles[1], -2.25);
    ASSERT_EQ(first.m_leafPointers.getCount(), 3u);
    EXPECT_EQ(first.m_leafPointers[0], leaves[3]);
    EXPECT_EQ(first.m_leafPointers[1], nullptr);
    EXPECT_EQ(first.m_leafPointers[2], leaves[2]);
    // The owned elements became objects of the leaf list, which the array now borrows.
    ASSERT_EQ(first.m_ownedLeaves.getCount(), 2u);
    EXPECT_EQ(first.m_ownedLeaves.getElements(), leaves[4]);
    EXPECT_EQ(first.m_ownedLeaves[1].m_value, 11);
    ASSERT_EQ(first.m_shorts.getCount(), 1u);
    EXPECT_EQ(first.m_shorts[0], 7);
    // A class pointer cannot lead to an object in the file. It is resolved by name to the
    // descriptor in the running program, so the address is the same as before saving.
    EXPECT_EQ(first.m_class, &leafClass());
    // The target lies inside another object, in an array member of the second values object, so
    // the load must restore the place within the object and not only the object.
    EXPECT_EQ(first.m_inner, &values[1]->m_leaves[1]);
    EXPECT_STREQ(first.m_label.getText(), "first node");

    const SaveNode& second = *nodes[1];
    EXPECT_EQ(second.m_leaf, leaves[1]);
    EXPECT_EQ(second.m_next, nodes[2]);
    ASSERT_EQ(second.m_shorts.getCount(), 3u);
    EXPECT_EQ(second.m_shorts[2], 1002);
    // A label that is set must stay apart from one that is not: this one has to be non-null, the
    // label of the third node has to be null.
    ASSERT_NE(second.m_label.getText(), nullptr);
    EXPECT_STREQ(second.m_label.getText(), "");

    const SaveNode& third = *nodes[2];
    EXPECT_EQ(third.m_next, nodes[0]);
    EXPECT_EQ(third.m_leaf, nullptr);
    EXPECT_EQ(third.m_numbers.getCount(), 0u);
    EXPECT_EQ(third.m_shorts.getCount(), 0u);
    EXPECT_EQ(third.m_label.getText(), nullptr);

    const std::vector<SaveTagged*> tagged = objectsOf<SaveTagged>(loaded, taggedClass());
    ASSERT_EQ(tagged.size(), 2u);
    // Goes through the virtual table, so it only answers if the load gave the object the table
    // address of the running program.
    EXPECT_EQ(tagged[0]->kind(), 7);
    EXPECT_EQ(tagged[1]->m_value, 42);
    EXPECT_EQ(tagged[0]->m_self, tagged[1]);
    EXPECT_EQ(tagged[1]->m_self, tagged[0]);

    const std::vector<SavePacket*> packets = objectsOf<SavePacket>(loaded, packetClass());
    ASSERT_EQ(packets.size(), 1u);
    SavePacket& packet = *packets[0];
    // The counts come first because they say how many children lie behind the packet; the checks
    // below index the children by them.
    ASSERT_EQ(packet.m_itemCount, 2u);
    ASSERT_EQ(packet.m_valueCount, 3u);
    ASSERT_EQ(packet.m_linkCount, 2u);
    EXPECT_EQ(packet.items()[1].m_id, 51u);
    EXPECT_EQ(packet.items()[1].m_weight, 2.0f);
    EXPECT_EQ(packet.items()[0].m_target, leaves[0]);
    EXPECT_EQ(packet.items()[1].m_target, nullptr);
    EXPECT_EQ(packet.values()[2], 0xA002);
    EXPECT_EQ(packet.links()[0], leaves[2]);
    EXPECT_EQ(packet.links()[1], nullptr);
}

class PClusterByteOrderTest : public PClusterReaderTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(PClusterByteOrderTest, SavedClusterLoadsBackEqual)
{
    SampleCluster sample;
    // A raw copy of the nodes, pointers included, taken before saving. A writer that swaps bytes
    // or turns pointers into offsets in the objects themselves would be caught by the comparison
    // after it.
    const std::string before(reinterpret_cast<const char*>(sample.m_nodes), 3 * sizeof(SaveNode));
    const std::string bytes = save(sample.m_cluster, GetParam());
    ASSERT_FALSE(bytes.empty());
    // The marker tells the byte order; saving left the objects as they were.
    EXPECT_EQ(bytes.substr(0, 4), GetParam() == 1 ? "TNLP" : "PLNT");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sample.m_nodes), 3 * sizeof(SaveNode)), before);

    PCluster loaded;
    PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    CapturingSink sink;
    ASSERT_EQ(readCluster(stream, loaded), PE_OK);
    // The reader must stop exactly behind the cluster, which reading several clusters from one
    // stream depends on.
    EXPECT_EQ(stream.getPosition(), bytes.size());
    EXPECT_EQ(loaded.getFlags(), 0u);
    // A clean load reports nothing on any channel, so each captured line counts as a failure and
    // is shown with its text.
    for (const ReportedLine& line : sink.m_lines)
        ADD_FAILURE() << line.text;
    expectLoadedLikeSample(loaded, sample);
}

TEST_P(PClusterByteOrderTest, LoadedClusterSavesToTheSameBytes)
{
    // Comparing the bytes covers what a member check would miss, such as the order of lists and
    // fixups and the content of padding.
    SampleCluster sample;
    const std::string bytes = save(sample.m_cluster, GetParam());
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    // A freshly loaded cluster has no flags set, so this one is added by hand before the cluster
    // is saved again.
    loaded.addFlags(PCluster::kImportsResolved);
    EXPECT_EQ(save(loaded, GetParam()), bytes);
}

// Enough objects that reading and fixing them up goes in many steps: every object keeps its
// virtual table and value, and each pointer leads to its target or stays null.
TEST_P(PClusterByteOrderTest, ManyObjectsLoadWholeAcrossEveryStep)
{
    constexpr uint32_t kCount = 5000;
    PCluster cluster;
    auto* written = static_cast<SaveTagged*>(static_cast<PBase*>(cluster.create(kCount, taggedClass())));
    // Every fifth object, from number 3 on, has no target, marked by UINT32_MAX. The others point
    // to i * 7919 % 5000, so 1 leads to 2919 and 2 to 838. As 7919 shares no factor with 5000, no
    // two of them have the same target, and the pointers reach both forwards and backwards across
    // the list. The largest product, 4999 * 7919, still fits in 32 bits.
    const auto targetOf = [](uint32_t i) { return i % 5 == 3 ? UINT32_MAX : i * 7919 % kCount; };
    for (uint32_t i = 0; i < kCount; ++i) {
        written[i].m_value = int32_t(i) - 100;
        written[i].m_self = targetOf(i) == UINT32_MAX ? nullptr : &written[targetOf(i)];
    }
    PCluster loaded;
    ASSERT_EQ(load(save(cluster, GetParam()), loaded), PE_OK);
    const std::vector<SaveTagged*> tagged = objectsOf<SaveTagged>(loaded, taggedClass());
    ASSERT_EQ(tagged.size(), kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        // ASSERT instead of EXPECT: the first wrong object ends the test, with its index in the
        // trace, rather than thousands of failures following from one cause.
        ASSERT_EQ(tagged[i]->kind(), 7);
        ASSERT_EQ(tagged[i]->m_value, int32_t(i) - 100);
        ASSERT_EQ(tagged[i]->m_self, targetOf(i) == UINT32_MAX ? nullptr : tagged[targetOf(i)]);
    }
}

// A single element stays in the shared array's own word (a string keeps its text, a pointer its
// target); several lie in the array area; run-time classes keep their pointers.
TEST_P(PClusterByteOrderTest, SharedArraysAndRunTimeClassPointersLoadBack)
{
    PointerHolderCluster sample;
    const std::string bytes = save(sample.m_cluster, GetParam());
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    expectLoadedLikeSample(loaded, sample);

    const std::vector<SaveShared*> shared = objectsOf<SaveShared>(loaded, sharedClass());
    ASSERT_EQ(shared.size(), 3u);
    ASSERT_EQ(shared[0]->m_ids.getCount(), 1u);
    // The four bytes of this value all differ, so a missing or doubled byte swap cannot go
    // unnoticed.
    EXPECT_EQ(shared[0]->m_ids[0], 0x44332208u);
    ASSERT_EQ(shared[0]->m_names.getCount(), 1u);
    EXPECT_STREQ(shared[0]->m_names[0].getText(), "alone");
    ASSERT_EQ(shared[1]->m_ids.getCount(), 3u);
    EXPECT_EQ(shared[1]->m_ids[2], 0xFFFFFFF2u);
    ASSERT_EQ(shared[1]->m_names.getCount(), 2u);
    EXPECT_STREQ(shared[1]->m_names[1].getText(), "second");
    EXPECT_EQ(shared[2]->m_ids.getCount(), 0u);
    EXPECT_EQ(shared[2]->m_names.getCount(), 0u);
    const std::vector<SaveLeaf*> loadedLeaves = objectsOf<SaveLeaf>(loaded, leafClass());
    ASSERT_EQ(shared[0]->m_links.getCount(), 1u);
    EXPECT_EQ(shared[0]->m_links[0], loadedLeaves[3]);
    ASSERT_EQ(shared[1]->m_links.getCount(), 2u);
    EXPECT_EQ(shared[1]->m_links[0], loadedLeaves[2]);
    EXPECT_EQ(shared[1]->m_links[1], loadedLeaves[1]);
    EXPECT_EQ(shared[2]->m_links.getCount(), 0u);

    // This class was made at run time, so the descriptor is looked up by name in the namespace of
    // the loaded cluster. The one used for writing belongs to the sample.
    const PClassDescriptor* holderClass = loaded.getNamespace().getClassDescriptor("SaveHolder");
    ASSERT_NE(holderClass, nullptr);
    // No C++ type exists for these objects, so they are handled as plain bytes, and linkOf and
    // countOf find the members through the descriptor.
    const std::vector<uint8_t*> holders = objectsOf<uint8_t>(loaded, *holderClass);
    const std::vector<SaveLeaf*> leaves = objectsOf<SaveLeaf>(loaded, leafClass());
    ASSERT_EQ(holders.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(NarrowClassCluster::linkOf(*holderClass, holders[i]), leaves[i]);
        EXPECT_EQ(NarrowClassCluster::countOf(*holderClass, holders[i]), int32_t(90 + i));
    }
}

// The pointer names the packet and a place among its children.
TEST_P(PClusterByteOrderTest, APointerIntoAHeaderObjectsChildrenLoadsBackToThatChild)
{
    ItemLinkCluster sample;
    const std::string bytes = save(sample.m_cluster, GetParam());
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    ItemLinkCluster::expectLinkedToSecondItem(loaded);
}

// A world's empty cluster list links to itself. Loaded worlds link to themselves too, not to the
// image their class was built in: they take clusters and leave them, and go without a fault.
TEST_P(PClusterByteOrderTest, ObjectsLinkedToThemselvesLoadLinkedToThemselves)
{
    PClassDescriptor& worldClass = getClassDescriptorFor<PWorld>();
    worldClass.registerClass();
    // Only the bytes leave the inner scope. The written worlds are destroyed before the load, so a
    // loaded world cannot appear to work by leading to one of them.
    std::string bytes;
    {
        PCluster cluster;
        PInstanceList* list = cluster.allocateInstanceList(2, worldClass, 0);
        ASSERT_NE(list, nullptr);
        // The list provides storage only. Each world is constructed in its own slot, which is what
        // makes its cluster list link to itself before saving.
        for (uint32_t i = 0; i < 2; ++i)
            ASSERT_TRUE(worldClass.constructInstance(list->m_storage + size_t(i) * worldClass.getSize()));
        bytes = save(cluster, GetParam());
    }
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const std::vector<PWorld*> worlds = objectsOf<PWorld>(loaded, worldClass);
    ASSERT_EQ(worlds.size(), 2u);
    for (PWorld* world : worlds) {
        EXPECT_TRUE(world->getClusters().isEmpty());
        PCluster member;
        // Adding and removing a cluster follows the links in both directions, which a link leading
        // out of the loaded world would break. The member is a local variable and must leave the
        // world before it is destroyed at the end of the turn.
        world->addCluster(member);
        EXPECT_EQ(member.getWorld(), world);
        world->removeCluster(member);
        EXPECT_TRUE(world->getClusters().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, PClusterByteOrderTest, ::testing::Values(uint8_t(1), uint8_t(0)));

TEST_F(PClusterReaderTest, ClustersStoredBackToBackAreReadOneByOne)
{
    SampleCluster sample;
    PCluster small;
    static_cast<SaveLeaf*>(small.create(1, leafClass()))->m_value = 77;
    // The small cluster is first and has a value of its own, so a reader that overran it or
    // started again from the beginning would be noticed in either result.
    const std::string bytes = save(small) + save(sample.m_cluster);
    PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    PCluster first;
    PCluster second;
    ASSERT_EQ(readCluster(stream, first), PE_OK);
    EXPECT_EQ(objectsOf<SaveLeaf>(first, leafClass()).at(0)->m_value, 77);
    ASSERT_EQ(readCluster(stream, second), PE_OK);
    EXPECT_EQ(stream.getPosition(), bytes.size());
    expectLoadedLikeSample(second, sample);
}

// The bytes of a memory stream, shown to no reader, as a file's are not: objects are read into
// their blocks and finished there rather than copied from the stream's bytes.
class PStreamReaderUnseen : public PStreamReaderMemory {
public:
    using PStreamReaderMemory::PStreamReaderMemory;

protected:
    // Null tells the reader that no direct view of the bytes is to be had, so it has to fall back
    // on reading.
    const unsigned char* viewRaw(uint32_t) override { return nullptr; }
};

// Objects read straight into their blocks take their address words and the bytes no member covers
// from the running class, whatever the file stored there: items, whose finished words keep no stored
// byte, and tagged objects, whose words mix stored bytes with their class's and of which two fill
// whole lanes (the last one stands alone). So whether copied from the stream's bytes or read first.
TEST_F(PClusterReaderTest, StoredBytesUnderAddressWordsNeverSurviveTheLoad)
{
    // The size is 8 more than a multiple of 16, so a single object ends in the middle of a 16-byte
    // lane and two together fill whole ones. With an odd number of objects the last has no
    // partner.
    static_assert(sizeof(SaveTagged) % 16 == 8);
    // The counts 2, 5 and 7 must stay different from one another: garble finds a list in the file
    // by its object count alone and takes the first that matches.
    constexpr uint32_t kItems = 5;
    constexpr uint32_t kTagged = 7;
    PCluster cluster;
    auto* leaves = static_cast<SaveLeaf*>(cluster.create(2, leafClass()));
    auto* items = static_cast<SavePacketItem*>(cluster.create(kItems, packetItemClass()));
    auto* tagged = static_cast<SaveTagged*>(static_cast<PBase*>(cluster.create(kTagged, taggedClass())));
    for (uint32_t i = 0; i < kItems; ++i) {
        items[i].m_id = 100 + i;
        items[i].m_weight = float(i) + 0.5f;
        // Objects 0 and 3 get no target, 1 points to leaf 1, and 2 and 4 to leaf 0, so null and
        // set pointers alternate within the list.
        items[i].m_target = i % 3 ? &leaves[i % 2] : nullptr;
    }
    for (uint32_t i = 0; i < kTagged; ++i) {
        tagged[i].m_value = -int32_t(i);
        // Odd objects point to their mirror image, even ones to nothing: 1 leads to 5, 5 to 1, and
        // 3 to itself.
        tagged[i].m_self = i % 2 ? &tagged[kTagged - 1 - i] : nullptr;
    }
    ClusterFile file(save(cluster));
    // Every stored byte of the two lists but their values' becomes garbage.
    const auto garble = [&](uint32_t count, size_t size, std::initializer_list<std::pair<size_t, size_t>> values) {
        uint32_t list = 0;
        while (list < file.listCount() && file.word(file.listHeaderAt(list) + 4) != count)
            ++list;
        ASSERT_LT(list, file.listCount());
        for (size_t at = 0; at < count * size; ++at) {
            const bool value = std::any_of(values.begin(), values.end(), [&](const std::pair<size_t, size_t>& member) {
                return at % size >= member.first && at % size < member.first + member.second;
            });
            if (!value)
                file.m_bytes[file.listDataAt(list) + at] = char(0xA5);
        }
    };
    // Measured on live objects, since offsetof is only sure to work for standard-layout types and
    // SaveTagged has virtual functions.
    const auto offset = [](const void* object, const void* member) {
        return size_t(static_cast<const char*>(member) - static_cast<const char*>(object));
    };
    garble(kItems, sizeof(SavePacketItem),
           {{offset(&items[0], &items[0].m_id), sizeof(uint32_t)}, {offset(&items[0], &items[0].m_weight), sizeof(float)}});
    garble(kTagged, sizeof(SaveTagged), {{offset(&tagged[0], &tagged[0].m_value), sizeof(int32_t)}});

    // The same garbled file is loaded along both paths, and the results must be equal. Fresh
    // streams are made on each turn because reading moves the position.
    for (const bool seen : {true, false}) {
        SCOPED_TRACE(seen ? "bytes seen" : "bytes read");
        PStreamReaderMemory memory(file.m_bytes.data(), uint32_t(file.m_bytes.size()));
        PStreamReaderUnseen unseen(file.m_bytes.data(), uint32_t(file.m_bytes.size()));
        PCluster loaded;
        ASSERT_EQ(readCluster(seen ? static_cast<PStreamReader&>(memory) : unseen, loaded), PE_OK);
        const std::vector<SaveLeaf*> loadedLeaves = objectsOf<SaveLeaf>(loaded, leafClass());
        const std::vector<SavePacketItem*> loadedItems = objectsOf<SavePacketItem>(loaded, packetItemClass());
        const std::vector<SaveTagged*> loadedTagged = objectsOf<SaveTagged>(loaded, taggedClass());
        ASSERT_EQ(loadedItems.size(), kItems);
        ASSERT_EQ(loadedTagged.size(), kTagged);
        for (uint32_t i = 0; i < kItems; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(loadedItems[i]->m_id, 100 + i);
            EXPECT_EQ(loadedItems[i]->m_weight, float(i) + 0.5f);
            EXPECT_EQ(loadedItems[i]->m_target, i % 3 ? loadedLeaves.at(i % 2) : nullptr);
        }
        for (uint32_t i = 0; i < kTagged; ++i) {
            SCOPED_TRACE(i);
            // The stored word under the virtual table was overwritten with garbage, so this call
            // only works if the load replaced all of it.
            EXPECT_EQ(loadedTagged[i]->kind(), 7);
            EXPECT_EQ(loadedTagged[i]->m_value, -int32_t(i));
            EXPECT_EQ(loadedTagged[i]->m_self, i % 2 ? loadedTagged[kTagged - 1 - i] : nullptr);
        }
    }
}

// The packet class declares the alignment of its counts only, while its items hold pointers: wherever
// a packet's list lands behind the lists before it, its children must load where it looks for them.
TEST_F(PClusterReaderTest, HeaderClassChildrenLoadWhereverTheirListLands)
{
    // The leading node's shorts move everything behind them by two bytes each.
    for (uint32_t leadingShorts = 0; leadingShorts < 8; ++leadingShorts) {
        SCOPED_TRACE(leadingShorts);
        PCluster cluster;
        auto* node = static_cast<SaveNode*>(cluster.create(1, nodeClass()));
        ASSERT_EQ(node->m_shorts.resize(leadingShorts), PE_OK);
        auto* leaf = static_cast<SaveLeaf*>(cluster.create(1, leafClass()));
        leaf->m_value = 5;
        // One block holds the packet and its children, here two items, one value and one link. The
        // counts written into the packet next must be the ones the size was worked out from, or
        // the children would not fit the block.
        PInstanceList* list = cluster.allocateInstanceList(SavePacket::sizeWith(2, 1, 1), 1, packetClass(), 0);
        auto* written = new (list->m_storage) SavePacket;
        written->m_itemCount = 2;
        written->m_valueCount = 1;
        written->m_linkCount = 1;
        for (uint32_t i = 0; i < 2; ++i) {
            new (written->items() + i) SavePacketItem;
            written->items()[i].m_id = 70 + i;
        }
        written->values()[0] = 0xB000;
        written->links()[0] = leaf;

        PCluster loaded;
        ASSERT_EQ(load(save(cluster), loaded), PE_OK);
        const std::vector<SavePacket*> packets = objectsOf<SavePacket>(loaded, packetClass());
        ASSERT_EQ(packets.size(), 1u);
        SavePacket& packet = *packets[0];
        ASSERT_EQ(packet.m_itemCount, 2u);
        // The items hold pointers and need a stricter alignment than the packet class declares, so
        // the address itself is checked and not only the values read through it.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(packet.items()) % alignof(SavePacketItem), 0u);
        EXPECT_EQ(packet.items()[0].m_id, 70u);
        EXPECT_EQ(packet.items()[1].m_id, 71u);
        // The placement new above set no target, so null must come back.
        EXPECT_EQ(packet.items()[1].m_target, nullptr);
        EXPECT_EQ(packet.values()[0], 0xB000);
        ASSERT_EQ(packet.m_linkCount, 1u);
        EXPECT_EQ(packet.links()[0]->m_value, 5);
    }
}

TEST_F(PClusterReaderTest, ReadingNeedsTheModuleAndAnOpenStream)
{
    PCluster small;
    small.create(1, leafClass());
    const std::string bytes = save(small);
    PCluster cluster;
    PStreamReaderMemory closed(bytes.data(), uint32_t(bytes.size()));
    closed.close();
    // The closed stream is tried while the module is still running, so the refusal can only come
    // from the stream.
    EXPECT_EQ(readCluster(closed, cluster), PE_ACCESS_DENIED);
    // Ends the module for the whole process, so it has to come after saving and after the first
    // check.
    PUtilitySerialization::instance().terminate();
    PStreamReaderMemory open(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(readCluster(open, cluster), PE_NOT_INITIALISED);
    // The refusal comes before any byte is taken, so the stream can still be read from its start.
    EXPECT_EQ(open.getPosition(), 0u);
}

TEST_F(PClusterReaderTest, LoadAssetFileReadsOneClusterFromAFile)
{
    TemporaryFolder folder;
    SampleCluster sample;
    const std::string path = folder / "sample.qz";
    Testing::writeWholeFile(path, save(sample.m_cluster));
    PCluster cluster;
    // The two failing calls use the same cluster object as the successful one after them, so a
    // failed attempt must leave it fit for loading.
    EXPECT_EQ(cluster.loadAssetFile(nullptr), PE_NULL_POINTER);
    CapturingSink sink;
    EXPECT_EQ(cluster.loadAssetFile((folder / "missing.qz").c_str()), PE_FILE_NOT_FOUND);
    ASSERT_EQ(cluster.loadAssetFile(path.c_str()), PE_OK);
    EXPECT_TRUE(sink.has(PChannel::Information, "=== Loading Asset : " + path + "\n"));
    expectLoadedLikeSample(cluster, sample);
}

// A cluster file rewritten once the reader has opened it is refused as a short read: its bytes
// could belong to either version.
TEST_F(PClusterReaderTest, AFileRewrittenUnderTheReaderIsRefused)
{
    TemporaryFolder folder;
    SampleCluster sample;
    const std::string path = folder / "sample.qz";
    const std::string bytes = save(sample.m_cluster);
    Testing::writeWholeFile(path, bytes);
    // The first rewrite puts back the very same bytes, so the refusal cannot rest on content or
    // length; the second also cuts the file in half.
    for (const std::string& rewritten : {bytes, bytes.substr(0, bytes.size() / 2)}) {
        SCOPED_TRACE(rewritten.size());
        PStreamReaderFile stream(path.c_str());
        ASSERT_TRUE(stream.isOpen());
        // Has to come after the stream is opened, since a file rewritten earlier would simply be
        // read in its new form.
        ASSERT_TRUE(Testing::rewriteFromOutside(path, rewritten));
        PCluster cluster;
        EXPECT_EQ(readCluster(stream, cluster), PE_UNKNOWN_ERROR);
    }
}

TEST_F(PClusterReaderTest, LoadFromFileChainsEveryClusterOfTheFile)
{
    TemporaryFolder folder;
    SampleCluster sample;
    PCluster small;
    static_cast<SaveLeaf*>(small.create(1, leafClass()))->m_value = 5;
    const std::string one = save(small);
    const std::string two = save(sample.m_cluster);
    Testing::writeWholeFile(folder / "good.qz", one + two + one);
    // The last byte of the third cluster is missing, so two clusters load in full before the
    // failure.
    Testing::writeWholeFile(folder / "bad.qz", one + two + one.substr(0, one.size() - 1));

    PCluster* chain = nullptr;
    ASSERT_EQ(PCluster::loadFromFile(&chain, (folder / "good.qz").c_str()), PE_OK);
    ASSERT_EQ(chainLength(chain), 3);
    expectLoadedLikeSample(*chain->getNextCluster(), sample);
    EXPECT_EQ(objectsOf<SaveLeaf>(*chain->getNextCluster()->getNextCluster(), leafClass()).at(0)->m_value, 5);
    delete chain;

    // A failure in the third cluster destroys all three.
    chain = reinterpret_cast<PCluster*>(&folder);
    // The variable was just given a non-null address that is no cluster, so finding null
    // afterwards proves that the failing load wrote to it. The value is never followed.
    EXPECT_EQ(PCluster::loadFromFile(&chain, (folder / "bad.qz").c_str()), PE_UNKNOWN_ERROR);
    EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(PCluster::loadFromFile(&chain, nullptr), PE_NULL_POINTER);
    EXPECT_EQ(PCluster::loadFromFile(&chain, (folder / "missing.qz").c_str()), PE_FILE_NOT_FOUND);
    EXPECT_EQ(chain, nullptr);
}

TEST_F(PClusterReaderTest, AListOfAClassTheProgramLacksIsSkipped)
{
    SampleCluster sample;
    const std::string bytes = save(sample.m_cluster);
    // The next program has no tagged class.
    PNamespace::removeClass(taggedClass());
    taggedClass().removeFlags(PClassDescriptor::Registered);
    CapturingSink sink;
    PCluster loaded;
    // The load succeeds because in the sample the tagged objects point only to each other. No
    // pointer from a loaded object leads into the skipped list.
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    EXPECT_TRUE(sink.has(PChannel::Warning,
                         "File refers to compiled class 'SaveTagged' which does not exist in the current runtime\n"));
    EXPECT_TRUE(sink.has(PChannel::Detail, "Class SaveTagged is unknown by the runtime - skipping\n"));
    EXPECT_TRUE(objectsOf<SaveTagged>(loaded, taggedClass()).empty());
    // The lists after it still load from the right place.
    expectSameValues(*objectsOf<SaveValues>(loaded, valuesClass()).at(1), sample.m_values[1]);
    EXPECT_EQ(objectsOf<SavePacket>(loaded, packetClass()).at(0)->values()[0], 0xA000);
}

TEST_F(PClusterReaderTest, APointerIntoASkippedListFailsTheLoad)
{
    SampleCluster sample;
    const std::string bytes = save(sample.m_cluster);
    PNamespace::removeClass(leafClass());
    leafClass().removeFlags(PClassDescriptor::Registered);
    CapturingSink sink;
    PCluster loaded;
    // Differs from the skipped tagged list in that nodes and packets point to leaves. With the
    // leaves skipped those pointers have no target, and the load fails instead of leaving them
    // null.
    EXPECT_EQ(load(bytes, loaded), PE_NOT_FOUND);
}

TEST_F(PClusterReaderTest, AUserFixupResolvingToNothingIsReportedAndTheLoadGoesOn)
{
    PCluster cluster;
    static_cast<SaveNode*>(cluster.create(1, nodeClass()))->m_class = &leafClass();
    ClusterFile file(save(cluster));
    // Eight characters of the name SaveLeaf and the closing zero make 9 bytes of user fixup data.
    ASSERT_EQ(file.headerWord(52), 9u);
    // Byte 7 is the last letter, so the name becomes SaveLeag. It keeps its length, and no size in
    // the file has to change.
    file.m_bytes[file.userFixupDataAt() + 7] = 'g';
    CapturingSink sink;
    PCluster loaded;
    ASSERT_EQ(load(file.m_bytes, loaded), PE_OK);
    EXPECT_EQ(objectsOf<SaveNode>(loaded, nodeClass()).at(0)->m_class, nullptr);
    EXPECT_TRUE(sink.has(PChannel::Warning, "Resolving fixup for 'PClassDescriptor' returned NULL pointer\n"));
    // The dump shows the fixup data first in hexadecimal and then as characters, with a question
    // mark for the closing zero.
    EXPECT_TRUE(sink.has(PChannel::Warning,
                         "\t53 61 76 65 4c 65 61 67 00 \n\t S  a  v  e  L  e  a  g  ? \n"));
}

TEST_F(PClusterReaderTest, HeaderChecksRefuseForeignFiles)
{
    PCluster small;
    small.create(1, leafClass());
    const ClusterFile valid(save(small));
    // A single 32-bit word to overwrite in a valid file and the result the load must then give.
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
        PResult expected;
    };
    // The offsets are places in the cluster header or in the first list header. Word 68 is tried
    // twice: 1 is refused, the engine ID of the program itself is accepted. Class IDs run from 1
    // to the class count, so 0 and the count plus one are the nearest values outside the range.
    const Case cases[] = {
        {"no marker", 0, 0x54504C4E, PE_CORRUPT_DATA},
        {"another platform", 12, 0x44583130, PE_CORRUPT_DATA},
        {"another physics engine", 68, 1, PE_CORRUPT_DATA},
        {"the program's physics engine", 68, PBinary::PhysicsEngineID, PE_OK},
        {"no namespace", 8, 0, PE_CORRUPT_DATA},
        {"namespace size one byte off", 8, valid.namespaceSize() - 1, PE_CORRUPT_DATA},
        {"class ID 0", valid.listHeaderAt(0), 0, PE_CORRUPT_DATA},
        {"class ID beyond the table", valid.listHeaderAt(0), valid.classCount() + 1, PE_CORRUPT_DATA},
    };
    for (const Case& c : cases) {
        // Each case starts from a new copy of the valid bytes, so a refusal comes from its own
        // word and not from one changed earlier.
        ClusterFile file(valid.m_bytes);
        file.setWord(c.offset, c.value);
        PCluster cluster;
        CapturingSink sink;
        EXPECT_EQ(load(file.m_bytes, cluster), c.expected) << c.what;
    }
    // The namespace's own size word must match its counts.
    ClusterFile framing(valid.m_bytes);
    // Here the header still gives the right size and only the word inside the namespace is off by
    // one, the reverse of the case in the table.
    framing.setWord(framing.namespaceAt() + 4, framing.namespaceSize() + 1);
    PCluster cluster;
    EXPECT_EQ(load(framing.m_bytes, cluster), PE_CORRUPT_DATA);
}

TEST_F(PClusterReaderTest, HeadersOfOtherSizesConvertThroughTheirDescription)
{
    PCluster small;
    static_cast<SaveLeaf*>(small.create(1, leafClass()))->m_value = 31;
    const ClusterFile valid(save(small));
    const uint32_t headerClass = valid.classNumber("PClusterHeader");
    const uint32_t d3d11Class = valid.classNumber("PClusterHeaderD3D11");
    ASSERT_NE(headerClass, 0u);

    // 96 bytes: twelve more header bytes before the namespace. The namespace is patched while the
    // header still has 84 bytes.
    ClusterFile longer(valid.m_bytes);
    // The word holds the size, with the value 2 in its top four bits, which has to be kept when
    // the size is replaced.
    longer.setWord(longer.classEntryAt(headerClass) + 4, 96 | (2u << 28));
    longer.setWord(4, 96);
    // The header grows at its end, from 84 to 96 bytes, and everything behind it moves by 12. The
    // filler is not zero, so a reader that took it for the start of the namespace would fail.
    longer.m_bytes.insert(84, std::string(12, '\x5A'));
    PCluster fromLonger;
    ASSERT_EQ(load(longer.m_bytes, fromLonger), PE_OK);
    EXPECT_EQ(objectsOf<SaveLeaf>(fromLonger, leafClass()).at(0)->m_value, 31);

    // 72 bytes: a header without the Direct3D 11 sizes, whose namespace starts within the 84 bytes
    // the reader takes first.
    ClusterFile shorter(valid.m_bytes);
    // Looked up before any word changes, as the later edits move or rename what the lookups go by.
    // The three members dropped take 3 * 24 = 72 bytes of entries.
    const size_t d3d11Members = shorter.memberEntryAt(shorter.firstMemberOf(d3d11Class));
    const uint32_t namespaceSize = shorter.namespaceSize() - 72;
    shorter.setWord(shorter.classEntryAt(headerClass) + 4, 72 | (2u << 28));
    shorter.setWord(shorter.classEntryAt(d3d11Class) + 4, 72 | (2u << 28));
    shorter.setWord(shorter.classEntryAt(d3d11Class) + 12, 0);
    shorter.setWord(shorter.namespaceAt() + 16, shorter.memberCount() - 3);
    // The new size goes into the namespace here and into the header next. The two must agree, or
    // the load is refused as corrupt.
    shorter.setWord(shorter.namespaceAt() + 4, namespaceSize);
    shorter.setWord(8, namespaceSize);
    shorter.setWord(4, 72);
    // The entries lie behind the header and are erased first; cutting the header first would move
    // them by 12 bytes and make d3d11Members wrong. This 72 is the size of three member entries,
    // while the 72 in the next call is the new end of the header.
    shorter.m_bytes.erase(d3d11Members, 72);
    shorter.m_bytes.erase(72, 12);
    PCluster fromShorter;
    ASSERT_EQ(load(shorter.m_bytes, fromShorter), PE_OK);
    EXPECT_EQ(objectsOf<SaveLeaf>(fromShorter, leafClass()).at(0)->m_value, 31);

    // A namespace without the header class cannot describe the header.
    ClusterFile renamed(valid.m_bytes);
    // Word 8 of a class entry is the offset of the name within the strings. Changing one letter
    // keeps all sizes valid, so the load gets as far as looking for the header class.
    const size_t name = renamed.stringsAt() + renamed.word(renamed.classEntryAt(headerClass) + 8);
    renamed.m_bytes[name] = 'Q';
    PCluster fromRenamed;
    CapturingSink sink;
    EXPECT_EQ(load(renamed.m_bytes, fromRenamed), PE_NOT_FOUND);
}

} // namespace
