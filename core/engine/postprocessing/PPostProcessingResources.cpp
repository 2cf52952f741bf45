/*
 * Keeps one triangle mesh, two clamp samplers and a cluster for the whole module, and builds on
 * them the helpers that draw over a full target. createPostProcessingResources links the static
 * blocks, segment and mesh and makes the shared mesh instance; until then, and after
 * releasePostProcessingResources, drawing with that instance returns PE_NOT_INITIALISED. The pass
 * functions bind a target and unbind it afterwards, while the scene functions draw into whatever
 * is bound; both take their materials from a selector. The remaining helpers free render targets,
 * rebuild an effect's working material and write shader parameters, where a null definition counts
 * as success.
 */
#include "engine/postprocessing/PPostProcessingResources.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/device/PEntryWait.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/effects/PShaderParameterType.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PPostProcessing {

using namespace PRendering;
using PGeometry::PDataBlockD3D11;
using PGeometry::PMesh;
using PGeometry::PMeshSegment;

namespace {

// One oversized triangle covers the whole clip square from -1 to 1: its long edge from (3, -1) to
// (-1, 3) passes through (1, 1). The texture coordinate is (x + 1) / 2, so 2 at x = 3 interpolates
// to exactly 1 at the right edge, x = 1.
constexpr float kPositions[3][3] = {{-1.0f, -1.0f, 1.0f}, {3.0f, -1.0f, 1.0f}, {-1.0f, 3.0f, 1.0f}};
constexpr float kTextureCoordinates[3][2] = {{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 2.0f}};
// Vertex stream element types.
constexpr uint8_t kTwoFloats = 1;
constexpr uint8_t kThreeFloats = 2;
// Held in a block's m_dataFlags from the mapping of a buffer until its unmapping.
constexpr uint8_t kMappedForWrite = 2;
// Sampler settings.
constexpr uint32_t kPointFilter = 0;
constexpr uint32_t kLinearFilter = 1;
constexpr uint32_t kClamp = 2;

// Describes a vertex block with a single stream. The data must hold at least m_count times
// m_stride bytes; the default count of 3 suits the full-screen triangle.
struct BlockLayout {
    uint32_t m_stride;
    uint8_t m_type;
    const char* m_semantic;
    const void* m_data;
    uint32_t m_count = 3;
};

// Entry i describes m_vertexData[i] of a full-screen segment. The strides are 12 and 8 bytes, so
// three vertices take 36 and 24 bytes.
constexpr BlockLayout kBlocks[2] = {
    {sizeof kPositions[0], kThreeFloats, "Vertex", kPositions},
    {sizeof kTextureCoordinates[0], kTwoFloats, "ST", kTextureCoordinates},
};

// The mesh borrows the segment and the segment borrows the two blocks, so none of these arrays
// owns its storage and the three must live equally long.
PMesh s_mesh;
PMeshSegment s_segment;
PDataBlockD3D11 s_blocks[2];
// Raw storage, so that the instance is constructed only when the resources are created and can be
// destroyed and built again. s_meshInstance is non-null exactly while an object lives here.
alignas(PMeshInstance) unsigned char s_meshInstanceStorage[sizeof(PMeshInstance)];
PMeshInstance* s_meshInstance = nullptr;
PSamplerState s_pointClamp;
PSamplerState s_linearClamp;

// The elements of one stream; a block whose byte size changes while bound is unbound first.
PResult layOutBlock(PDataBlockD3D11& block, const BlockLayout& layout)
{
    const PResult laidOut = block.setLayout(layout.m_stride, layout.m_count, 1);
    // The sizes are compared so that a block laid out again with the same size keeps its device
    // buffers. The size is brought up to date even when setLayout failed; its result is returned
    // just after.
    if (block.m_dataSize != layout.m_count * layout.m_stride) {
        block.unbindIfBound();
        block.setDataSize(layout.m_count * layout.m_stride);
    }
    if (laidOut != PE_OK)
        return laidOut;
    PGeometry::PVertexStream& stream = block.m_streams[0];
    // Each block carries a single element kind, so its stream starts at byte 0 of every vertex.
    stream.m_offset = 0;
    stream.m_type = layout.m_type;
    stream.m_renderDataType = PGeometry::PRenderDataType::findStaticType(layout.m_semantic);
    stream.m_streamSet = 0;
    return PE_OK;
}

// Into the next buffer of the block's ring, once queued draws no longer read it; a vertex or an
// index block.
template <class Block>
PResult writeBlock(Block& block, const void* data, uint32_t size)
{
    // Covers a new block as well as one that layOutBlock has just unbound because its size
    // changed.
    if (!block.isBound()) {
        if (const PResult bound = block.bind(); bound != PE_OK)
            return bound;
    }
    const uint32_t next = nextEntry(block.m_currentBuffer, block.getBufferCount());
    // This can block the calling thread. Overwriting a buffer that a queued draw still reads would
    // change what that draw shows.
    waitUntilUnused(block.m_buffers[next].m_useCount);
    PGeometry::PDataBlockMapping mapping;
    if (const PResult mapped = block.mapBufferForWrite(next, mapping); mapped != PE_OK)
        return mapped;
    block.m_dataFlags = kMappedForWrite;
    std::memcpy(mapping.m_data, data, size);
    const PResult unmapped = block.unmapWrittenBuffer(next);
    // Cleared whether or not the unmapping worked, so a failed write does not leave the block
    // marked as mapped.
    block.m_dataFlags = 0;
    // The current index moves only after a complete write, so after a failure it still names the
    // buffer with the earlier contents.
    if (unmapped == PE_OK)
        block.m_currentBuffer = next;
    return unmapped;
}

// The segment must already have two vertex blocks, borrowed or allocated; the callers see to that.
// A block whose layout fails is not written, and the loop still goes on to the other.
void fillSegment(PMeshSegment& segment)
{
    segment.m_primitiveType = PGeometry::PE_PRIMITIVE_TRIANGLELIST;
    for (uint32_t i = 0; i < 2; ++i) {
        if (layOutBlock(segment.m_vertexData[i], kBlocks[i]) == PE_OK)
            writeBlock(segment.m_vertexData[i], kBlocks[i].m_data, 3 * kBlocks[i].m_stride);
    }
}

PResult createSampler(PSamplerState& sampler, uint32_t filter)
{
    // The settings are written only while no device state exists, so a repeated call leaves those
    // of a live sampler alone.
    if (!sampler.m_samplerState) {
        sampler.setMinFilter(filter);
        sampler.setMagFilter(filter);
        sampler.setWrapS(kClamp);
        sampler.setWrapT(kClamp);
        sampler.setWrapR(kClamp);
    }
    return sampler.createPlatformData();
}

void releaseSampler(PSamplerState& sampler)
{
    if (sampler.m_samplerState)
        sampler.releasePlatformData();
}

} // namespace

PCluster& getPostProcessingCluster()
{
    // Constructed on the first call, whichever caller that is. isHeldByModule starts its walk over
    // the clusters here.
    static PCluster cluster;
    return cluster;
}

PResult createPostProcessingResources()
{
    // On the first call the array does not point at s_segment, so whatever it holds is destroyed
    // before it borrows. On a repeated call it already borrows s_segment, and destroying it would
    // tear down the static segment.
    if (s_mesh.m_meshSegments.getElements() != &s_segment)
        s_mesh.m_meshSegments.destroy();
    s_mesh.m_meshSegments.setBorrowedStorage(&s_segment, 1);
    s_segment.m_vertexData.setBorrowedStorage(s_blocks, 2);
    fillSegment(s_segment);
    // The instance refers to s_mesh, so the mesh is linked and filled first. Repeated calls keep
    // the existing instance, and pointers to it stay valid until the release.
    if (!s_meshInstance)
        s_meshInstance = new (s_meshInstanceStorage) PMeshInstance(s_mesh);
    const PResult point = createSampler(s_pointClamp, kPointFilter);
    if (point != PE_OK)
        return point;
    return createSampler(s_linearClamp, kLinearFilter);
}

void releasePostProcessingResources()
{
    // The blocks leave the device first, then the instance goes, and only then are the layouts
    // emptied.
    for (PDataBlockD3D11& block : s_blocks)
        block.unbindIfBound();
    if (s_meshInstance) {
        s_meshInstance->~PMeshInstance();
        s_meshInstance = nullptr;
    }
    for (PDataBlockD3D11& block : s_blocks) {
        // The stride stays while count and size drop to 0. A later create then finds 0 instead of
        // 36 or 24 bytes in layOutBlock and sets the size again.
        block.setLayout(block.m_stride, 0, 1);
        block.setDataSize(0);
    }
    releaseSampler(s_pointClamp);
    releaseSampler(s_linearClamp);
}

// Null before createPostProcessingResources and after releasePostProcessingResources, so a caller
// should not keep the pointer across a release.
PMeshInstance* getFullScreenMeshInstance() { return s_meshInstance; }

PSamplerState& getPointClampSampler() { return s_pointClamp; }

PSamplerState& getLinearClampSampler() { return s_linearClamp; }

// The kind is tested first because the cast from the common texture base is unchecked. A null
// target, a volume or a cube map gives null.
PTexture2D* texture2DOf(const PRenderTarget* target)
{
    if (!target || target->getKind() != PTextureKind::Texture2D)
        return nullptr;
    return static_cast<PTexture2D*>(target->getTexture());
}

bool hasFormat(const PTexture2D* texture, const char* format)
{
    // Formats are compared by address, so this holds only for a texture that uses the registered
    // static format object of that name.
    return texture && texture->m_format == PTextureFormatBase::findStaticFormat(format);
}

namespace {

// Whether the module's clusters still hold the target. They go when the module ends, which can
// come before the levels whose effects made targets there; their textures released their data as
// they went.
bool isHeldByModule(const PRenderTarget* target)
{
    for (const PCluster* cluster = &getPostProcessingCluster(); cluster; cluster = cluster->getNextCluster()) {
        if (cluster->findListHoldingSlot(target))
            return true;
    }
    return false;
}

} // namespace

void releaseRenderTargetData(PRenderTarget* target)
{
    // Membership is tested before anything is read through the pointer, since the target may have
    // gone with its cluster.
    if (!target || !isHeldByModule(target))
        return;
    PTextureCommonBase* texture = target->getTexture();
    if (!texture)
        return;
    // The kind tells which concrete type the common base pointer really has, which each cast
    // relies on. The isCreated tests make a second release do nothing; a kind not listed is left
    // alone.
    switch (target->getKind()) {
    case PTextureKind::Texture2D:
        if (auto* texture2D = static_cast<PTexture2D*>(texture); texture2D->isCreated())
            texture2D->releasePlatformData();
        break;
    case PTextureKind::Texture3D:
        if (auto* texture3D = static_cast<PTexture3D*>(texture); texture3D->isCreated())
            texture3D->releasePlatformData();
        break;
    case PTextureKind::TextureCubeMap:
        if (auto* cubeMap = static_cast<PTextureCubeMap*>(texture); cubeMap->isCreated())
            cubeMap->releasePlatformData();
        break;
    }
}

// The target must still exist: its texture is read here even when releaseRenderTargetData found it
// in no cluster. Both the target and its texture must belong to `cluster`.
void deleteRenderTarget(PCluster& cluster, PRenderTarget* target)
{
    if (!target)
        return;
    releaseRenderTargetData(target);
    // Read before the target is deleted, because afterwards nothing leads to the texture.
    PTextureCommonBase* texture = target->getTexture();
    cluster.deleteObject(target);
    if (texture)
        cluster.deleteObject(texture);
}

// Deletes the material together with its parameter buffer, so no other material may share that
// buffer. The buffer pointer is fetched first, as it cannot be read from a deleted material.
void deleteWorkingMaterial(PCluster& cluster, PMaterial* material)
{
    if (!material)
        return;
    PParameterBuffer* buffer = material->m_parameterBuffer;
    cluster.deleteObjectFromInstanceList(material);
    if (buffer)
        cluster.deleteObjectFromInstanceList(buffer);
}

// Makes a separate copy of the full-screen triangle whose mesh and instance live in the given
// cluster, independent of the shared static one. Null when the mesh, its arrays or the instance
// list cannot be made.
PMeshInstance* createFullScreenMeshInstance(PCluster& cluster)
{
    void* created = cluster.create(1, getClassDescriptorFor<PMesh>());
    if (!created)
        return nullptr;
    // The void pointer is taken as a PBase first, so that the second cast can adjust the address
    // to the derived class.
    auto& mesh = *static_cast<PMesh*>(static_cast<PBase*>(created));
    if (mesh.m_meshSegments.getCount() != 1) {
        mesh.m_meshSegments.destroy();
        if (mesh.m_meshSegments.resize(1) != PE_OK)
            return nullptr;
    }
    PMeshSegment& segment = mesh.m_meshSegments[0];
    if (segment.m_vertexData.getCount() != 2) {
        segment.m_vertexData.destroy();
        if (segment.m_vertexData.resize(2) != PE_OK)
            return nullptr;
    }
    fillSegment(segment);
    // The list supplies room for one object, and the instance is constructed in place there. It
    // refers to the mesh, which must outlive it.
    PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<PMeshInstance>(), 0);
    return list ? new (list->m_firstObject) PMeshInstance(mesh) : nullptr;
}

// Builds a triangle list from positions alone, with no texture coordinates. Eight positions and 36
// indices, as for a box, give 96 bytes of vertices, 72 bytes of indices and a maximum index of 7.
// Indices are 16-bit, so they reach at most 65536 positions.
PMeshInstance* createIndexedMeshInstance(PCluster& cluster, std::span<const float[3]> positions,
                                         std::span<const uint16_t> indices)
{
    void* created = cluster.create(1, getClassDescriptorFor<PMesh>());
    if (!created)
        return nullptr;
    auto& mesh = *static_cast<PMesh*>(static_cast<PBase*>(created));
    if (mesh.m_meshSegments.resize(1) != PE_OK)
        return nullptr;
    PMeshSegment& segment = mesh.m_meshSegments[0];
    if (segment.m_vertexData.resize(1) != PE_OK)
        return nullptr;
    segment.m_primitiveType = PGeometry::PE_PRIMITIVE_TRIANGLELIST;
    // sizeof does not evaluate positions[0], so an empty span is not read here.
    const BlockLayout layout = {sizeof positions[0], kThreeFloats, "Vertex", positions.data(),
                                uint32_t(positions.size())};
    PDataBlockD3D11& vertices = segment.m_vertexData[0];
    if (layOutBlock(vertices, layout) == PE_OK)
        writeBlock(vertices, positions.data(), uint32_t(positions.size_bytes()));
    PGeometry::PIndexDataBlockD3D11& indexBlock = segment.m_indexData;
    indexBlock.m_type = PGeometry::kIndex16Type;
    indexBlock.m_elementCount = uint32_t(indices.size());
    indexBlock.m_minimumIndex = 0;
    // Without the test for empty, 0 - 1 would wrap round to 4294967295.
    indexBlock.m_maximumIndex = positions.empty() ? 0 : uint32_t(positions.size() - 1);
    indexBlock.setDataSize(uint32_t(indices.size_bytes()));
    writeBlock(indexBlock, indices.data(), uint32_t(indices.size_bytes()));
    PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<PMeshInstance>(), 0);
    return list ? new (list->m_firstObject) PMeshInstance(mesh) : nullptr;
}

PMaterial* PMaterialSelectorMaterialArray::selectMaterial(const PMeshSegment& segment) const
{
    // The segment's own index picks the material; one at or past the count gives null instead of
    // reading beyond the array.
    return segment.m_materialIndex < m_materials.getCount() ? m_materials[segment.m_materialIndex] : nullptr;
}

namespace {

// Draws into the targets that are already bound, which lets a caller set up several targets or a
// depth buffer itself. The selector chooses the material for each segment.
PResult drawFullScreenSceneOf(PRenderer& renderer, const PSceneRenderPassType* passType, PMeshInstance* meshInstance,
                              const PMaterialSelectorBase& selector, uint32_t clearFlags = 0)
{
    if (const PResult begun = renderer.beginScene(clearFlags); begun != PE_OK)
        return begun;
    renderer.setCurrentPassType(passType);
    if (!meshInstance)
        return PE_NOT_INITIALISED;
    if (const PResult drawn = renderer.renderMeshInstance(*meshInstance, &selector, nullptr, renderer.getFrameCount());
        drawn != PE_OK)
        return drawn;
    return renderer.endScene();
}

PResult drawFullScreenPassOf(PRenderer& renderer, PRenderTarget* target, const PSceneRenderPassType* passType,
                             PMeshInstance* meshInstance, const PMaterialSelectorBase& selector,
                             uint32_t clearFlags = 0)
{
    // Without a target the binding names the back buffer, so that the display's depth buffer stays
    // unbound as well.
    const PRenderTargetBinding binding(target, 0);
    if (const PResult bound = renderer.setRenderTarget(&binding, 0); bound != PE_OK)
        return bound;
    // With no depth target bound, the triangle cannot be rejected by depth left over from the
    // scene.
    if (const PResult unbound = renderer.setDepthRenderTarget(nullptr); unbound != PE_OK)
        return unbound;
    if (const PResult drawn = drawFullScreenSceneOf(renderer, passType, meshInstance, selector, clearFlags);
        drawn != PE_OK)
        return drawn;
    // The target is unbound so that the next pass can sample it: Direct3D 11 does not allow a
    // texture to be bound for writing and reading at once.
    return renderer.setRenderTarget(nullptr, 0);
}

} // namespace

PResult drawFullScreenPass(PRenderer& renderer, PRenderTarget* target, const PSceneRenderPassType* passType,
                           const PMaterialSelectorBase& selector)
{
    return drawFullScreenPassOf(renderer, target, passType, s_meshInstance, selector);
}

// Draws a mesh instance of the caller's, such as one from createFullScreenMeshInstance, and so
// does not depend on the shared resources.
PResult drawFullScreenPass(PRenderer& renderer, PRenderTarget* target, const PSceneRenderPassType* passType,
                           PMeshInstance& meshInstance, const PMaterialSelectorBase& selector)
{
    return drawFullScreenPassOf(renderer, target, passType, &meshInstance, selector);
}

// For a caller that has bound its own targets; they stay bound afterwards.
PResult drawFullScreenScene(PRenderer& renderer, const PSceneRenderPassType* passType,
                            const PMaterialSelectorBase& selector, uint32_t clearFlags)
{
    return drawFullScreenSceneOf(renderer, passType, s_meshInstance, selector, clearFlags);
}

PResult drawFullScreenScene(PRenderer& renderer, const PSceneRenderPassType* passType, PMeshInstance& meshInstance,
                            const PMaterialSelectorBase& selector)
{
    return drawFullScreenSceneOf(renderer, passType, &meshInstance, selector);
}

PResult drawFullScreenPass(PRenderer& renderer, PRenderTarget* target, const PSceneRenderPassType* passType,
                           const PSharray<PMaterial*>& materials, uint32_t clearFlags)
{
    // The selector is a temporary that lives until this call returns, long enough for the whole
    // pass.
    return drawFullScreenPassOf(renderer, target, passType, s_meshInstance, PMaterialSelectorMaterialArray(materials),
                                clearFlags);
}

// Replaces an effect's working material with one for another shader variant and carries the
// tweaked values over. If the new material cannot be made, null is returned and both `previous`
// and the list are untouched, so the effect can go on with the old one.
PMaterial* buildWorkingMaterial(PCluster& cluster, PEffectVariant& variant, const PMaterial* effectMaterial,
                                PMaterial* previous, PSharray<PMaterial*>& materials)
{
    PMaterial* material = createMaterial(variant, cluster);
    if (!material)
        return nullptr;
    const PParameterBuffer* from = effectMaterial ? effectMaterial->m_parameterBuffer : nullptr;
    PParameterBuffer* to = material->m_parameterBuffer;
    // An equal number of tweakable definitions is taken to mean the same value layout. With
    // different counts nothing is copied and the new material keeps the values it was created
    // with.
    if (from && from->m_tweakableShaderParameterDefinitions.getCount() ==
                    to->m_tweakableShaderParameterDefinitions.getCount()) {
        // The values only: each buffer keeps its own header.
        constexpr uint32_t kHeader = sizeof(PParameterBuffer);
        // Both sizes include the header, and the smaller one bounds the copy. With sizes of 400
        // and 352 bytes, the bytes from the end of the header up to 352 are copied.
        const uint32_t size = std::min(from->m_parameterBufferSize, to->m_parameterBufferSize);
        if (size > kHeader)
            std::memcpy(reinterpret_cast<unsigned char*>(to) + kHeader,
                        reinterpret_cast<const unsigned char*>(from) + kHeader, size - kHeader);
    }
    // Only an existing first entry is replaced; an empty list is not grown.
    if (materials.getCount() > 0)
        materials[0] = material;
    // Deleted last, once the list's first entry names the new material, so that this entry is not
    // left pointing at a deleted one.
    deleteWorkingMaterial(cluster, previous);
    return material;
}

// Clears colour slots 1 and 0 and then the depth target, stopping at the first failure. Higher
// colour slots are not touched.
PResult unbindAllTargets(PRenderer& renderer)
{
    if (const PResult result = renderer.setRenderTarget(nullptr, 1); result != PE_OK)
        return result;
    if (const PResult result = renderer.setRenderTarget(nullptr, 0); result != PE_OK)
        return result;
    return renderer.setDepthRenderTarget(nullptr);
}

PResult writeTextureParameter(PParameterBufferBase& buffer, const PShaderParameterDefinition& definition,
                              PTexture2D* texture, PSamplerState& sampler)
{
    // The texture is prepared before it is recorded, and a failure there leaves the parameter
    // unchanged. A null texture needs no preparation and is written as null, along with the
    // sampler.
    if (texture) {
        if (const PResult prepared = texture->platformPrepare(); prepared != PE_OK)
            return prepared;
    }
    PShaderParameterCaptureBufferTexture2D record;
    record.m_samplerState = &sampler;
    record.m_texture = texture;
    return buffer.setTexture2DParameter(definition, &record);
}

PResult writeSamplerParameter(PParameterBufferBase& buffer, const PShaderParameterDefinition& definition,
                              PSamplerState& sampler)
{
    return buffer.setSamplerStateParameter(definition, &sampler);
}

PResult writeFloatsParameter(PParameterBufferBase& buffer, const PShaderParameterDefinition& definition,
                             std::span<const float> values)
{
    // The size is passed in bytes: four floats make 16.
    return buffer.setShaderParameterBytes(definition, values.data(), uint32_t(values.size_bytes()));
}

// A null definition stands for a parameter the shader variant does not have. Callers can thus pass
// a lookup's result straight on; the texture is then not even prepared.
PResult writeTextureParameter(PParameterBufferBase& buffer, const PShaderParameterDefinition* definition,
                              PTexture2D* texture, PSamplerState& sampler)
{
    return definition ? writeTextureParameter(buffer, *definition, texture, sampler) : PE_OK;
}

PResult writeSamplerParameter(PParameterBufferBase& buffer, const PShaderParameterDefinition* definition,
                              PSamplerState& sampler)
{
    return definition ? writeSamplerParameter(buffer, *definition, sampler) : PE_OK;
}

PResult writeFloatsParameter(PParameterBufferBase& buffer, const PShaderParameterDefinition* definition,
                             std::span<const float> values)
{
    return definition ? writeFloatsParameter(buffer, *definition, values) : PE_OK;
}

namespace {

// A buffer record {type, 0, null sampler, buffer} for a definition of the record's kind only.
template <class Record, class Buffer>
PResult writeBufferRecord(PParameterBufferBase& buffer, const PShaderParameterDefinition* definition,
                          PCaptureRecordKind kind, Buffer* value, Buffer* Record::*member)
{
    if (!definition)
        return PE_OK;
    // The value is handed over as an untyped record, so one of another kind would be read with the
    // wrong layout.
    if (getCaptureRecordKind(definition->m_parameterType) != kind)
        return PE_INVALID_ARGUMENT;
    Record record;
    // The member pointer names the field to fill, so that one template serves the three record
    // types. A null value is written as a null buffer.
    record.*member = value;
    return buffer.setShaderParameterValue(*definition, &record);
}

} // namespace

PResult writeConstantBufferParameter(PParameterBufferBase& buffer, const PShaderParameterDefinition* definition,
                                     PConstantBuffer* value)
{
    return writeBufferRecord(buffer, definition, PCaptureRecordKind::ConstantBuffer, value,
                             &PShaderParameterCaptureConstantBuffer::m_constantBuffer);
}

PResult writeStructuredBufferParameter(PParameterBufferBase& buffer, const PShaderParameterDefinition* definition,
                                       PStructuredBuffer* value)
{
    return writeBufferRecord(buffer, definition, PCaptureRecordKind::StructuredBuffer, value,
                             &PShaderParameterCaptureBufferStructuredBuffer::m_structuredBuffer);
}

PResult writeRWStructuredBufferParameter(PParameterBufferBase& buffer, const PShaderParameterDefinition* definition,
                                         PStructuredBuffer* value)
{
    // Only a buffer made with an unordered view can be written by a program.
    if (definition && value && !(value->m_flags & PStructuredBufferBase::kClearable))
        return PE_INVALID_ARGUMENT;
    return writeBufferRecord(buffer, definition, PCaptureRecordKind::RWStructuredBuffer, value,
                             &PShaderParameterCaptureBufferRWStructuredBuffer::m_rwStructuredBuffer);
}

// Gives a variant the two shared samplers under their fixed names. A name the variant does not
// declare is skipped, so this suits any variant; the first failed write ends the loop and is
// returned.
PResult writeSharedSamplers(PParameterBufferBase& buffer, const PEffectVariant& variant)
{
    struct Shared {
        const char* m_name;
        PSamplerState& m_sampler;
    };
    const Shared samplers[] = {{"PointClampSampler", getPointClampSampler()},
                               {"LinearClampSampler", getLinearClampSampler()}};
    for (const Shared& shared : samplers) {
        const PShaderParameterDefinition* definition = findShaderParameterDefinition(variant, shared.m_name);
        if (!definition)
            continue;
        if (const PResult written = writeSamplerParameter(buffer, *definition, shared.m_sampler); written != PE_OK)
            return written;
    }
    return PE_OK;
}

} // namespace Plinth::PPostProcessing
