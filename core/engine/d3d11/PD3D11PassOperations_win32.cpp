/*
 * Carries a shader pass from selection to the device on one immediate context. bindPassPrograms
 * stores the pass and its programs in the record, and the later calls find their work through
 * those pointers. Uniforms and resources are first gathered on the CPU, in the programs' buffer
 * copies and the binding cache's pending slots, and applyPassPrograms then uploads and commits
 * them. It therefore has to run after them and before the draw or dispatch. Vertex streams don't
 * wait for it: bindPassVertexStreams sets them through the cache at once.
 */
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PD3D11PassOperations_local.h"
#include "engine/d3d11/PShaderParameterBinding_local.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PPassBindingRecord.h"
#include "engine/rendering/renderer/PRenderCommand.h"

// Windows headers last: their min and max macros would break the standard ones.
#include <d3d11.h>

#include <algorithm>
#include <cstring>

namespace Plinth::PRendering {

namespace {

// Makes the program's device objects where missing and binds its shader through the cache; a
// stage without a program binds none.
template <class Program, class Shader>
PResult bindStage(Program* program, ID3D11DeviceContext& immediate, PD3D11BindingCache& cache,
                  void (PD3D11BindingCache::*set)(ID3D11DeviceContext&, Shader*))
{
    // Stays null for a stage without a program, so the shader of an earlier pass is taken off
    // rather than left running.
    Shader* shader = nullptr;
    if (program) {
        // The shader is read only after creation has succeeded. On an error the setter isn't
        // reached, and the stage keeps the shader it had.
        if (const PResult result = program->createPlatformData(); result != PE_OK)
            return result;
        shader = program->m_shader;
    }
    (cache.*set)(immediate, shader);
    return PE_OK;
}

// One stage of the record: its program, where the pass keeps its uniforms and its resources, and
// the stage's slots.
struct StageProgram {
    PShaderProgramD3D11* m_program;
    const PShaderPassParameterLocationTypesConstantBuffer* m_uniforms;
    const PShaderPassParameterLocationTypesConstantBuffer* m_resources;
    PD3D11Stage m_stage;
};

// The record's stages in binding order: vertex, fragment, geometry, compute; a stage without a
// program (or a record without a pass) has a null program.
void stagesOf(const PPassBindingRecord& record, StageProgram (&stages)[kD3D11StageCount])
{
    const PShaderPassD3D11* pass = record.m_programsPass;
    if (!pass) {
        // The location pointers become null along with the program, so callers test m_program
        // before they dereference either of them.
        for (StageProgram& stage : stages)
            stage = {};
        return;
    }
    // The order matches the values of PD3D11Stage, and the locations point into the pass, so the
    // entries are good only while the pass lives.
    stages[0] = {record.m_vertexProgram, &pass->m_vertexParameterLocation, &pass->m_vertexTexParameterLocation,
                 PD3D11Stage::Vertex};
    stages[1] = {record.m_fragmentProgram, &pass->m_fragmentParameterLocation, &pass->m_fragmentTexParameterLocation,
                 PD3D11Stage::Pixel};
    stages[2] = {record.m_geometryProgram, &pass->m_geometryParameterLocation, &pass->m_geometryTexParameterLocation,
                 PD3D11Stage::Geometry};
    stages[3] = {record.m_computeProgram, &pass->m_computeParameterLocation, &pass->m_computeTexParameterLocation,
                 PD3D11Stage::Compute};
}

// Binding and unbinding share this walk over the same row and locations and differ only in the
// flag. What it writes is pending and reaches the device when applyPassPrograms commits the stage.
void bindRowResources(PPassBindingRecord& record, const PPassBinding& binding, uint32_t row, bool unbinding)
{
    const PParameterRow data = getParameterRow(binding, row);
    StageProgram stages[kD3D11StageCount];
    stagesOf(record, stages);
    for (const StageProgram& stage : stages) {
        if (stage.m_program)
            bindStageResources(*stage.m_program, data, *stage.m_resources, row,
                               asD3D11Context(record.m_context).getBindingCache().getStage(stage.m_stage), unbinding);
    }
}

// Compute programs bind 8 unordered views from feature level 11_0, one below it.
uint32_t computeViewCount(const PD3D11Context& context)
{
    return context.getFeatureLevel() >= PD3D11Display::kFeatureLevel11_0 ? 8 : 1;
}

// The program's own constant buffer, written from its copy, goes into its pending slot.
void uploadProgramBuffer(PD3D11Context& context, PShaderProgramD3D11& program, PD3D11Stage stage)
{
    // An index of 8 or more ends the function with nothing uploaded or bound, and keeps setPending
    // inside its array of 8.
    const uint32_t slot = program.m_globalConstantBufferIndex;
    auto& constantBuffers = context.getBindingCache().getStage(stage).m_constantBuffers;
    if (slot >= constantBuffers.kSlotCount)
        return;
    ID3D11DeviceContext* const immediate = context.getImmediateContext();
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    // Discarding gives the buffer new memory, so draws already queued keep the contents they were
    // issued with. The smaller of the two sizes limits the copy: 96 bytes held for an 80-byte
    // buffer write 80.
    if (program.m_constantBuffer &&
        SUCCEEDED(immediate->Map(program.m_constantBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) {
        // The buffer was made m_constantBufferSize bytes long.
        const size_t bytes = std::min<size_t>(program.m_constantBufferCopy.getCount(), program.m_constantBufferSize);
        std::memcpy(mapped.pData, program.m_constantBufferCopy.getElements(), bytes);
        immediate->Unmap(program.m_constantBuffer, 0);
    }
    // This only marks the slot, which is why callers upload before commitStage. A program without
    // a buffer empties its slot.
    constantBuffers.setPending(slot, program.m_constantBuffer);
}

// The flag is raised when applyPassPrograms binds a compute program, so a run of draws after a
// dispatch makes the device call once. The call covers as many slots as the compute path binds at
// this feature level.
void unbindComputeViews(PD3D11Context& context)
{
    PD3D11BindingCache& cache = context.getBindingCache();
    if (!cache.m_computeUnorderedViewsBound)
        return;
    ID3D11UnorderedAccessView* none[PShaderProgramD3D11::kUnorderedViewCount] = {};
    UINT counts[PShaderProgramD3D11::kUnorderedViewCount];
    std::fill(std::begin(counts), std::end(counts), UINT(-1));
    context.getImmediateContext()->CSSetUnorderedAccessViews(0, computeViewCount(context), none, counts);
    cache.m_computeUnorderedViewsBound = false;
}

// The program's unordered views after the bound render targets, up to 8 slots from feature level
// 11_0 and none below; nothing is called when they are those bound already.
void bindPixelUnorderedViews(PD3D11Context& context, const PShaderProgramD3D11& program)
{
    constexpr uint32_t kSlots = PD3D11TargetBinding::kColourSlotCount;
    PD3D11TargetBinding& targets = context.getTargets();
    // Render targets and pixel unordered views share one slot numbering in Direct3D 11, so the
    // views can start only after the last target. With 2 targets at level 11_0, slots 2 to 7 are
    // taken from the same indices of the program, and 6 views are bound.
    const uint32_t first = targets.getBoundRenderTargetCount();
    const uint32_t end = context.getFeatureLevel() >= PD3D11Display::kFeatureLevel11_0 ? kSlots : 0;
    ID3D11UnorderedAccessView* views[kSlots] = {};
    for (uint32_t i = first; i < end; ++i)
        views[i] = program.m_unorderedViews[i];
    // The count is compared as well as the pointers: after a compute program or forgetBound it is
    // 0, so at level 11_0 the call is made again even when the views are equal.
    if (end == targets.getBoundPixelUnorderedViewCount() &&
        std::equal(std::begin(views), std::end(views), targets.getBoundPixelUnorderedViews()))
        return;
    targets.setBoundPixelUnorderedViews(views, end);
    // With 8 targets bound no slot is left for a view, and only the record above changes.
    if (end <= first)
        return;
    UINT counts[kSlots];
    // An initial count of -1 keeps the current hidden counter of an append or consume buffer.
    std::fill(std::begin(counts), std::end(counts), UINT(-1));
    // The call sets targets and views together, so the bound targets and depth view are passed
    // again to keep them.
    context.getImmediateContext()->OMSetRenderTargetsAndUnorderedAccessViews(
        first, first ? targets.getBoundRenderTargetViews() : nullptr, targets.getBoundDepthStencilView(), first,
        end - first, views + first, counts);
}

} // namespace

// Only the programs' CPU copies are written, so several rows can be applied one after another
// before applyPassPrograms uploads the result once.
void applyPassUniforms(PPassBindingRecord& record, const PPassBinding& binding, uint32_t row)
{
    const PParameterRow data = getParameterRow(binding, row);
    StageProgram stages[kD3D11StageCount];
    stagesOf(record, stages);
    for (const StageProgram& stage : stages) {
        if (stage.m_program)
            copyUniforms(*stage.m_program, data, *stage.m_uniforms, row);
    }
}

void bindPassResources(PPassBindingRecord& record, const PPassBinding& binding, uint32_t row)
{
    bindRowResources(record, binding, row, false);
}

void unbindPassResources(PPassBindingRecord& record, const PPassBinding& binding, uint32_t row)
{
    bindRowResources(record, binding, row, true);
}

bool bindPassVertexStreams(PPassBindingRecord& record, const PPassBinding& binding)
{
    PShaderVertexProgram* program = record.m_vertexProgram;
    // Without a vertex program there are no streams to fetch; the slots are left alone and the
    // draw may go on.
    if (!program)
        return true;
    PD3D11Context& context = asD3D11Context(record.m_context);
    ID3D11DeviceContext& immediate = *context.getImmediateContext();
    PD3D11BindingCache& cache = context.getBindingCache();
    ID3D11InputLayout* layout = program->m_inputLayout.m_inputLayout;
    // A program without an input layout takes no vertex-buffer data, so this counts as success,
    // with slots and layout emptied.
    if (!layout) {
        cache.setVertexBuffers(immediate, 0, nullptr, nullptr, nullptr);
        cache.setInputLayout(immediate, nullptr);
        return true;
    }
    const PParameterRow row = getParameterRow(binding, PPassBinding::PerDraw);
    const PShaderPassD3D11* pass = record.m_programsPass;
    if (!row.m_data || !pass)
        return true;
    constexpr uint32_t kSlotCount = D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT;
    // Streams beyond the device's 32 input slots are dropped, which keeps the three arrays below
    // in bounds.
    const uint32_t count = std::min(pass->m_streamLocations.getCount(), kSlotCount);
    ID3D11Buffer* buffers[kSlotCount] = {};
    UINT strides[kSlotCount] = {};
    UINT offsets[kSlotCount] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = pass->m_streamLocations[i].m_offset;
        const PGeometry::PDataBlock* block = nullptr;
        const PShaderParameterCaptureBufferStream* stream = nullptr;
        // The whole capture has to lie inside the row: if it took 24 bytes, offset 76 would be the
        // last accepted in a row of 100. The sum is made in 64 bits so that a huge offset can't
        // wrap round and pass. A capture outside the row leaves the block null and fails below.
        if (uint64_t(offset) + sizeof(PShaderParameterCaptureBufferStream) <= row.m_size) {
            stream = reinterpret_cast<const PShaderParameterCaptureBufferStream*>(row.m_data + offset);
            block = stream->m_dataBlock;
        }
        if (!block || !block->isBound()) {
            // Drawing must not read the vertex buffers an earlier draw left bound.
            cache.setVertexBuffers(immediate, 0, nullptr, nullptr, nullptr);
            return false;
        }
        // The block is set only together with the stream, so the stream can't be null from here
        // on.
        const uint32_t entry = stream->m_bufferIndex;
        // An index past the block's buffers binds null to this slot alone, and the other streams
        // still go ahead.
        buffers[i] = entry < block->m_buffers.getCount() ? block->m_buffers[entry].m_buffer : nullptr;
        strides[i] = block->m_stride;
        // Both parts are byte offsets: an element 12 bytes into the vertex, in a block starting at
        // 4096, gives 4108. Without a vertex stream only the block's offset counts.
        offsets[i] = (stream->m_vertexStream ? stream->m_vertexStream->m_offset : 0) + block->m_offsetInVertexBuffer;
    }
    cache.setVertexBuffers(immediate, count, buffers, strides, offsets);
    cache.setInputLayout(immediate, layout);
    return true;
}

// Shaders are read here without being created, so bindPassPrograms must have succeeded first. A
// stage with a null program is skipped, since that call has already unbound its shader. The
// binding argument isn't read.
void applyPassPrograms(PPassBindingRecord& record, const PPassBinding&)
{
    PD3D11Context& context = asD3D11Context(record.m_context);
    ID3D11DeviceContext& immediate = *context.getImmediateContext();
    PD3D11BindingCache& cache = context.getBindingCache();
    if (PShaderVertexProgram* program = record.m_vertexProgram) {
        uploadProgramBuffer(context, *program, PD3D11Stage::Vertex);
        cache.setVertexShader(immediate, program->m_shader);
        cache.commitStage(immediate, PD3D11Stage::Vertex);
        unbindComputeViews(context);
    }
    if (PShaderGeometryProgram* program = record.m_geometryProgram) {
        uploadProgramBuffer(context, *program, PD3D11Stage::Geometry);
        cache.setGeometryShader(immediate, program->m_shader);
        cache.commitStage(immediate, PD3D11Stage::Geometry);
        unbindComputeViews(context);
    }
    if (PShaderFragmentProgram* program = record.m_fragmentProgram) {
        // The views are placed after the bound render targets, so the targets have to be bound
        // before this runs.
        bindPixelUnorderedViews(context, *program);
        uploadProgramBuffer(context, *program, PD3D11Stage::Pixel);
        cache.setPixelShader(immediate, program->m_shader);
        cache.commitStage(immediate, PD3D11Stage::Pixel);
    }
    if (PShaderComputeProgram* program = record.m_computeProgram) {
        cache.clearViews(immediate);
        // Direct3D doesn't allow a resource to be a render target and an unordered view at once,
        // so the targets come off before the compute views go on.
        immediate.OMSetRenderTargets(0, nullptr, nullptr);
        uploadProgramBuffer(context, *program, PD3D11Stage::Compute);
        UINT counts[PShaderProgramD3D11::kUnorderedViewCount];
        std::fill(std::begin(counts), std::end(counts), UINT(-1));
        immediate.CSSetUnorderedAccessViews(0, computeViewCount(context), program->m_unorderedViews, counts);
        cache.m_computeUnorderedViewsBound = true;
        // At level 11_0 the zero differs from the 8 that bindPixelUnorderedViews compares it with,
        // so the next fragment program makes the call again. With fewer than 8 targets recorded,
        // that call also puts back the targets removed above.
        context.getTargets().setBoundPixelUnorderedViewCount(0);
        cache.setComputeShader(immediate, program->m_shader);
        cache.commitStage(immediate, PD3D11Stage::Compute);
    }
}

// The record keeps the address of the pass, which has to live until unbindPassPrograms or the next
// bind. The record is filled before any device object is made, so after an error it already names
// the new programs.
PResult bindPassPrograms(PPassBindingRecord& binding, const PShaderPassD3D11& pass)
{
    binding.m_programsPass = &pass;
    binding.m_vertexProgram = pass.m_vertexProgram;
    binding.m_fragmentProgram = pass.m_fragmentProgram;
    binding.m_geometryProgram = pass.m_geometryProgram;
    binding.m_computeProgram = pass.m_computeProgram;
    PD3D11Context& context = asD3D11Context(binding.m_context);
    ID3D11DeviceContext& immediate = *context.getImmediateContext();
    PD3D11BindingCache& cache = context.getBindingCache();
    // The first failing stage ends the chain, and the stages after it keep the shaders they had.
    PResult result = bindStage(pass.m_vertexProgram, immediate, cache, &PD3D11BindingCache::setVertexShader);
    if (result == PE_OK)
        result = bindStage(pass.m_geometryProgram, immediate, cache, &PD3D11BindingCache::setGeometryShader);
    if (result == PE_OK)
        result = bindStage(pass.m_fragmentProgram, immediate, cache, &PD3D11BindingCache::setPixelShader);
    if (result == PE_OK)
        result = bindStage(pass.m_computeProgram, immediate, cache, &PD3D11BindingCache::setComputeShader);
    return result;
}

// With the pass forgotten, stagesOf returns only empty stages and unbindPassResources does
// nothing, so resources have to be unbound before this call.
void unbindPassPrograms(PPassBindingRecord& binding)
{
    binding.m_programsPass = nullptr;
    binding.m_vertexProgram = nullptr;
    binding.m_fragmentProgram = nullptr;
    binding.m_geometryProgram = nullptr;
    binding.m_computeProgram = nullptr;
    PD3D11Context& context = asD3D11Context(binding.m_context);
    ID3D11DeviceContext& immediate = *context.getImmediateContext();
    PD3D11BindingCache& cache = context.getBindingCache();
    // Going through the cache keeps its record of the bound shaders in step with the device.
    cache.setVertexShader(immediate, nullptr);
    cache.setGeometryShader(immediate, nullptr);
    cache.setPixelShader(immediate, nullptr);
    cache.setComputeShader(immediate, nullptr);
}

} // namespace Plinth::PRendering
