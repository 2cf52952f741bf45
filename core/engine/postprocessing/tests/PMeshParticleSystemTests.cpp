// The mesh particle system over a mesh the test makes on the device: two skinned triangles of a unit
// square under a palette that swaps its two skin bones, and a rigid triangle of twice their area in
// a second segment; shares, fill, reproducible builds, weights from the corners, the posed skeleton's
// matrices and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/geometry/PMesh.h"
#include "engine/postprocessing/PMeshParticleSystem.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "engine/testsupport/MeshFixtures.h"
#include "PostEffectDrawTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;
using PGeometry::Testing::fillBlock;
using PGeometry::Testing::fillIndices;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// Element types for the vertex blocks and the effect variants below. In a block each element's
// offset is the sum of the sizes before it: a kFloat3 position takes 12 bytes, so the kFloat2
// coordinate starts at 12.
constexpr uint8_t kFloat3 = 2;
constexpr uint8_t kFloat4 = 3;
constexpr uint8_t kFloat2 = 1;
constexpr uint8_t kUByte4 = 19;

// The skinned segment's vertex: position, texture coordinate (its x and y), weights and palette
// entries.
struct SkinnedVertex {
    // The members lie at byte offsets 0, 12, 20 and 36 in a vertex of 40 bytes. The element list
    // given to fillBlock repeats these offsets by hand, so a change here must be made there too.
    float m_position[3];
    float m_st[2];
    float m_weights[4];
    uint8_t m_entries[4];
};
// Palette entry 0 is joint 0 skinned by skin bone 1, entry 1 joint 1 by skin bone 0.
constexpr SkinnedVertex kSquare[4] = {
    {{0, 0, 0}, {0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}},
    {{1, 0, 0}, {1, 0}, {0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
    {{1, 1, 0}, {1, 1}, {1, 0, 0, 0}, {1, 0, 0, 0}},
    {{0, 1, 0}, {0, 1}, {0.75f, 0.25f, 0, 0}, {1, 0, 0, 0}},
};
// Triangle A below the diagonal, B above it.
constexpr uint16_t kSquareIndices[6] = {0, 1, 2, 0, 2, 3};
// Triangle C, area 1, right of the square; positions and texture coordinates, no weights.
constexpr float kRigid[3][5] = {{2, 0, 0, 0, 0}, {4, 0, 0, 1, 0}, {2, 1, 0, 0, 1}};
// The indices are 32 bits wide where the square's are 16, so one build has to read both widths.
constexpr uint32_t kRigidIndices[3] = {0, 1, 2};

Matrix4 translation(const Vector3& offset)
{
    Matrix4 made;
    return makeTranslationMatrix4(made, offset);
}

// Unscoped on purpose: the values 0, 1 and 2 index the arrays of three counts directly.
enum Triangle { A, B, C };

// Sorts a bind pose position by place alone. The square ends at x = 1 and C starts at x = 2, so
// 1.5 parts them; a point on the diagonal counts as A.
Triangle triangleOf(const Vector4& position)
{
    if (position.getX() > 1.5f)
        return C;
    return position.getY() <= position.getX() ? A : B;
}

// The mesh on the device and an instance of it.
struct TwoBoneMesh {
    // Fills the arrays first, then makes the device buffers, and makes the instance over the
    // finished mesh last. The checks are EXPECT because gtest's fatal assertions cannot be used in
    // a constructor.
    TwoBoneMesh()
    {
        mesh.m_defaultPose.resize(2);
        mesh.m_matrixParents.resize(2);
        // Joint 0 is the root, marked by the parent -1, and joint 1 hangs from it, so a turn of
        // joint 0 carries joint 1 along.
        mesh.m_matrixParents[0] = -1;
        mesh.m_matrixParents[1] = 0;
        mesh.m_skeletonMatrices.resize(2);
        // These are the inverse binds by skin bone, not by joint. Only skin bone 0 has an offset,
        // so a mix-up of the two bones shows in the matrices.
        mesh.m_skeletonMatrices[0] = PMatrix4(translation(Vector3(-1, 0, 0)));
        mesh.m_skeletonMatrices[1] = PMatrix4(Matrix4::identity());
        for (uint32_t j = 0; j < 2; ++j)
            mesh.m_defaultPose[j] = PMatrix4(Matrix4::identity());
        // Both segments exist before references to them are taken below, since a later resize
        // could move them.
        mesh.m_meshSegments.resize(2);

        PGeometry::PMeshSegment& skinned = mesh.m_meshSegments[0];
        skinned.m_primitiveType = PGeometry::PE_PRIMITIVE_TRIANGLELIST;
        skinned.m_skinBones.resize(2);
        // Each palette entry names a joint and a skin bone, and here the two numbers differ in
        // both entries. Code that took a vertex's entry for a skin bone, or a skin bone for a
        // joint, would give the wrong bone in the tests below.
        skinned.m_skinBones[0].m_hierarchyMatrixIndex = 0;
        skinned.m_skinBones[0].m_skeletonMatrixIndex = 1;
        skinned.m_skinBones[1].m_hierarchyMatrixIndex = 1;
        skinned.m_skinBones[1].m_skeletonMatrixIndex = 0;
        skinned.m_vertexData.resize(1);
        fillBlock(skinned.m_vertexData[0], sizeof(SkinnedVertex), 4,
                  {{"Vertex", 0, kFloat3}, {"ST", 12, kFloat2}, {"SkinWeights", 20, kFloat4}, {"SkinIndices", 36, kUByte4}});
        fillIndices(skinned.m_indexData, PGeometry::kIndex16Type, 6);

        // This segment has neither skin bones nor weight elements, which makes it the rigid case.
        // Its vertex is five floats, 20 bytes.
        PGeometry::PMeshSegment& rigid = mesh.m_meshSegments[1];
        rigid.m_primitiveType = PGeometry::PE_PRIMITIVE_TRIANGLELIST;
        rigid.m_vertexData.resize(1);
        fillBlock(rigid.m_vertexData[0], 5 * sizeof(float), 3, {{"Vertex", 0, kFloat3}, {"ST", 12, kFloat2}});
        fillIndices(rigid.m_indexData, PGeometry::kIndex32Type, 3);

        // The lock is held while the four buffers are made from the constant arrays, and the
        // destructor takes it again to release them.
        PD3D11ContextLock lock;
        EXPECT_EQ(skinned.m_vertexData[0].createPlatformData(kSquare), PE_OK);
        EXPECT_EQ(skinned.m_indexData.createPlatformData(kSquareIndices), PE_OK);
        EXPECT_EQ(rigid.m_vertexData[0].createPlatformData(kRigid), PE_OK);
        EXPECT_EQ(rigid.m_indexData.createPlatformData(kRigidIndices), PE_OK);
        instance = std::make_unique<PMeshInstance>(mesh);
    }
    ~TwoBoneMesh()
    {
        // The instance is made over the mesh, so it goes first. Member order alone would not do:
        // members are destroyed only after this body, when the mesh's arrays are already released.
        instance.reset();
        PD3D11ContextLock lock;
        mesh.releaseArrays();
    }

    PGeometry::PMesh mesh;
    std::unique_ptr<PMeshInstance> instance;
};

// Counts the first m_particleCount positions by triangle, in the order A, B, C.
std::array<uint32_t, 3> countsPerTriangle(const PMeshParticleSystemBase& system)
{
    std::array<uint32_t, 3> counts = {};
    for (uint32_t i = 0; i < system.m_particleCount; ++i)
        ++counts[triangleOf(system.m_particlePositions[i])];
    return counts;
}

// Copies an array's raw bytes so that two builds can be compared bit for bit; unlike a comparison
// of floats, this also tells 0 from -0.
template <class T, uint32_t A>
std::vector<uint8_t> bytesOf(const PArray<T, A>& array)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(array.getElements());
    return std::vector<uint8_t>(bytes, bytes + array.getCount() * sizeof(T));
}

using MeshParticleSystemTest = PostEffectDrawTest;

// The areas are 0.5, 0.5 and 1, so of N particles A and B are due N / 4 each and C N / 2. A
// fraction of exactly one half is rounded down: with 7 particles 1.75 becomes 2 and 3.5 becomes 3,
// which makes 2 + 2 + 3 = 7.
TEST_F(MeshParticleSystemTest, EachTriangleTakesItsShareOfTheParticlesRoundedAboveOneHalf)
{
    TwoBoneMesh made;
    // Shares of A, B and C are N / 4, N / 4 and N / 2, each at least 1.
    struct Case {
        uint32_t particles;
        std::array<uint32_t, 3> counts;
    };
    const Case cases[] = {
        {2, {1, 1, 0}}, // three shares of 1: the build stops at N
        {3, {1, 1, 1}}, // C's 1.5 gives one
        {4, {1, 1, 2}},
        {7, {2, 2, 3}}, // 1.75 gives two, C's 3.5 three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.particles);
        // A new system for each case, so no count can be left over from the case before.
        PMeshParticleSystemD3D11 system;
        ASSERT_EQ(system.buildFromMesh(*made.instance, c.particles), PE_OK);
        EXPECT_EQ(system.m_particleCount, c.particles);
        EXPECT_EQ(countsPerTriangle(system), c.counts);
        EXPECT_EQ(system.m_meshInstance, made.instance.get());
        // Two is the number of the mesh's skin bones. The rigid segment adds none.
        EXPECT_EQ(system.m_skinMatrixCount, 2u);
    }
}

// With 6 particles the shares are 1.5, 1.5 and 3, rounded to 1, 1 and 3. The sixth particle may
// land in any of the three triangles, so the counts are checked as lower bounds.
TEST_F(MeshParticleSystemTest, ShortSharesAreFilledWithCopiesAndEqualBuildsAreEqual)
{
    TwoBoneMesh made;
    // Shares 1, 1 and 3 make five of six: one existing particle is copied.
    PMeshParticleSystemD3D11 first;
    ASSERT_EQ(first.buildFromMesh(*made.instance, 6), PE_OK);
    const std::array<uint32_t, 3> counts = countsPerTriangle(first);
    EXPECT_GE(counts[A], 1u);
    EXPECT_GE(counts[B], 1u);
    EXPECT_GE(counts[C], 3u);
    // Compares all 15 pairs. One copy makes exactly one equal pair, the particle and its source; a
    // second copy, or two sampled particles at one place, would raise the count.
    uint32_t copies = 0;
    for (uint32_t i = 0; i < 6; ++i) {
        for (uint32_t k = i + 1; k < 6; ++k) {
            copies += std::memcmp(&first.m_particlePositions[i], &first.m_particlePositions[k], sizeof(Vector4)) == 0 &&
                      first.m_particleBones[i] == first.m_particleBones[k];
        }
    }
    EXPECT_EQ(copies, 1u);

    PMeshParticleSystemD3D11 second;
    ASSERT_EQ(second.buildFromMesh(*made.instance, 6), PE_OK);
    // Built twice on the same system: the second build must replace the first entirely and draw
    // the same particles again, or the comparison with the system built once fails.
    ASSERT_EQ(second.buildFromMesh(*made.instance, 6), PE_OK);
    EXPECT_EQ(bytesOf(second.m_particlePositions), bytesOf(first.m_particlePositions));
    EXPECT_EQ(bytesOf(second.m_particleTexCoords), bytesOf(first.m_particleTexCoords));
    EXPECT_EQ(bytesOf(second.m_particleWeights), bytesOf(first.m_particleWeights));
    EXPECT_EQ(bytesOf(second.m_particleBones), bytesOf(first.m_particleBones));
    EXPECT_EQ(bytesOf(second.m_particleStates), bytesOf(first.m_particleStates));
}

// Each particle's weights, against those its corners give at its place: the skin bones after the
// palette, greatest first; the rigid triangle's corners have none, so bone 0 takes it whole.
TEST_F(MeshParticleSystemTest, AParticleTakesItsCornersWeightsAtItsPlaceGreatestFirst)
{
    TwoBoneMesh made;
    PMeshParticleSystemD3D11 system;
    constexpr uint32_t kParticles = 64;
    ASSERT_EQ(system.buildFromMesh(*made.instance, kParticles), PE_OK);
    // Texture coordinates are stored flat, two floats to a particle, so particle i has its pair at
    // 2 * i and 2 * i + 1.
    ASSERT_EQ(system.m_particleTexCoords.getCount(), 2 * kParticles);
    std::array<uint32_t, 3> seen = {};
    for (uint32_t i = 0; i < kParticles; ++i) {
        SCOPED_TRACE(i);
        const Vector4& position = system.m_particlePositions[i];
        const float x = position.getX();
        const float y = position.getY();
        const float u = system.m_particleTexCoords[2 * i];
        const float v = system.m_particleTexCoords[2 * i + 1];
        EXPECT_EQ(position.getZ(), 0.0f);
        EXPECT_EQ(position.getW(), 1.0f);
        // A fresh build leaves each particle's state at -1.
        EXPECT_EQ(system.m_particleStates[i], -1);
        const Triangle triangle = triangleOf(position);
        ++seen[triangle];
        // Skin bone 1 and skin bone 0 at the particle, from the corner weights.
        float bone1 = 1.0f;
        // Only the two triangles of the square use these values; the rigid triangle is checked on
        // its own and leaves the loop turn early.
        float bone0 = 0.0f;
        if (triangle == C) {
            EXPECT_GE(y, 0.0f);
            // C runs from x = 2 to 4 and from y = 0 to 1, so (x - 2) / 2 and y are its corner
            // shares, and their sum stays within 1. The same two values are its texture
            // coordinates.
            EXPECT_LE((x - 2.0f) / 2.0f + y, 1.0f + 1e-6f);
            EXPECT_NEAR(u, (x - 2.0f) / 2.0f, 1e-6f);
            EXPECT_NEAR(v, y, 1e-6f);
            const Vector4& weights = system.m_particleWeights[i];
            EXPECT_EQ(weights.getX(), 1.0f);
            EXPECT_EQ(weights.getY(), 0.0f);
            continue;
        }
        // The square's texture coordinates equal its positions, so they must still agree after
        // interpolation.
        EXPECT_NEAR(u, x, 1e-6f);
        EXPECT_NEAR(v, y, 1e-6f);
        EXPECT_GE(std::min(x, y), 0.0f);
        EXPECT_LE(std::max(x, y), 1.0f);
        // The corner shares follow from the place. In A at (0.75, 0.25) the corners weigh 0.25,
        // 0.5 and 0.25, so bone 1 gets 0.25 * 1 + 0.5 * 0.5 + 0.25 * 0 = 0.5, as the formula
        // gives.
        if (triangle == A) {
            // Corners (0, 0), (1, 0), (1, 1): bone 1 weighs 1, 0.5, 0; bone 0 the rest.
            bone1 = 1.0f - 0.5f * (x - y) - y;
        } else {
            // Corners (0, 0), (1, 1), (0, 1): bone 1 weighs 1, 0, 0.25.
            bone1 = 1.0f - x - 0.75f * (y - x);
        }
        // The corner weights sum to 1 over two bones, so one follows from the other. In B at
        // (0.25, 0.75) bone 1 has 1 - 0.25 - 0.75 * 0.5 = 0.375 and bone 0 the other 0.625, so
        // bone 0 comes first there.
        bone0 = 1.0f - bone1;
        const Vector4& weights = system.m_particleWeights[i];
        const bool bone1First = bone1 >= bone0;
        EXPECT_NEAR(weights.getX(), std::max(bone1, bone0), 1e-5f);
        EXPECT_NEAR(weights.getY(), std::min(bone1, bone0), 1e-5f);
        EXPECT_EQ(weights.getZ(), 0.0f);
        EXPECT_EQ(weights.getW(), 0.0f);
        EXPECT_GE(weights.getX(), weights.getY());
        // Slot n of the packed bones belongs to component n of the weights, so sorting the weights
        // must move the bones with them.
        EXPECT_EQ(PMeshParticleSystemBase::boneOf(system.m_particleBones[i], 0), bone1First ? 1u : 0u);
        EXPECT_EQ(PMeshParticleSystemBase::boneOf(system.m_particleBones[i], 1), bone1First ? 0u : 1u);
    }
    // Without a particle in each triangle, a branch above could pass without having checked
    // anything.
    EXPECT_GT(seen[A], 0u);
    EXPECT_GT(seen[B], 0u);
    EXPECT_GT(seen[C], 0u);
    // Each skin bone names the joint its palette entry gives it.
    EXPECT_EQ(system.m_skinBoneJoints[0], 1u);
    EXPECT_EQ(system.m_skinBoneJoints[1], 0u);
}

TEST_F(MeshParticleSystemTest, SkinMatricesFollowThePosedSkeletonAndKeepTheFrameBefore)
{
    TwoBoneMesh made;
    PMeshParticleSystemD3D11 system;
    // Before a build nothing is touched.
    system.m_skinMatrices[0] = Matrix4::scale(Vector3(2, 2, 2));
    // The scale of 2 written above is a marker: an update that ran without a mesh would overwrite
    // it.
    system.updateSkinMatrices();
    EXPECT_EQ(system.m_skinMatrices[0].getElem(0, 0), 2.0f);

    ASSERT_EQ(system.buildFromMesh(*made.instance, 4), PE_OK);
    // The build resets the matrices to identity. The marker's 2 is gone, and the x translation at
    // column 3, row 0 is 0, not the -1 of skin bone 0's inverse bind.
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(system.m_skinMatrices[i].getElem(0, 0), 1.0f);
        EXPECT_EQ(system.m_previousSkinMatrices[i].getElem(3, 0), 0.0f);
    }
    PWorldMatrix world(translation(Vector3(10, 0, 0)));
    // The instance keeps the address of this local matrix, so the matrix must outlive each update
    // that reads it.
    made.instance->m_localToWorldMatrix = &world;
    const Matrix4 turn = Matrix4::rotationZ(1.5707964f);
    const Matrix4 up = translation(Vector3(0, 2, 0));
    // Poses are relative to the parent: the quarter turn of joint 0 also turns the direction in
    // which joint 1 is raised.
    made.instance->setPoseTransform(0, PMatrix4(turn));
    made.instance->setPoseTransform(1, PMatrix4(up));
    system.updateSkinMatrices();

    const Matrix4 root = world.getMatrix4();
    const Matrix4 joint0 = root * turn;
    // The system's joint matrices start with the instance's world matrix at index 0, so joint j
    // stands at j + 1, and the two joints here fill three entries.
    const Matrix4 joint1 = joint0 * up;
    // Skin bone 0 is joint 1 under its inverse bind; skin bone 1 is joint 0.
    const Matrix4 expected[][2] = {
        {system.m_jointMatrices[0], root},
        {system.m_jointMatrices[1], joint0},
        {system.m_jointMatrices[2], joint1},
        {system.m_skinMatrices[0], joint1 * translation(Vector3(-1, 0, 0))},
        {system.m_skinMatrices[1], joint0},
        {system.m_previousSkinMatrices[0], Matrix4::identity()},
        {system.m_previousSkinMatrices[1], Matrix4::identity()},
    };
    // The products go through a rotation in floats, so the sixteen elements are compared with a
    // tolerance.
    for (const auto& pair : expected) {
        for (int e = 0; e < 16; ++e)
            EXPECT_NEAR(pair[0].m_elements[e], pair[1].m_elements[e], 1e-5f) << e;
    }
    // A point of skin bone 0's bind pose at (1, 0, 0) lands on joint 1's origin: (10, 0, 0) turned
    // and raised by 2 along the turned y, so at (8, 0, 0).
    const Vector4 placed = system.m_skinMatrices[0] * Vector4(1, 0, 0, 1);
    EXPECT_NEAR(placed.getX(), 8.0f, 1e-5f);
    EXPECT_NEAR(placed.getY(), 0.0f, 1e-5f);

    // Joint 1's pose is changed before the next update, so that the old and the new matrix of skin
    // bone 0 differ. The old one must then be found unchanged, bit for bit, among the previous
    // matrices.
    const Matrix4 before = system.m_skinMatrices[0];
    made.instance->setPoseTransform(1, PMatrix4(Matrix4::identity()));
    system.updateSkinMatrices();
    for (int e = 0; e < 16; ++e)
        EXPECT_EQ(system.m_previousSkinMatrices[0].m_elements[e], before.m_elements[e]) << e;
    // The world matrix was declared after the mesh and is destroyed before it, so the instance
    // must let go of the address first.
    made.instance->m_localToWorldMatrix = nullptr;
}

TEST_F(MeshParticleSystemTest, TheBuildFindsTheLastColourTextureOfTheSegmentsMaterials)
{
    TwoBoneMesh made;
    PEffectVariant* variant = makeVariant(m_cluster, {{"Colour", 0, kFloat4}, {"TextureSampler", 66, 52}});
    PMaterial* material = createMaterial(*variant, m_cluster);
    ASSERT_NE(material, nullptr);
    // The texture has no content; only its address is compared at the end.
    PTexture2D texture;
    PShaderParameterCaptureBufferTexture2D record;
    record.m_texture = &texture;
    // The record is what ties the texture to the material's sampler parameter. Both are locals and
    // must live until the build has read them.
    ASSERT_EQ(material->m_parameterBuffer->setTexture2DParameter(
                  *findShaderParameterDefinition(*variant, "TextureSampler"), &record),
              PE_OK);
    ASSERT_EQ(made.mesh.m_defaultMaterials.m_materials.resize(1), PE_OK);
    ASSERT_EQ(made.mesh.m_defaultMaterials.setMaterial(0, material), PE_OK);
    PMeshParticleSystemD3D11 system;
    ASSERT_EQ(system.buildFromMesh(*made.instance, 4), PE_OK);
    EXPECT_EQ(system.m_meshColorTexture, &texture);
    made.mesh.m_defaultMaterials.m_materials.destroy();
}

// Each case builds 4 particles from a good mesh, spoils the mesh and builds again. Errors in the
// skeleton or the palette leave the earlier build as it was; errors in the triangles or their
// buffers leave the system empty.
TEST_F(MeshParticleSystemTest, BadMeshesAndShortMemoryAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(TwoBoneMesh&)> spoil;
        PResult result;
        // True where the refusal must come before anything of the system is changed.
        bool keepsEarlierBuild;
    };
    const Case cases[] = {
        {"65 skin bones", [](TwoBoneMesh& m) { m.mesh.m_skeletonMatrices.resize(65); }, PE_INVALID_ARGUMENT, true},
        {"64 joints",
         [](TwoBoneMesh& m) {
             // With the world matrix ahead of them, 64 joints would need 65 joint matrices.
             // Parents and poses are resized together so that their counts still agree.
             m.mesh.m_defaultPose.resize(64);
             m.mesh.m_matrixParents.resize(64);
         },
         PE_INVALID_ARGUMENT, true},
        {"a palette entry past the skin bones",
         [](TwoBoneMesh& m) { m.mesh.m_meshSegments[0].m_skinBones[1].m_skeletonMatrixIndex = 2; },
         PE_INVALID_ARGUMENT, true},
        {"a palette entry past the joints",
         [](TwoBoneMesh& m) { m.mesh.m_meshSegments[0].m_skinBones[0].m_hierarchyMatrixIndex = 2; },
         PE_INVALID_ARGUMENT, true},
        {"no triangles",
         [](TwoBoneMesh& m) {
             // Two indices are too few for one triangle, and the other segment has none at all, so
             // there is no area to share out.
             m.mesh.m_meshSegments[0].m_indexData.m_elementCount = 2;
             m.mesh.m_meshSegments[1].m_indexData.m_elementCount = 0;
         },
         PE_INVALID_ARGUMENT, false},
        {"an index past its segment", [](TwoBoneMesh& m) { m.mesh.m_meshSegments[1].m_vertexData[0].m_elementCount = 2; },
         PE_INVALID_ARGUMENT, false},
        {"an index block without buffer",
         [](TwoBoneMesh& m) {
             PD3D11ContextLock lock;
             m.mesh.m_meshSegments[1].m_indexData.unbind();
         },
         PE_NULL_POINTER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mesh is made anew for each case because the spoiling is not undone.
        TwoBoneMesh made;
        PMeshParticleSystemD3D11 system;
        ASSERT_EQ(system.buildFromMesh(*made.instance, 4), PE_OK);
        const std::vector<uint8_t> positions = bytesOf(system.m_particlePositions);
        c.spoil(made);
        // Asks for 8 where 4 were built, so a count of 4 afterwards can only come from the earlier
        // build.
        EXPECT_EQ(system.buildFromMesh(*made.instance, 8), c.result);
        if (c.keepsEarlierBuild) {
            EXPECT_EQ(system.m_particleCount, 4u);
            EXPECT_EQ(bytesOf(system.m_particlePositions), positions);
            EXPECT_EQ(system.m_meshInstance, made.instance.get());
        } else {
            EXPECT_EQ(system.m_particleCount, 0u);
            EXPECT_EQ(system.m_meshInstance, nullptr);
        }
        // After either outcome the arrays must agree with the particle count, so a reader that
        // loops over the count stays inside each of them. Texture coordinates are halved, being
        // two to a particle.
        for (uint32_t count : {system.m_particlePositions.getCount(), system.m_particleTexCoords.getCount() / 2,
                               system.m_particleStates.getCount(), system.m_particleWeights.getCount(),
                               system.m_particleBones.getCount()})
            EXPECT_EQ(count, system.m_particleCount);
        // An update after a failed build has nothing to follow.
        system.updateSkinMatrices();
    }

    TwoBoneMesh made;
    PMeshParticleSystemD3D11 system;
    {
        // Allocations fail only inside this scope. The mesh and the system are made before it, so
        // the failure falls on the build alone.
        FailingAllocations exhausted;
        EXPECT_EQ(system.buildFromMesh(*made.instance, 4), PE_OUT_OF_MEMORY);
    }
    EXPECT_EQ(system.m_particleCount, 0u);
    EXPECT_EQ(system.m_particlePositions.getCount(), 0u);
    EXPECT_EQ(system.m_meshInstance, nullptr);
    // No count asks for no particle, and builds.
    EXPECT_EQ(system.buildFromMesh(*made.instance, 0), PE_OK);
    EXPECT_EQ(system.m_particlePositions.getCount(), 0u);
}

TEST_F(MeshParticleSystemTest, TheMaterialIsMadeOnlyBehindTheGuardWithItsColourScaleWhite)
{
    PEffectVariant* variant = makeVariant(
        m_cluster, {{"ColorTexture", 66, 52}, {"MeshColorTexture", 66, 52}, {"ParticleColorScale", 0, kFloat4}});
    PMeshParticleSystemD3D11 system;
    // Without a guard the attach is refused and no material is left behind.
    EXPECT_EQ(system.attachMaterial(m_cluster, *variant), PE_NOT_INITIALISED);
    EXPECT_EQ(system.m_material, nullptr);

    // The guard's value is 0 and the attach still succeeds: what counts is that the pointer is
    // set, not what it points to.
    const int guard = 0;
    system.m_attachGuard = &guard;
    ASSERT_EQ(system.attachMaterial(m_cluster, *variant), PE_OK);
    ASSERT_NE(system.m_material, nullptr);
    EXPECT_EQ(system.m_colorTextureParameter, findShaderParameterDefinition(*variant, "ColorTexture"));
    EXPECT_EQ(system.m_meshColorTextureParameter, findShaderParameterDefinition(*variant, "MeshColorTexture"));
    ASSERT_EQ(system.m_particleColorScaleParameter, findShaderParameterDefinition(*variant, "ParticleColorScale"));
    // Starts at zero, so the ones compared below must have come from the material's buffer.
    float scale[4] = {};
    ASSERT_EQ(system.m_material->m_parameterBuffer->getParameterFloats(*system.m_particleColorScaleParameter, 0, 4,
                                                                       scale),
              PE_OK);
    EXPECT_EQ(std::vector<float>(scale, scale + 4), std::vector<float>(4, 1.0f));

    // A scale whose slot lies past a material's buffer is refused.
    PEffectVariant* cut = makeVariant(m_cluster, {{"ColorTexture", 66, 52}, {"ParticleColorScale", 0, kFloat4}});
    // The buffer is cut to end exactly where the scale begins, so not one byte of its slot lies
    // inside.
    cut->m_tweakableParameterBufferSize = uint16_t(findShaderParameterDefinition(*cut, "ParticleColorScale")->m_bufferLoc.m_offset);
    EXPECT_EQ(system.attachMaterial(m_cluster, *cut), PE_OUT_OF_RANGE);

    // A variant without the scale leaves it unwritten.
    PEffectVariant* plain = makeVariant(m_cluster, {{"ColorTexture", 66, 52}});
    EXPECT_EQ(system.attachMaterial(m_cluster, *plain), PE_OK);
    // Both parameters were found in the first variant on this same system, so an attach must also
    // clear those that the new variant lacks.
    EXPECT_EQ(system.m_particleColorScaleParameter, nullptr);
    EXPECT_EQ(system.m_meshColorTextureParameter, nullptr);
}

} // namespace
} // namespace Plinth::Testing
