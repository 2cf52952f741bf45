#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterFile.h"
#include "engine/serialization/tests/ClusterTestClasses.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PIChildClassVisitor.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/PTargetPlatformLayout.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using namespace Plinth::Testing;

namespace {

using DataMembers = PSimpleDoubleListRange<PClassMember, PClassDataMember>;

// What a loaded cluster must keep whatever its file said: every pointer leads to nothing, to the
// fallback object of its class or to an object of its class (or derived) that the cluster holds,
// whole or embedded in another; every array has storage for the elements it counts.
class LoadedPointerCheck : public PIChildClassVisitor {
public:
    explicit LoadedPointerCheck(const PCluster& cluster)
    {
        for (const PInstanceList* list : PSimpleDoubleListRange<PInstanceList>(cluster.getInstanceLists())) {
            const PClassDescriptor& listClass = *list->m_classDescriptor;
            list->forEachLiveObject([&](void* object) { m_objects.push_back({object, &listClass}); });
        }
        // Header objects hold children of their own, which pointers may reach too.
        m_collecting = true;
        for (size_t i = 0; i < m_objects.size(); ++i)
            m_objects[i].m_class->initialiseFromHeader(m_objects[i].m_base, *this);
        m_collecting = false;
    }

    // An empty text when the cluster keeps both, else what it broke.
    std::string run()
    {
        for (const Object& object : m_objects) {
            checkObject(*object.m_class, object.m_base);
            object.m_class->initialiseFromHeader(object.m_base, *this);
        }
        return m_fault;
    }

    void visitChild(void* address, uint32_t count, const PType* type, uint32_t entryFlags) override
    {
        const PClassDescriptor* childClass = type ? type->asClassDescriptor() : nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            if (entryFlags & EntryIsPointer) {
                if (!m_collecting)
                    checkTarget(childClass, static_cast<void**>(address)[i], "header slot");
            } else if (childClass) {
                void* base = static_cast<uint8_t*>(address) + size_t(i) * childClass->getSize() +
                             childClass->getOffsetToBaseInAllocatedBlock();
                if (m_collecting)
                    m_objects.push_back({base, childClass});
            }
        }
    }

private:
    struct Object {
        void* m_base;
        const PClassDescriptor* m_class;
    };

    void checkObject(const PClassDescriptor& objectClass, void* base)
    {
        for (const PClassDescriptor* owner = &objectClass; owner; owner = owner->getParent()) {
            for (const PClassDataMember* member : DataMembers(owner->getDataMembers())) {
                const PType* type = member->m_dynamicType ? member->m_dynamicType->getType(base) : member->m_type;
                const PClassDescriptor* typeClass = type ? type->asClassDescriptor() : nullptr;
                const uint32_t kind = member->getArrayKind();
                if (kind == PClassDataMember::DynamicArray || kind == PClassDataMember::PlinthSharray) {
                    const PClassDataMemberArray& array = *member->asArray();
                    const uint32_t count = array.getElementCount(base);
                    auto* elements = static_cast<void**>(array.getElements(base));
                    const PType* element = array.getElementType();
                    if (count && !elements)
                        fault("array without storage", *member);
                    for (uint32_t i = 0; elements && (member->m_flags & PClassDataMember::IsPointer) && i < count; ++i)
                        checkTarget(element ? element->asClassDescriptor() : nullptr, elements[i], member->m_name);
                    continue;
                }
                auto* at = static_cast<uint8_t*>(member->getAddress(base));
                for (uint32_t i = 0; i < member->getFixedCount(); ++i) {
                    if (member->m_flags & PClassDataMember::IsPointer)
                        checkTarget(typeClass, reinterpret_cast<void**>(at)[i], member->m_name);
                    else if (typeClass)
                        checkObject(*typeClass, at + size_t(i) * typeClass->getSize() + typeClass->getOffsetToBaseInAllocatedBlock());
                }
            }
        }
    }

    // Whether the object of class `holder` at `base` is, or embeds, the object of class `wanted`
    // at PBase address `target`.
    static bool holds(const PClassDescriptor& holder, void* base, const void* target, const PClassDescriptor& wanted)
    {
        if (base == target && holder.isTypeOf(wanted))
            return true;
        for (const PClassDescriptor* owner = &holder; owner; owner = owner->getParent()) {
            for (const PClassDataMember* member : DataMembers(owner->getDataMembers())) {
                const PClassDescriptor* embedded = member->m_type ? member->m_type->asClassDescriptor() : nullptr;
                if (!embedded || (member->m_flags & PClassDataMember::IsPointer) ||
                    member->getArrayKind() > PClassDataMember::FixedSizeArray)
                    continue;
                auto* at = static_cast<uint8_t*>(member->getAddress(base));
                for (uint32_t i = 0; i < member->getFixedCount(); ++i) {
                    if (holds(*embedded, at + size_t(i) * embedded->getSize() + embedded->getOffsetToBaseInAllocatedBlock(),
                              target, wanted))
                        return true;
                }
            }
        }
        return false;
    }

    void checkTarget(const PClassDescriptor* pointee, void* pointer, const char* what)
    {
        // Class descriptors are the program's own; untyped pointers name no class.
        if (!pointer || !pointee || pointee->isTypeOf(getClassDescriptorFor<PClassDescriptor>()) ||
            pointer == pointee->getFallbackObject())
            return;
        const void* target = static_cast<uint8_t*>(pointer) + pointee->getOffsetToBase();
        for (const Object& object : m_objects) {
            if (holds(*object.m_class, object.m_base, target, *pointee))
                return;
        }
        m_fault += std::string(what) + " leads to no " + pointee->getName() + "; ";
    }

    void fault(const char* what, const PClassDataMember& member) { m_fault += std::string(what) + " " + member.m_name + "; "; }

    std::vector<Object> m_objects;
    bool m_collecting = false;
    std::string m_fault;
};

enum class Sample { EveryMemberKind, DefinedClassesAndAssets, NarrowPointerLayout, ImportedAssets, EveryPointerHolder };

// Each valid cluster in each byte order.
class PClusterCorruptionTest : public ClusterTest, public ::testing::WithParamInterface<std::tuple<Sample, uint8_t>> {
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        const auto [sample, byteOrder] = GetParam();
        if (sample == Sample::EveryMemberKind) {
            SampleCluster cluster;
            keep(cluster.m_cluster, byteOrder);
        } else if (sample == Sample::EveryPointerHolder) {
            PointerHolderCluster cluster;
            keep(cluster.m_cluster, byteOrder);
        } else if (sample == Sample::DefinedClassesAndAssets) {
            DefinedClassCluster cluster;
            keep(cluster.m_cluster, byteOrder);
        } else if (sample == Sample::ImportedAssets) {
            // Two assets of another cluster, waiting in every kind of slot: a pointer, a fixed
            // array, an engine array, a header object's child and its pointer slots.
            PCluster publisher;
            SaveLeaf* first = publishLeaf(publisher, "levels/a.qz#first", 1);
            SaveLeaf* second = publishLeaf(publisher, "levels/a.qz#second", 2);
            PCluster user;
            auto* own = static_cast<SaveLeaf*>(user.create(1, leafClass()));
            auto* node = static_cast<SaveNode*>(user.create(1, nodeClass()));
            node->m_leaf = first;
            node->m_pair[0] = second;
            node->m_pair[1] = own;
            node->m_leafPointers.resize(2);
            node->m_leafPointers[0] = second;
            node->m_leafPointers[1] = first;
            PInstanceList* packetList = user.allocateInstanceList(SavePacket::sizeWith(1, 0, 2), 1, packetClass(), 0);
            auto* packet = new (packetList->m_storage) SavePacket;
            packet->m_itemCount = 1;
            packet->m_linkCount = 2;
            new (packet->items()) SavePacketItem;
            packet->items()[0].m_target = first;
            packet->links()[0] = second;
            packet->links()[1] = own;
            keep(user, byteOrder);
        } else {
            // Run-time classes stored with 4-byte pointer slots, as another platform lays them out.
            const std::string layout = narrowPointerNamespace();
            PByteArray block;
            block.resize(uint32_t(layout.size()));
            memcpy(block.getElements(), layout.data(), layout.size());
            ASSERT_EQ(PBinary::PInternal::registerTargetPlatformLayout(PBinary::PlatformIDD3D11, 0, block), PE_OK);
            NarrowClassCluster cluster;
            keep(cluster.m_cluster, byteOrder);
        }
        ASSERT_FALSE(m_valid.empty());
    }

    // The file in the test's byte order, and where its words lie (the same in both orders).
    void keep(const PCluster& cluster, uint8_t byteOrder)
    {
        m_valid = save(cluster, byteOrder);
        m_layout = ClusterFile(save(cluster, 1));
        m_swapped = byteOrder != 1;
        ASSERT_EQ(m_layout.m_bytes.size(), m_valid.size());
    }

    // The valid file with one word changed, written in the file's byte order.
    std::string withWord(size_t at, uint32_t value) const
    {
        ClusterFile file(m_valid);
        file.setWord(at, m_swapped ? __builtin_bswap32(value) : value);
        return file.m_bytes;
    }

    // A variant is refused, or it loads into a cluster whose every pointer and array leads to
    // memory the cluster owns: saving it again follows them all, and destroying it runs every
    // destructor.
    ::testing::AssertionResult refusedOrIntact(const std::string& bytes)
    {
        PCluster cluster;
        const PResult loaded = load(bytes, cluster);
        if (loaded != PE_OK)
            return ::testing::AssertionSuccess();
        // Imports wait in slot chains until resolved; saving follows pointers.
        PCluster::resolveAssetReferences(cluster);
        const std::string broken = LoadedPointerCheck(cluster).run();
        if (!broken.empty())
            return ::testing::AssertionFailure() << "loaded, but " << broken;
        PStreamWriterMemory stream(m_again.data(), uint32_t(m_again.size()));
        const PResult saved = PBinary::writeCluster(cluster, stream, PBinary::PSaveOptions());
        // A member whose stored name no longer matches keeps its default; a default pointer to a
        // fallback object outside the cluster cannot be stored again.
        if (saved != PE_OK && saved != PE_NOT_FOUND)
            return ::testing::AssertionFailure() << "loaded, but saving it again gave " << saved;
        return ::testing::AssertionSuccess();
    }

    std::string m_valid;
    ClusterFile m_layout{std::string()};
    bool m_swapped = false;
    std::string m_again = std::string(1 << 16, '\0');
};

TEST_P(PClusterCorruptionTest, EveryTruncationIsRefused)
{
    SilentSink sink;
    for (size_t length = 0; length < m_valid.size(); ++length) {
        PCluster cluster;
        EXPECT_NE(load(m_valid.substr(0, length), cluster), PE_OK) << "cut at " << length;
    }
}

TEST_P(PClusterCorruptionTest, EveryChangedByteIsRefusedOrLoadsIntact)
{
    SilentSink sink;
    for (size_t at = 0; at < m_valid.size(); ++at) {
        for (const uint8_t change : {uint8_t(0xFF), uint8_t(0x01), uint8_t(0x80)}) {
            std::string bytes = m_valid;
            bytes[at] = char(uint8_t(bytes[at]) ^ change);
            EXPECT_TRUE(refusedOrIntact(bytes)) << "byte " << at << " xor " << int(change);
        }
    }
}

TEST_P(PClusterCorruptionTest, ExtremeWordsAreRefusedOrLoadIntact)
{
    SilentSink sink;
    // Sections behind the namespace's strings are not word aligned: every position is tried.
    for (size_t at = 0; at + 4 <= m_valid.size(); ++at) {
        for (const uint32_t value : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x00010000u}) {
            ClusterFile file(m_valid);
            file.setWord(at, value);
            EXPECT_TRUE(refusedOrIntact(file.m_bytes)) << "word " << at << " = " << value;
        }
    }
}

// A list that names another class of the namespace holds the stored bytes of objects of the class
// it named before: none of them may become an address, a count of elements behind one, or a link.
TEST_P(PClusterCorruptionTest, ListsNamingAnyOtherClassAreRefusedOrLoadIntact)
{
    SilentSink sink;
    for (uint32_t list = 0; list < m_layout.listCount(); ++list) {
        const size_t classWord = m_layout.listHeaderAt(list);
        for (uint32_t number = 1; number <= m_layout.classCount(); ++number) {
            if (number != m_layout.word(classWord)) {
                EXPECT_TRUE(refusedOrIntact(withWord(classWord, number))) << "list " << list << " names class " << number;
            }
        }
    }
}

// A class entry that takes another class's name, parent or stored size binds its stored objects to
// a running class that lays them out otherwise.
TEST_P(PClusterCorruptionTest, ClassEntriesTakingAnotherClassesFieldsAreRefusedOrLoadIntact)
{
    SilentSink sink;
    const uint32_t classes = m_layout.classCount();
    for (uint32_t edited = 1; edited <= classes; ++edited) {
        const size_t entry = m_layout.classEntryAt(edited);
        for (uint32_t from = 1; from <= classes; ++from) {
            if (from == edited)
                continue;
            const size_t source = m_layout.classEntryAt(from);
            // The parent, the size and alignment, the name, the data and object offsets.
            for (const size_t field : {size_t(0), size_t(4), size_t(8), size_t(20), size_t(24)}) {
                EXPECT_TRUE(refusedOrIntact(withWord(entry + field, m_layout.word(source + field))))
                    << "class " << edited << " takes field " << field << " of class " << from;
            }
        }
    }
}

TEST_P(PClusterCorruptionTest, TheValidFileLoads)
{
    EXPECT_TRUE(refusedOrIntact(m_valid));
    PCluster cluster;
    EXPECT_EQ(load(m_valid, cluster), PE_OK);
}

using PointerClassTest = ClusterTest;

// A published reference names its asset's class, which its pointer takes any object of: a file
// whose asset list names a class that is not the asset's is refused, though every pointer alone
// would fit.
TEST_F(PointerClassTest, APublishedAssetOfAnotherClassIsRefused)
{
    PCluster cluster;
    auto* values = static_cast<SaveValues*>(cluster.create(1, valuesClass()));
    const NamedLeaf named = addNamedLeaf(cluster, "levels/a.qz#values", 5);
    auto* reference = static_cast<PAssetReference*>(static_cast<PBase*>(named.m_references->m_firstObject));
    reference->m_asset = static_cast<PBase*>(values);
    reference->m_assetType = &valuesClass();
    ClusterFile file(save(cluster));
    {
        PCluster loaded;
        ASSERT_EQ(load(file.m_bytes, loaded), PE_OK);
        const PAssetReference* found = PAssetReference::find("levels/a.qz#values");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->m_asset, static_cast<PBase*>(objectsOf<SaveValues>(loaded, valuesClass())[0]));
    }
    for (uint32_t list = 0; list < file.listCount(); ++list) {
        if (file.word(file.listHeaderAt(list)) == file.classNumber("SaveValues"))
            file.setWord(file.listHeaderAt(list), file.classNumber("SaveLeaf"));
    }
    SilentSink sink;
    PCluster loaded;
    EXPECT_EQ(load(file.m_bytes, loaded), PE_CORRUPT_DATA);
}

INSTANTIATE_TEST_SUITE_P(SamplesAndByteOrders, PClusterCorruptionTest,
                         ::testing::Combine(::testing::Values(Sample::EveryMemberKind, Sample::DefinedClassesAndAssets,
                                                                              Sample::NarrowPointerLayout,
                                                                              Sample::ImportedAssets,
                                                                              Sample::EveryPointerHolder),
                                            ::testing::Values(uint8_t(1), uint8_t(0))));

} // namespace
