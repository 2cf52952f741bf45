/*
 * Checks that data can be saved in the memory layout of another platform and loaded back into the
 * layout of the running program. A layout is registered per platform number from the bytes of a
 * namespace, and a save for that platform then takes member offsets, pointer widths and class
 * sizes from it. The first tests cover the registry and the translation of addresses in replaced
 * object lists. The parameterised tests save run-time classes for 4-byte pointers in both byte
 * orders, then load them and compare values and links. Registrations outlive a single call, so a
 * platform must be free before a test registers it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/testsupport/ClusterFile.h"
#include "engine/serialization/tests/ClusterTestClasses.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/serialization/PClusterHeader.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/serialization/PInstanceListConvert.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/PTargetPlatformLayout.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/serialization/PUtilitySerialization.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using namespace Plinth::PSerialization::PBinary::PInternal;
using namespace Plinth::Testing;

namespace {

class PTargetPlatformLayoutTest : public ClusterTest {
protected:
    // Copies by length rather than up to a terminator, so zero bytes inside the binary namespace
    // survive.
    static PByteArray bytesOf(const std::string& text)
    {
        PByteArray block;
        block.resize(uint32_t(text.size()));
        memcpy(block.getElements(), text.data(), text.size());
        return block;
    }
    // The sample classes as the running program lays them out.
    static std::string runningNamespace()
    {
        // Saves a whole sample cluster and cuts the namespace section out of the file, so the
        // bytes always match the classes as built for this program.
        SampleCluster sample;
        const ClusterFile file(save(sample.m_cluster));
        return file.m_bytes.substr(file.namespaceAt(), file.namespaceSize());
    }
};

TEST_F(PTargetPlatformLayoutTest, APlatformRegistersOneLayout)
{
    constexpr uint32_t platform = 0x54455354;
    EXPECT_EQ(findTargetPlatformLayout(platform), nullptr);
    PByteArray broken = bytesOf(runningNamespace());
    // One flipped bit in the first byte is enough to have the namespace refused. A refused
    // registration must leave the platform free, or the valid one below would fail as a duplicate.
    broken.getElements()[0] ^= 0x40;
    EXPECT_EQ(registerTargetPlatformLayout(platform, 7, broken), PE_UNKNOWN_ERROR);
    EXPECT_EQ(findTargetPlatformLayout(platform), nullptr);

    ASSERT_EQ(registerTargetPlatformLayout(platform, 7, bytesOf(narrowPointerNamespace())), PE_OK);
    const PTargetPlatformLayout* layout = findTargetPlatformLayout(platform);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getDescription(), 7u);
    EXPECT_EQ(layout->getPointerSize(), 4u);
    EXPECT_NE(layout->findClass(nodeClass()), nullptr);
    // A class that the registered namespace doesn't describe yields null, so callers of findClass
    // have to handle a missing class.
    EXPECT_EQ(layout->findClass(getClassDescriptorFor<PAssetReference>()), nullptr);
    // The first registration wins: the second is refused and the stored layout keeps its address,
    // so pointers obtained earlier stay usable.
    EXPECT_EQ(registerTargetPlatformLayout(platform, 8, bytesOf(runningNamespace())), PE_DUPLICATE_NAME);
    EXPECT_EQ(findTargetPlatformLayout(platform), layout);

    // A namespace written in the other byte order is turned round first.
    ASSERT_EQ(registerTargetPlatformLayout(platform + 1, 0, bytesOf(narrowPointerNamespace(0))), PE_OK);
    EXPECT_EQ(findTargetPlatformLayout(platform + 1)->getPointerSize(), 4u);

    // The module's stop forgets them.
    PUtilitySerialization::instance().terminate();
    EXPECT_EQ(findTargetPlatformLayout(platform), nullptr);
    // Starts the module again, because terminate would otherwise leave it stopped for the tests
    // that follow in this process.
    PUtilitySerialization::instance().initialize();
}

TEST_F(PTargetPlatformLayoutTest, AddressesInReplacedListsTranslateToTheReplacements)
{
    // The list holds the first three leaves; the others lie beyond its end.
    SaveLeaf gathered[5];
    SaveNode replacement[3];
    PInstanceListTable table;
    // Pairs the lists by index: leaf i is replaced by node i, for 3 entries on each side.
    ASSERT_TRUE(table.append({PConversionKind::Replace, {&leafClass(), reinterpret_cast<uint8_t*>(gathered), 3},
                              {&nodeClass(), reinterpret_cast<uint8_t*>(replacement), 3}}));
    // Given no platform layout, the interface answers with the sizes of the running program.
    PSerializedClassLayoutInterface layout(nullptr);
    EXPECT_EQ(layout.pointerSize(), uint32_t(sizeof(void*)));
    EXPECT_EQ(layout.classSize(nodeClass()), nodeClass().getSize());
    // The class starts out non-null, so the null expected below proves that the call writes it
    // even when nothing is translated.
    const void* remapped = nullptr;
    const PClassDescriptor* remappedClass = &leafClass();
    // Without a table nothing moves.
    layout.translateMemberAddress(&gathered[1], &remapped, &remappedClass);
    EXPECT_EQ(remapped, &gathered[1]);
    EXPECT_EQ(remappedClass, nullptr);

    layout.setInstanceListTable(&table);
    struct Case {
        const void* address;
        const void* expected;
        const PClassDescriptor* expectedClass;
    };
    // An address inside an element maps to the start of its replacement, so the extra 4 bytes in
    // the second case are dropped. The address just past the list, &gathered[3], still translates
    // to the matching end, &replacement[3]. One element further on, the address comes back
    // unchanged with a null class.
    const Case cases[] = {
        {&gathered[0], &replacement[0], &nodeClass()},
        {reinterpret_cast<const uint8_t*>(&gathered[1]) + 4, &replacement[1], &nodeClass()},
        {&gathered[3], &replacement[3], &nodeClass()},
        {&gathered[4], &gathered[4], nullptr},
    };
    for (const Case& c : cases) {
        // The outputs are reused between cases, so the last case passes only if the call
        // overwrites the node class left by the case before it.
        layout.translateMemberAddress(c.address, &remapped, &remappedClass);
        EXPECT_EQ(remapped, c.expected);
        EXPECT_EQ(remappedClass, c.expectedClass);
    }
}

// Objects of run-time classes saved for a platform with 4-byte pointers, in both byte orders.
class PTargetLayoutSaveTest : public PTargetPlatformLayoutTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(PTargetLayoutSaveTest, AnObjectOfARunTimeClassIsStoredInThePlatformsLayout)
{
    // Needs PE_OK, so no layout may still be registered for this platform from an earlier test: a
    // second registration gives PE_DUPLICATE_NAME.
    ASSERT_EQ(registerTargetPlatformLayout(PBinary::PlatformIDD3D11, 0, bytesOf(narrowPointerNamespace())), PE_OK);
    NarrowClassCluster sample;
    std::string bytes(1 << 16, '\0');
    PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
    PBinary::PSaveOptions options;
    options.m_byteOrder = GetParam();
    ASSERT_EQ(PBinary::writeObject(sample.object(1), *sample.m_class, stream, options), PE_OK);
    // Cuts off the unused rest of the 65536-byte buffer, so that the load sees just the bytes
    // written.
    bytes.resize(stream.getPosition());
    // The object in memory keeps its own layout and values.
    EXPECT_EQ(NarrowClassCluster::countOf(*sample.m_class, sample.object(1)), 41);

    if (GetParam() == 1) {
        // The pointer slot is 4 bytes wide and the count follows it.
        const ClusterFile file(bytes);
        const size_t link = file.memberEntryOf("SaveNarrow", "m_link");
        const size_t count = file.memberEntryOf("SaveNarrow", "m_count");
        ASSERT_NE(link, 0u);
        // In a member entry, the word at 8 is the offset and the word at 12 the size. Offsets
        // start after the base class: link at 0, count at 4 and inner at 8.
        EXPECT_EQ(file.word(link + 8), 0u);
        EXPECT_EQ(file.word(link + 12), 4u);
        EXPECT_EQ(file.word(count + 8), 4u);
        EXPECT_EQ(file.word(file.memberEntryOf("SaveNarrow", "m_inner") + 8), 8u);
        const size_t entry = file.classEntryAt(file.classNumber("SaveNarrow"));
        // The total is the base leaf, 4 bytes of pointer, 4 bytes of count and the inner leaf. The
        // mask drops the top four bits, which are not part of the size.
        EXPECT_EQ(file.word(entry + 4) & 0x0FFFFFFFu, leafClass().getSize() + 8 + leafClass().getSize());
        EXPECT_LT(file.word(entry + 4) & 0x0FFFFFFFu, sample.m_class->getSize());
    }

    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const PClassDescriptor* loadedClass = loaded.getNamespace().getClassDescriptor("SaveNarrow");
    ASSERT_NE(loadedClass, nullptr);
    // Loading converts back: the class has the running program's size again, not the smaller one
    // in the file.
    EXPECT_EQ(loadedClass->getSize(), sample.m_class->getSize());
    const auto objects = objectsOf<uint8_t>(loaded, *loadedClass);
    const auto leaves = objectsOf<SaveLeaf>(loaded, leafClass());
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_EQ(leaves.size(), 1u);
    // The accessors expect the address of the base, which may lie at an offset inside the
    // allocated block.
    void* base = objects[0] + loadedClass->getOffsetToBaseInAllocatedBlock();
    EXPECT_EQ(static_cast<SaveLeaf*>(base)->m_value, 11);
    EXPECT_EQ(NarrowClassCluster::countOf(*loadedClass, base), 41);
    EXPECT_EQ(NarrowClassCluster::innerOf(*loadedClass, base).m_value, 61);
    // The stored link must come back as the address of the leaf loaded with this cluster, not that
    // of the leaf in the sample.
    EXPECT_EQ(NarrowClassCluster::linkOf(*loadedClass, base), leaves[0]);
    EXPECT_EQ(leaves[0]->m_value, 77);
}

TEST_P(PTargetLayoutSaveTest, AClusterStoresItsClassesInThePlatformsLayoutAndLoadsBack)
{
    ASSERT_EQ(registerTargetPlatformLayout(PBinary::PlatformIDD3D11, 0, bytesOf(narrowPointerNamespace())), PE_OK);
    NarrowClassCluster sample;
    // Taken before the save and compared before the load, so that only the save's own classes are
    // measured.
    const uint32_t classIndices = PClassDescriptor::getClassCounter();
    const std::string bytes = save(sample.m_cluster, GetParam());
    // The classes the save laid out for the file hand their indices back.
    EXPECT_EQ(PClassDescriptor::getClassCounter(), classIndices);

    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const PClassDescriptor* loadedClass = loaded.getNamespace().getClassDescriptor("SaveNarrow");
    ASSERT_NE(loadedClass, nullptr);
    EXPECT_EQ(loadedClass->getSize(), sample.m_class->getSize());
    const auto objects = objectsOf<uint8_t>(loaded, *loadedClass);
    const auto leaves = objectsOf<SaveLeaf>(loaded, leafClass());
    ASSERT_EQ(objects.size(), 2u);
    ASSERT_EQ(leaves.size(), 1u);
    // Objects come back in the order saved: object 1 holds 11, 41 and 61, and both share one leaf.
    for (uint32_t i = 0; i < 2; ++i) {
        void* base = objects[i] + loadedClass->getOffsetToBaseInAllocatedBlock();
        EXPECT_EQ(static_cast<SaveLeaf*>(base)->m_value, int32_t(10 + i));
        EXPECT_EQ(NarrowClassCluster::countOf(*loadedClass, base), int32_t(40 + i));
        EXPECT_EQ(NarrowClassCluster::innerOf(*loadedClass, base).m_value, int32_t(60 + i));
        EXPECT_EQ(NarrowClassCluster::linkOf(*loadedClass, base), leaves[0]);
    }
}

// The link's slot is 4 bytes wide; its target is found among the packet's children.
TEST_P(PTargetLayoutSaveTest, APointerIntoAHeaderObjectsChildrenLoadsBackToThatChild)
{
    ASSERT_EQ(registerTargetPlatformLayout(PBinary::PlatformIDD3D11, 0, bytesOf(narrowPointerNamespace())), PE_OK);
    ItemLinkCluster sample;
    const std::string bytes = save(sample.m_cluster, GetParam());
    // Raw words are checked for order 1 only; for order 0 the load below is the check.
    if (GetParam() == 1) {
        const ClusterFile file(bytes);
        EXPECT_EQ(file.word(file.memberEntryOf("SaveItemLink", "m_item") + 12), 4u);
    }
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    ItemLinkCluster::expectLinkedToSecondItem(loaded);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, PTargetLayoutSaveTest, ::testing::Values(uint8_t(1), uint8_t(0)));

} // namespace
