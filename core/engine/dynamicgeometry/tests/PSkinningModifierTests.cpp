/*
 * Checks the skinning modifiers by running them over a handful of vertices and comparing with
 * matrix products worked out in the test. The fixture sets up a mesh, a mesh instance and a draw
 * context that points to the joint matrices; the modifier context carries that draw into the
 * network, where the bone palette is formed from it. Because the draw holds pointers into the
 * fixture, a test can change a joint or skeleton matrix after SetUp and the next run uses it.
 * Other tests cover the local variant, a draw without joints and indices beyond the palette.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/maths/PMatrix.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PSkinningModifiers.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/testsupport/MeshFixtures.h"
#include "engine/dynamicgeometry/tests/ModifierFixtures.h"

using namespace Plinth;
using namespace Plinth::PDynamicGeometry;
using namespace Plinth::PDynamicGeometry::Testing;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Quat;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// One vertex as the tests write it down; skin() takes it apart into four separate streams. The
// weights need not add up to 1, and indices[0] also picks the bone for the normal.
struct Vertex {
    float position[3];
    float normal[3];
    float weights[4];
    uint8_t indices[4];
};

// The two-segment mesh's skinned segment (remaps: joint 1 with skeleton 0, joint 2 with skeleton 1)
// drawn with a root matrix and three joint matrices of its own.
class Skinning : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mesh has to be filled before its skeleton matrices are replaced, and before the mesh
        // instance is built on it.
        PGeometry::Testing::fillTwoSegmentMesh(m_mesh);
        m_mesh.m_skeletonMatrices[0] = PMatrix4(Matrix4(Matrix3(Quat::rotation(0.5f, Vector3(0, 0, 1))), Vector3(1, 0, 0)));
        m_mesh.m_skeletonMatrices[1] = PMatrix4(Matrix4(Matrix3(Quat::rotation(-1.0f, Vector3(1, 0, 0))), Vector3(0, 0, 3)));
        m_instance = std::make_unique<PRendering::PMeshInstance>(m_mesh);
        // Element 0 is the root matrix and elements 1 to 3 are joints 0 to 2. Rotations and
        // translations differ throughout, so a wrong bone or a swapped product order changes the
        // result.
        m_joints[0] = Matrix4(Matrix3(Quat::rotation(0.25f, Vector3(0, 1, 0))), Vector3(5, 6, 7));
        m_joints[1] = Matrix4::identity();
        m_joints[2] = Matrix4(Matrix3(Quat::rotation(1.5f, Vector3(0, 1, 0))), Vector3(0, 2, 0));
        m_joints[3] = Matrix4(Matrix3(Quat::identity()), Vector3(2, 0, 0));
        m_draw.m_meshInstance = m_instance.get();
        m_draw.m_segment = &m_mesh.m_meshSegments[0];
        // The draw points at joint 0, with the root just before it in the same array. Moving the
        // root elsewhere would break the local kinds' test, which changes m_joints[0].
        m_draw.m_jointMatrices = m_joints + 1;
        m_context.m_segmentContext = &m_draw;
    }

    // Palette entry r: joint (r + 1) composed with skeleton matrix r.
    Matrix4 bone(uint32_t r) const { return m_joints[r + 2] * m_mesh.m_skeletonMatrices[r].toMatrix4(); }

    // Runs a one-instance network of the modifier over the vertices; outputs positions and normals.
    void skin(PModifier& modifier, const std::vector<Vertex>& vertices, std::vector<float>& positions,
              std::vector<float>& normals)
    {
        // The network is built anew for each call, so several runs in one test share nothing but
        // the fixture's mesh and draw.
        PModifierNetwork network;
        setInstances(network, {&modifier});
        ASSERT_EQ(network.compile(nullptr), PE_OK);
        std::vector<float> p, n, w;
        std::vector<uint8_t> i;
        // Turns the array of vertices into tightly packed streams: 12 bytes per vertex for
        // positions and for normals, 16 for weights and 4 for indices.
        for (const Vertex& v : vertices) {
            p.insert(p.end(), v.position, v.position + 3);
            n.insert(n.end(), v.normal, v.normal + 3);
            w.insert(w.end(), v.weights, v.weights + 4);
            i.insert(i.end(), v.indices, v.indices + 4);
        }
        // One spare element past each output shows that nothing is written beyond the vertices.
        positions.assign(3 * vertices.size() + 3, -7.0f);
        normals.assign(3 * vertices.size() + 3, -7.0f);
        const auto bytes = [](const auto& values) { return reinterpret_cast<const uint8_t*>(values.data()); };
        // The streams go in the order position, normal, weights, indices, matching the modifier's
        // inputs; the outputs are position, then normal.
        runNetwork(network, m_context, uint32_t(vertices.size()), {bytes(p), bytes(n), bytes(w), bytes(i)},
                   {reinterpret_cast<uint8_t*>(positions.data()), reinterpret_cast<uint8_t*>(normals.data())});
    }

    PGeometry::PMesh m_mesh;
    std::unique_ptr<PRendering::PMeshInstance> m_instance;
    Matrix4 m_joints[4];
    PRendering::PDrawContext m_draw;
    PModifierContext m_context = {};
};

void expectNear(const float* actual, const Vector3& expected)
{
    // The tolerance allows for rounding, as the kernel and the expected value may do the same sums
    // in a different order.
    EXPECT_NEAR(actual[0], expected.getX(), 1e-4f);
    EXPECT_NEAR(actual[1], expected.getY(), 1e-4f);
    EXPECT_NEAR(actual[2], expected.getZ(), 1e-4f);
}

TEST_F(Skinning, SkinBlendsFourBonesAsWeightedAndTurnsTheNormalByTheFirst)
{
    // The cases in order: one bone alone, two bones at half each, weights adding up to 2, a first
    // bone that weighs 0 but still turns the normal, and four weights with repeated bones.
    const std::vector<Vertex> vertices = {
        {{1, 2, 3}, {0, 0, 1}, {1, 0, 0, 0}, {1, 0, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, {0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
        {{-1, 4, 2}, {0, 1, 0}, {1, 1, 0, 0}, {0, 0, 1, 1}},
        {{3, -2, 1}, {0, 1, 0}, {0, 0.25f, 0.5f, 0.25f}, {1, 0, 1, 0}},
        {{2, 2, 2}, {1, 0, 0}, {0.1f, 0.2f, 0.3f, 0.4f}, {0, 1, 1, 0}},
    };
    std::vector<float> positions, normals;
    skin(getSkinModifier(), vertices, positions, normals);
    for (uint32_t v = 0; v < vertices.size(); ++v) {
        SCOPED_TRACE(v);
        const Vertex& vertex = vertices[v];
        const Point3 p(vertex.position[0], vertex.position[1], vertex.position[2]);
        Vector3 expected(0, 0, 0);
        // The sum is not divided by the total weight, so the third vertex must land at twice the
        // position bone 0 gives it.
        for (int k = 0; k < 4; ++k)
            expected += Vector3(bone(vertex.indices[k]) * p) * vertex.weights[k];
        expectNear(&positions[3 * v], expected);
        // A Vector3 is a direction, so the matrix's translation drops out, whereas the Point3
        // above takes it along.
        expectNear(&normals[3 * v], bone(vertex.indices[0]) * Vector3(vertex.normal[0], vertex.normal[1], vertex.normal[2]));
    }
    EXPECT_EQ(positions[3 * vertices.size()], -7.0f);
    EXPECT_EQ(normals[3 * vertices.size()], -7.0f);
}

TEST_F(Skinning, TranslatedBonesAtHalfWeightMeetHalfway)
{
    m_mesh.m_skeletonMatrices[0] = PMatrix4(Matrix4::identity());
    m_mesh.m_skeletonMatrices[1] = PMatrix4(Matrix4::identity());
    // With identity skeleton matrices the bones are the joints themselves, moving the origin to
    // (2, 0, 0) and (0, 2, 0); half of each gives (1, 1, 0).
    m_joints[2] = Matrix4(Matrix3(Quat::identity()), Vector3(2, 0, 0));
    m_joints[3] = Matrix4(Matrix3(Quat::identity()), Vector3(0, 2, 0));
    std::vector<float> positions, normals;
    skin(getSkinModifier(), {{{0, 0, 0}, {0, 0, 1}, {0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}}, positions, normals);
    expectNear(&positions[0], Vector3(1, 1, 0));
}

TEST_F(Skinning, LocalKindsWorkRelativeToTheRootMatrix)
{
    // With the root equal to the only bone's pose, a vertex gets the skeleton matrix alone.
    m_joints[0] = m_joints[2];
    std::vector<float> positions, normals;
    skin(getSkinLocalModifier(), {{{1, 2, 3}, {0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}}}, positions, normals);
    const Matrix4 skeleton = m_mesh.m_skeletonMatrices[0].toMatrix4();
    expectNear(&positions[0], Vector3(skeleton * Point3(1, 2, 3)));
    expectNear(&normals[0], skeleton * Vector3(0, 1, 0));
}

// A render job measures the draw before the instance's joints are worked out: the packet keeps
// the size it was measured at, and without joints every bone skins with the skeleton matrix alone.
TEST_F(Skinning, APacketMeasuredWithoutJointsHasTheSizeItIsWrittenWith)
{
    PModifierNetwork network;
    setInstances(network, {&getSkinModifier()});
    ASSERT_EQ(network.compile(nullptr), PE_OK);
    // Measured with the joints in place, to compare with the size after the pointer is cleared. A
    // difference would make the packet outgrow the space reserved for it.
    const uint32_t posed = network.getJobPacketSize(m_context);
    m_draw.m_jointMatrices = nullptr;
    EXPECT_EQ(network.getJobPacketSize(m_context), posed);

    std::vector<float> positions, normals;
    // skin() draws with the joint pointer still null; bone 1 then means skeleton matrix 1 with no
    // joint applied.
    skin(getSkinModifier(), {{{1, 2, 3}, {0, 1, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}}, positions, normals);
    const Matrix4 skeleton = m_mesh.m_skeletonMatrices[1].toMatrix4();
    expectNear(&positions[0], Vector3(skeleton * Point3(1, 2, 3)));
    expectNear(&normals[0], skeleton * Vector3(0, 1, 0));
}

TEST_F(Skinning, IndicesPastThePaletteUseTheIdentity)
{
    std::vector<float> positions, normals;
    // The segment's palette has two entries, so index 200 reaches far past it. The vertex must
    // come out unchanged, not moved by whatever lies behind the palette.
    skin(getSkinModifier(), {{{1, 2, 3}, {0, 1, 0}, {1, 0, 0, 0}, {200, 0, 0, 0}}}, positions, normals);
    expectNear(&positions[0], Vector3(1, 2, 3));
    expectNear(&normals[0], Vector3(0, 1, 0));
}

} // namespace
