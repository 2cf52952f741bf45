/*
 * Spreads a fixed number of particles over a skinned mesh's triangles and derives the matrices
 * that pose them. buildFromMesh checks the mesh against the fixed tables, gathers the segments
 * into one vertex list and one index list, gives each triangle a share of particles, fills any
 * shortfall with copies and shuffles the result. The five particle arrays run in parallel, so an
 * index means the same particle in each. The build also leaves the joint of each skin bone, the
 * matrix count and the instance pointer, and updateSkinMatrices works from these once per frame.
 * attachMaterial stands apart from the build and depends on m_attachGuard alone.
 */
#include "engine/postprocessing/PMeshParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/maths/PRandomPoint.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/threads/PThread.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"

namespace Plinth::PPostProcessing {

using namespace PRendering;
using PGeometry::PDataBlockD3D11;
using PGeometry::PDataBlockMapping;
using PGeometry::PMesh;
using PGeometry::PMeshSegment;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;

// Constructed but never registered, so that it cannot be made by name.
PLINTH_CLASS_DESCRIPTOR(s_meshParticleSystemDescriptor,
                        PCompiledClassDescriptor<PMeshParticleSystemBase, PPostEffectBase>("PMeshParticleSystemBase"));

namespace {

// colourTextureOf takes a texture from a slot when both the parameter definition and the record
// stored in the slot carry this type.
constexpr uint8_t kTextureRecord = 66;
// Four is also the number of bone bytes in a 32-bit bone word and of components in a Vector4, so
// the particle format is tied to this value.
constexpr uint32_t kWeightsPerVertex = 4;
// Three vertices of four influences each.
constexpr uint32_t kMaxTriangleBones = 3 * kWeightsPerVertex;

// Every build draws from its own counter, from 0, so that equal builds give equal particles.
class BuildRandom {
public:
    static uint32_t value(uint32_t n) { return PRandom::mixCounter(n); }
    // Scales 32 bits to a fraction: 0x80000000 gives 0.5. The largest values round up to 2^32 when
    // converted to float, so exactly 1.0 can come out.
    static float unit(uint32_t n) { return float(value(n)) * 0x1p-32f; }
    // The next value, the counter advanced by one.
    uint32_t next() { return value(m_counter++); }
    // J and L of a point inside the triangle: drawn in pairs until they sum to at most 1.
    void nextBarycentric(float& j, float& l)
    {
        // Rejecting a pair keeps the points evenly spread, since the accepted half of the unit
        // square maps linearly onto the triangle. With the counter at 0, l comes from value 0 and
        // j from value 1. A rejected pair still uses up two values, so the number of draws per
        // particle varies.
        do {
            j = unit(m_counter + 1);
            l = unit(m_counter);
            m_counter += 2;
        } while (j + l > 1.0f);
    }

private:
    // Each draw depends on this count alone, so adding, removing or reordering a draw changes the
    // particles that come after it.
    uint32_t m_counter = 0;
};

// One vertex gathered from up to four streams. copyStream writes the fields by byte offset, so
// they must stay plain data of exactly the sizes it is given.
struct VertexRecord {
    float m_position[3];
    float m_texCoord[2];
    float m_weights[kWeightsPerVertex];
    uint8_t m_bones[kWeightsPerVertex];
};

// A data block's bytes for the processor, mapped until the view goes.
template <class Block>
class MappedBlock {
public:
    // The mapping error goes out through `result`, as a constructor cannot return one. After a
    // failure m_block is null, so the destructor does not unmap a block that was never mapped.
    MappedBlock(Block& block, PResult& result) : m_block(&block)
    {
        result = block.mapBufferForRead(0, m_mapping);
        if (result != PE_OK)
            m_block = nullptr;
    }
    ~MappedBlock() { unmap(); }
    // A copy would unmap the same block a second time.
    MappedBlock(const MappedBlock&) = delete;
    MappedBlock& operator=(const MappedBlock&) = delete;

    // Ends the access once; its result.
    PResult unmap()
    {
        // Clearing the pointer first makes a later call, including the one from the destructor, do
        // nothing and answer PE_OK.
        Block* block = std::exchange(m_block, nullptr);
        return block ? block->unmapBuffer(0) : PE_OK;
    }
    const uint8_t* bytes() const { return static_cast<const uint8_t*>(m_mapping.m_data); }
    uint32_t size() const { return m_mapping.m_size; }

private:
    Block* m_block;
    PDataBlockMapping m_mapping;
};

// The stream of the named type, `bytes` long, of each vertex into its record at `field`; a stream
// the segment lacks, that holds fewer bytes or cannot be mapped copies nothing.
void copyStream(const PMeshSegment& segment, const char* typeName, uint32_t bytes, VertexRecord* records,
                uint32_t vertexCount, size_t field)
{
    const PDataBlockD3D11* found = nullptr;
    const PGeometry::PVertexStream* stream =
        segment.findVertexStream(PGeometry::PRenderDataType::findStaticType(typeName), &found);
    // The stride is tested before the subtraction, so it cannot wrap. With a stride of 32 and 12
    // bytes wanted, offsets up to 20 pass. `found` is read only once a stream has been found.
    if (!stream || found->m_stride < bytes || stream->m_offset > found->m_stride - bytes)
        return;
    PResult result = PE_OK;
    // Mapping needs a block that is not const, though the bytes are only read here.
    MappedBlock<PDataBlockD3D11> mapped(*const_cast<PDataBlockD3D11*>(found), result);
    if (result != PE_OK || !mapped.bytes())
        return;
    // The caller counts vertices from the segment's first data block, while the stream may lie in
    // another block with fewer elements.
    const uint32_t count = std::min(vertexCount, found->m_elementCount);
    for (uint32_t v = 0; v < count; ++v) {
        // Widened before multiplying, so that a large block does not wrap at 32 bits.
        const size_t at = size_t(v) * found->m_stride + stream->m_offset;
        if (at + bytes > mapped.size())
            break;
        std::memcpy(reinterpret_cast<uint8_t*>(&records[v]) + field, mapped.bytes() + at, bytes);
    }
}

// The segment's indices, moved past the `base` vertices of the segments before it. An index that
// names no vertex of its own segment is refused.
PResult appendIndices(PGeometry::PIndexDataBlockD3D11& block, uint32_t base, uint32_t vertexCount, uint32_t count,
                      uint32_t* out)
{
    // Blocks the calling thread until the use count of the block's first buffer is back to zero;
    // mapping goes ahead only after that.
    while (block.getBufferCount() && block.m_buffers[0].m_useCount > 0)
        PThread::sleep(1);
    PResult result = PE_OK;
    MappedBlock<PGeometry::PIndexDataBlockD3D11> mapped(block, result);
    if (result != PE_OK)
        return result;
    const uint32_t size = block.getIndexSize();
    if (!mapped.bytes() || mapped.size() < count * size)
        return PE_INSUFFICIENT_DATA;
    // An index size of 4 is read as 32 bits, and any other size as 16 bits.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t index = 0;
        if (size == 4)
            std::memcpy(&index, mapped.bytes() + 4 * i, 4);
        else
            index = uint32_t(reinterpret_cast<const uint16_t*>(mapped.bytes())[i]);
        // Tested before the base is added, since afterwards it could pass for a vertex of another
        // segment. With base 100 and 50 vertices, index 49 becomes 149 and index 50 is refused.
        // The early returns leave the unmapping to the destructor.
        if (index >= vertexCount)
            return PE_INVALID_ARGUMENT;
        out[i] = base + index;
    }
    // Unmapped explicitly so that an unmapping error reaches the caller, which the destructor
    // would drop.
    return mapped.unmap();
}

// The texture of the material's "TextureSampler" texture parameter, where its slot holds a record.
PTexture2D* colourTextureOf(const PMaterial* material)
{
    if (!material || !material->m_parameterBuffer)
        return nullptr;
    const PParameterBuffer& buffer = *material->m_parameterBuffer;
    const PArray<PShaderParameterDefinition>& definitions = buffer.m_tweakableShaderParameterDefinitions;
    PTexture2D* found = nullptr;
    for (uint32_t i = 0; i < definitions.getCount(); ++i) {
        const PShaderParameterDefinition& definition = definitions[i];
        const char* name = definition.m_name.getText();
        // The slot must be large enough for the whole record before it is read as one. The search
        // does not stop at a match, so the last matching parameter decides, even if its texture is
        // null.
        if (definition.m_parameterType != kTextureRecord || !name || std::strcmp(name, "TextureSampler") != 0 ||
            definition.m_bufferLoc.getSlotSize() < sizeof(PShaderParameterCaptureBufferTexture2D))
            continue;
        const auto* record =
            static_cast<const PShaderParameterCaptureBufferTexture2D*>(buffer.getShaderParameterData(definition));
        if (record && record->m_parameterType == kTextureRecord)
            found = record->m_texture;
    }
    return found;
}

// Half the sum of the absolute components of the edges' cross product. A right triangle with legs
// 3 and 4 in the xy plane has the cross product (0, 0, 12) and gives 6. The result is used only as
// a ratio to the total of the same measure, so its unit does not matter.
float triangleArea(const VertexRecord& p, const VertexRecord& q, const VertexRecord& r)
{
    float u[3];
    float v[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = q.m_position[k] - p.m_position[k];
        v[k] = r.m_position[k] - p.m_position[k];
    }
    const float cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5f * (std::fabs(cross[0]) + std::fabs(cross[1]) + std::fabs(cross[2]));
}

// The distinct bones of a triangle's positive influences, each with its weight at the three corners
// (the larger where a corner names a bone twice).
struct TriangleBones {
    // Rows filled so far. Three corners of four influences give at most twelve distinct bones, so
    // the arrays cannot overflow.
    uint32_t m_count = 0;
    uint8_t m_bones[kMaxTriangleBones];
    float m_weights[kMaxTriangleBones][3];

    explicit TriangleBones(const VertexRecord* (&corners)[3])
    {
        for (uint32_t c = 0; c < 3; ++c) {
            for (uint32_t k = 0; k < kWeightsPerVertex; ++k) {
                const float weight = corners[c]->m_weights[k];
                // Written as a negated comparison so that a NaN weight is dropped along with zero
                // and negative ones.
                if (!(weight > 0.0f))
                    continue;
                const uint8_t bone = corners[c]->m_bones[k];
                uint32_t at = 0;
                while (at < m_count && m_bones[at] != bone)
                    ++at;
                // A bone seen for the first time starts at zero for all three corners, so a corner
                // that does not name it counts as weight 0 in the interpolation.
                if (at == m_count) {
                    m_bones[at] = bone;
                    m_weights[at][0] = m_weights[at][1] = m_weights[at][2] = 0.0f;
                    ++m_count;
                }
                m_weights[at][c] = std::max(m_weights[at][c], weight);
            }
        }
    }
};

// Each triangle gets at least one particle, even with no area. Otherwise the share is rounded,
// with an exact half going down: 10 particles over four equal triangles give 2.5 each, so 2, and 8
// in all. The shares therefore need not add up to the particle count; buildFromMesh cuts off an
// excess and fills a shortfall.
uint32_t shareOf(uint32_t particleCount, float area, float totalArea)
{
    float share = totalArea > 0.0f ? float(particleCount) * area / totalArea : 0.0f;
    if (share < 1.0f)
        share = 1.0f;
    const float whole = std::floor(share);
    return uint32_t(whole) + (share - whole > 0.5f ? 1u : 0u);
}

} // namespace

void PMeshParticleSystemBase::clearParticles()
{
    m_particlePositions.destroy();
    m_particleTexCoords.destroy();
    m_particleStates.destroy();
    m_particleWeights.destroy();
    m_particleBones.destroy();
}

PResult PMeshParticleSystemBase::sizeParticles(uint32_t count)
{
    // All five resizes run before any result is looked at. An error can leave some arrays at the
    // new size, so the caller has to abandon the build.
    const PResult results[] = {
        m_particlePositions.resizeDiscardingContents(count), m_particleTexCoords.resizeDiscardingContents(2 * count),
        m_particleStates.resizeDiscardingContents(count), m_particleWeights.resizeDiscardingContents(count),
        m_particleBones.resizeDiscardingContents(count)};
    for (const PResult result : results) {
        if (result != PE_OK)
            return result;
    }
    return PE_OK;
}

PResult PMeshParticleSystemBase::abandonBuild(PResult error)
{
    // Returns its argument so that a failing step can clean up and return in one statement. With
    // no instance and a matrix count of 0, updateSkinMatrices has nothing to work on. The material
    // and the mesh colour texture are left alone.
    clearParticles();
    m_particleCount = 0;
    m_skinMatrixCount = 0;
    m_meshInstance = nullptr;
    return error;
}

// An array added to the particles must be handled here, in swapParticles, in sizeParticles and in
// clearParticles, or its entries stop matching the others.
void PMeshParticleSystemBase::copyParticle(uint32_t from, uint32_t to)
{
    m_particlePositions[to] = m_particlePositions[from];
    m_particleTexCoords[2 * to] = m_particleTexCoords[2 * from];
    m_particleTexCoords[2 * to + 1] = m_particleTexCoords[2 * from + 1];
    m_particleStates[to] = m_particleStates[from];
    m_particleWeights[to] = m_particleWeights[from];
    m_particleBones[to] = m_particleBones[from];
}

void PMeshParticleSystemBase::swapParticles(uint32_t a, uint32_t b)
{
    std::swap(m_particlePositions[a], m_particlePositions[b]);
    std::swap(m_particleTexCoords[2 * a], m_particleTexCoords[2 * b]);
    std::swap(m_particleTexCoords[2 * a + 1], m_particleTexCoords[2 * b + 1]);
    std::swap(m_particleStates[a], m_particleStates[b]);
    std::swap(m_particleWeights[a], m_particleWeights[b]);
    std::swap(m_particleBones[a], m_particleBones[b]);
}

PResult PMeshParticleSystemBase::buildFromMesh(PMeshInstance& meshInstance, uint32_t particleCount)
{
    PMesh& mesh = meshInstance.getMesh();
    const uint32_t skinBones = mesh.m_skeletonMatrices.getCount();
    const uint32_t joints = mesh.getJointCount();
    if (skinBones > kMaxSkinBones || joints > kMaxJoints)
        return PE_INVALID_ARGUMENT;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    // The first pass only counts and checks, so a mesh refused here leaves an earlier build whole.
    // It also proves that the palette entries fit the byte-sized tables written later.
    for (uint32_t s = 0; s < mesh.m_meshSegments.getCount(); ++s) {
        const PMeshSegment& segment = mesh.m_meshSegments[s];
        for (uint32_t b = 0; b < segment.m_skinBones.getCount(); ++b) {
            if (segment.m_skinBones[b].m_skeletonMatrixIndex >= skinBones ||
                segment.m_skinBones[b].m_hierarchyMatrixIndex >= joints)
                return PE_INVALID_ARGUMENT;
        }
        vertexCount += segment.m_vertexData.getCount() ? segment.m_vertexData[0].m_elementCount : 0;
        // Drops indices that do not complete a triangle: 10 indices count as 9. The second pass
        // must round in the same way, or its writes would not match the size of the index list.
        indexCount += segment.m_indexData.m_elementCount / 3 * 3;
    }

    std::memset(m_skinBoneJoints, 0, sizeof(m_skinBoneJoints));
    m_particleCount = particleCount;
    PArray<VertexRecord, 16> vertices;
    PArray<uint32_t, 16> indices;
    // The two local lists hold the whole mesh while building and are freed on return.
    if (sizeParticles(particleCount) != PE_OK || vertices.resizeDiscardingContents(vertexCount) != PE_OK ||
        indices.resizeDiscardingContents(indexCount) != PE_OK)
        return abandonBuild(PE_OUT_OF_MEMORY);

    // Each segment's vertices follow those of the segments before it.
    PTexture2D* colourTexture = nullptr;
    uint32_t vertexBase = 0;
    uint32_t indexBase = 0;
    for (uint32_t s = 0; s < mesh.m_meshSegments.getCount(); ++s) {
        PMeshSegment& segment = mesh.m_meshSegments[s];
        const uint32_t segmentVertices = segment.m_vertexData.getCount() ? segment.m_vertexData[0].m_elementCount : 0;
        const PGeometry::PMaterialSet* materials = meshInstance.m_materialSet;
        // When several segments have a colour texture, the last one is kept for the whole system.
        if (PTexture2D* texture = colourTextureOf(materials ? materials->getMaterial(segment.m_materialIndex) : nullptr))
            colourTexture = texture;
        VertexRecord* records = vertices.getElements() + vertexBase;
        copyStream(segment, "Vertex", 3 * sizeof(float), records, segmentVertices, offsetof(VertexRecord, m_position));
        copyStream(segment, "ST", 2 * sizeof(float), records, segmentVertices, offsetof(VertexRecord, m_texCoord));
        copyStream(segment, "SkinWeights", kWeightsPerVertex * sizeof(float), records, segmentVertices,
                   offsetof(VertexRecord, m_weights));
        copyStream(segment, "SkinIndices", kWeightsPerVertex, records, segmentVertices,
                   offsetof(VertexRecord, m_bones));
        // Vertices name bones by palette entry; the particles name skin bones.
        const PArray<PGeometry::PSkinBoneRemap, 2>& palette = segment.m_skinBones;
        // A vertex byte of 2 becomes 17 if palette entry 2 names skin bone 17. A byte beyond the
        // palette becomes bone 0. This has to come after the "SkinIndices" copy, which brings the
        // palette numbers in.
        for (uint32_t v = 0; v < segmentVertices; ++v) {
            for (uint8_t& bone : records[v].m_bones)
                bone = bone < palette.getCount() ? uint8_t(palette[bone].m_skeletonMatrixIndex) : 0;
        }
        // The table is shared by all segments; where two palettes name the same skin bone, the
        // later segment's joint stands.
        for (uint32_t b = 0; b < palette.getCount(); ++b)
            m_skinBoneJoints[palette[b].m_skeletonMatrixIndex] = uint8_t(palette[b].m_hierarchyMatrixIndex);
        const uint32_t segmentIndices = segment.m_indexData.m_elementCount / 3 * 3;
        // A segment without a full triangle skips the index block altogether, including the wait
        // for it.
        if (segmentIndices) {
            if (const PResult result = appendIndices(segment.m_indexData, vertexBase, segmentVertices, segmentIndices,
                                                     indices.getElements() + indexBase);
                result != PE_OK)
                return abandonBuild(result);
        }
        vertexBase += segmentVertices;
        indexBase += segmentIndices;
    }
    // A mesh without a colour texture leaves the texture that was set before.
    if (colourTexture)
        m_meshColorTexture = colourTexture;

    const uint32_t triangles = indexCount / 3;
    auto corner = [&](uint32_t triangle, uint32_t c) -> const VertexRecord& {
        return vertices[indices[3 * triangle + c]];
    };
    float totalArea = 0.0f;
    for (uint32_t t = 0; t < triangles; ++t)
        totalArea += triangleArea(corner(t, 0), corner(t, 1), corner(t, 2));

    BuildRandom random;
    uint32_t built = 0;
    // Stops as soon as the particles are used up, so triangles late in the list may give none when
    // there are more triangles than particles.
    for (uint32_t t = 0; t < triangles && built < particleCount; ++t) {
        const VertexRecord* corners[3] = {&corner(t, 0), &corner(t, 1), &corner(t, 2)};
        const VertexRecord& p = *corners[0];
        const VertexRecord& q = *corners[1];
        const VertexRecord& r = *corners[2];
        const TriangleBones influences(corners);
        const uint32_t share = shareOf(particleCount, triangleArea(p, q, r), totalArea);
        for (uint32_t i = 0; i < share && built < particleCount; ++i) {
            float j = 0.0f;
            float l = 0.0f;
            // The corners p, q and r weigh 1 - j - l, l and j. Position, texture coordinate and
            // bone weights must all use this assignment to describe the same point.
            random.nextBarycentric(j, l);
            float position[3];
            for (int k = 0; k < 3; ++k)
                position[k] = p.m_position[k] + j * (r.m_position[k] - p.m_position[k]) +
                              l * (q.m_position[k] - p.m_position[k]);
            m_particlePositions[built] = Vector4(position[0], position[1], position[2], 1.0f);
            for (int k = 0; k < 2; ++k)
                m_particleTexCoords[2 * built + k] = p.m_texCoord[k] + j * (r.m_texCoord[k] - p.m_texCoord[k]) +
                                                     l * (q.m_texCoord[k] - p.m_texCoord[k]);
            uint8_t bones[kMaxTriangleBones];
            float weights[kMaxTriangleBones];
            for (uint32_t b = 0; b < influences.m_count; ++b) {
                const float* at = influences.m_weights[b];
                bones[b] = influences.m_bones[b];
                // With j = 0.25 and l = 0.5, a bone that has weight 1 at p and 0 at q and r gets 1
                // - 0.5 - 0.25 = 0.25.
                weights[b] = at[0] + l * (at[1] - at[0]) + j * (at[2] - at[0]);
            }
            // Greatest first: a later greater weight moves forward.
            for (uint32_t a = 0; a < influences.m_count; ++a) {
                for (uint32_t b = a + 1; b < influences.m_count; ++b) {
                    if (weights[b] > weights[a]) {
                        std::swap(weights[a], weights[b]);
                        std::swap(bones[a], bones[b]);
                    }
                }
            }
            // A triangle can bring up to twelve bones, but a particle holds four. The weaker ones
            // are dropped, and unused places stay at weight 0.
            const uint32_t kept = std::min(influences.m_count, kWeightsPerVertex);
            float kept4[kWeightsPerVertex] = {};
            uint32_t boneWord = 0;
            float sum = 0.0f;
            for (uint32_t b = 0; b < kept; ++b) {
                kept4[b] = weights[b];
                sum += weights[b];
                // Bones 5 and 17 pack to 0x1105, the strongest in the lowest byte, which is the
                // order boneOf reads.
                boneWord |= uint32_t(bones[b]) << (8 * b);
            }
            // No positive influence here (none at all, or only where this point has none): the
            // first bone takes it whole.
            if (!(sum > 0.0f)) {
                m_particleWeights[built] = Vector4(1.0f, 0.0f, 0.0f, 0.0f);
            } else {
                // Dividing by the sum of the kept weights makes up for dropped bones: 0.4, 0.3,
                // 0.1 and 0.1 add up to 0.9, so the first becomes about 0.444.
                m_particleWeights[built] = Vector4(kept4[0] / sum, kept4[1] / sum, kept4[2] / sum, kept4[3] / sum);
            }
            m_particleBones[built] = boneWord;
            m_particleStates[built] = -1;
            ++built;
        }
    }
    // The fill copies particles the triangles gave; with none there is nothing to copy.
    if (built == 0 && particleCount > 0)
        return abandonBuild(PE_INVALID_ARGUMENT);
    // The source index is taken modulo the number built so far, so it names a particle already
    // written. Earlier copies may be copied again.
    for (; built < particleCount; ++built)
        copyParticle(random.next() % built, built);
    // Particles come out in triangle order with the copies at the end; the swaps mix them through
    // the arrays. With a count of 0 the loop does not run, so nothing is divided by zero.
    for (uint32_t k = 0; k < particleCount; ++k)
        swapParticles(k, random.next() % particleCount);

    m_skinMatrixCount = skinBones;
    // The first updateSkinMatrices call moves these identities into the previous frame's matrices,
    // so that frame's previous pose is the bind pose.
    for (uint32_t i = 0; i < skinBones; ++i)
        m_jointMatrices[i] = m_skinMatrices[i] = m_previousSkinMatrices[i] = Matrix4::identity();
    // Set last, once everything updateSkinMatrices reads is in place. Just the pointer is kept, so
    // the instance has to outlive its use here.
    m_meshInstance = &meshInstance;
    return PE_OK;
}

void PMeshParticleSystemBase::updateSkinMatrices()
{
    if (!m_meshInstance)
        return;
    const PMesh& mesh = m_meshInstance->getMesh();
    // The mesh may have changed since the build; its tables must still fit.
    if (mesh.getJointCount() > kMaxJoints || mesh.m_skeletonMatrices.getCount() < m_skinMatrixCount)
        return;
    // Joint n lands in entry n + 1, behind the root entry, so the 63 joints allowed fill entries 1
    // to 63.
    m_meshInstance->computeBoneMatrices(&m_jointMatrices[1], PWorldMatrix::expand(m_meshInstance->m_localToWorldMatrix));
    for (uint32_t i = 0; i < m_skinMatrixCount; ++i) {
        // Saved before being overwritten. A second call in the same frame would make both sets
        // equal, and the particles would show no motion.
        m_previousSkinMatrices[i] = m_skinMatrices[i];
        // Applied right to left: the mesh's skeleton matrix first, then the joint's current
        // matrix. A bone on joint 5 reads entry 6.
        m_skinMatrices[i] = m_jointMatrices[1 + m_skinBoneJoints[i]] * mesh.m_skeletonMatrices[i].toMatrix4();
    }
}

PResult PMeshParticleSystemBase::attachMaterial(PCluster& cluster, PEffectVariant& effectVariant)
{
    if (!m_attachGuard)
        return PE_NOT_INITIALISED;
    m_material = createMaterial(effectVariant, cluster);
    if (!m_material)
        return PE_OUT_OF_MEMORY;
    m_colorTextureParameter = findShaderParameterDefinition(effectVariant, "ColorTexture");
    m_meshColorTextureParameter = findShaderParameterDefinition(effectVariant, "MeshColorTexture");
    m_particleColorScaleParameter = findShaderParameterDefinition(effectVariant, "ParticleColorScale");
    // A variant without the scale still counts as attached. The two texture parameters are only
    // looked up here, not written.
    if (!m_particleColorScaleParameter)
        return PE_OK;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    return m_material->m_parameterBuffer->setShaderParameterBytes(*m_particleColorScaleParameter, white, sizeof(white));
}

} // namespace Plinth::PPostProcessing
