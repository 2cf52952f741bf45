/*
 * Checks the reports printed about saved clusters and the rewriting of a packed namespace into a
 * layout without padding. A test saves a cluster or builds a namespace block, hands the bytes to
 * PBinary, and then compares the lines a CapturingSink collected or the records a PLoadedNamespace
 * reads back from the rewritten bytes. LayoutInner and LayoutOuter carry padding, and their
 * compiled offsets are the numbers the expected layouts start from. Descriptors, class
 * registration and the logging switch are shared between tests, so changed class flags and the
 * switch are set back, and SetUp renews the registration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/serialization/PClusterDiagnostics.h"
#include "engine/serialization/PLoadedNamespace.h"
#include "engine/serialization/PPackedNamespace.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/tests/ClusterTestClasses.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterFile.h"
#include "engine/testsupport/ClusterTestSupport.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using namespace Plinth::Testing;

namespace {

// Three bytes of padding after m_tag.
struct LayoutInner : PBase {
    uint8_t m_tag = 0;
    int32_t m_value = 0;
    static void reflectRegister();
};
// Padding after m_flag, m_count and m_tail, and inside every embedded element.
struct LayoutOuter : PBase {
    uint8_t m_flag = 0;
    double m_weight = 0.0;
    int16_t m_count = 0;
    LayoutInner m_inner[2];
    uint8_t m_tail = 0;
    static void reflectRegister();
};
// The expectations further down are worked out from this native layout: m_flag at 0, m_weight at
// 8, m_count at 16, two inner elements of 8 bytes from 20 to 35, m_tail at 36, then three bytes of
// padding up to 40. A new member or another alignment stops the build here, before the offsets
// written out in compactOuterImages could go stale.
static_assert(sizeof(LayoutInner) == 8 && sizeof(LayoutOuter) == 40 && offsetof(LayoutOuter, m_inner) == 20 &&
              offsetof(LayoutOuter, m_tail) == 36);

PCompiledClassDescriptor<LayoutInner> g_inner("LayoutInner");
PCompiledClassDescriptor<LayoutOuter> g_outer("LayoutOuter");

void LayoutInner::reflectRegister()
{
    using S = LayoutInner;
    bindMember<"m_tag", &S::m_tag>(g_inner);
    bindMember<"m_value", &S::m_value>(g_inner);
}

void LayoutOuter::reflectRegister()
{
    using S = LayoutOuter;
    bindMember<"m_flag", &S::m_flag>(g_outer);
    bindMember<"m_weight", &S::m_weight>(g_outer);
    bindMember<"m_count", &S::m_count>(g_outer);
    // The embedded array also names the descriptor of its element type. Through it a namespace
    // that is only asked for g_outer still describes LayoutInner, which PLayoutKeptClassTest
    // relies on.
    bindMember<"m_inner", &S::m_inner>(g_outer, 0, &g_inner);
    bindMember<"m_tail", &S::m_tail>(g_outer);
}

// Where each member of a class ends up, in a table of expectations.
struct Placement {
    const char* m_member;
    // Counts from the end of the parent's part, so the first own member of a run-time class is at
    // 0 even when its parent holds data.
    int32_t m_offset;
    // The size of one element, not of the whole array: two inner elements of 5 bytes are listed as
    // 5.
    uint32_t m_size;
};

class PClusterDiagnosticsTest : public ClusterTest {
protected:
    // Both classes are registered again for each test, because one test takes g_inner out of the
    // namespace and clears its Registered flag without putting it back.
    void SetUp() override
    {
        ClusterTest::SetUp();
        g_inner.registerClass();
        g_outer.registerClass();
    }

    // The packed namespace the writer makes for the classes.
    static std::string namespaceOf(std::initializer_list<const PClassDescriptor*> classes)
    {
        PBinary::PNamespaceBuilder builder;
        // The order of the arguments becomes the order of the class table, with the classes they
        // refer to after them. Tests use this to put a container in front of the class it embeds.
        for (const PClassDescriptor* required : classes)
            builder.require(*required);
        PByteArray block;
        // An ASSERT macro returns without a value and so cannot stand in a function that returns a
        // string. After a failure here the caller still gets whatever the block holds.
        EXPECT_EQ(builder.build(block), PE_OK);
        // The block is binary and may hold zero bytes, so the length is passed along instead of
        // being searched for.
        return std::string(reinterpret_cast<const char*>(block.getElements()), block.getCount());
    }

    // Matches a whole line on the Detail channel, so column padding and the closing newline belong
    // to what is checked. A line with the same text on another channel does not count.
    static bool has(const CapturingSink& sink, const std::string& text)
    {
        return std::any_of(sink.m_lines.begin(), sink.m_lines.end(),
                           [&](const ReportedLine& line) { return line.channel == PChannel::Detail && line.text == text; });
    }
};

TEST_F(PClusterDiagnosticsTest, AnalysisReportsSectionsListsAndFixups)
{
    SampleCluster sample;
    const ClusterFile file(save(sample.m_cluster));
    PStreamReaderMemory stream(file.m_bytes.data(), uint32_t(file.m_bytes.size()));
    CapturingSink sink;
    ASSERT_EQ(PBinary::analyzeCluster(stream), PE_OK);
    // The analysis has to walk the cluster to its very end, not just print the totals found in the
    // header.
    EXPECT_EQ(stream.getPosition(), file.endAt());
    ASSERT_FALSE(sink.m_lines.empty());
    EXPECT_EQ(sink.m_lines[0].text, "Analyzing cluster ''\n");
    EXPECT_TRUE(has(sink, "     84 bytes for header\n"));
    EXPECT_TRUE(has(sink, "     12          bytes for user fixups (     1 *  12 bytes)\n"));
    // One list for each of the five classes in the sample, 5 * 36 = 180 bytes of list headers.
    EXPECT_TRUE(has(sink, "    180       bytes for instance lists (     5 *  36 bytes)\n"));
    // Six leaves, two values, three nodes, two tagged objects and one packet make 14. Two of the
    // six leaves come from the array of owned leaves in the first node.
    EXPECT_TRUE(has(sink, "     14 objects\n"));
    EXPECT_TRUE(has(sink, "   0: 6 SaveLeafs (8 bytes each)\n"));
    // A list of one object is not in the plural.
    EXPECT_TRUE(has(sink, "   4: 1 SavePacket (12 bytes each)\n"));
    EXPECT_TRUE(has(sink, "Pointer fixups by type:\n"));
    EXPECT_TRUE(has(sink, "      0 bytes of platform data\n"));
}

TEST_F(PClusterDiagnosticsTest, ClustersWithoutFixupsReportFullPackingRatios)
{
    PCluster cluster;
    cluster.create(1, leafClass());
    const std::string bytes = save(cluster);
    PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    CapturingSink sink;
    ASSERT_EQ(PBinary::analyzeCluster(stream), PE_OK);
    // With no fixups both the packed and the unpacked size are 0, which leaves no quotient to
    // print. The expected line gives 100 percent for that case.
    EXPECT_TRUE(has(sink, "      0 bytes for pointer array fixups (     0 *  16 bytes =       0 bytes unpacked "
                          "(100.000000%))\n"));
    EXPECT_TRUE(has(sink, "   0: 1 SaveLeaf (8 bytes each)\n"));

    // One missing byte at the end is enough to fail the analysis; it does not settle for the parts
    // it could read.
    PStreamReaderMemory cut(bytes.data(), uint32_t(bytes.size() - 1));
    EXPECT_EQ(PBinary::analyzeCluster(cut), PE_UNKNOWN_ERROR);
}

TEST_F(PClusterDiagnosticsTest, ListsOfClassesTheProgramLacksAreNamedByClassID)
{
    PCluster cluster;
    cluster.create(2, g_inner);
    const ClusterFile file(save(cluster));
    const uint32_t classID = file.classNumber("LayoutInner");
    ASSERT_NE(classID, 0u);
    // The class goes only after the cluster has been saved and its number in the file looked up.
    // Removing it earlier would leave the writer without a registered class.
    PNamespace::removeClass(g_inner);
    g_inner.removeFlags(PClassDescriptor::Registered);

    PStreamReaderMemory stream(file.m_bytes.data(), uint32_t(file.m_bytes.size()));
    CapturingSink sink;
    ASSERT_EQ(PBinary::analyzeCluster(stream), PE_OK);
    EXPECT_TRUE(has(sink, "   0: 2 of Class ID " + std::to_string(classID) + " (which does not exist in runtime)\n"));
    // The object size still comes out right without the class, 2 objects * 8 bytes = 16, as the
    // file holds what is needed.
    EXPECT_TRUE(has(sink, "\t\t      16 bytes for objects\n"));
}

TEST_F(PClusterDiagnosticsTest, NamespaceDumpListsMembersByOffset)
{
    PCluster cluster;
    cluster.create(1, leafClass());
    const ClusterFile file(save(cluster));
    CapturingSink sink;
    // The namespace is dumped straight from its place inside the saved file, without a reader
    // running over the header first.
    PBinary::dumpNamespace(file.m_bytes.data() + file.namespaceAt(), file.namespaceSize());
    EXPECT_EQ(sink.m_lines.at(1).text, "==============\n");
    EXPECT_TRUE(has(sink, "Class:0 Name:SaveLeaf : PBase\n"));
    EXPECT_TRUE(has(sink, " 0 : PInt32 m_value;\n"));
    EXPECT_TRUE(has(sink, " 4 : float m_weight;\n"));
    // This member belongs to the cluster header, not to SaveLeaf: a saved file describes its own
    // header class in the same namespace. Its offset 12 is where the platform word lies in the
    // file.
    EXPECT_TRUE(has(sink, " 12 : PUInt32 m_platformID;\n"));
}

TEST_F(PClusterDiagnosticsTest, NamespaceDumpMarksPointersArraysAndClassTypes)
{
    const std::string block = namespaceOf({&nodeClass(), &g_outer});
    CapturingSink sink;
    PBinary::dumpNamespace(block.data(), uint32_t(block.size()));
    // The dump counts classes from 0, while PLoadedNamespace::getClass and the class IDs in a file
    // count from 1. The class printed as 0 here is number 1 there.
    EXPECT_TRUE(has(sink, "Class:0 Name:SaveNode : PBase\n"));
    EXPECT_TRUE(has(sink, " 0 : SaveLeaf *m_leaf;\n"));
    EXPECT_TRUE(has(sink, " 8 : SaveNode *m_next;\n"));
    EXPECT_TRUE(has(sink, " 16 : SaveLeaf *m_pair[2];\n"));
    EXPECT_TRUE(has(sink, " 20 : LayoutInner m_inner[2];\n"));
    // Plain types are numbered as first met; the classes required come first, then their parents.
    EXPECT_TRUE(has(sink, "Type:0 Name:PUInt8\n"));
    EXPECT_TRUE(has(sink, "Type:1 Name:double\n"));
    EXPECT_TRUE(has(sink, "Class:2 Name:PBase\n"));
}

class PLayoutOptimizationTest : public PClusterDiagnosticsTest {
protected:
    // Looks the record up by name, as its number depends on the order in which the builder met the
    // classes. Numbers run from 1 up to and including the class count. An unknown name records a
    // failure and gives null, which expectLayout checks before it reads the record.
    static const PBinary::PLoadedClass* classNamed(const PBinary::PLoadedNamespace& loaded, const char* name)
    {
        for (uint32_t n = 1; n <= loaded.getClassCount(); ++n) {
            if (strcmp(loaded.getClass(n)->m_name, name) == 0)
                return loaded.getClass(n);
        }
        ADD_FAILURE() << "no class " << name;
        return nullptr;
    }

    // Compares the stored size and then each own member in table order, so the placements must be
    // listed in that order. A failing ASSERT leaves only this helper; the test that called it runs
    // on.
    static void expectLayout(const PBinary::PLoadedNamespace& loaded, const char* className, uint32_t size,
                             std::initializer_list<Placement> placements)
    {
        const PBinary::PLoadedClass* record = classNamed(loaded, className);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getStoredSize(), size) << className;
        // Must hold before the loop, which indexes m_members once for each placement and would run
        // past the end if the record had fewer members.
        ASSERT_EQ(record->m_entry.m_memberCount, placements.size()) << className;
        uint32_t i = 0;
        for (const Placement& placement : placements) {
            const PBinary::PLoadedMember& member = record->m_members[i++];
            EXPECT_STREQ(member.m_name, placement.m_member);
            EXPECT_EQ(member.m_entry.m_offset, placement.m_offset) << className << "::" << placement.m_member;
            EXPECT_EQ(member.m_entry.m_elementSize, placement.m_size) << className << "::" << placement.m_member;
        }
    }
};

TEST_F(PLayoutOptimizationTest, PaddedClassesShrinkAndTightOnesKeepTheirLayout)
{
    // The container comes first in the table, the class it embeds after it.
    std::string block = namespaceOf({&g_outer, &leafClass()});
    const std::string original = block;
    CapturingSink sink;
    // A block that does not read as a namespace is left alone.
    PBinary::optimizeLayouts(block.data(), uint32_t(block.size() - 1));
    EXPECT_EQ(block, original);

    PBinary::optimizeLayouts(block.data(), uint32_t(block.size()));
    // Reporting is off unless asked for.
    EXPECT_TRUE(sink.m_lines.empty());
    PBinary::PLoadedNamespace loaded;
    ASSERT_EQ(loaded.build(reinterpret_cast<const uint8_t*>(block.data()), uint32_t(block.size())), PE_OK);
    // The records are compared by address to confirm that the container really precedes the class
    // it embeds. LayoutInner must then shrink first although it comes later, because the new
    // offsets in LayoutOuter depend on its size.
    ASSERT_LT(classNamed(loaded, "LayoutOuter"), classNamed(loaded, "LayoutInner"));
    expectLayout(loaded, "LayoutInner", 5, {{"m_tag", 0, 1}, {"m_value", 1, 4}});
    // Each member starts where the one before it ends: 1 + 8 + 2 + 2 * 5 + 1 = 22 bytes. m_inner
    // begins at 11 and takes ten bytes, which puts m_tail at 21.
    expectLayout(loaded, "LayoutOuter", 22,
                 {{"m_flag", 0, 1}, {"m_weight", 1, 8}, {"m_count", 9, 2}, {"m_inner", 11, 5}, {"m_tail", 21, 1}});
    // Two members of four bytes leave no padding to remove, so this class keeps its 8 bytes.
    expectLayout(loaded, "SaveLeaf", 8, {{"m_value", 0, 4}, {"m_weight", 4, 4}});
    // The alignment field stays.
    EXPECT_EQ(classNamed(loaded, "LayoutOuter")->m_entry.getAlignment(), 8u);
    EXPECT_EQ(classNamed(loaded, "LayoutInner")->m_entry.getAlignment(), 4u);
}

// Header classes and unpacked classes keep their layouts, also where another class embeds them.
class PLayoutKeptClassTest : public PLayoutOptimizationTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(PLayoutKeptClassTest, KeepsItsLayoutInsideContainers)
{
    g_inner.addFlags(GetParam());
    std::string block = namespaceOf({&g_outer});
    // The flag is gone again before the layouts are rewritten, so the rewriting must find it in
    // the block, where the builder stored it. Taking it off also keeps the shared descriptor
    // unchanged for the tests that follow.
    g_inner.removeFlags(GetParam());
    PBinary::optimizeLayouts(block.data(), uint32_t(block.size()));
    PBinary::PLoadedNamespace loaded;
    ASSERT_EQ(loaded.build(reinterpret_cast<const uint8_t*>(block.data()), uint32_t(block.size())), PE_OK);
    expectLayout(loaded, "LayoutInner", 8, {{"m_tag", 0, 1}, {"m_value", 4, 4}});
    // The container itself is still packed, but around inner elements of the full 8 bytes: 1 + 8 +
    // 2 + 2 * 8 + 1 = 28, with m_tail at 11 + 16 = 27.
    expectLayout(loaded, "LayoutOuter", 28,
                 {{"m_flag", 0, 1}, {"m_weight", 1, 8}, {"m_count", 9, 2}, {"m_inner", 11, 8}, {"m_tail", 27, 1}});
}

INSTANTIATE_TEST_SUITE_P(HeaderAndUnpacked, PLayoutKeptClassTest,
                         ::testing::Values(PClassDescriptor::HeaderClass, PClassDescriptor::SerializeUnpacked));

TEST_F(PLayoutOptimizationTest, RunTimeClassesKeepTheirParentPartAndCompactTheirDefaults)
{
    PCluster cluster;
    PClassDescriptorDynamic* defined = cluster.createDynamicClass("LayoutDynamic", &g_inner);
    ASSERT_NE(defined, nullptr);
    ASSERT_NE(defined->addMember(cluster, "m_small", getTypeFor<unsigned char>(), 0), nullptr);
    ASSERT_NE(defined->addMember(cluster, "m_big", getTypeFor<double>(), 0), nullptr);
    ASSERT_EQ(defined->getSize(), 24u);
    // Parent part 0-7, m_small at 8, m_big at 16.
    uint8_t* defaults = defined->m_defaultBufferStorage.getElements();
    // Each default byte records its own offset, 0x40 at 0 up to 0x57 at 23, so the compacted
    // buffer shows where every byte came from. This has to happen before the namespace is built
    // from the class.
    for (uint32_t b = 0; b < 24; ++b)
        defaults[b] = uint8_t(0x40 + b);
    std::string block = namespaceOf({defined});

    CapturingSink sink;
    // The switch is global and other tests expect silence, so it is turned off right after the
    // call. No ASSERT stands between the two, as an early return would leave it on.
    PBinary::setLayoutOptimizationLogging(true);
    PBinary::optimizeLayouts(block.data(), uint32_t(block.size()));
    PBinary::setLayoutOptimizationLogging(false);

    PBinary::PLoadedNamespace loaded;
    ASSERT_EQ(loaded.build(reinterpret_cast<const uint8_t*>(block.data()), uint32_t(block.size())), PE_OK);
    // Own members count from the end of the parent part, which is now 5 bytes long.
    expectLayout(loaded, "LayoutDynamic", 14, {{"m_small", 0, 1}, {"m_big", 1, 8}});
    const PBinary::PLoadedClass* record = classNamed(loaded, "LayoutDynamic");
    // Minus the new size of the parent part: LayoutInner shrinks from 8 to 5 bytes, and the own
    // members lie behind those 5. The stored size follows as 5 + 1 + 8 = 14.
    EXPECT_EQ(record->m_entry.m_dataOffset, -5);
    EXPECT_EQ(record->m_entry.m_offsetFromParent, -5);
    // Bytes 1 to 3 (padding after m_tag) and 9 to 15 (padding after m_small) drop out, so 0x44
    // follows 0x40 and 0x50 follows 0x48. The buffer keeps its 24 bytes; the ten no longer used
    // after the first 14 are filled with 0xB6.
    const uint8_t expected[24] = {0x40, 0x44, 0x45, 0x46, 0x47, 0x48, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55,
                                  0x56, 0x57, 0xB6, 0xB6, 0xB6, 0xB6, 0xB6, 0xB6, 0xB6, 0xB6, 0xB6, 0xB6};
    ASSERT_NE(record->m_defaults, nullptr);
    EXPECT_EQ(memcmp(record->m_defaults, expected, sizeof expected), 0);

    EXPECT_TRUE(has(sink, "\nClass LayoutInner optimized from 8 bytes to 5 bytes\n"));
    EXPECT_TRUE(has(sink, "\nClass LayoutDynamic optimized from 24 bytes to 14 bytes\n"));
    // Each pair is offset and size, counted like the member entries from the end of the parent
    // part: m_big moves from 16 - 8 = 8 to 1.
    EXPECT_TRUE(has(sink, "                                       m_big : (   8,  8) -> (   1,  8)\n"));
}

// The images of a list of LayoutOuter objects rewritten in the optimised layout.
std::string compactOuterImages(const std::string& native)
{
    ClusterFile file(native);
    // Rewriting the namespace does not change its length, so the positions found in file
    // afterwards also fit the untouched native bytes that the loop copies from.
    PBinary::optimizeLayouts(file.m_bytes.data() + file.namespaceAt(), file.namespaceSize());
    struct Move {
        uint32_t m_from;
        uint32_t m_to;
        uint32_t m_size;
    };
    // Native offset, compact offset, size. The inner elements are split into their members because
    // each has padding of its own: element 1 goes from 28 and 32 to 11 + 5 = 16 and 17.
    const Move moves[] = {{0, 0, 1},   {8, 1, 8},   {16, 9, 2},  {20, 11, 1},
                          {24, 12, 4}, {28, 16, 1}, {32, 17, 4}, {36, 21, 1}};
    const size_t list = file.listHeaderAt(0);
    const uint32_t count = file.word(list + 4);
    const uint32_t objectsSize = file.word(list + 12);
    const size_t data = file.listDataAt(0);
    std::string images(size_t(count) * 22, '\0');
    for (uint32_t i = 0; i < count; ++i) {
        for (const Move& move : moves)
            memcpy(images.data() + i * 22 + move.m_to, native.data() + data + i * sizeof(LayoutOuter) + move.m_from,
                   move.m_size);
    }
    // For three objects 3 * 40 = 120 bytes become 3 * 22 = 66, so 54 are removed. The sizes that
    // include the objects, word 8 of the list header and word 56 of the file header, must fall by
    // the same amount, or the reader would look for the following data in the wrong place.
    const uint32_t removed = objectsSize - uint32_t(images.size());
    file.m_bytes.replace(data, objectsSize, images);
    file.setWord(list + 12, uint32_t(images.size()));
    file.setWord(list + 8, file.word(list + 8) - removed);
    file.setWord(56, file.word(56) - removed);
    return file.m_bytes;
}

TEST_F(PLayoutOptimizationTest, AClusterStoredInTheOptimisedLayoutLoads)
{
    PCluster cluster;
    auto* objects = static_cast<LayoutOuter*>(cluster.create(3, g_outer));
    for (int i = 0; i < 3; ++i) {
        objects[i].m_flag = uint8_t(200 + i);
        // Multiples of a quarter are exact in binary, so the loaded values can be compared with
        // EXPECT_EQ. Values differ from object to object, which shows up a wrong stride as well as
        // a wrong offset.
        objects[i].m_weight = 0.25 * i - 7.0;
        objects[i].m_count = int16_t(-1000 - i);
        objects[i].m_inner[0].m_tag = uint8_t(i + 1);
        objects[i].m_inner[0].m_value = 5000 + i;
        objects[i].m_inner[1].m_tag = uint8_t(i + 9);
        objects[i].m_inner[1].m_value = -6000 - i;
        objects[i].m_tail = uint8_t(i + 77);
    }
    const std::string compact = compactOuterImages(save(cluster));

    PCluster loaded;
    // The file describes LayoutOuter with 22 bytes while the program has 40, so the load must
    // convert each member to its native place by the namespace in the file.
    ASSERT_EQ(load(compact, loaded), PE_OK);
    const auto loadedObjects = objectsOf<LayoutOuter>(loaded, g_outer);
    ASSERT_EQ(loadedObjects.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const LayoutOuter& object = *loadedObjects[size_t(i)];
        EXPECT_EQ(object.m_flag, objects[i].m_flag);
        EXPECT_EQ(object.m_weight, objects[i].m_weight);
        EXPECT_EQ(object.m_count, objects[i].m_count);
        for (int e = 0; e < 2; ++e) {
            EXPECT_EQ(object.m_inner[e].m_tag, objects[i].m_inner[e].m_tag);
            EXPECT_EQ(object.m_inner[e].m_value, objects[i].m_inner[e].m_value);
        }
        EXPECT_EQ(object.m_tail, objects[i].m_tail);
    }
}

} // namespace
