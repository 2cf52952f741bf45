#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/serialization/PClusterHeader.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/serialization/PInstanceListConvert.h"
#include "engine/serialization/PStreamBuffered.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/serialization/tests/ClusterTestClasses.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterFile.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using namespace Plinth::Testing;
using PBinary::PSaveOptions;
using PBinary::PInternal::PInstanceListConvertWrapper;

namespace {

// Blocks of many sizes filled with a marker and freed: memory handed out next holds leftovers.
void leaveGarbageInFreedMemory()
{
    std::vector<void*> blocks;
    for (size_t size = 8; size <= (size_t(1) << 20); size *= 2) {
        for (size_t extra : {size_t(0), size / 2 + 8}) {
            if (void* block = allocateBytes(size + extra)) {
                memset(block, 0xA7, size + extra);
                blocks.push_back(block);
            }
        }
    }
    for (void* block : blocks)
        deallocate(block);
}

class PClusterWriterTest : public ClusterTest {
protected:
    // Saving writes the same bytes whatever memory held before: a second save of the same objects and
    // a save of equal objects made after memory was dirtied match the first. Samples publish
    // assets, so the second set is made when the first is gone.
    template <class Sample>
    static void expectRepeatableSaves(uint8_t byteOrder)
    {
        std::string bytes;
        {
            Sample first;
            bytes = save(first.m_cluster, byteOrder);
            leaveGarbageInFreedMemory();
            EXPECT_EQ(save(first.m_cluster, byteOrder), bytes);
        }
        leaveGarbageInFreedMemory();
        Sample second;
        EXPECT_EQ(save(second.m_cluster, byteOrder), bytes);
    }

    // Of five tagged objects with values 0..4 whose objects 0, 2 and 4 point at each other in a ring,
    // the ring alone loads back: three objects in order, each pointing at the next.
    static void expectLoadedEvenRing(const PCluster& loaded)
    {
        const auto objects = objectsOf<SaveTagged>(loaded, taggedClass());
        ASSERT_EQ(objects.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(objects[i]->m_value, 2 * i);
            EXPECT_EQ(objects[i]->m_self, objects[(i + 1) % 3]);
        }
    }
};

TEST_F(PClusterWriterTest, WrittenFileHasTheHeaderAndSectionsOfTheFormat)
{
    SampleCluster sample;
    const ClusterFile file(save(sample.m_cluster));
    EXPECT_EQ(file.m_bytes.substr(0, 4), "TNLP");
    EXPECT_EQ(file.headerWord(0), PBinary::PlinthMarker);
    EXPECT_EQ(file.headerWord(4), 84u);
    EXPECT_EQ(file.headerWord(12), PBinary::PlatformIDD3D11);
    // No physics objects: the converter clears the engine identifier.
    EXPECT_EQ(file.headerWord(68), 0u);
    EXPECT_EQ(file.headerWord(72), 0u);
    EXPECT_EQ(file.headerWord(80), 0u);
    // The namespace describes itself and its size is the header's.
    EXPECT_EQ(file.word(file.namespaceAt()), 0x01020304u);
    EXPECT_EQ(file.word(file.namespaceAt() + 4), file.namespaceSize());
    // The sections follow each other without gaps and end the file.
    EXPECT_EQ(file.endAt(), file.m_bytes.size());
    uint32_t dataSize = 0;
    uint32_t pointersInArrays = 0;
    for (uint32_t i = 0; i < file.listCount(); ++i) {
        const size_t list = file.listHeaderAt(i);
        EXPECT_EQ(file.word(list + 8), file.word(list + 12) + file.word(list + 16));
        dataSize += file.word(list + 8);
        pointersInArrays += file.word(list + 20);
    }
    EXPECT_EQ(file.headerWord(56), dataSize);
    EXPECT_EQ(file.headerWord(44), pointersInArrays);
    EXPECT_EQ(pointersInArrays, 3u);
    // Five classes of objects; the owned leaves join the leaf list.
    EXPECT_EQ(file.listCount(), 5u);
    EXPECT_EQ(file.word(file.listHeaderAt(0) + 4), 6u);
    // One header-class list with two child records: items and values, not the link slots.
    EXPECT_EQ(file.headerWord(60), 1u);
    EXPECT_EQ(file.word(file.headerCountsAt()), 2u);
    EXPECT_EQ(file.headerWord(64), 2u);
    // The class descriptor pointer is one user fixup holding the class's name.
    EXPECT_EQ(file.headerWord(48), 1u);
    EXPECT_EQ(file.m_bytes.substr(file.userFixupDataAt(), file.headerWord(52)), std::string("SaveLeaf", 9));
}

// Objects go straight into a memory stream, and through staging batches into any other stream:
// the bytes are the same, and a stream too short for them refuses the save either way.
TEST_F(PClusterWriterTest, StreamsInMemoryAndOthersReceiveTheSameBytes)
{
    SampleCluster sample;
    // More leaves than one staging batch holds.
    auto* leaves = static_cast<SaveLeaf*>(sample.m_cluster.create(3000, leafClass()));
    for (int i = 0; i < 3000; ++i)
        leaves[i].m_value = i;
    const std::string direct = save(sample.m_cluster);
    ASSERT_FALSE(direct.empty());

    std::string staged(direct.size() + 64, '\0');
    PStreamWriterMemory destination(staged.data(), uint32_t(staged.size()));
    {
        PStreamWriterBuffered buffered(destination);
        ASSERT_EQ(PBinary::writeCluster(sample.m_cluster, buffered, PSaveOptions()), PE_OK);
    }
    staged.resize(destination.getPosition());
    EXPECT_EQ(staged, direct);

    std::string bytes(direct.size() - 1, '\0');
    PStreamWriterMemory shortStream(bytes.data(), uint32_t(bytes.size()));
    EXPECT_NE(PBinary::writeCluster(sample.m_cluster, shortStream, PSaveOptions()), PE_OK);
}

TEST_F(PClusterWriterTest, NamespaceDescribesTheHeaderClassesAsTheFormatFixes)
{
    PCluster cluster;
    cluster.create(1, leafClass());
    const ClusterFile file(save(cluster));
    const uint32_t header = file.classNumber("PClusterHeader");
    const uint32_t listHeader = file.classNumber("PInstanceListHeader");
    ASSERT_NE(header, 0u);
    ASSERT_NE(listHeader, 0u);
    EXPECT_EQ(file.word(file.classEntryAt(header) + 4), 84u | (2u << 28));
    EXPECT_EQ(file.word(file.classEntryAt(listHeader) + 4), 36u | (2u << 28));
    // The leaf, the first class taken in, has number 1; its parent PBase is another entry.
    EXPECT_EQ(file.classNumber("SaveLeaf"), 1u);
    EXPECT_NE(file.word(file.classEntryAt(1)), 0u);
    EXPECT_EQ(file.word(file.classEntryAt(file.classNumber("PBase"))), 0u);
    // No run-time classes: no stored defaults.
    EXPECT_EQ(file.word(file.namespaceAt() + 24), 0u);
    EXPECT_EQ(file.word(file.namespaceAt() + 28), 0u);

    struct Member {
        const char* name;
        uint32_t offset;
    };
    const Member base[] = {{"m_plinthMarker", 0},        {"m_size", 4},
                           {"m_instanceListCount", 16},  {"m_packedNamespaceSize", 8},
                           {"m_arrayFixupSize", 20},     {"m_arrayFixupCount", 24},
                           {"m_pointerFixupSize", 28},   {"m_pointerFixupCount", 32},
                           {"m_pointerArrayFixupSize", 36}, {"m_pointerArrayFixupCount", 40},
                           {"m_pointersInArraysCount", 44}, {"m_userFixupCount", 48},
                           {"m_userFixupDataSize", 52},  {"m_totalDataSize", 56},
                           {"m_headerClassInstanceCount", 60}, {"m_headerClassChildCount", 64},
                           {"m_platformID", 12},         {"m_physicsEngineID", 68}};
    const uint32_t baseClass = file.classNumber("PClusterHeaderBase");
    const uint32_t first = file.firstMemberOf(baseClass);
    ASSERT_EQ(file.word(file.classEntryAt(baseClass) + 12), 18u);
    for (uint32_t i = 0; i < 18; ++i) {
        const size_t entry = file.memberEntryAt(first + i);
        EXPECT_STREQ(file.string(file.word(entry)), base[i].name);
        EXPECT_EQ(file.word(entry + 8), base[i].offset) << base[i].name;
        EXPECT_EQ(file.word(entry + 12), 4u);
        EXPECT_EQ(file.word(entry + 16), 8u);
        EXPECT_EQ(file.word(entry + 20), 0u);
    }
    // Member names shared by classes are stored once: "m_size" of both header classes.
    EXPECT_EQ(file.word(file.memberEntryOf("PClusterHeaderBase", "m_size")),
              file.word(file.memberEntryOf("PInstanceListHeader", "m_size")));
}

TEST_F(PClusterWriterTest, MemberEntriesRecordTheRunningPointerSize)
{
    PCluster cluster;
    cluster.create(1, nodeClass());
    const ClusterFile file(save(cluster));
    const size_t pointer = file.memberEntryOf("SaveNode", "m_leaf");
    EXPECT_EQ(file.word(pointer + 12), uint32_t(sizeof(void*)));
    EXPECT_EQ(file.word(pointer + 16), 2u);
    const size_t pair = file.memberEntryOf("SaveNode", "m_pair");
    EXPECT_EQ(file.word(pair + 20), 2u);
    // The elements of an engine array are reached through a pointer: a dynamic array.
    const size_t elements = file.memberEntryOf("PArray<PInt32>", "m_els");
    EXPECT_EQ(file.word(elements + 12), uint32_t(sizeof(void*)));
    EXPECT_EQ(file.word(elements + 16), 0x80000000u);
}

TEST_F(PClusterWriterTest, SavesRefuseWithoutModuleResolvedImportsOrRoom)
{
    PCluster cluster;
    cluster.create(2, leafClass());
    std::string bytes(64, '\0');
    PStreamWriterMemory small(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(PBinary::writeCluster(cluster, small, PSaveOptions()), PE_UNKNOWN_ERROR);

    cluster.removeFlags(PCluster::kImportsResolved);
    PStreamWriterMemory unresolved(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(PBinary::writeCluster(cluster, unresolved, PSaveOptions()), PE_INSUFFICIENT_INFORMATION);
    EXPECT_EQ(unresolved.getPosition(), 0u);

    cluster.addFlags(PCluster::kImportsResolved);
    PUtilitySerialization::instance().terminate();
    PStreamWriterMemory stopped(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(PBinary::writeCluster(cluster, stopped, PSaveOptions()), PE_NOT_INITIALISED);
}

TEST_F(PClusterWriterTest, ObjectSaveStoresEverythingReachable)
{
    SaveLeaf target;
    target.m_value = 9;
    SaveNode* nodes = static_cast<SaveNode*>(nullptr);
    PCluster scratch;
    nodes = static_cast<SaveNode*>(scratch.create(2, nodeClass()));
    nodes[0].m_leaf = &target;
    nodes[0].m_next = &nodes[1];
    nodes[1].m_numbers.resize(1);
    nodes[1].m_numbers[0] = 33;

    std::string bytes(1 << 16, '\0');
    PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(PBinary::writeObject(&nodes[0], nodeClass(), stream, PSaveOptions()), PE_OK);
    bytes.resize(stream.getPosition());
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const auto loadedNodes = objectsOf<SaveNode>(loaded, nodeClass());
    ASSERT_EQ(loadedNodes.size(), 2u);
    ASSERT_NE(loadedNodes[0]->m_leaf, nullptr);
    EXPECT_EQ(loadedNodes[0]->m_leaf->m_value, 9);
    EXPECT_EQ(loadedNodes[0]->m_next, loadedNodes[1]);
    EXPECT_EQ(loadedNodes[1]->m_numbers[0], 33);
}

// Objects reached one by one through a single pointer each, out of what was gathered before, are
// stored; those nothing reaches are not.
TEST_F(PClusterWriterTest, ObjectSaveFollowsSinglePointersOutOfWhatWasGathered)
{
    PCluster scratch;
    auto* tagged = static_cast<SaveTagged*>(static_cast<PBase*>(scratch.create(5, taggedClass())));
    for (int i = 0; i < 5; ++i)
        tagged[i].m_value = i;
    tagged[0].m_self = &tagged[2];
    tagged[2].m_self = &tagged[4];
    tagged[4].m_self = &tagged[0];

    std::string bytes(1 << 16, '\0');
    PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(PBinary::writeObject(static_cast<PBase*>(&tagged[0]), taggedClass(), stream, PSaveOptions()), PE_OK);
    bytes.resize(stream.getPosition());
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    expectLoadedEvenRing(loaded);
}

// A leaf reached alone before the array that holds it is stored once, inside the array's run; the
// pointers that reach it before and after the array land on the loaded run.
TEST_F(PClusterWriterTest, AnArrayReachedAfterOneOfItsObjectsTakesItIn)
{
    SaveLeaf leaves[4];
    for (int32_t i = 0; i < 4; ++i)
        leaves[i].m_value = 10 + i;
    PCluster scratch;
    auto* nodes = static_cast<SaveNode*>(scratch.create(2, nodeClass()));
    nodes[0].m_leaf = &leaves[2];
    ASSERT_EQ(nodes[0].m_ownedLeaves.setBorrowedStorage(leaves, 4), PE_OK);
    nodes[0].m_next = &nodes[1];
    nodes[1].m_leaf = &leaves[2];
    nodes[1].m_pair[0] = &leaves[3];
    nodes[1].m_pair[1] = &leaves[1];

    std::string bytes(1 << 16, '\0');
    PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(PBinary::writeObject(&nodes[0], nodeClass(), stream, PSaveOptions()), PE_OK);
    bytes.resize(stream.getPosition());
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const auto loadedNodes = objectsOf<SaveNode>(loaded, nodeClass());
    ASSERT_EQ(loadedNodes.size(), 2u);
    EXPECT_EQ(objectsOf<SaveLeaf>(loaded, leafClass()).size(), 4u);
    ASSERT_EQ(loadedNodes[0]->m_ownedLeaves.getCount(), 4u);
    const SaveLeaf* run = loadedNodes[0]->m_ownedLeaves.getElements();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(run[i].m_value, 10 + i);
    EXPECT_EQ(loadedNodes[0]->m_leaf, run + 2);
    EXPECT_EQ(loadedNodes[1]->m_leaf, run + 2);
    EXPECT_EQ(loadedNodes[1]->m_pair[0], run + 3);
    EXPECT_EQ(loadedNodes[1]->m_pair[1], run + 1);
}

// Saved alone, the object reaches an item before the packet that holds it: the packet takes the
// item in, and no item is stored apart from it.
TEST_F(PClusterWriterTest, AChildReachedBeforeItsHeaderObjectIsStoredOnlyWithIt)
{
    SampleCluster sample;
    PClassDescriptorDynamic* linkClass = sample.m_cluster.createDynamicClass("SaveChildFirst", &leafClass());
    linkClass->addMember(sample.m_cluster, "m_item", &packetItemClass(), PClassDataMember::IsPointer);
    linkClass->addMember(sample.m_cluster, "m_packet", &packetClass(), PClassDataMember::IsPointer);
    void* link = sample.m_cluster.create(1, *linkClass);
    *static_cast<SavePacketItem**>(linkClass->findDataMember("m_item")->getAddress(link)) = &sample.m_packet->items()[1];
    *static_cast<SavePacket**>(linkClass->findDataMember("m_packet")->getAddress(link)) = sample.m_packet;

    std::string bytes(1 << 16, '\0');
    PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(PBinary::writeObject(link, *linkClass, stream, PSaveOptions()), PE_OK);
    const ClusterFile file(bytes.substr(0, stream.getPosition()));
    uint32_t packets = 0;
    uint32_t items = 0;
    for (uint32_t i = 0; i < file.listCount(); ++i) {
        const uint32_t listClass = file.word(file.listHeaderAt(i));
        packets += listClass == file.classNumber("SavePacket") ? 1 : 0;
        items += listClass == file.classNumber("SavePacketItem") ? 1 : 0;
    }
    EXPECT_EQ(packets, 1u);
    EXPECT_EQ(items, 0u);
}

// A pointer to a plain value: its type has no stored form.
struct SaveFloatReference : PBase {
    float* m_value = nullptr;
};
PCompiledClassDescriptor<SaveFloatReference> g_floatReferenceClass("SaveFloatReference");

TEST_F(PClusterWriterTest, APointerToAValueWithoutAStoredFormRefusesTheSave)
{
    bindMember<"m_value", &SaveFloatReference::m_value>(g_floatReferenceClass);
    registerWithoutMembers(g_floatReferenceClass);
    float target = 1.0f;
    PCluster cluster;
    static_cast<SaveFloatReference*>(cluster.create(1, g_floatReferenceClass))->m_value = &target;
    CapturingSink sink;
    std::string bytes(1 << 16, '\0');
    PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(PBinary::writeCluster(cluster, stream, PSaveOptions()), PE_WRONG_TYPE);
    bool reported = false;
    for (const ReportedLine& line : sink.m_lines) {
        reported |= line.channel == PChannel::Warning &&
                    line.text == "Found a pointer member 'SaveFloatReference::m_value' of type 'float' which was "
                                 "non-NULL but could not be saved since 'float' is not an object type\n";
    }
    EXPECT_TRUE(reported);
}

// More pointer slots than gathering checks at once.
struct SaveFan : PBase {
    SaveLeaf* m_leaves[10] = {};
};
PCompiledClassDescriptor<SaveFan> g_fanClass("SaveFan");

// Objects whose slots lead into the saved lists, or nowhere, but for a few that lead out of them:
// first and last slots, first and last objects, two in one stretch of neighbours, and objects past
// the last whole stretch. The leaves those reach are stored too.
TEST_F(PClusterWriterTest, TargetsReachedThroughAnySlotOfManyAreGathered)
{
    bindMember<"m_leaves", &SaveFan::m_leaves>(g_fanClass);
    registerWithoutMembers(g_fanClass);
    struct Outside {
        int m_fan;
        int m_slot;
    };
    constexpr Outside outsides[] = {{0, 3}, {5, 0}, {15, 9}, {16, 4}, {17, 9}, {33, 2}, {39, 7}};
    constexpr int fanCount = 40;
    SaveLeaf outside[std::size(outsides)];
    PCluster cluster;
    auto* leaves = static_cast<SaveLeaf*>(cluster.create(3, leafClass()));
    auto* fans = static_cast<SaveFan*>(cluster.create(fanCount, g_fanClass));
    for (int i = 0; i < fanCount; ++i) {
        for (int slot = 0; slot < 10; ++slot)
            fans[i].m_leaves[slot] = (i + slot) % 4 ? &leaves[(i + slot) % 3] : nullptr;
    }
    for (size_t o = 0; o < std::size(outsides); ++o) {
        outside[o].m_value = 70 + int32_t(o);
        fans[outsides[o].m_fan].m_leaves[outsides[o].m_slot] = &outside[o];
    }

    PCluster loaded;
    ASSERT_EQ(load(save(cluster), loaded), PE_OK);
    const std::vector<SaveFan*> loadedFans = objectsOf<SaveFan>(loaded, g_fanClass);
    ASSERT_EQ(loadedFans.size(), size_t(fanCount));
    for (size_t o = 0; o < std::size(outsides); ++o) {
        const SaveLeaf* reached = loadedFans[outsides[o].m_fan]->m_leaves[outsides[o].m_slot];
        ASSERT_NE(reached, nullptr) << "fan " << outsides[o].m_fan;
        EXPECT_EQ(reached->m_value, 70 + int32_t(o));
    }
    EXPECT_EQ(loadedFans[8]->m_leaves[0], nullptr);
    EXPECT_EQ(objectsOf<SaveLeaf>(loaded, leafClass()).size(), 3 + std::size(outsides));
}

TEST_F(PClusterWriterTest, EqualUserFixupsShareOneRecord)
{
    PCluster cluster;
    SaveNode* nodes = static_cast<SaveNode*>(cluster.create(3, nodeClass()));
    nodes[0].m_class = &leafClass();
    nodes[1].m_class = &nodeClass();
    nodes[2].m_class = &leafClass();
    const ClusterFile file(save(cluster));
    EXPECT_EQ(file.headerWord(48), 2u);
    EXPECT_EQ(file.headerWord(52), uint32_t(strlen("SaveLeaf") + strlen("SaveNode") + 2));
    PCluster loaded;
    ASSERT_EQ(load(file.m_bytes, loaded), PE_OK);
    const auto loadedNodes = objectsOf<SaveNode>(loaded, nodeClass());
    EXPECT_EQ(loadedNodes[2]->m_class, &leafClass());
    EXPECT_EQ(loadedNodes[1]->m_class, &nodeClass());
}

TEST_F(PClusterWriterTest, ListDataStartsAtTheListsAlignment)
{
    // The values list needs 16-byte alignment (a 128-bit member); its predecessor pads.
    PCluster cluster;
    static_cast<SaveNode*>(cluster.create(1, nodeClass()))->m_label.set("abc");
    cluster.create(1, valuesClass());
    const ClusterFile file(save(cluster));
    ASSERT_EQ(file.listCount(), 2u);
    const uint32_t first = file.word(file.listHeaderAt(0) + 8);
    EXPECT_EQ(first % 16, 0u);
    EXPECT_EQ(file.headerWord(56), first + file.word(file.listHeaderAt(1) + 8));
    // The string keeps its terminator inside the array area.
    EXPECT_EQ(file.word(file.listHeaderAt(0) + 16) + file.word(file.listHeaderAt(0) + 12), first);
}

} // namespace

namespace {

std::string pointerText(const char* format, const void* address)
{
    char text[256];
    snprintf(text, sizeof text, format, address);
    return text;
}

TEST_F(PClusterWriterTest, GatheringAListTheConverterDropsTellsWhereItCameFrom)
{
    SaveLeaf outside;
    PCluster cluster;
    auto* node = static_cast<SaveNode*>(cluster.create(1, nodeClass()));
    node->m_leaf = &outside;
    const PClassSubstitution dropLeaves[] = {{nullptr, &leafClass(), nullptr}, {nullptr, nullptr, nullptr}};
    PInstanceListConvertWrapper converter(dropLeaves);
    std::string bytes(1 << 16, '\0');
    PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));

    CapturingSink sink;
    ASSERT_EQ(PBinary::writeCluster(cluster, stream, PSaveOptions(), converter), PE_OK);
    const void* leafBlock = reinterpret_cast<uint8_t*>(static_cast<PBase*>(&outside)) - leafClass().getOffsetToBaseInAllocatedBlock();
    const void* nodeBlock = reinterpret_cast<uint8_t*>(static_cast<PBase*>(node)) - nodeClass().getOffsetToBaseInAllocatedBlock();
    const std::string expected[] = {
        pointerText("Adding instance list (objects @ 0x%p) containing class 'SaveLeaf' when it is supposed to be removed from "
                    "the file\n",
                    leafBlock),
        "\tAdded via SaveNode::m_leaf from list 0 during 'After Initialization' gather\n",
        "Backtrace for source list 0\n",
        pointerText("\tList    0: 1 SaveNode instances from 0x%p gathered on 'Initialization' gather.\n", nodeBlock),
        // The converter kept the list it should have dropped.
        "Found class 'SaveLeaf' in output class list when it is supposed to be removed from the file (in a PRESERVE "
        "list)\n",
    };
    ASSERT_EQ(sink.m_lines.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(sink.m_lines[i].channel, PChannel::Warning);
        EXPECT_EQ(sink.m_lines[i].text, expected[i]);
    }
}

TEST_F(PClusterWriterTest, HeaderObjectsWhoseChildrenOverlapAreBothSavedAndReported)
{
    // Two packets carved one after the other; the first claims values that lie in the second.
    PCluster cluster;
    ASSERT_EQ(cluster.reserveStorage(256, 256, 2), PE_OK);
    PInstanceList* first = cluster.allocateInstanceList(SavePacket::sizeWith(0, 0, 0), 1, packetClass(), 0);
    PInstanceList* second = cluster.allocateInstanceList(SavePacket::sizeWith(0, 0, 0), 1, packetClass(), 0);
    ASSERT_EQ(second->m_storage, first->m_storage + SavePacket::sizeWith(0, 0, 0));
    auto* overlapping = new (first->m_storage) SavePacket;
    new (second->m_storage) SavePacket;
    overlapping->m_valueCount = 8;

    CapturingSink sink;
    const ClusterFile file(save(cluster));
    EXPECT_EQ(file.headerWord(60), 2u);
    std::vector<std::string> errors;
    for (const ReportedLine& line : sink.m_lines) {
        if (line.channel == PChannel::Error)
            errors.push_back(line.text);
    }
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind(pointerText("\tFound conflict when adding header class instance of 'SavePacket' at 0x%p->",
                                                    second->m_storage),
                                        0),
              0u);
    char conflict[256];
    snprintf(conflict, sizeof conflict, "\tConflicts with instance of 'SavePacket' at 0x%p->0x%p\n",
             static_cast<void*>(first->m_storage), static_cast<void*>(overlapping->values() + 8));
    EXPECT_EQ(errors[1], conflict);
}

TEST_F(PClusterWriterTest, GatheringAClassWhoseParentIsTranslatedIsReported)
{
    // Roots were reached through no member: the report ends with the class.
    PCluster cluster;
    PClassDescriptorDynamic* defined = cluster.createDynamicClass("SaveTranslated", &leafClass());
    auto* objects = static_cast<uint8_t*>(cluster.create(2, *defined)) - defined->getOffsetToBaseInAllocatedBlock();
    struct Case {
        const PClassDescriptor* to;
        std::string gathered;
        std::string output;
    };
    const Case cases[] = {
        {&valuesClass(),
         pointerText("Adding instance list (objects @ 0x%p) containing class 'SaveTranslated' when it is supposed to be "
                     "translated to class 'SaveValues'\n",
                     objects),
         "Found class 'SaveTranslated' in output class list when it is supposed to be translated to class 'SaveValues' "
         "(list 1 (from initial instances) in a PRESERVE list)\n"},
        {nullptr,
         pointerText("Adding instance list (objects @ 0x%p) containing class 'SaveTranslated' when it is supposed to be "
                     "removed from the file\n",
                     objects),
         "Found class 'SaveTranslated' in output class list when it is supposed to be removed from the file (in a "
         "PRESERVE list)\n"},
    };
    for (const Case& c : cases) {
        const PClassSubstitution table[] = {{nullptr, &leafClass(), c.to}, {nullptr, nullptr, nullptr}};
        PInstanceListConvertWrapper converter(table);
        std::string bytes(1 << 16, '\0');
        PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
        CapturingSink sink;
        ASSERT_EQ(PBinary::writeCluster(cluster, stream, PSaveOptions(), converter), PE_OK);
        ASSERT_EQ(sink.m_lines.size(), 2u);
        EXPECT_EQ(sink.m_lines[0].text, c.gathered);
        EXPECT_EQ(sink.m_lines[1].text, c.output);
        EXPECT_EQ(sink.m_lines[1].channel, PChannel::Warning);
    }
}

TEST_F(PClusterWriterTest, SavesAreByteIdenticalWhateverMemoryHeldBefore)
{
    for (const uint8_t byteOrder : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(byteOrder);
        expectRepeatableSaves<SampleCluster>(byteOrder);
        expectRepeatableSaves<PointerHolderCluster>(byteOrder);
        expectRepeatableSaves<DefinedClassCluster>(byteOrder);
        expectRepeatableSaves<ItemLinkCluster>(byteOrder);
    }
}

// A shared array cut down to one element keeps it in its own word, where the address of its former
// elements lay: none of that address reaches the file.
TEST_F(PClusterWriterTest, AnArrayCutToOneElementSavesLikeOneThatAlwaysHeldOne)
{
    PointerHolderCluster sample;
    const std::string bytes = save(sample.m_cluster);
    PointerHolderCluster shrunk;
    SaveShared& shared = shrunk.m_shared[0];
    ASSERT_EQ(shared.m_ids.resize(5), PE_OK);
    ASSERT_EQ(shared.m_ids.resize(1), PE_OK);
    shared.m_ids[0] = 0x44332208u;
    ASSERT_EQ(shared.m_links.resize(4), PE_OK);
    ASSERT_EQ(shared.m_links.resize(1), PE_OK);
    shared.m_links[0] = &shrunk.m_leaves[3];
    EXPECT_EQ(save(shrunk.m_cluster), bytes);
}

// Free slots between, and after, the live objects of a list are not stored.
TEST_F(PClusterWriterTest, FreeSlotsOfAListAreLeftOut)
{
    PCluster cluster;
    ASSERT_NE(cluster.allocatePooledInstanceList(6, taggedClass()), nullptr);
    SaveTagged* made[5];
    for (int i = 0; i < 5; ++i) {
        made[i] = static_cast<SaveTagged*>(static_cast<PBase*>(cluster.allocateObject(taggedClass(), 6)));
        ASSERT_NE(made[i], nullptr);
        made[i]->m_value = i;
    }
    made[0]->m_self = made[2];
    made[2]->m_self = made[4];
    made[4]->m_self = made[0];
    ASSERT_EQ(cluster.deleteObjectFromInstanceList(static_cast<PBase*>(made[3])), PE_OK);
    ASSERT_EQ(cluster.deleteObjectFromInstanceList(static_cast<PBase*>(made[1])), PE_OK);

    PCluster loaded;
    ASSERT_EQ(load(save(cluster), loaded), PE_OK);
    expectLoadedEvenRing(loaded);
}

// A member of one pointer per object, over two runs of objects of one class: whatever its targets
// (each another object, one missing, several the same), every pointer loads back at the loaded
// copy of its target.
TEST_F(PClusterWriterTest, SinglePointerMembersLoadBackWhateverTheirTargets)
{
    // The target of each of five objects, three made first and two after; -1 for none.
    const std::array<int, 5> cases[] = {{1, 2, 3, 4, 0}, {1, -1, 3, 4, 0}, {4, 4, 0, 4, 1}};
    for (const auto& targets : cases) {
        PCluster cluster;
        SaveTagged* runs[] = {static_cast<SaveTagged*>(static_cast<PBase*>(cluster.create(3, taggedClass()))),
                              static_cast<SaveTagged*>(static_cast<PBase*>(cluster.create(2, taggedClass())))};
        const auto object = [&runs](int i) { return i < 3 ? &runs[0][i] : &runs[1][i - 3]; };
        for (int i = 0; i < 5; ++i) {
            object(i)->m_value = i;
            object(i)->m_self = targets[i] < 0 ? nullptr : object(targets[i]);
        }
        PCluster loaded;
        ASSERT_EQ(load(save(cluster), loaded), PE_OK);
        const std::vector<SaveTagged*> objects = objectsOf<SaveTagged>(loaded, taggedClass());
        ASSERT_EQ(objects.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(objects[i]->m_value, i);
            EXPECT_EQ(objects[i]->m_self, targets[i] < 0 ? nullptr : objects[targets[i]]) << targets[0] << " " << i;
        }
    }
}

// Objects with one pointer into their own list and one into a short list of shared leaves: whether
// the leaves are shared by scattered objects or in turn, with a pointer missing, or reached one by
// one from the first object alone, every pointer loads back at the loaded copy of its target.
TEST_F(PClusterWriterTest, PointersIntoTwoListsLoadBackAtTheirTargets)
{
    constexpr int objects = 600;
    constexpr int leaves = 7;
    const struct {
        const char* name;
        int (*next)(int);
        int (*leaf)(int);
        bool fromFirst;
    } cases[] = {
        {"scattered", [](int i) { return i * 7919 % objects; },
         [](int i) { return int((uint32_t(i) * 2654435761u >> 12) % leaves); }, false},
        {"in turn", [](int i) { return (i + 1) % objects; }, [](int i) { return i % leaves; }, false},
        {"some missing", [](int i) { return i == 9 ? -1 : (i + 1) % objects; },
         [](int i) { return i == 5 ? -1 : i * 3 % leaves; }, false},
        {"from the first", [](int i) { return (i + 1) % objects; }, [](int i) { return i % leaves; }, true},
    };
    for (const auto& c : cases) {
        PCluster cluster;
        auto* leafObjects = static_cast<SaveLeaf*>(cluster.create(leaves, leafClass()));
        auto* linked = static_cast<SaveLinked*>(static_cast<PBase*>(cluster.create(objects, linkedClass())));
        for (int i = 0; i < leaves; ++i)
            leafObjects[i].m_value = 100 + i;
        for (int i = 0; i < objects; ++i) {
            linked[i].m_value = i;
            linked[i].m_next = c.next(i) < 0 ? nullptr : &linked[c.next(i)];
            linked[i].m_leaf = c.leaf(i) < 0 ? nullptr : &leafObjects[c.leaf(i)];
        }
        std::string bytes = c.fromFirst ? std::string(1 << 16, '\0') : save(cluster);
        if (c.fromFirst) {
            PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
            ASSERT_EQ(PBinary::writeObject(static_cast<PBase*>(linked), linkedClass(), stream, PSaveOptions()), PE_OK);
            bytes.resize(stream.getPosition());
        }
        PCluster loaded;
        ASSERT_EQ(load(bytes, loaded), PE_OK) << c.name;
        const std::vector<SaveLinked*> loadedLinked = objectsOf<SaveLinked>(loaded, linkedClass());
        const std::vector<SaveLeaf*> loadedLeaves = objectsOf<SaveLeaf>(loaded, leafClass());
        ASSERT_EQ(loadedLinked.size(), size_t(objects)) << c.name;
        ASSERT_EQ(loadedLeaves.size(), size_t(leaves)) << c.name;
        for (int i = 0; i < objects; ++i) {
            EXPECT_EQ(loadedLinked[i]->m_value, i) << c.name;
            EXPECT_EQ(loadedLinked[i]->m_next, c.next(i) < 0 ? nullptr : loadedLinked[c.next(i)]) << c.name << " " << i;
            EXPECT_EQ(loadedLinked[i]->m_leaf, c.leaf(i) < 0 ? nullptr : loadedLeaves[c.leaf(i)]) << c.name << " " << i;
        }
        for (int i = 0; i < leaves; ++i)
            EXPECT_EQ(loadedLeaves[i]->m_value, 100 + i) << c.name;
    }
}

// Objects with two single pointers, one of which reaches into objects of another class for a few
// objects far down the list: that member is stored as records and its neighbour keeps its
// targets short, and every pointer loads back at the loaded copy of its target.
TEST_F(PClusterWriterTest, AMemberPointingInsideOtherObjectsLoadsBackBesideOneKeptShort)
{
    constexpr int objects = 700;
    PCluster cluster;
    auto* values = static_cast<SaveValues*>(static_cast<PBase*>(cluster.create(2, valuesClass())));
    auto* leaves = static_cast<SaveLeaf*>(cluster.create(3, leafClass()));
    auto* linked = static_cast<SaveLinked*>(static_cast<PBase*>(cluster.create(objects, linkedClass())));
    const auto inner = [](int i) { return i >= 500 && i % 50 == 7; };
    for (int i = 0; i < objects; ++i) {
        linked[i].m_value = i;
        linked[i].m_next = &linked[(i + 1) % objects];
        linked[i].m_leaf = inner(i) ? &values[i % 2].m_leaf : &leaves[i % 3];
    }
    PCluster loaded;
    ASSERT_EQ(load(save(cluster), loaded), PE_OK);
    const std::vector<SaveLinked*> loadedLinked = objectsOf<SaveLinked>(loaded, linkedClass());
    const std::vector<SaveLeaf*> loadedLeaves = objectsOf<SaveLeaf>(loaded, leafClass());
    const std::vector<SaveValues*> loadedValues = objectsOf<SaveValues>(loaded, valuesClass());
    ASSERT_EQ(loadedLinked.size(), size_t(objects));
    ASSERT_EQ(loadedLeaves.size(), 3u);
    ASSERT_EQ(loadedValues.size(), 2u);
    for (int i = 0; i < objects; ++i) {
        EXPECT_EQ(loadedLinked[i]->m_next, loadedLinked[(i + 1) % objects]) << i;
        EXPECT_EQ(loadedLinked[i]->m_leaf, inner(i) ? &loadedValues[i % 2]->m_leaf : loadedLeaves[i % 3]) << i;
    }
}

} // namespace

// A memory stream takes each list's objects ahead of the tables before them, while their pointers
// are read: after bytes the stream held already, over two runs of one class, and for objects with
// bytes outside their members, the file is the one a stream that lends no storage receives.
TEST_F(PClusterWriterTest, ObjectsPlacedAheadMatchAStreamThatLendsNoStorage)
{
    PCluster cluster;
    auto* leaves = static_cast<SaveLeaf*>(cluster.create(5, leafClass()));
    SaveLinked* runs[] = {static_cast<SaveLinked*>(static_cast<PBase*>(cluster.create(300, linkedClass()))),
                          static_cast<SaveLinked*>(static_cast<PBase*>(cluster.create(290, linkedClass())))};
    auto* ring = static_cast<SaveTagged*>(static_cast<PBase*>(cluster.create(3, taggedClass())));
    const auto linked = [&runs](int i) { return i < 300 ? &runs[0][i] : &runs[1][i - 300]; };
    for (int i = 0; i < 5; ++i)
        leaves[i].m_value = 100 + i;
    for (int i = 0; i < 590; ++i) {
        linked(i)->m_value = i;
        linked(i)->m_next = linked((i + 1) % 590);
        linked(i)->m_leaf = &leaves[i % 5];
    }
    for (int i = 0; i < 3; ++i) {
        ring[i].m_value = i;
        ring[i].m_self = &ring[(i + 1) % 3];
    }

    std::string unlent(1 << 16, '\0');
    PStreamWriterMemory destination(unlent.data(), uint32_t(unlent.size()));
    {
        PStreamWriterBuffered buffered(destination);
        ASSERT_EQ(PBinary::writeCluster(cluster, buffered, PSaveOptions()), PE_OK);
    }
    unlent.resize(destination.getPosition());

    std::string lent(3 + unlent.size(), '\0');
    PStreamWriterMemory stream(lent.data(), uint32_t(lent.size()));
    ASSERT_EQ(stream.writeBlock("xyz", 3), PE_OK);
    ASSERT_EQ(PBinary::writeCluster(cluster, stream, PSaveOptions()), PE_OK);
    EXPECT_EQ(stream.getPosition(), lent.size());
    EXPECT_EQ(lent.substr(0, 3), "xyz");
    EXPECT_EQ(lent.substr(3), unlent);
}
