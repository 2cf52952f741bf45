// A level's driven meshes: a mesh instance whose node the level names a network for is drawn through
// a modifier-network dynamic mesh fed by the published source blocks until the level goes; one whose
// sources are not all there is refused and keeps drawing its stored geometry.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/dynamicgeometry/PLevelModifierNetworkNames.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMesh.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMeshInstance.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/scene/PNode.h"
#include "game/application/LevelDynamicGeometry.h"

namespace Harvo::Testing {
namespace {

using namespace Plinth;
using namespace Plinth::PDynamicGeometry;
using Vornak::Application::LevelDynamicGeometry;

template <class T>
T* createIn(PCluster& cluster)
{
    return static_cast<T*>(static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<T>())));
}

// A one-segment mesh placed by the node "Sheet", whose level publishes a compiled "Morph23" network
// instance under the node's name; the tests publish its two sources.
class LevelDynamicGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_mesh.m_meshSegments.resize(1), PE_OK);
        auto* placement = createIn<PWorldMatrix>(m_cluster);
        auto* node = createIn<PScene::PNode>(m_cluster);
        node->setName("Sheet");
        node->setLocalToWorldMatrix(placement);
        PInstanceList* list = m_cluster.allocateInstanceList(1, getClassDescriptorFor<PRendering::PMeshInstance>(), 0);
        ASSERT_NE(list, nullptr);
        m_instance = new (list->m_storage) PRendering::PMeshInstance(m_mesh);
        m_instance->m_localToWorldMatrix = placement;
        auto* network = createIn<PModifierNetwork>(m_cluster);
        ASSERT_EQ(network->setModifierCount(1), PE_OK);
        ASSERT_EQ(network->setModifier(0, getMorphModifiers()[3]), PE_OK);
        ASSERT_EQ(network->compile(&m_cluster), PE_OK);
        m_state = createIn<PModifierNetworkInstance>(m_cluster);
        ASSERT_EQ(m_state->setModifierNetwork(network), PE_OK);
        publish(getLevelNetworkInstanceName("Sheet"), m_state, getClassDescriptorFor<PModifierNetworkInstance>());
    }

    void publish(const std::string& name, void* object, const PClassDescriptor& objectClass)
    {
        ASSERT_NE(PAssetReference::create(name.c_str(), object, objectClass, m_cluster), nullptr);
    }

    // Three positions of three floats.
    void addSource(uint32_t input)
    {
        auto* block = createIn<PGeometry::PDynamicDataBlock>(m_cluster);
        ASSERT_EQ(block->m_streams.resize(1), PE_OK);
        ASSERT_EQ(block->setDataSize(36), PE_OK);
        block->m_stride = 12;
        block->m_elementCount = 3;
        block->m_streams[0].m_renderDataType = PGeometry::PRenderDataType::findStaticType("Vertex");
        block->m_streams[0].m_type = 2;
        publish(getLevelNetworkSourceName("Sheet", input), block, getClassDescriptorFor<PGeometry::PDynamicDataBlock>());
    }

    PGeometry::PMesh m_mesh;
    PCluster m_cluster;
    PRendering::PMeshInstance* m_instance = nullptr;
    PModifierNetworkInstance* m_state = nullptr;
};

TEST_F(LevelDynamicGeometryTest, AMeshWhoseNodeNamesANetworkIsDrivenUntilTheLevelGoes)
{
    addSource(0);
    addSource(1);
    LevelDynamicGeometry level;
    EXPECT_EQ(level.adopt(m_cluster), PE_OK);
    ASSERT_EQ(level.getDrivenMeshCount(), 1u);
    auto* driven = dynamic_cast<PRendering::PModifierNetworkDynamicMeshInstance*>(m_instance->m_dynamicMeshInstance);
    ASSERT_NE(driven, nullptr);
    EXPECT_EQ(driven->m_modifierNetworkInstances[0], m_state);
    const auto& mesh = static_cast<const PModifierNetworkDynamicMesh&>(*driven->m_dynamicMesh);
    EXPECT_EQ(mesh.m_mesh, &m_mesh);
    // The blend writes positions, named after the sources it passes through, over their three vertices.
    ASSERT_EQ(mesh.m_dynamicStreams.getCount(), 1u);
    EXPECT_EQ(mesh.m_dynamicStreams[0].m_renderDataType, PGeometry::PRenderDataType::findStaticType("Vertex"));
    EXPECT_EQ(mesh.m_dynamicStreams[0].m_type, 2u);
    EXPECT_EQ(mesh.m_segments[0].m_elementCount, 3u);
    EXPECT_EQ(mesh.m_segments[0].m_indexCount, 0) << "the segment's own indices draw it";
    EXPECT_EQ(mesh.m_segmentInputs[0].m_modifierOutputsAreConsumed, 1u);

    level.clear();
    EXPECT_EQ(m_instance->m_dynamicMeshInstance, nullptr);
    EXPECT_EQ(level.getDrivenMeshCount(), 0u);
}

TEST_F(LevelDynamicGeometryTest, AMeshMissingASourceKeepsItsStoredGeometry)
{
    addSource(0);
    LevelDynamicGeometry level;
    EXPECT_EQ(level.adopt(m_cluster), PE_NOT_FOUND);
    EXPECT_EQ(level.getDrivenMeshCount(), 0u);
    EXPECT_EQ(m_instance->m_dynamicMeshInstance, nullptr);
}

} // namespace
} // namespace Harvo::Testing
