#include <gtest/gtest.h>

#include <string>

#include "../../core/tests/CapturingSink.h"
#include "ClusterFile.h"
#include "ClusterTestClasses.h"
#include "PChannel.h"
#include "PClassDescriptorForType.h"
#include "PClusterWriter.h"
#include "PInstanceListConvert.h"
#include "PStreamMemory.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using namespace Plinth::Testing;

namespace {

PNamespace* global() { return &PNamespace::GetGlobalNamespace(); }

// Stands for the physics engine's world class: saves keep the engine identifier for it alone.
struct PhysicsWorldStandIn : PBase {
    int32_t m_bodies = 0;
};
struct PhysicsWorldChild : PhysicsWorldStandIn {};

PClassDescriptorConcrete<PhysicsWorldStandIn> g_physicsWorld(global(), "PPhysicsWorld", sizeof(PhysicsWorldStandIn),
                                                             alignof(PhysicsWorldStandIn), &getClassDescriptorFor<PBase>(), 0);
PClassDescriptorConcrete<PhysicsWorldChild> g_physicsChild(global(), "SavePhysicsChild", sizeof(PhysicsWorldChild),
                                                           alignof(PhysicsWorldChild), &g_physicsWorld, 0);

// Every rewritten leaf is the gathered one with its value doubled.
void doubleLeaf(void* newObject, const void* oldObject, void*)
{
    static_cast<SaveLeaf*>(newObject)->m_value = 2 * static_cast<const SaveLeaf*>(oldObject)->m_value;
}

class DoublingConverter : public PInstanceListConvert {
public:
    PResult convert(PInstanceListTable& table) override
    {
        rewriteInstanceLists(table, leafClass(), doubleLeaf, nullptr);
        return PE_OK;
    }
};

class PInstanceListConvertTest : public ClusterTest {};

TEST_F(PInstanceListConvertTest, RewritingReplacesTheListsOfOneClass)
{
    SaveLeaf leaves[3];
    for (int32_t i = 0; i < 3; ++i)
        leaves[i].m_value = i + 1;
    SaveNode node;
    PInstanceListTable table;
    ASSERT_TRUE(table.append({PInstanceListState::Kept, {&leafClass(), reinterpret_cast<uint8_t*>(leaves), 3}, {}}));
    ASSERT_TRUE(table.append({PInstanceListState::Kept, {&nodeClass(), reinterpret_cast<uint8_t*>(&node), 1}, {}}));
    ASSERT_TRUE(table.append({PInstanceListState::Kept, {&leafClass(), nullptr, 0}, {}}));

    CapturingSink sink;
    EXPECT_EQ(rewriteInstanceLists(table, leafClass(), doubleLeaf, nullptr), 3u);
    EXPECT_TRUE(sink.m_lines.empty());
    ASSERT_EQ(table[0].m_state, PInstanceListState::Replaced);
    const auto* copies = reinterpret_cast<const SaveLeaf*>(table[0].m_replacement.m_objects);
    EXPECT_EQ(table[0].m_replacement.m_count, 3u);
    EXPECT_EQ(copies[2].m_value, 6);
    EXPECT_EQ(leaves[2].m_value, 3);
    EXPECT_EQ(table[1].m_state, PInstanceListState::Kept);
    // An empty list is still replaced, by an empty one.
    EXPECT_EQ(table[2].m_state, PInstanceListState::Replaced);
    EXPECT_EQ(table[2].m_replacement.m_count, 0u);

    // Converting again starts from the gathered objects and says so.
    table[2].m_state = PInstanceListState::Deleted;
    EXPECT_EQ(rewriteInstanceLists(table, leafClass(), doubleLeaf, nullptr), 3u);
    EXPECT_EQ(reinterpret_cast<const SaveLeaf*>(table[0].m_replacement.m_objects)[2].m_value, 6);
    ASSERT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
    EXPECT_EQ(sink.m_lines[0].text, "Warning : converting instance list of SaveLeaf->SaveLeaf after previous conversion\n");
    EXPECT_EQ(sink.m_lines[1].text, "Warning : converting instance list of SaveLeaf->SaveLeaf after deletion\n");
}

TEST_F(PInstanceListConvertTest, ASaveStoresTheReplacementsAndPointsAtThem)
{
    SampleCluster sample;
    std::string bytes(1 << 16, '\0');
    PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
    DoublingConverter converter;
    ASSERT_EQ(PBinary::writeCluster(sample.m_cluster, stream, PBinary::PSaveOptions(), converter), PE_OK);
    bytes.resize(stream.getPosition());
    EXPECT_EQ(sample.m_leaves[1].m_value, 101);

    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const auto leaves = objectsOf<SaveLeaf>(loaded, leafClass());
    ASSERT_EQ(leaves.size(), 6u);
    EXPECT_EQ(leaves[1]->m_value, 202);
    EXPECT_EQ(leaves[5]->m_value, 22);
    const auto nodes = objectsOf<SaveNode>(loaded, nodeClass());
    EXPECT_EQ(nodes[0]->m_leaf, leaves[1]);
    EXPECT_EQ(nodes[0]->m_ownedLeaves.getElements(), leaves[4]);
}

TEST_F(PInstanceListConvertTest, OnlyListsOfPhysicsClassesKeepThePhysicsEngine)
{
    for (PClassDescriptor* physics : {static_cast<PClassDescriptor*>(&g_physicsWorld), static_cast<PClassDescriptor*>(&g_physicsChild)}) {
        PType::registerType(physics);
        physics->addToNamespace();
    }
    struct Case {
        PClassDescriptor* stored;
        uint32_t physicsEngine;
    };
    const Case cases[] = {{&leafClass(), 0}, {&g_physicsWorld, PBinary::PhysicsEngineID}, {&g_physicsChild, 0}};
    for (const Case& c : cases) {
        PCluster cluster;
        cluster.create(1, leafClass());
        cluster.create(1, *c.stored);
        const ClusterFile file(save(cluster));
        EXPECT_EQ(file.headerWord(68), c.physicsEngine) << c.stored->getName();
    }
}

} // namespace
