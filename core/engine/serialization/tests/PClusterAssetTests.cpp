#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PIChildClassVisitor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/serialization/PFixupPacking.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/tests/ClusterTestClasses.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterFile.h"

using namespace Plinth;
using namespace Plinth::Testing;
namespace Bin = Plinth::PSerialization::PBinary;

namespace {

// A header class whose link slots follow the object directly.
struct alignas(8) LinkPacket : PBase {
    uint32_t m_linkCount = 0;
    SaveLeaf** links() { return reinterpret_cast<SaveLeaf**>(this + 1); }
};

void visitLinks(LinkPacket& packet, PIChildClassVisitor& visitor)
{
    visitor.visitChild(packet.links(), packet.m_linkCount, &leafClass(), PIChildClassVisitor::EntryIsPointer);
}

PClassDescriptorHeader<LinkPacket> g_linkPacketClass(&PNamespace::GetGlobalNamespace(), "SaveLinkPacket", sizeof(LinkPacket),
                                                     alignof(LinkPacket), &getClassDescriptorFor<PBase>(), 0, visitLinks);

void registerLinkPacket()
{
    bindMember<"m_linkCount", &LinkPacket::m_linkCount>(g_linkPacketClass);
    registerWithoutMembers(g_linkPacketClass);
}

// A compiled class whose pointer is declared as a class the test names, such as another cluster's
// run-time class.
struct PeerHolder : PBase {
    void* m_peer = nullptr;
};

PCompiledClassDescriptor<PeerHolder> g_peerHolderClass("SavePeerHolder");

// Adds to the sample's cluster a holder pointing at the published object as the run-time class;
// its import of the object wants the class, which waits in the class's import.
PeerHolder* addPeerHolder(ImportedClassCluster& sample)
{
    // Every sample makes its class anew.
    bindMember<"m_peer", &PeerHolder::m_peer>(g_peerHolderClass, 0, sample.m_class).m_type = sample.m_class;
    registerWithoutMembers(g_peerHolderClass);
    auto* holder = static_cast<PeerHolder*>(sample.m_cluster.create(1, g_peerHolderClass));
    holder->m_peer = reinterpret_cast<uint8_t*>(sample.m_published) - sample.m_class->getOffsetToBase();
    return holder;
}

// Clusters that publish assets, import them, and define classes of their own.
class PClusterAssetTest : public ClusterTest {
protected:
    // A leaf with a reference under a name the table already holds.
    static SaveLeaf* publishLeafOutsideTheTable(PCluster& cluster, const char* id)
    {
        const NamedLeaf named = addNamedLeaf(cluster, id, 0);
        EXPECT_EQ(PAssetReference::reflectFixupInstance(*named.m_references), PE_DUPLICATE_NAME);
        return named.m_leaf;
    }

    // The bytes of a dynamic class's member in an object whose PBase address is given.
    template <class T>
    static T& memberOf(const PClassDescriptor& objectClass, const char* name, void* base)
    {
        return *static_cast<T*>(objectClass.findDataMember(name)->getAddress(base));
    }
};

TEST_F(PClusterAssetTest, ClassesDefinedByTheClusterTravelWithIt)
{
    DefinedClassCluster sample;
    for (uint32_t i = 0; i < 2; ++i)
        memberOf<int32_t>(*sample.m_defined, "m_value", sample.m_objects + i * sample.m_defined->getSize()) = 70 + int32_t(i);
    const std::string bytes = save(sample.m_cluster);

    CapturingSink sink;
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const PClassDescriptor* loadedClass = loaded.getNamespace().getClassDescriptor("SaveDynamic");
    ASSERT_NE(loadedClass, nullptr);
    EXPECT_NE(loadedClass, sample.m_defined);
    EXPECT_TRUE(loadedClass->getFlags() & PClassDescriptor::RuntimeClass);
    EXPECT_EQ(loadedClass->getParent(), &leafClass());
    EXPECT_EQ(loadedClass->getSize(), sample.m_defined->getSize());
    const auto loadedObjects = objectsOf<uint8_t>(loaded, *loadedClass);
    ASSERT_EQ(loadedObjects.size(), 2u);
    for (int32_t i = 0; i < 2; ++i) {
        void* object = loadedObjects[size_t(i)] + loadedClass->getOffsetToBaseInAllocatedBlock();
        EXPECT_EQ(memberOf<float>(*loadedClass, "m_extra", object), 1.5f + float(i));
        EXPECT_EQ(memberOf<int32_t>(*loadedClass, "m_count", object), 30 + i);
        EXPECT_EQ(memberOf<int32_t>(*loadedClass, "m_value", object), 70 + i);
    }
    for (const ReportedLine& line : sink.m_lines)
        ADD_FAILURE() << line.text;
}

TEST_F(PClusterAssetTest, APublishedObjectIsFoundByItsAddress)
{
    PCluster publisher;
    SaveLeaf* first = publishLeaf(publisher, "levels/a.qz#first", 1);
    SaveLeaf* second = publishLeaf(publisher, "levels/a.qz#second", 2);
    // A reference refused by the table does not publish its object.
    SaveLeaf* refused = publishLeafOutsideTheTable(publisher, "levels/a.qz#first");
    const PAssetReference* firstReference = PAssetReference::find("levels/a.qz#first");
    ASSERT_NE(firstReference, nullptr);
    EXPECT_EQ(PAssetReference::findByObject(static_cast<PBase*>(first)), firstReference);
    EXPECT_EQ(PAssetReference::findByObject(static_cast<PBase*>(second)), PAssetReference::find("levels/a.qz#second"));
    EXPECT_EQ(PAssetReference::findByObject(static_cast<PBase*>(refused)), nullptr);
    EXPECT_EQ(PAssetReference::findByObject(nullptr), nullptr);
}

// Saving a cluster that points at another cluster's assets, in both byte orders.
class PClusterImportTest : public PClusterAssetTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(PClusterImportTest, PointersToAnotherClustersAssetsTravelAsImports)
{
    PCluster publisher;
    SaveLeaf* first = publishLeaf(publisher, "levels/a.qz#leaf", 808);
    SaveLeaf* second = publishLeaf(publisher, "levels/a.qz#other", 809);

    PCluster user;
    auto* own = static_cast<SaveLeaf*>(user.create(1, leafClass()));
    own->m_value = 5;
    auto* nodes = static_cast<SaveNode*>(user.create(2, nodeClass()));
    nodes[0].m_leaf = first;
    nodes[0].m_pair[0] = own;
    nodes[0].m_pair[1] = second;
    nodes[1].m_leaf = second;
    nodes[1].m_leafPointers.resize(2);
    nodes[1].m_leafPointers[0] = first;
    const std::string bytes = save(user, GetParam());

    if (GetParam() == 1) {
        // One import per referenced object, in the order met; each pointer's user fixup holds its
        // import's index, big-endian.
        const ClusterFile file(bytes);
        const uint32_t importClass = file.classNumber("PAssetReferenceImport");
        ASSERT_NE(importClass, 0u);
        uint32_t imports = 0;
        for (uint32_t i = 0; i < file.listCount(); ++i) {
            if (file.word(file.listHeaderAt(i)) == importClass)
                imports += file.word(file.listHeaderAt(i) + 4);
        }
        EXPECT_EQ(imports, 2u);
        EXPECT_EQ(file.m_bytes.substr(file.userFixupDataAt(), 4), std::string("\0\0\0\1", 4));
        EXPECT_EQ(file.word(file.userFixupsAt()), file.typeCount() + importClass);
        EXPECT_EQ(file.word(file.userFixupsAt() + 4), 2u);
    }

    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    // Only the cluster's own leaf is stored.
    const auto leaves = objectsOf<SaveLeaf>(loaded, leafClass());
    ASSERT_EQ(leaves.size(), 1u);
    const auto loadedNodes = objectsOf<SaveNode>(loaded, nodeClass());
    ASSERT_EQ(loadedNodes.size(), 2u);
    CapturingSink sink;
    ASSERT_EQ(PCluster::resolveAssetReferences(loaded), PE_OK);
    EXPECT_TRUE(sink.m_lines.empty());
    EXPECT_EQ(loadedNodes[0]->m_leaf, first);
    EXPECT_EQ(loadedNodes[0]->m_pair[0], leaves[0]);
    EXPECT_EQ(loadedNodes[0]->m_pair[1], second);
    EXPECT_EQ(loadedNodes[1]->m_leaf, second);
    ASSERT_EQ(loadedNodes[1]->m_leafPointers.getCount(), 2u);
    EXPECT_EQ(loadedNodes[1]->m_leafPointers[0], first);
    EXPECT_EQ(loadedNodes[1]->m_leafPointers[1], nullptr);
}

TEST_P(PClusterImportTest, PointerChildrenOfHeaderObjectsWaitForAssetsToo)
{
    registerLinkPacket();
    PCluster publisher;
    SaveLeaf* published = publishLeaf(publisher, "levels/a.qz#leaf", 808);
    PCluster user;
    PInstanceList* list = user.allocateInstanceList(sizeof(LinkPacket) + 2 * sizeof(SaveLeaf*), 1, g_linkPacketClass, 0);
    auto* packet = new (list->m_storage) LinkPacket;
    packet->m_linkCount = 2;
    packet->links()[0] = nullptr;
    packet->links()[1] = published;
    const std::string bytes = save(user, GetParam());

    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    ASSERT_EQ(PCluster::resolveAssetReferences(loaded), PE_OK);
    const auto packets = objectsOf<LinkPacket>(loaded, g_linkPacketClass);
    ASSERT_EQ(packets.size(), 1u);
    ASSERT_EQ(packets[0]->m_linkCount, 2u);
    EXPECT_EQ(packets[0]->links()[0], nullptr);
    EXPECT_EQ(packets[0]->links()[1], published);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, PClusterImportTest, ::testing::Values(uint8_t(1), uint8_t(0)));

TEST_F(PClusterAssetTest, ASlotChainedTwiceToAnImportIsRefused)
{
    PCluster publisher;
    SaveLeaf* published = publishLeaf(publisher, "levels/a.qz#leaf", 808);
    PCluster user;
    auto* node = static_cast<SaveNode*>(user.create(1, nodeClass()));
    node->m_leaf = published;
    node->m_pair[0] = published;
    ClusterFile file(save(user));
    ASSERT_EQ(load(file.m_bytes, *std::make_unique<PCluster>()), PE_OK);
    // The stored pair is renamed after the single pointer: both fixups then chain its one slot.
    const size_t leaf = file.memberEntryOf("SaveNode", "m_leaf");
    const size_t pair = file.memberEntryOf("SaveNode", "m_pair");
    file.setWord(pair, file.word(leaf));
    PCluster loaded;
    EXPECT_EQ(load(file.m_bytes, loaded), PE_CORRUPT_DATA);
}

// A file's pointer fixups rewritten: unpacked, changed, packed again in place.
class PPointerFixupEdit {
public:
    explicit PPointerFixupEdit(ClusterFile& file) : m_file(&file)
    {
        uint32_t count = 0;
        for (uint32_t i = 0; i < file.listCount(); ++i) {
            m_firsts.push_back(count);
            m_shapes.push_back({file.word(file.listHeaderAt(i) + 4), file.word(file.listHeaderAt(i) + 28)});
            count += m_shapes.back().m_recordCount;
        }
        m_records.resize(count);
        m_ok = Bin::unpackFixups(packedBytes(), m_shapes, std::span<Bin::PPointerFixupRecord>(m_records)) == PE_OK;
    }

    // The list of a class (the last one), or the list count when none holds it.
    uint32_t listOf(const char* className) const
    {
        uint32_t found = m_file->listCount();
        for (uint32_t i = 0; i < m_file->listCount(); ++i) {
            if (m_file->word(m_file->listHeaderAt(i)) == m_file->classNumber(className))
                found = i;
        }
        return found;
    }
    // Empty for a list the file does not have.
    std::span<Bin::PPointerFixupRecord> recordsOf(uint32_t list)
    {
        if (list >= m_shapes.size())
            return {};
        return std::span<Bin::PPointerFixupRecord>(m_records).subspan(m_firsts[list], m_shapes[list].m_recordCount);
    }

    bool store()
    {
        PSerialization::PByteArray packed;
        if (!m_ok || Bin::packFixupTable(std::span<Bin::PPointerFixupRecord>(m_records), m_shapes, packed) != PE_OK)
            return false;
        m_file->m_bytes.replace(m_file->pointerFixupsAt(), packedBytes().size(),
                                reinterpret_cast<const char*>(packed.getElements()), packed.getCount());
        m_file->setWord(28, packed.getCount());
        return true;
    }

private:
    std::span<const uint8_t> packedBytes() const
    {
        return {reinterpret_cast<const uint8_t*>(m_file->m_bytes.data()) + m_file->pointerFixupsAt(),
                m_file->arrayFixupsAt() - m_file->pointerFixupsAt()};
    }

    ClusterFile* m_file;
    std::vector<Bin::PFixupListShape> m_shapes;
    std::vector<uint32_t> m_firsts;
    std::vector<Bin::PPointerFixupRecord> m_records;
    bool m_ok = false;
};

TEST_F(PClusterAssetTest, AChainLedIntoAnotherImportsSlotIsRefused)
{
    registerLinkPacket();
    PCluster publisher;
    SaveLeaf* first = publishLeaf(publisher, "levels/a.qz#first", 1);
    SaveLeaf* second = publishLeaf(publisher, "levels/a.qz#second", 2);
    PCluster user;
    auto* node = static_cast<SaveNode*>(user.create(1, nodeClass()));
    node->m_leaf = second;
    auto* own = static_cast<SaveLeaf*>(user.create(1, leafClass()));
    PInstanceList* list = user.allocateInstanceList(sizeof(LinkPacket) + 2 * sizeof(SaveLeaf*), 1, g_linkPacketClass, 0);
    auto* packet = new (list->m_storage) LinkPacket;
    packet->m_linkCount = 2;
    packet->links()[0] = first;
    packet->links()[1] = own;
    ClusterFile file(save(user));

    {
        // Packed again unchanged, the file still loads.
        ClusterFile same(file.m_bytes);
        ASSERT_TRUE(PPointerFixupEdit(same).store());
        PCluster loaded;
        ASSERT_EQ(load(same.m_bytes, loaded), PE_OK);
    }

    // The packet's second link is rewritten to land on its first, already chained to the first
    // import, with the node as its value: the node's first bytes are the slot chained to the
    // second import, so the first chain would run on into the second.
    PPointerFixupEdit edit(file);
    const auto links = edit.recordsOf(edit.listOf("SaveLinkPacket"));
    ASSERT_EQ(links.size(), 2u);
    ASSERT_NE(links[0].m_userFixupIndex, Bin::kNoUserFixup);
    ASSERT_EQ(links[1].m_userFixupIndex, Bin::kNoUserFixup);
    links[1] = {links[0].m_memberKey, 0, 0, edit.listOf("SaveNode"), 0, 0, Bin::kNoUserFixup};
    ASSERT_TRUE(edit.store());

    PCluster loaded;
    EXPECT_EQ(load(file.m_bytes, loaded), PE_CORRUPT_DATA);
}

// A plain pointer fixup behind an import's fixup of the same slot overwrites the chained slot: the
// chain no longer runs through it, however plain the later fixup is.
TEST_F(PClusterAssetTest, APlainPointerOverAChainedSlotIsRefused)
{
    PCluster publisher;
    SaveLeaf* published = publishLeaf(publisher, "levels/a.qz#leaf", 5);
    PCluster user;
    auto* own = static_cast<SaveLeaf*>(user.create(2, leafClass()));
    auto* node = static_cast<SaveNode*>(user.create(1, nodeClass()));
    node->m_leaf = published;
    node->m_pair[0] = &own[1];
    ClusterFile file(save(user));

    // The pair's fixup is moved onto the single pointer: it comes behind the import's, whose
    // record names no target object.
    PPointerFixupEdit edit(file);
    const auto fixups = edit.recordsOf(edit.listOf("SaveNode"));
    ASSERT_EQ(fixups.size(), 2u);
    const bool importFirst = fixups[0].m_userFixupIndex != Bin::kNoUserFixup;
    Bin::PPointerFixupRecord& import = fixups[importFirst ? 0 : 1];
    Bin::PPointerFixupRecord& plain = fixups[importFirst ? 1 : 0];
    ASSERT_NE(import.m_userFixupIndex, Bin::kNoUserFixup);
    ASSERT_EQ(plain.m_targetObjectIndex, 1u);
    plain.m_memberKey = import.m_memberKey;
    ASSERT_TRUE(edit.store());

    PCluster loaded;
    EXPECT_EQ(load(file.m_bytes, loaded), PE_CORRUPT_DATA);
}

// The user fixup naming import `import` (its 2-byte index), or the fixup count when none does.
uint32_t userFixupNaming(const ClusterFile& file, uint32_t import)
{
    const uint32_t importType = file.typeCount() + file.classNumber("PAssetReferenceImport");
    const uint32_t count = file.word(48);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = file.userFixupsAt() + 12 * size_t(i);
        const size_t dataAt = file.userFixupDataAt() + file.word(entry + 8);
        const auto* data = reinterpret_cast<const uint8_t*>(file.m_bytes.data() + dataAt);
        if (file.word(entry) == importType && file.word(entry + 4) == 2 && (uint32_t(data[0]) << 8 | data[1]) == import)
            return i;
    }
    return count;
}

// A cluster holding objects of another cluster's run-time class, whose class import is stored
// first or last, in both byte orders.
class PClusterImportedClassTest : public PClusterAssetTest,
                                  public ::testing::WithParamInterface<std::tuple<bool, uint8_t>> {};

TEST_P(PClusterImportedClassTest, EachSlotGetsThePublishedObjectAsItsDeclaredClass)
{
    const auto [classImportFirst, byteOrder] = GetParam();
    ImportedClassCluster sample(classImportFirst);
    // The run-time class puts its objects elsewhere than its parent does: the node's leaf pointer
    // and the holder's pointer as the class address the published object differently.
    ASSERT_NE(leafClass().getOffsetToBase(), sample.m_class->getOffsetToBase());
    addPeerHolder(sample);
    const std::string bytes = save(sample.m_cluster, byteOrder);

    CapturingSink sink;
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    // One import per asset and wanted class: the published object is imported as a leaf for the
    // node and as the class for the holder; that import waits for the class's own.
    const auto imports = objectsOf<PAssetReferenceImport>(loaded, getClassDescriptorFor<PAssetReferenceImport>());
    ASSERT_EQ(imports.size(), 4u);
    PAssetReferenceImport* classImport = imports[classImportFirst ? 0 : 2];
    PAssetReferenceImport* asLeaf = imports[classImportFirst ? 1 : 0];
    PAssetReferenceImport* asClass = imports[3];
    EXPECT_STREQ(classImport->m_id.getText(), "SaveImported");
    EXPECT_STREQ(asLeaf->m_id.getText(), "levels/p.qz#imported");
    EXPECT_STREQ(asClass->m_id.getText(), "levels/p.qz#imported");
    ASSERT_EQ(PCluster::resolveAssetReferences(loaded), PE_OK);
    ASSERT_EQ(PCluster::finishAssetReferences(loaded), PE_OK);
    EXPECT_EQ(asLeaf->m_targetAssetType, &leafClass());
    EXPECT_EQ(asClass->m_targetAssetType, sample.m_class);

    // The published object's base address minus each declared class's offset to its base part.
    const PAssetReference* published = PAssetReference::find("levels/p.qz#imported");
    ASSERT_NE(published, nullptr);
    auto* base = reinterpret_cast<uint8_t*>(published->m_asset);
    const auto nodes = objectsOf<SaveNode>(loaded, nodeClass());
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(nodes[0]->m_leaf), base - leafClass().getOffsetToBase());
    EXPECT_EQ(nodes[0]->m_leaf->m_value, 606);
    EXPECT_EQ(nodes[0]->m_pair[0], sample.m_leaf);
    const auto holders = objectsOf<PeerHolder>(loaded, g_peerHolderClass);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0]->m_peer, base - sample.m_class->getOffsetToBase());
    // The cluster's objects of the class end in the publishing cluster's class.
    const auto objects = objectsOf<uint8_t>(loaded, *sample.m_class);
    ASSERT_EQ(objects.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        uint8_t* object = objects[i] + sample.m_class->getOffsetToBaseInAllocatedBlock();
        EXPECT_EQ(reinterpret_cast<SaveLeaf*>(object)->m_value, int32_t(50 + i));
        EXPECT_EQ(memberOf<float>(*sample.m_class, "m_extra", object), 2.5f + float(i));
    }
    // The holder's member type is compared before the class's import has found the class.
    for (const ReportedLine& line : sink.m_lines) {
        if (line.text.find("Data member 'SavePeerHolder::m_peer' has changed type from 'SaveImported' (in file)") != 0)
            ADD_FAILURE() << line.text;
    }
}

INSTANTIATE_TEST_SUITE_P(ImportOrdersAndByteOrders, PClusterImportedClassTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(uint8_t(1), uint8_t(0))));

TEST_F(PClusterAssetTest, ALeafPointerToAnotherClustersObjectOfARunTimeClassNeedsNoImportOfTheClass)
{
    ImportedClassCluster sample(true);
    PCluster user;
    auto* node = static_cast<SaveNode*>(user.create(1, nodeClass()));
    node->m_leaf = sample.m_published;
    const ClusterFile file(save(user));
    ASSERT_FALSE(file.m_bytes.empty());
    PCluster loaded;
    ASSERT_EQ(load(file.m_bytes, loaded), PE_OK);
    ASSERT_EQ(PCluster::resolveAssetReferences(loaded), PE_OK);
    const auto imports = objectsOf<PAssetReferenceImport>(loaded, getClassDescriptorFor<PAssetReferenceImport>());
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports[0]->m_targetAssetType, &leafClass());
    const auto nodes = objectsOf<SaveNode>(loaded, nodeClass());
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(nodes[0]->m_leaf),
              reinterpret_cast<uint8_t*>(PAssetReference::find("levels/p.qz#imported")->m_asset) - leafClass().getOffsetToBase());
}

TEST_F(PClusterAssetTest, AWantedClassOfAnotherClusterIsImportedEvenWithoutObjectsOfIt)
{
    ImportedClassCluster sample(true);
    PeerHolder* original = addPeerHolder(sample);
    PCluster user;
    auto* holder = static_cast<PeerHolder*>(user.create(1, g_peerHolderClass));
    holder->m_peer = original->m_peer;
    // Takes the load's report on the holder's member type, which only the class's import settles.
    CapturingSink sink;
    PCluster loaded;
    ASSERT_EQ(load(save(user), loaded), PE_OK);
    ASSERT_EQ(PCluster::resolveAssetReferences(loaded), PE_OK);
    const auto imports = objectsOf<PAssetReferenceImport>(loaded, getClassDescriptorFor<PAssetReferenceImport>());
    ASSERT_EQ(imports.size(), 2u);
    EXPECT_STREQ(imports[1]->m_id.getText(), "SaveImported");
    EXPECT_EQ(imports[0]->m_targetAssetType, sample.m_class);
    const auto holders = objectsOf<PeerHolder>(loaded, g_peerHolderClass);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0]->m_peer, original->m_peer);
}

TEST_F(PClusterAssetTest, AnImportWhoseClassNeverBecomesKnownIsRefused)
{
    // Imports in the order met: the class, the published object as a leaf, the leaf, the published
    // object as the class.
    constexpr uint32_t ClassImport = 0, LeafImport = 2, ObjectImport = 3;
    ImportedClassCluster sample(true);
    addPeerHolder(sample);
    const ClusterFile file(save(sample.m_cluster));
    const struct {
        uint32_t m_import;
        uint32_t m_waitsFor;
        PResult m_expected;
    } cases[] = {
        {ObjectImport, ClassImport, PE_OK},
        {ClassImport, ClassImport, PE_CORRUPT_DATA},
        {ClassImport, ObjectImport, PE_CORRUPT_DATA},
        // A leaf is no class.
        {ObjectImport, LeafImport, PE_CORRUPT_DATA},
        {ClassImport, LeafImport, PE_CORRUPT_DATA},
    };
    for (const auto& test : cases) {
        ClusterFile changed(file.m_bytes);
        PPointerFixupEdit edit(changed);
        const auto imports = edit.recordsOf(edit.listOf("PAssetReferenceImport"));
        ASSERT_EQ(imports.size(), 4u);
        // Each import's wanted class is its one pointer.
        const auto wanted = std::find_if(imports.begin(), imports.end(), [&](const Bin::PPointerFixupRecord& record) {
            return record.m_objectIndex == test.m_import;
        });
        ASSERT_NE(wanted, imports.end());
        wanted->m_userFixupIndex = userFixupNaming(changed, test.m_waitsFor);
        ASSERT_LT(wanted->m_userFixupIndex, changed.word(48));
        ASSERT_TRUE(edit.store());
        PCluster loaded;
        EXPECT_EQ(load(changed.m_bytes, loaded), test.m_expected)
            << "import " << test.m_import << " waits for " << test.m_waitsFor;
    }
}

TEST_F(PClusterAssetTest, ImportsAreMadeAgainFromWhatTheObjectsPointAt)
{
    PCluster publisher;
    SaveLeaf* published = publishLeaf(publisher, "levels/a.qz#leaf", 808);
    PCluster user;
    auto* node = static_cast<SaveNode*>(user.create(1, nodeClass()));
    node->m_leaf = published;
    PCluster loaded;
    ASSERT_EQ(load(save(user), loaded), PE_OK);
    ASSERT_EQ(PCluster::resolveAssetReferences(loaded), PE_OK);

    // The loaded cluster's own imports are not stored again beside the new ones.
    const ClusterFile again(save(loaded));
    const uint32_t importClass = again.classNumber("PAssetReferenceImport");
    uint32_t imports = 0;
    for (uint32_t i = 0; i < again.listCount(); ++i) {
        if (again.word(again.listHeaderAt(i)) == importClass)
            imports += again.word(again.listHeaderAt(i) + 4);
    }
    EXPECT_EQ(imports, 1u);

    // A cluster's own published assets stay objects of it.
    PCluster reloaded;
    ASSERT_EQ(load(save(publisher), reloaded), PE_DUPLICATE_NAME);
    const ClusterFile own(save(publisher));
    EXPECT_EQ(own.classNumber("PAssetReferenceImport"), 0u);
}

TEST_F(PClusterAssetTest, ASingleObjectSaveStoresTheObjectEvenWhenItIsPublished)
{
    PCluster publisher;
    SaveLeaf* published = publishLeaf(publisher, "levels/a.qz#leaf", 808);
    std::string bytes(1 << 16, '\0');
    PSerialization::PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(PSerialization::PBinary::writeObject(static_cast<PBase*>(published), leafClass(), stream,
                                                   PSerialization::PBinary::PSaveOptions()),
              PE_OK);
    bytes.resize(stream.getPosition());
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const auto leaves = objectsOf<SaveLeaf>(loaded, leafClass());
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0]->m_value, 808);
}

TEST_F(PClusterAssetTest, AnArrayPartlyPublishedElsewhereIsStoredWhole)
{
    PCluster user;
    auto* node = static_cast<SaveNode*>(user.create(1, nodeClass()));
    node->m_ownedLeaves.resize(3);
    node->m_ownedLeaves[1].m_value = 41;
    // Another cluster publishes the middle element.
    PCluster publisher;
    PClassDescriptor& references = getClassDescriptorFor<PAssetReference>();
    PInstanceList* list = publisher.allocateInstanceList(1, references, 0);
    auto* reference = static_cast<PAssetReference*>(static_cast<PBase*>(references.constructFromDefault(list->m_firstObject)));
    reference->m_id.set("levels/a.qz#middle");
    reference->m_asset = static_cast<PBase*>(&node->m_ownedLeaves[1]);
    reference->m_assetType = &leafClass();
    ASSERT_EQ(PAssetReference::reflectFixupInstance(*list), PE_OK);

    CapturingSink sink;
    const std::string bytes = save(user);
    ASSERT_FALSE(sink.m_lines.empty());
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
    EXPECT_EQ(sink.m_lines[0].text, "Found mix of assets (count:1) and non assets (count:2) in object array of type SaveLeaf. "
                                    "Entire array will be exported.");
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const auto loadedNodes = objectsOf<SaveNode>(loaded, nodeClass());
    ASSERT_EQ(loadedNodes.size(), 1u);
    ASSERT_EQ(loadedNodes[0]->m_ownedLeaves.getCount(), 3u);
    EXPECT_EQ(loadedNodes[0]->m_ownedLeaves[1].m_value, 41);
}

// A class reached only through a pointer to its descriptor is stored with its members.
class PClusterDynamicClassTest : public PClusterAssetTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(PClusterDynamicClassTest, AClassReachedThroughAPointerTravelsWithItsMembers)
{
    DefinedClassCluster sample;
    SaveNode node;
    node.m_class = sample.m_defined;
    std::string bytes(1 << 16, '\0');
    PSerialization::PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
    PSerialization::PBinary::PSaveOptions options;
    options.m_byteOrder = GetParam();
    ASSERT_EQ(PSerialization::PBinary::writeObject(static_cast<PBase*>(&node), nodeClass(), stream, options), PE_OK);
    bytes.resize(stream.getPosition());
    // The gathered descriptor is stored as a copy: the class in memory keeps its members.
    EXPECT_NE(sample.m_defined->findDataMember("m_extra"), nullptr);

    CapturingSink sink;
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const PClassDescriptor* loadedClass = loaded.getNamespace().getClassDescriptor("SaveDynamic");
    ASSERT_NE(loadedClass, nullptr);
    EXPECT_NE(loadedClass, sample.m_defined);
    EXPECT_EQ(loadedClass->getParent(), &leafClass());
    EXPECT_EQ(loadedClass->getSize(), sample.m_defined->getSize());
    for (const char* name : {"m_extra", "m_count"}) {
        const PClassDataMember* member = loadedClass->findDataMember(name);
        ASSERT_NE(member, nullptr) << name;
        EXPECT_EQ(member->m_offset, sample.m_defined->findDataMember(name)->m_offset) << name;
        EXPECT_EQ(member->m_type, sample.m_defined->findDataMember(name)->m_type) << name;
    }
    const auto loadedNodes = objectsOf<SaveNode>(loaded, nodeClass());
    ASSERT_EQ(loadedNodes.size(), 1u);
    EXPECT_EQ(loadedNodes[0]->m_class, loadedClass);
    for (const ReportedLine& line : sink.m_lines)
        ADD_FAILURE() << line.text;
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, PClusterDynamicClassTest, ::testing::Values(uint8_t(1), uint8_t(0)));

} // namespace

