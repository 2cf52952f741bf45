/*
 * Checks that a saved cluster still loads when the program's classes no longer match the layout
 * stored in the file. One test saves objects of one class, swaps in a second class under the same
 * name, then loads the bytes and checks both the converted values and the warnings. The other
 * saves linked objects, rewrites the bytes so that pointer slots take four bytes, and expects them
 * to load without any report. Both go through `save` and `load` of the fixture, and the class
 * descriptors are globals, so the registration order inside a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/tests/ClusterTestClasses.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterFile.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using namespace Plinth::Testing;

namespace {

// One class in two versions, both named "SaveShape": the program changed it between a save and a
// load.
struct ShapeBefore : PBase {
    int16_t m_count = 0;
    float m_radius = 0.0f;
    int32_t m_removed = 0;
    uint8_t m_kept = 0;
    SaveLeaf m_inner;
    float m_corners[4] = {};
    static void reflectRegister();
};
// Against the older version, `m_kept` and `m_inner` change place, `m_count` widens, `m_removed` is
// gone, `m_added` is new and `m_corners` halves, so copying the stored bytes straight across would
// give wrong values.
struct ShapeAfter : PBase {
    uint8_t m_kept = 0;
    // The default is not zero, so a member absent from the file can be told apart from cleared
    // memory.
    double m_added = 2.5;
    int32_t m_count = 0;
    float m_radius = 0.0f;
    SaveLeaf m_inner;
    float m_corners[2] = {};
    static void reflectRegister();
};

// The two descriptors share one name, so the test has only one of them registered at a time.
PCompiledClassDescriptor<ShapeBefore> g_before("SaveShape");
PCompiledClassDescriptor<ShapeAfter> g_after("SaveShape");

void ShapeBefore::reflectRegister()
{
    using S = ShapeBefore;
    bindMember<"m_count", &S::m_count>(g_before);
    bindMember<"m_radius", &S::m_radius>(g_before);
    bindMember<"m_removed", &S::m_removed>(g_before);
    bindMember<"m_kept", &S::m_kept>(g_before);
    bindMember<"m_inner", &S::m_inner>(g_before);
    bindMember<"m_corners", &S::m_corners>(g_before);
}

void ShapeAfter::reflectRegister()
{
    using S = ShapeAfter;
    bindMember<"m_kept", &S::m_kept>(g_after);
    bindMember<"m_added", &S::m_added>(g_after);
    bindMember<"m_count", &S::m_count>(g_after);
    bindMember<"m_radius", &S::m_radius>(g_after);
    bindMember<"m_inner", &S::m_inner>(g_after);
    bindMember<"m_corners", &S::m_corners>(g_after);
}

// A class with a pointer and an engine array, whose layout depends on the pointer size.
struct SaveLink : PBase {
    int32_t m_id = 0;
    SaveLink* m_next = nullptr;
    float m_weight = 0.0f;
    PArray<int32_t> m_values;
    static void reflectRegister();
};

PCompiledClassDescriptor<SaveLink> g_link("SaveLink");

void SaveLink::reflectRegister()
{
    bindMember<"m_id", &SaveLink::m_id>(g_link);
    // The link's own descriptor is passed as the class that the pointer leads to.
    bindMember<"m_next", &SaveLink::m_next>(g_link, 0, &g_link);
    bindMember<"m_weight", &SaveLink::m_weight>(g_link);
    // `narrowToFourBytePointers` looks this class up in the file by the same string, so the two
    // spellings must agree.
    bindMember<"m_values", &SaveLink::m_values>(g_link, 0, &getClassDescriptorFor<PArray<int32_t>>("PArray<PInt32>"));
}

class PClusterConversionTest : public ClusterTest {
protected:
    // The whole text must match, including the final newline, and the channel must be Warning.
    // Other captured lines are ignored.
    static bool reported(const CapturingSink& sink, const std::string& text)
    {
        return std::any_of(sink.m_lines.begin(), sink.m_lines.end(), [&](const ReportedLine& line) {
            return line.channel == PChannel::Warning && line.text == text;
        });
    }
};

// In a file of the other byte order the stored values are put in order before they are widened.
class PClusterChangedClassTest : public PClusterConversionTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(PClusterChangedClassTest, AChangedClassLoadsConvertedWithReports)
{
    g_before.registerClass();
    PCluster cluster;
    auto* shapes = static_cast<ShapeBefore*>(cluster.create(2, g_before));
    for (int i = 0; i < 2; ++i) {
        // -300 needs both bytes and a sign: widened without its sign it would load as 65236.
        shapes[i].m_count = int16_t(-300 - i);
        shapes[i].m_radius = 4.5f + float(i);
        shapes[i].m_removed = 99;
        // 200 and 201 lie above 127, so reading the byte as signed would show up as a negative
        // number.
        shapes[i].m_kept = uint8_t(200 + i);
        shapes[i].m_inner.m_value = 60 + i;
        for (int c = 0; c < 4; ++c)
            shapes[i].m_corners[c] = float(10 * i + c);
    }
    const std::string bytes = save(cluster, GetParam());

    // The next program has the new version under the same name.
    PNamespace::removeClass(g_before);
    // `g_before` outlives the test and is registered again in the run for the other byte order, so
    // its flag is cleared along with its entry in the namespace.
    g_before.removeFlags(PClassDescriptor::Registered);
    g_after.registerClass();
    CapturingSink sink;
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    EXPECT_TRUE(reported(sink, "Data member 'SaveShape::m_count' has changed type from 'PInt16' (in file) to 'PInt32' (in runtime)\n"));
    EXPECT_TRUE(reported(sink, "Data member SaveShape::m_removed exists in file but does not exist in runtime\n"));
    EXPECT_TRUE(reported(sink, "Data member SaveShape::m_added exists in runtime but does not exist in file\n"));
    EXPECT_TRUE(reported(sink, "Data member array SaveShape::m_corners has changed size from 4 elements (in file) to 2 "
                               "elements (in runtime)\n"));

    const auto converted = objectsOf<ShapeAfter>(loaded, g_after);
    // Stops here on a wrong count, since the loop below indexes both objects.
    ASSERT_EQ(converted.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(converted[i]->m_count, -300 - i);
        EXPECT_EQ(converted[i]->m_radius, 4.5f + float(i));
        EXPECT_EQ(converted[i]->m_kept, 200 + i);
        EXPECT_EQ(converted[i]->m_added, 2.5);
        EXPECT_EQ(converted[i]->m_inner.m_value, 60 + i);
    }
    // The array moved and shrank: the elements both layouts have are copied.
    EXPECT_EQ(converted[1]->m_corners[0], 10.0f);
    // The second object stored 10, 11, 12 and 13; the last two have no place in the new array.
    // Checking it rather than the first object also shows that the reader steps by the stored
    // object size.
    EXPECT_EQ(converted[1]->m_corners[1], 11.0f);
}

// The value 1 stores words in the host's order, 0 in the swapped one.
INSTANTIATE_TEST_SUITE_P(ByteOrders, PClusterChangedClassTest, ::testing::Values(uint8_t(1), uint8_t(0)));

// The bytes of a cluster of links as a program with 4-byte pointers writes them: the same
// objects, fixups and arrays, with every pointer slot and the classes holding them narrowed.
std::string narrowToFourBytePointers(const std::string& native)
{
    ClusterFile file(native);
    const uint32_t link = file.classNumber("SaveLink");
    const uint32_t array = file.classNumber("PArray<PInt32>");
    struct Placement {
        const char* className;
        const char* member;
        uint32_t offset;
        uint32_t size;
    };
    // Each slot starts where the one before it ends: `m_values` begins at 12 and takes 8, a count
    // and a pointer, which gives 20 bytes for a link.
    const Placement narrow[] = {{"SaveLink", "m_id", 0, 4},          {"SaveLink", "m_next", 4, 4},
                                {"SaveLink", "m_weight", 8, 4},      {"SaveLink", "m_values", 12, 8},
                                {"PArray<PInt32>", "m_count", 0, 4}, {"PArray<PInt32>", "m_els", 4, 4}};
    for (const Placement& p : narrow) {
        const size_t entry = file.memberEntryOf(p.className, p.member);
        file.setWord(entry + 8, p.offset);
        file.setWord(entry + 12, p.size);
    }
    // The size shares its word with the alignment in the top bits; 20 and 8 are the ends of the
    // last members in the table above.
    file.setWord(file.classEntryAt(link) + 4, 20 | (2u << 28));
    file.setWord(file.classEntryAt(array) + 4, 8 | (2u << 28));

    // The one list: its 40-byte images become 20-byte ones.
    const size_t list = file.listHeaderAt(0);
    // The header and the old size are read before the bytes are replaced, as the later adjustments
    // are computed from them.
    const uint32_t count = file.word(list + 4);
    const uint32_t objectsSize = file.word(list + 12);
    const size_t data = file.listDataAt(0);
    std::string images;
    for (uint32_t i = 0; i < count; ++i) {
        const SaveLink* wide = reinterpret_cast<const SaveLink*>(native.data() + data + i * sizeof(SaveLink));
        // Both pointer slots stay zero because the fixups, left as they were, supply the addresses
        // at load. The third word is a placeholder for the weight.
        const uint32_t words[5] = {uint32_t(wide->m_id), 0, 0, wide->m_values.m_count, 0};
        std::string image(reinterpret_cast<const char*>(words), sizeof words);
        // Copies the float's bits; converting it to an integer in the array above would turn 0.5
        // into 0.
        memcpy(image.data() + 8, &wide->m_weight, 4);
        images += image;
    }
    // With three links, 120 bytes become 60, so 60 are removed.
    const uint32_t removed = objectsSize - uint32_t(images.size());
    file.m_bytes.replace(data, objectsSize, images);
    file.setWord(list + 12, uint32_t(images.size()));
    // This word and the one at 56 also count the image bytes, so both drop by the same amount, or
    // the reader would look for later data 60 bytes too far on.
    file.setWord(list + 8, file.word(list + 8) - removed);
    file.setWord(56, file.word(56) - removed);
    return file.m_bytes;
}

TEST_F(PClusterConversionTest, AClusterWrittenWithFourBytePointersLoads)
{
    g_link.registerClass();
    PCluster cluster;
    auto* links = static_cast<SaveLink*>(cluster.create(3, g_link));
    for (int32_t i = 0; i < 3; ++i) {
        links[i].m_id = 70 + i;
        links[i].m_weight = 0.5f * float(i);
        // The links form a ring, 0 to 1 to 2 to 0, so pointers lead both forward and back within
        // the list.
        links[i].m_next = &links[(i + 1) % 3];
        // The arrays differ in length and content: the third holds 2000, 2001 and 2002, so a
        // mixed-up array would be noticed.
        links[i].m_values.resize(uint32_t(i + 1));
        for (int32_t v = 0; v <= i; ++v)
            links[i].m_values[uint32_t(v)] = 1000 * i + v;
    }
    const std::string narrow = narrowToFourBytePointers(save(cluster));

    // Created after the save, so that the loop at the end, which fails on every captured line,
    // judges the load.
    CapturingSink sink;
    PCluster loaded;
    ASSERT_EQ(load(narrow, loaded), PE_OK);
    const auto loadedLinks = objectsOf<SaveLink>(loaded, g_link);
    ASSERT_EQ(loadedLinks.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loadedLinks[i]->m_id, int32_t(70 + i));
        EXPECT_EQ(loadedLinks[i]->m_weight, 0.5f * float(i));
        // Compares with the loaded objects themselves, which proves that the pointers were rebuilt
        // and do not lead back into the first cluster.
        EXPECT_EQ(loadedLinks[i]->m_next, loadedLinks[(i + 1) % 3]);
        ASSERT_EQ(loadedLinks[i]->m_values.getCount(), i + 1);
        // Element `i` is the last one, 1000 * i + i, so the third link must end in 2002.
        EXPECT_EQ(loadedLinks[i]->m_values[i], int32_t(1001 * i));
    }
    // Pointer members keep their meaning at another size; nothing is reported for them.
    for (const ReportedLine& line : sink.m_lines)
        ADD_FAILURE() << line.text;
}

} // namespace
