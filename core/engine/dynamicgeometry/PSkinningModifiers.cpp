/*
 * Skins vertices with a palette of bone matrices. While a packet is written, writePalette composes
 * one matrix per bone remap of the drawn segment from the draw's joint matrices and the mesh's
 * skeleton matrices; when the packet runs, skinKernel reads that block as raw floats for each
 * vertex of a chunk. World and mesh space differ only in the writer's Local flag, the kernel code
 * being the same for both. Its Rotated count fixes where the weights and indices stand among the
 * inputs, so each modifier must pair it with a declaration table of that order.
 */
#include "engine/dynamicgeometry/PSkinningModifiers.h"

#include <cstring>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/dynamicgeometry/PModifier.h"
#include "engine/geometry/PMesh.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/renderer/PDrawContext_local.h"

namespace Plinth::PDynamicGeometry {

namespace {

using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

// Exactly 16 bytes, so the matrices behind it keep the block's 16-byte alignment.
struct alignas(16) PaletteHeader {
    uint32_t m_count;
    uint32_t m_reserved[3];
};

// The affine product: a's basis times b's, and a's basis times b's translation plus a's.
Matrix4 compose(const Matrix4& a, const Matrix4& b)
{
    const Matrix3 basis = a.getUpper3x3();
    return Matrix4(basis * b.getUpper3x3(), basis * b.getTranslation() + a.getTranslation());
}

// The size follows the segment alone: a render job measures a draw before the instance's joints
// are worked out, and the packet must take the bytes it was measured at. Pose and skeleton
// matrices that are missing or past their arrays count as identities.
template <bool Local>
uint32_t writePalette(void* destination, PModifierContext& context)
{
    const PRendering::PDrawContext* draw = context.m_segmentContext;
    const uint32_t count = draw && draw->m_segment ? draw->m_segment->m_skinBones.getCount() : 0;
    // Three remaps take 16 + 64 * 4 = 272 bytes, the extra matrix being the closing identity; no
    // segment gives 80.
    const uint32_t size = uint32_t(sizeof(PaletteHeader) + sizeof(Matrix4) * (count + 1));
    if (!destination)
        return size;
    auto* header = static_cast<PaletteHeader*>(destination);
    *header = {count, {}};
    auto* palette = reinterpret_cast<Matrix4*>(header + 1);
    // Written before the early return, so with no bones every index byte still finds a matrix.
    palette[count] = Matrix4::identity();
    if (!count)
        return size;
    const PGeometry::PMesh* mesh = draw->m_meshInstance ? &draw->m_meshInstance->getMesh() : nullptr;
    const Matrix4* joints = mesh ? draw->m_jointMatrices : nullptr;
    const uint32_t jointCount = joints ? mesh->getJointCount() : 0;
    const uint32_t skeletonCount = mesh ? mesh->m_skeletonMatrices.getCount() : 0;
    Matrix4 root = Matrix4::identity();
    // The matrix ahead of the first joint must exist whenever joints are given; its inverse takes
    // world poses back to mesh space.
    if constexpr (Local) {
        if (joints)
            inverseAffineMatrix4(root, joints[-1]);
    }
    for (uint32_t i = 0; i < count; ++i) {
        const PGeometry::PSkinBoneRemap& remap = draw->m_segment->m_skinBones[i];
        // jointCount is 0 without joints, so this comparison also keeps the null pointer from
        // being read.
        const Matrix4 pose = remap.m_hierarchyMatrixIndex < jointCount ? joints[remap.m_hierarchyMatrixIndex]
                                                                        : Matrix4::identity();
        const Matrix4 skeleton = remap.m_skeletonMatrixIndex < skeletonCount
                                     ? mesh->m_skeletonMatrices[remap.m_skeletonMatrixIndex].toMatrix4()
                                     : Matrix4::identity();
        // Read right to left: a vertex goes through the skeleton matrix, then the pose, then, for
        // Local, the root's inverse.
        palette[i] = Local ? compose(compose(root, pose), skeleton) : compose(pose, skeleton);
    }
    return size;
}

struct Float3 {
    float x, y, z;
};

// Column-wise: each component broadcast times a whole column.
inline void transformPoint(const float* m, const Float3& p, float w, float out[3])
{
    // Adds to out, so the caller must start it at zero. The translation is weighted too: bones
    // moving x by 2 and 4 at 0.5 each take x = 1 to 0.5 * 3 + 0.5 * 5 = 4.
    for (int r = 0; r < 3; ++r)
        out[r] += w * (m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r]);
}

// Leaves out the translation and doesn't renormalise, so scale in the matrix changes the length.
inline Float3 rotate(const float* m, const Float3& v)
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// inputs: position, `Rotated` direction streams, weights, indices; outputs: position, directions.
template <int Rotated>
int skinKernel(const void* parameters, uint32_t vertexCount, const void* const* inputs, void* const* outputs, void**)
{
    const auto* header = static_cast<const PaletteHeader*>(parameters);
    const auto* palette = reinterpret_cast<const float*>(header + 1);
    const uint32_t last = header->m_count;
    const auto* positions = static_cast<const Float3*>(inputs[0]);
    // Skin has Rotated 1, so weights are input 2 and indices input 3; SkinVertex has them at 1 and
    // 2.
    const auto* weights = static_cast<const float*>(inputs[1 + Rotated]);
    const auto* indices = static_cast<const uint8_t*>(inputs[2 + Rotated]);
    // With 20 bones, index 200 takes matrix 20, the identity.
    auto matrixOf = [&](uint8_t index) { return palette + 16 * (index < last ? index : last); };
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const float* w = weights + 4 * v;
        const uint8_t* i = indices + 4 * v;
        if (outputs[0]) {
            // The sum is kept apart until all four bones have read the position, so an output that
            // shares the position's memory still comes out right.
            float p[3] = {0.0f, 0.0f, 0.0f};
            for (int k = 0; k < 4; ++k)
                transformPoint(matrixOf(i[k]), positions[v], w[k], p);
            std::memcpy(static_cast<Float3*>(outputs[0]) + v, p, sizeof(Float3));
        }
        // The first index counts even when its weight is 0, so the order of a vertex's bones
        // matters to its directions.
        const float* first = matrixOf(i[0]);
        for (int d = 1; d <= Rotated; ++d) {
            if (outputs[d])
                static_cast<Float3*>(outputs[d])[v] = rotate(first, static_cast<const Float3*>(inputs[d])[v]);
        }
    }
    return 0;
}

using PGeometry::PRenderDataType;

const PRenderDataType* semantic(const char* name) { return PRenderDataType::findStaticType(name); }

constexpr uint32_t kFloat3 = 2;
constexpr uint32_t kFloat4 = 3;
constexpr uint32_t kUByte4 = 19;

const PModifierStreamDeclaration SkinInputs[] = {
    {semantic("SkinnableVertex"), kFloat3, 0},
    {semantic("SkinnableNormal"), kFloat3, 0},
    {semantic("SkinWeights"), kFloat4, 0},
    {semantic("SkinIndices"), kUByte4, 0},
};
const PModifierStreamDeclaration SkinTangentInputs[] = {
    {semantic("SkinnableVertex"), kFloat3, 0}, {semantic("SkinnableNormal"), kFloat3, 0},
    {semantic("SkinnableTangent"), kFloat3, 0}, {semantic("SkinWeights"), kFloat4, 0},
    {semantic("SkinIndices"), kUByte4, 0},
};
const PModifierStreamDeclaration SkinVertexInputs[] = {
    {semantic("SkinnableVertex"), kFloat3, 0},
    {semantic("SkinWeights"), kFloat4, 0},
    {semantic("SkinIndices"), kUByte4, 0},
};
const PModifierStreamDeclaration WorldOutputs[] = {
    {semantic("WorldVertex"), kFloat3, 0},
    {semantic("WorldNormal"), kFloat3, 0},
};
// Shared by three modifiers, each using as many leading entries as its output count: SkinLocal
// two, SkinLocalTangent three, SkinVertexLocal one.
const PModifierStreamDeclaration LocalOutputs[] = {
    {semantic("Vertex"), kFloat3, 0},
    {semantic("Normal"), kFloat3, 0},
    {semantic("Tangent"), kFloat3, 0},
};

PModifier s_skin("Skin", writePalette<false>, skinKernel<1>, 4, 2, SkinInputs, WorldOutputs);
PModifier s_skinLocal("SkinLocal", writePalette<true>, skinKernel<1>, 4, 2, SkinInputs, LocalOutputs);
PModifier s_skinLocalTangent("SkinLocalTangent", writePalette<true>, skinKernel<2>, 5, 3, SkinTangentInputs,
                             LocalOutputs);
PModifier s_skinVertex("SkinVertex", writePalette<false>, skinKernel<0>, 3, 1, SkinVertexInputs, WorldOutputs);
PModifier s_skinVertexLocal("SkinVertexLocal", writePalette<true>, skinKernel<0>, 3, 1, SkinVertexInputs,
                            LocalOutputs);

} // namespace

PModifier& getSkinModifier() { return s_skin; }
PModifier& getSkinLocalModifier() { return s_skinLocal; }
PModifier& getSkinLocalTangentModifier() { return s_skinLocalTangent; }
PModifier& getSkinVertexModifier() { return s_skinVertex; }
PModifier& getSkinVertexLocalModifier() { return s_skinVertexLocal; }

} // namespace Plinth::PDynamicGeometry
