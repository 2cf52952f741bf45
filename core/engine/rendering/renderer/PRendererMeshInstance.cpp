// Mesh instances turned into draw commands: per segment a material, the shader of its context
// variant in the current pass type, the parameter blocks and vertex streams of the draw, the
// in-flight counters of what the draw reads and one command per shader pass.
#include <algorithm>
#include <cfloat>
#include <optional>
#include <utility>
#include <vector>

#include "engine/geometry/PDynamicMesh.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderStreamDefinition.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PMaterialSelector.h"
#include "engine/rendering/materials/PSceneWideParameterBuffer.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PRenderCounterListBuilder.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PShaderUsageStatistics.h"
#include "engine/rendering/renderer/PVertexStreamResolution_local.h"
#include "engine/rendering/resources/PStructuredBuffer.h"

namespace Plinth::PRendering {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// An instance's matrix palette: the root matrix, then one matrix per joint, on the stack up to 128
// matrices.
class Palette {
public:
    explicit Palette(const PMeshInstance& instance) : Palette(instance, nullptr) {}
    // Under the given root matrix instead of the instance's own.
    Palette(const PMeshInstance& instance, const Matrix4* root)
    {
        // The extra matrix is the root's: a mesh of 127 joints needs 128 matrices and still fits
        // the stack, one of 128 joints needs 129 and takes the heap.
        const uint32_t count = instance.getMesh().getJointCount() + 1;
        if (count > kStackMatrices) {
            m_heap.resize(count);
            m_matrices = m_heap.data();
        }
        // The joints are computed from the block's second element on, so index -1 from getJoints()
        // still lies inside the block. renderMeshInstanceSegments counts on that when it points a
        // draw at the root.
        if (root)
            instance.computeBoneMatrices(getJoints(), *root);
        else
            instance.computeBoneMatrices(getJoints());
    }
    // Not copyable, since m_matrices may point into the object's own m_stack: a copied pointer
    // would go on naming the source's array.
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;

    // Joint 0; the root matrix precedes it.
    Matrix4* getJoints() { return m_matrices + 1; }

private:
    // At 64 bytes a matrix this puts 8 KB on the stack for each palette, used or not.
    static constexpr uint32_t kStackMatrices = 128;
    Matrix4 m_stack[kStackMatrices];
    std::vector<Matrix4> m_heap;
    // Either m_stack or the data of m_heap. The vector is sized once, in the constructor, so the
    // pointer holds for the palette's life.
    Matrix4* m_matrices = m_stack;
};

} // namespace

// Lets one update through per frame number. A second one in the same frame would swap the two
// buffer sets again and put the previous frame's bones back in use. On the job path
// renderMeshInstanceRange makes the call that does the work, and the same call from a worker's
// renderMeshInstanceSegments finds the stamp and returns without touching the buffers.
PResult PMeshInstance::updateSkinningForFrame(PRendererBase& renderer, uint32_t frameNumber, const Matrix4* palette)
{
    if (m_skinningFrame == int32_t(frameNumber))
        return PE_OK;
    // Stamped before the work, so a failure is reported to the first caller only; further calls
    // with this frame number return PE_OK.
    m_skinningFrame = int32_t(frameNumber);
    return updateSkinningBuffers(renderer, palette);
}

// Makes the buffers on first use, swaps the current set with the previous one, then fills the
// current set. `palette` points at joint 0 of matrices the caller already has; with null they are
// computed here. A failure returns at once and leaves the remaining segments' buffers swapped but
// not written.
PResult PMeshInstance::updateSkinningBuffers(PRendererBase& renderer, const Matrix4* palette)
{
    const PArray<PGeometry::PMeshSegment>& segments = m_mesh->m_meshSegments;
    const uint32_t count = segments.getCount();
    const PGeometry::PDynamicMesh* dynamicMesh = m_dynamicMeshInstance ? m_dynamicMeshInstance->m_dynamicMesh : nullptr;
    // A segment whose vertices the dynamic mesh computes is skinned there: nothing reads its bones.
    auto skinnedOnTheDevice = [&](uint32_t i) {
        return segments[i].m_skinBones.getCount() && !(dynamicMesh && !dynamicMesh->getSegmentStreamRange(i).empty());
    };
    // Both arrays are indexed by segment and get their size here once; an instance whose arrays
    // are already filled goes straight to the swap.
    if (m_boneBuffers.getCount() == 0 && count) {
        if (m_boneBuffers.resize(count) != PE_OK || m_previousBoneBuffers.resize(count) != PE_OK)
            return PE_OUT_OF_MEMORY;
        for (uint32_t i = 0; i < count; ++i) {
            // A null entry marks a segment without bones to upload, and the fill loop below passes
            // over it.
            m_boneBuffers[i] = m_previousBoneBuffers[i] = nullptr;
            if (skinnedOnTheDevice(i)) {
                const uint32_t bones = segments[i].m_skinBones.getCount();
                m_boneBuffers[i] = createBoneTransformBuffer(bones);
                // The same size as its partner, because the two trade places at every update and
                // either one may be the target.
                m_previousBoneBuffers[i] = createBoneTransformBuffer(bones);
                if (!m_boneBuffers[i] || !m_previousBoneBuffers[i])
                    return PE_OUT_OF_MEMORY;
            }
        }
    }
    // This frame writes the buffers that the previous frame's draws did not read.
    for (uint32_t i = 0; i < m_boneBuffers.getCount(); ++i)
        std::swap(m_boneBuffers[i], m_previousBoneBuffers[i]);
    // Built only when a segment needs it and the caller gave no palette, so an instance without
    // skinned segments costs no matrix work. It is declared outside the loop because `palette`
    // points into it for all the segments that follow.
    std::optional<Palette> ownPalette;
    for (uint32_t i = 0; i < count && i < m_boneBuffers.getCount(); ++i) {
        PStructuredBuffer* buffer = m_boneBuffers[i];
        const PArray<PGeometry::PSkinBoneRemap, 2>& bones = segments[i].m_skinBones;
        if (!buffer || !skinnedOnTheDevice(i))
            continue;
        if (!palette) {
            ownPalette.emplace(*this);
            palette = ownPalette->getJoints();
        }
        // Held until the end of the iteration, so it spans the mapping, the writes and the commit.
        PStructuredBuffer::ScopedAccess access(*buffer);
        void* out = nullptr;
        if (const PResult result = buffer->mapNextBuffer(&out); result != PE_OK)
            return result;
        auto* matrices = static_cast<Matrix4*>(out);
        // The buffer's element count bounds the loop as well as the bone list, so no write goes
        // past the mapped elements.
        for (uint32_t b = 0; b < bones.getCount() && b < buffer->m_elementCount; ++b) {
            // A bone names two matrices by separate indices: a bone 0 with hierarchy index 5 and
            // skeleton index 2 writes transpose(palette[5] * skeleton[2]) to element 0. The
            // skeleton matrix applies to a vertex first, then the joint. Matrix4 is stored by
            // columns, so the transpose lays the product out by rows.
            const PGeometry::PSkinBoneRemap& bone = bones[b];
            matrices[b] = transpose(palette[bone.m_hierarchyMatrixIndex] *
                                    m_mesh->m_skeletonMatrices[bone.m_skeletonMatrixIndex].toMatrix4());
        }
        // The commit goes through the renderer and may queue commands on it, which is why
        // renderMeshInstanceRange flushes what is pending before it reserves a job's region.
        if (const PResult result = buffer->commitNextBuffer(renderer); result != PE_OK)
            return result;
    }
    return PE_OK;
}

// Unites the joints' boxes, each moved by its joint's current matrix, into one box for the
// instance. Without bounds to fill, skeleton matrices or joint boxes it returns PE_OK and changes
// nothing.
PResult PMeshInstance::computeBoundsFromSkeleton()
{
    const PArray<PGeometry::PSkeletonJointBounds>& jointBounds = m_mesh->m_skeletonBounds;
    if (!m_bounds || !m_mesh->m_skeletonMatrices.getCount() || !jointBounds.getCount())
        return PE_OK;
    // An identity root keeps the instance's own placement out of the result: the box is relative
    // to the root, not in world space.
    const Matrix4 identity = Matrix4::identity();
    Palette palette(*this, &identity);
    const Matrix4* joints = palette.getJoints();
    // The box starts inside out, so the first corner replaces both ends on each axis. At least one
    // joint box is certain after the check above, so the inverted values never reach
    // setFromMinMax.
    Vector3 minimum(FLT_MAX, FLT_MAX, FLT_MAX);
    Vector3 maximum(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (uint32_t i = 0; i < jointBounds.getCount(); ++i) {
        const PGeometry::PSkeletonJointBounds& joint = jointBounds[i];
        Vector3 corners[8];
        // A loaded mesh's joint bounds name its joints.
        getBoxCornersUnder(corners, Vector3(joint.m_min[0], joint.m_min[1], joint.m_min[2]),
                           Vector3(joint.m_size[0], joint.m_size[1], joint.m_size[2]), joints[joint.m_hierarchyMatrixIndex]);
        // A joint that rotates can make any of its box's corners the extreme one on an axis, so
        // all eight are compared, not just the two that were minimum and maximum before.
        for (const Vector3& corner : corners) {
            for (int axis = 0; axis < 3; ++axis) {
                minimum[axis] = std::min(minimum[axis], corner[axis]);
                maximum[axis] = std::max(maximum[axis], corner[axis]);
            }
        }
    }
    m_bounds->setFromMinMax(minimum, maximum);
    return PE_OK;
}

// Goes through all segments instead of stopping at the first problem, and returns the last one
// found: a bad material index in segment 0 followed by a missing stream in segment 2 gives
// PE_INSUFFICIENT_INFORMATION.
PResult PMeshInstance::validateMaterialStreams(const PGeometry::PMaterialSet* set) const
{
    if (!set)
        set = m_materialSet;
    // An instance loaded without a set has no material for any segment, as the draw path finds.
    const uint32_t materialCount = set ? set->getMaterialCount() : 0;
    PResult result = PE_OK;
    const PArray<PGeometry::PMeshSegment>& segments = m_mesh->m_meshSegments;
    for (uint32_t i = 0; i < segments.getCount(); ++i) {
        const PGeometry::PMeshSegment& segment = segments[i];
        // With no set the count is 0 and every index ends here, so `set` is not null where it is
        // used below.
        if (segment.m_materialIndex >= materialCount) {
            result = PE_OUT_OF_RANGE;
            continue;
        }
        const PMaterial* material = set->getMaterial(segment.m_materialIndex);
        const PEffectVariant* variant = material ? material->m_effectVariant : nullptr;
        if (!variant)
            continue;
        const PStreamDraw draw{&segment, m_instanceSegment, nullptr, nullptr, ""};
        // The dynamic mesh's streams for the segment feed a stream as well as the segment's own.
        const PGeometry::PDynamicMesh* dynamicMesh = m_dynamicMeshInstance ? m_dynamicMeshInstance->m_dynamicMesh : nullptr;
        const std::span<PGeometry::PVertexStream> dynamicStreams =
            dynamicMesh ? dynamicMesh->getSegmentStreamRange(i) : std::span<PGeometry::PVertexStream>();
        // Types are matched by address, so a stream counts as dynamic only if it refers to the
        // very same type object.
        auto isDynamic = [dynamicStreams](const PGeometry::PRenderDataType* type) {
            return std::any_of(dynamicStreams.begin(), dynamicStreams.end(),
                               [type](const PGeometry::PVertexStream& stream) { return stream.m_renderDataType == type; });
        };
        // Covers the shaders of every pass and context variant, not only those the current pass
        // type would draw with, so a missing stream shows up before a draw selects its shader.
        for (uint32_t p = 0; p < variant->m_sceneRenderPasses.getCount(); ++p) {
            const PArray<PShader>& shaders = variant->m_sceneRenderPasses[p].m_shaders;
            for (uint32_t s = 0; s < shaders.getCount(); ++s) {
                const PArray<PShaderStreamDefinition>& streams = shaders[s].m_streamDefinitionsForPasses;
                for (uint32_t d = 0; d < streams.getCount(); ++d) {
                    const PGeometry::PRenderDataType* type = streams[d].m_renderType;
                    // Per-instance data comes with an instance segment; without one there is
                    // nothing to look up, and the stream is not held against the material.
                    if (type && type->isPerInstance() && !m_instanceSegment)
                        continue;
                    PGeometry::PDataBlock* block = nullptr;
                    // The null test comes first because both lookups need a type. `block` only
                    // receives the stream found; the answer is all that counts here.
                    if (!type || (!isDynamic(type) && !findDefaultStream(draw, *type, &block)))
                        result = PE_INSUFFICIENT_INFORMATION;
                }
            }
        }
    }
    return result;
}

// Null for a missing set or an index past its end. Callers treat that differently: SegmentMeasure
// counts such a segment as taking no room, while renderMeshInstanceSegments ends with
// PE_INSUFFICIENT_INFORMATION.
PMaterial* PMaterialSelectorMaterialSet::selectMaterial(const PGeometry::PMeshSegment& segment) const
{
    if (!m_materialSet || segment.m_materialIndex >= m_materialSet->getMaterialCount())
        return nullptr;
    return m_materialSet->getMaterial(segment.m_materialIndex);
}

// Picks the shader in two steps: the effect turns the draw's context into a variant index, kept in
// the segment's context, and the current pass type's scene pass turns that index into a shader.
// The pass is looked up at each call, so one kept index serves several pass types. Null means that
// the segment draws nothing in this pass.
const PShader* PRendererBase::selectEffectVariantPass(const PMaterial& material, PMeshInstance& instance,
                                                  PMeshInstanceSegmentContext& segmentContext,
                                                  const PDrawContext& draw) const
{
    const PEffectVariant* variant = material.m_effectVariant;
    const PSceneRenderPass* pass = material.getSceneRenderPass(m_passType);
    if (!variant || !pass)
        return nullptr;
    // The kept index is tied to the effect variant alone: a change in the other inputs does not by
    // itself lead to a new search here.
    if (segmentContext.m_cachedEffectVariant != variant) {
        const PContextKeyInputs inputs{&instance, this, &segmentContext, &draw};
        // An index of -1 is kept like any other, so a context without a match is not searched for
        // again at each draw.
        segmentContext.m_cachedContextVariantIndex = variant->m_effect ? variant->m_effect->findContextVariant(inputs) : -1;
        segmentContext.m_cachedEffectVariant = variant;
    }
    const int32_t index = segmentContext.m_cachedContextVariantIndex;
    return index < 0 ? nullptr : pass->getShader(index);
}

// Draws the segments first <= i < end, clipped to those the mesh and the instance have. A job may
// hold just a piece of an instance: one of 100 segments can arrive as 0 to 64 and 64 to 100, in
// two calls on two renderers. An error ends the call, but the draws queued for earlier segments
// stay queued.
PResult PRendererBase::renderMeshInstanceSegments(PMeshInstance& instance, const PMaterialSelectorBase* selector,
                                                  PGeometry::PMeshSegment* instanceSegment, uint32_t frameNumber,
                                                  uint32_t firstSegment, uint32_t endSegment)
{
    if (!isSceneOpen())
        return PE_ALREADY_SET;
    if (!m_passType)
        return PE_NOT_INITIALISED;
    PGeometry::PMesh& mesh = instance.getMesh();
    const uint32_t joints = mesh.getJointCount();
    // Computed at each call even when the bones are up to date, since the world matrices of the
    // draws point into it.
    Palette palette(instance);
    Matrix4* jointMatrices = palette.getJoints();
    if (const PResult result = instance.updateSkinningForFrame(*this, frameNumber, jointMatrices); result != PE_OK)
        return result;
    // Lives as long as the loop, because `selector` may point to it.
    const PMaterialSelectorMaterialSet ownSet(instance.m_materialSet);
    if (!selector)
        selector = &ownSet;
    if (!instanceSegment)
        instanceSegment = instance.m_instanceSegment;

    // One context for the instance; each segment sets what differs.
    PDrawContext draw;
    draw.m_camera = m_camera;
    draw.m_meshInstance = &instance;
    draw.m_jointMatrices = joints ? jointMatrices : nullptr;
    for (uint32_t i = firstSegment;
         i < endSegment && i < mesh.m_meshSegments.getCount() && i < instance.m_segmentContext.getCount(); ++i) {
        PGeometry::PMeshSegment& segment = mesh.m_meshSegments[i];
        PMeshInstanceSegmentContext& segmentContext = instance.m_segmentContext[i];
        PMaterial* material = selector->selectMaterial(segment);
        if (!material)
            return PE_INSUFFICIENT_INFORMATION;
        draw.m_segment = &segment;
        draw.m_segmentIndex = i;
        draw.m_effectVariant = material->m_effectVariant;
        // Cleared before the selection, which reads this context: the previous segment's shader
        // must not pass for this one's.
        draw.m_shader = nullptr;
        // A matrix index of -1 names the world slot before the joints.
        const int32_t matrixIndex =
            segment.m_matrixIndex >= 0 && segment.m_matrixIndex < int32_t(joints) ? segment.m_matrixIndex : -1;
        // With 10 joints, a matrix index of 3 gives joint 3, while -1 or 12 both give the root
        // slot just before joint 0.
        draw.m_worldMatrix = jointMatrices + matrixIndex;
        const PShader* shader = selectEffectVariantPass(*material, instance, segmentContext, draw);
        // A segment without a shader for this pass is simply skipped, unlike one without a
        // material, which ends the call.
        if (!shader)
            continue;
        // Counts with the variant index that selectEffectVariantPass has just left in the
        // segment's context.
        if (PShaderUsageStatistics* statistics = PShaderUsageStatistics::get())
            statistics->count(*material->m_effectVariant, *material->getSceneRenderPass(m_passType),
                              segmentContext.m_cachedContextVariantIndex);
        draw.m_shader = shader;
        const uint32_t passCount = shader->m_passes.getCount();
        const uint32_t frequencies = shader->m_parameterBufferFrequenciesRequired;
        // The world matrix may differ from the previous segment's, so an inverse derived from that
        // one no longer holds.
        draw.m_worldToObjectStale = true;

        PDynamicMeshInstance* dynamicInstance = instance.m_dynamicMeshInstance;
        PGeometry::PDynamicMesh* dynamicMesh = dynamicInstance ? dynamicInstance->m_dynamicMesh : nullptr;
        PDrawDataSize size;
        computeDrawDataSize(size, frequencies, material->m_parameterBuffer, *material->m_effectVariant, *shader,
                            dynamicInstance, &draw);
        // Any flush has to come before the parameter blocks are gathered: a segment's blocks and
        // the commands that point to them belong in the same part.
        if (!hasRoomFor(size.m_totalBytes + size.m_dynamicStreamBytes, passCount))
            flushCommands();

        PParameterSources sources;
        // Stays 0 unless one of the steps below sets it, and 0 makes queueSegmentDraws record
        // plain draws instead of instanced ones.
        uint32_t instanceCount = 0;
        if (const PResult result = gatherParameterSources(sources, frequencies, material->m_parameterBuffer, draw,
                                                          segmentContext, instanceCount, dynamicInstance);
            result != PE_OK)
            return result;
        PGeometry::PDataBlock* dynamicBlocks = nullptr;
        PGeometry::PIndexDataBlock* dynamicIndices = nullptr;
        // Vertex streams are bound into the per-draw block, so a shader without that block skips
        // the binding and is still queued.
        if (PParameterBufferBase* perDraw = sources.m_blocks[PPassBinding::PerDraw]) {
            const PEffect* effect = material->m_effectVariant->m_effect;
            const char* effectName = effect && effect->m_effectFile.getText() ? effect->m_effectFile.getText() : "";
            const PStreamDraw streams{&segment, instanceSegment, &segmentContext, shader, effectName, i};
            // Dynamic streams are bound first, and their result tells bindVertexStreams what is
            // already taken; the two calls cannot trade places.
            const uint32_t bound =
                bindDynamicStreams(*perDraw, streams, instanceCount, dynamicMesh, &dynamicBlocks, &dynamicIndices);
            if (const PResult result = bindVertexStreams(*perDraw, streams, instanceCount, bound); result != PE_OK)
                return result;
        }
        if (const PResult result =
                queueSegmentDraws(draw, sources, material->m_parameterBuffer, instanceCount, dynamicBlocks, dynamicIndices);
            result != PE_OK)
            return result;
    }
    return PE_OK;
}

// Works in three steps: it collects the counters of everything the draw reads, checks that the
// list and all commands fit, and only then writes them. The passes share one list and the same
// parameter blocks, so a shader of 3 passes gives one list and 3 commands that differ only in
// their pass.
PResult PRendererBase::queueSegmentDraws(const PDrawContext& draw, const PParameterSources& sources,
                                         const PParameterBuffer* material, uint32_t instanceCount,
                                         PGeometry::PDataBlock* dynamicBlocks, PGeometry::PIndexDataBlock* dynamicIndices)
{
    // The commands name the draw step's own segment, variant and shader for the render thread.
    PGeometry::PMeshSegment& segment = const_cast<PGeometry::PMeshSegment&>(*draw.m_segment);
    PEffectVariant* variant = const_cast<PEffectVariant*>(draw.m_effectVariant);
    PShader& shader = const_cast<PShader&>(*draw.m_shader);
    PDynamicMeshInstance* dynamicInstance = draw.m_meshInstance->m_dynamicMeshInstance;
    PGeometry::PDynamicMesh* dynamicMesh = dynamicInstance ? dynamicInstance->m_dynamicMesh : nullptr;
    const uint32_t passCount = shader.m_passes.getCount();

    // Every index block the engine makes is the final class, which adds nothing.
    auto* indices = dynamicIndices                      ? dynamicIndices
                    : segment.m_indexData.m_elementCount ? static_cast<PGeometry::PIndexDataBlock*>(&segment.m_indexData)
                                                         : nullptr;
    // Collected in full before anything is reserved, since the size of the list depends on how
    // many counters there are.
    PRenderCounterListBuilder counters;
    if (sources.m_blocks[PPassBinding::SceneWide])
        counters.add(&static_cast<PSceneWideParameterBuffer*>(sources.m_blocks[PPassBinding::SceneWide])->m_inFlightCount);
    if (const PParameterBufferBase* perDraw = sources.m_blocks[PPassBinding::PerDraw])
        collectStreamResourceCounters(counters, *perDraw, shader.m_streamDefinitionsForPasses);
    counters.add(findInUseCounter(indices, indices ? indices->m_currentBuffer : 0));
    if (dynamicInstance) {
        counters.add(&dynamicInstance->m_inFlightCount);
        if (dynamicMesh)
            counters.add(&dynamicMesh->m_inFlightCount);
    }
    // The material's resources are found by reading its snapshot block through the material's own
    // definitions, those of the per-draw block through the shader's.
    if (const PParameterBufferBase* snapshot = sources.m_blocks[PPassBinding::Material]; snapshot && material)
        collectParameterResourceCounters(counters, *snapshot, material->m_tweakableShaderParameterDefinitions);
    if (const PParameterBufferBase* perDraw = sources.m_blocks[PPassBinding::PerDraw])
        collectParameterResourceCounters(counters, *perDraw, shader.m_parameterDefinitionsForPasses);
    // Tested before any space is taken, so this failure leaves neither a list nor a command
    // behind.
    if (!counters.isComplete())
        return PE_OUT_OF_RANGE;
    // The list and every pass's command in this part, or none of them: a command never outlives
    // the list it lowers, and no counter is raised for a command that was not recorded.
    if (!hasRoomFor(counters.getBytes(), passCount))
        return PE_OUT_OF_MEMORY;
    void* counterPlace = reserveData(counters.getBytes());
    // The list gets the pass count because that many commands will refer to it. A job renderer
    // passes its held raises here, and its flushCommands makes them before it hands the commands
    // to the render thread.
    PRenderCounterList* list = counters.write(counterPlace, int32_t(passCount), getHeldCounterRaises());

    for (uint32_t j = 0; j < passCount; ++j) {
        PRenderCommand* command = nullptr;
        const PRenderCommandId id = instanceCount ? PRenderCommandId::DrawInstanced : PRenderCommandId::Draw;
        if (const PResult result = reserveCommand(id, 0, &command, nullptr); result != PE_OK)
            return result;
        PDrawPayload& payload = command->m_draw;
        // Cleared first, so that a field not set below does not keep what the command's memory
        // held before.
        payload = {};
        payload.m_dynamicMeshInstance = dynamicInstance;
        payload.m_dynamicMesh = dynamicMesh;
        payload.m_streamEntries = dynamicBlocks;
        payload.m_dynamicVertexData = sources.m_dynamicVertexData;
        payload.m_binding.m_effectVariant = variant;
        payload.m_binding.m_pass = &shader.m_passes[j];
        for (uint32_t row = 0; row < PPassBinding::kRowCount; ++row)
            payload.m_binding.m_parameters[row] = sources.m_blocks[row];
        payload.m_binding.m_segment = &segment;
        // The segment index and the stream count are kept in 16 bits, so both must stay at or
        // below 65535.
        payload.m_segmentIndex = uint16_t(draw.m_segmentIndex);
        payload.m_streamCount = uint16_t(shader.m_streamDefinitionsForPasses.getCount());
        payload.m_counters = list;
        payload.m_indexData = indices;
        payload.m_instanceCount = instanceCount;
    }
    return PE_OK;
}

} // namespace Plinth::PRendering
