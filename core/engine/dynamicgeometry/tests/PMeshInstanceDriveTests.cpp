// A mesh instance driven by the network published under a name: the dynamic mesh and its instance
// are made in the caller's cluster and run the published state or the caller's own on the published
// sources; what cannot be driven is refused and left as it was; stopping takes everything away.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/dynamicgeometry/PMeshInstanceDrive.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMesh.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMeshInstance.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/dynamicgeometry/tests/ModifierFixtures.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/testsupport/ClusterTestSupport.h"
#include "engine/testsupport/MeshDriveTestSupport.h"

using namespace Plinth;
using namespace Plinth::PDynamicGeometry;
using namespace Plinth::PDynamicGeometry::Testing;
using Plinth::Testing::liveCounts;

namespace {

// Three vertices of three floats make each source nine floats long.
constexpr uint32_t kVertices = 3;

// Source t's float i: 100 t + i.
std::vector<float> sourceFloats(uint32_t t)
{
    // Source 0 holds 0 to 8 and source 1 holds 100 to 108, so a result shows at once which source
    // it came from and in what proportion.
    std::vector<float> floats(3 * kVertices);
    for (uint32_t i = 0; i < floats.size(); ++i)
        floats[i] = float(100 * t + i);
    return floats;
}

// A one-segment mesh whose name "Sheet" has a Morph23 network published beside it, weighing the
// second source 0.25; the drives go to a cluster of their own.
class MeshInstanceDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_mesh.m_meshSegments.resize(1), PE_OK);
        // Built on m_mesh once its segment exists. The two-segment case further down shows that
        // the segment count decides whether an instance can be driven.
        m_instance = std::make_unique<PRendering::PMeshInstance>(m_mesh);
        // The network is published from m_media, so whatever turns up in m_owner was put there by
        // the drive. The first weight of 1.0 is not what the first source counts by: it gets the
        // remainder, 1 - 0.25 = 0.75.
        m_published = publishNetwork(m_media, "Sheet", "Morph23", {bytesOf(sourceFloats(0)), bytesOf(sourceFloats(1))},
                                     kVertices, {1.0f, 0.25f});
        // A fatal failure here keeps the test body from running, so the tests can use m_published
        // without checking it.
        ASSERT_NE(m_published, nullptr);
    }

    // The positions the blend gives with the second source weighed `second`.
    static std::vector<float> blended(float second)
    {
        // The sources differ by 100 at every float, so a second weight of 0.25 gives i + 25, that
        // is 25 to 33.
        std::vector<float> floats(3 * kVertices);
        for (uint32_t i = 0; i < floats.size(); ++i)
            floats[i] = (1.0f - second) * sourceFloats(0)[i] + second * sourceFloats(1)[i];
        return floats;
    }

    static void expectFloats(const std::vector<std::vector<float>>& written, const std::vector<float>& expected)
    {
        // The two size checks come first because the loop indexes by the expected count. On
        // failure they leave only this helper, and the calling test goes on.
        ASSERT_EQ(written.size(), 1u);
        ASSERT_EQ(written[0].size(), expected.size());
        for (uint32_t i = 0; i < expected.size(); ++i)
            EXPECT_FLOAT_EQ(written[0][i], expected[i]) << i;
    }

    // Members are destroyed in reverse order, so the instance goes before the mesh it was built
    // on, and both go before the clusters.
    PCluster m_media;
    PCluster m_owner;
    PGeometry::PMesh m_mesh;
    std::unique_ptr<PRendering::PMeshInstance> m_instance;
    PModifierNetworkInstance* m_published = nullptr;
};

// Follows one drive from start to stop: what it makes, what it computes, who owns it, and which
// stop calls have an effect.
TEST_F(MeshInstanceDrive, ThePublishedNetworkDrawsTheInstanceUntilTheDriveStops)
{
    ASSERT_EQ(driveMeshInstance(m_owner, *m_instance, "Sheet"), PE_OK);
    const PModifierNetworkDynamicMesh* mesh = findDrivingMesh(*m_instance);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->m_mesh, &m_mesh);
    ASSERT_EQ(mesh->m_dynamicStreams.getCount(), 1u);
    EXPECT_EQ(mesh->m_dynamicStreams[0].m_renderDataType, semantic("Vertex"));
    EXPECT_EQ(mesh->m_segments[0].m_elementCount, kVertices);
    EXPECT_EQ(mesh->m_segments[0].m_indexCount, 0) << "the segment's own indices draw it";
    // The cast relies on the drive having just made an object of this type. The comparison is by
    // address: the drive uses the published state itself, not a copy of it.
    EXPECT_EQ(static_cast<PRendering::PModifierNetworkDynamicMeshInstance*>(m_instance->m_dynamicMeshInstance)
                  ->m_modifierNetworkInstances[0],
              m_published);
    expectFloats(runDrivenSegment(*m_instance), blended(0.25f));
    // Both objects are the owner's.
    EXPECT_EQ(liveCounts(m_owner), (std::map<std::string, uint32_t>{{"PModifierNetworkDynamicMesh", 1},
                                                                    {"PModifierNetworkDynamicMeshInstance", 1}}));

    // Another cluster holds none of it: nothing stops.
    PCluster other;
    // A stop acts only through the cluster that holds the drive's objects; given any other, it
    // leaves the instance driven.
    stopDrivingMeshInstance(other, *m_instance);
    EXPECT_NE(m_instance->m_dynamicMeshInstance, nullptr);
    stopDrivingMeshInstance(m_owner, *m_instance);
    EXPECT_EQ(m_instance->m_dynamicMeshInstance, nullptr);
    EXPECT_TRUE(liveCounts(m_owner).empty());
    // Stopping an instance that is no longer driven must do nothing, so callers needn't keep track
    // of whether a drive is running.
    stopDrivingMeshInstance(m_owner, *m_instance);
    EXPECT_EQ(findDrivingMesh(*m_instance), nullptr);
}

TEST_F(MeshInstanceDrive, AnOwnNetworkInstanceRunsOnItsOwnWeights)
{
    PMorphModifierWeightsUserDataObject weights;
    ASSERT_EQ(weights.m_weights.resize(2), PE_OK);
    // Only the second weight is set; the first source takes the remaining 0.5.
    weights.m_weights[1] = 0.5f;
    PModifierNetworkInstance own;
    // The caller's state has to be on the very network that was published, or the drive is
    // refused.
    ASSERT_EQ(own.setModifierNetwork(m_published->m_modifierNetwork), PE_OK);
    ASSERT_EQ(own.setModifierUserData(0, &weights), PE_OK);
    ASSERT_EQ(driveMeshInstance(m_owner, *m_instance, "Sheet", &own), PE_OK);
    expectFloats(runDrivenSegment(*m_instance), blended(0.5f));
    // Changed without driving again: the weights are read at each run. At 1.0 nothing is left for
    // the first source, so the result is source 1 itself.
    weights.m_weights[1] = 1.0f;
    expectFloats(runDrivenSegment(*m_instance), sourceFloats(1));
    // Stopped before `own` and `weights` go out of scope, as the drive runs on them.
    stopDrivingMeshInstance(m_owner, *m_instance);
}

TEST_F(MeshInstanceDrive, ANameWithoutANetworkLeavesTheInstanceAsStored)
{
    // A name with no network is not an error: the call succeeds and makes nothing. That differs
    // from a network whose sources can't be found, which gives PE_NOT_FOUND.
    EXPECT_EQ(driveMeshInstance(m_owner, *m_instance, "Other"), PE_OK);
    EXPECT_EQ(m_instance->m_dynamicMeshInstance, nullptr);
    EXPECT_TRUE(liveCounts(m_owner).empty());
}

TEST_F(MeshInstanceDrive, WhatCannotBeDrivenIsRefusedAndLeftAsItWas)
{
    // Published beside other names: a network with a source missing, one whose source has two
    // streams, and one not compiled.
    publishNetwork(m_media, "Short", "Morph23", {bytesOf(sourceFloats(0)), bytesOf(sourceFloats(1))}, kVertices,
                   {1.0f, 0.0f});
    // Empties the reference to the second source only. The network is still found by its name, so
    // the drive gets as far as looking for its sources.
    PAssetReference::find(getLevelNetworkSourceName("Short", 1).c_str())->m_asset = nullptr;
    publishNetwork(m_media, "Wide", "Morph23", {bytesOf(sourceFloats(0)), bytesOf(sourceFloats(1))}, kVertices,
                   {1.0f, 0.0f});
    // The drive expects one stream in each source block; a second makes the block unusable as a
    // source.
    ASSERT_EQ(findPublishedAsset<PGeometry::PDynamicDataBlock>(getLevelNetworkSourceName("Wide", 0).c_str())
                  ->m_streams.resize(2),
              PE_OK);
    publishNetwork(m_media, "Raw", "Morph23", {bytesOf(sourceFloats(0)), bytesOf(sourceFloats(1))}, kVertices,
                   {1.0f, 0.0f});
    findPublishedAsset<PModifierNetworkInstance>(getLevelNetworkInstanceName("Raw").c_str())
        ->m_modifierNetwork->m_isCompiled = false;
    PModifierNetwork otherNetwork;
    // Entry 3 is "Morph23", the same modifier the published network uses. The refusal therefore
    // rests on its being a different network object, not on a different make-up.
    setInstances(otherNetwork, {getMorphModifiers()[3]});
    ASSERT_EQ(otherNetwork.compile(nullptr), PE_OK);
    PModifierNetworkInstance onOtherNetwork;
    ASSERT_EQ(onOtherNetwork.setModifierNetwork(&otherNetwork), PE_OK);
    PGeometry::PMesh twoSegments;
    ASSERT_EQ(twoSegments.m_meshSegments.resize(2), PE_OK);
    // Only its address matters here: it makes the instance look as if another dynamic mesh already
    // draws it.
    PRendering::PModifierNetworkDynamicMeshInstance alreadyDriving(nullptr);

    // `driving` is both what the instance holds before the call and what it must still hold
    // afterwards.
    struct Case {
        const char* what;
        const char* name;
        PGeometry::PMesh* mesh;
        PModifierNetworkInstance* own;
        PRendering::PDynamicMeshInstance* driving;
        PResult result;
    };
    const Case cases[] = {
        {"a source missing", "Short", &m_mesh, nullptr, nullptr, PE_NOT_FOUND},
        {"a source of two streams", "Wide", &m_mesh, nullptr, nullptr, PE_NOT_FOUND},
        {"a network not compiled", "Raw", &m_mesh, nullptr, nullptr, PE_INVALID_ARGUMENT},
        {"an own instance on another network", "Sheet", &m_mesh, &onOtherNetwork, nullptr, PE_INVALID_ARGUMENT},
        {"a mesh of two segments", "Sheet", &twoSegments, nullptr, nullptr, PE_INVALID_ARGUMENT},
        {"an instance drawn through another dynamic mesh", "Sheet", &m_mesh, nullptr, &alreadyDriving,
         PE_INVALID_ARGUMENT},
    };
    for (const Case& c : cases) {
        // A new instance for each case, so no case sees what an earlier one did.
        PRendering::PMeshInstance instance(*c.mesh);
        instance.m_dynamicMeshInstance = c.driving;
        EXPECT_EQ(driveMeshInstance(m_owner, instance, c.name, c.own), c.result) << c.what;
        EXPECT_EQ(instance.m_dynamicMeshInstance, c.driving) << c.what;
        // A refusal must also leave nothing half made in the owner's cluster.
        EXPECT_TRUE(liveCounts(m_owner).empty()) << c.what;
        // `alreadyDriving` is the test's own local, so the pointer is cleared before the instance
        // is destroyed.
        instance.m_dynamicMeshInstance = nullptr;
    }
}

} // namespace
