/*
 * Captures the draws and target operations of a running recording into one global Recording and
 * replays them on the immediate context. Two observers fill it: each draw is stored as a snapshot
 * of the context state, each operation with the number of draws before it, which is how the replay
 * interleaves the two lists. The structures hold raw COM pointers with manually counted
 * references, so whatever replaces or drops a pointer must balance the count. Calls go in the
 * order startRecording, stopRecording, drawDirectFrame as often as wanted, then
 * releaseDirectFrame.
 */
#include "game/application/bench/DirectFrame.h"

#include <windows.h>

#include <d3d11.h>

#include <cstring>
#include <map>
#include <vector>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/device/PD3D11ContextLock.h"

namespace Harvo::Bench {

namespace {

// The slots recorded; the engine's effects use fewer.
constexpr UINT kVertexBufferSlots = 8;
constexpr UINT kConstantSlots = 8;
constexpr UINT kViewSlots = 16;
constexpr UINT kSamplerSlots = 16;
constexpr UINT kTargetSlots = 8;

// What one shader stage reads.
struct StageState {
    ID3D11Buffer* constants[kConstantSlots];
    ID3D11ShaderResourceView* views[kViewSlots];
    ID3D11SamplerState* samplers[kSamplerSlots];
};

// Every pointer holds a reference of its own (the context's getters add one).
struct RecordedDraw {
    ID3D11InputLayout* layout;
    D3D11_PRIMITIVE_TOPOLOGY topology;
    ID3D11Buffer* vertexBuffers[kVertexBufferSlots];
    UINT strides[kVertexBufferSlots];
    UINT offsets[kVertexBufferSlots];
    ID3D11Buffer* indexBuffer;
    DXGI_FORMAT indexFormat;
    UINT indexOffset;
    ID3D11VertexShader* vertexShader;
    ID3D11GeometryShader* geometryShader;
    ID3D11PixelShader* pixelShader;
    StageState vertexStage;
    StageState pixelStage;
    ID3D11RasterizerState* rasterizer;
    ID3D11BlendState* blend;
    FLOAT blendFactor[4];
    UINT sampleMask;
    ID3D11DepthStencilState* depth;
    UINT stencilReference;
    ID3D11RenderTargetView* targets[kTargetSlots];
    ID3D11DepthStencilView* depthView;
    D3D11_VIEWPORT viewport;
    D3D11_RECT scissor;
    Plinth::PRendering::PD3D11DrawCall call;
};

// The context's entry points for one recorded shader stage, so both stages record and bind alike.
struct StageEntryPoints {
    // Points to the member of RecordedDraw that holds this stage's state, so draw.*stage.state
    // picks the vertex or the pixel part.
    StageState RecordedDraw::*state;
    decltype(&ID3D11DeviceContext::VSGetConstantBuffers) getConstants;
    decltype(&ID3D11DeviceContext::VSGetShaderResources) getViews;
    decltype(&ID3D11DeviceContext::VSGetSamplers) getSamplers;
    decltype(&ID3D11DeviceContext::VSSetConstantBuffers) setConstants;
    decltype(&ID3D11DeviceContext::VSSetShaderResources) setViews;
    decltype(&ID3D11DeviceContext::VSSetSamplers) setSamplers;
};

// The pixel stage's functions fit members typed after the VS ones because Direct3D declares both
// sets with the same signatures. The loops over this table record, copy, bind and release, so an
// entry takes part in all four.
constexpr StageEntryPoints kStages[] = {
    {&RecordedDraw::vertexStage, &ID3D11DeviceContext::VSGetConstantBuffers,
     &ID3D11DeviceContext::VSGetShaderResources, &ID3D11DeviceContext::VSGetSamplers,
     &ID3D11DeviceContext::VSSetConstantBuffers, &ID3D11DeviceContext::VSSetShaderResources,
     &ID3D11DeviceContext::VSSetSamplers},
    {&RecordedDraw::pixelStage, &ID3D11DeviceContext::PSGetConstantBuffers,
     &ID3D11DeviceContext::PSGetShaderResources, &ID3D11DeviceContext::PSGetSamplers,
     &ID3D11DeviceContext::PSSetConstantBuffers, &ID3D11DeviceContext::PSSetShaderResources,
     &ID3D11DeviceContext::PSSetSamplers},
};

// A target operation with a reference of its own to each object it names, and the number of draws
// recorded before it.
struct RecordedOperation {
    Plinth::PRendering::PD3D11TargetOperation operation;
    size_t drawsBefore;
};

struct Recording {
    std::vector<RecordedDraw> draws;
    std::vector<RecordedOperation> operations;
    // Turns false at the first copy that fails and stays so until releaseDirectFrame resets the
    // recording; stopRecording returns it.
    bool copiesMade = true;
};

// The observers and the replay all work on this one instance, so there is only one recording at a
// time.
Recording g_recording;

void release(IUnknown* object)
{
    if (object)
        object->Release();
}

template <class Object, size_t N>
void releaseAll(Object* (&objects)[N])
{
    for (Object* object : objects)
        release(object);
}

// Applies the function to all five object pointers of an operation, whatever its kind. Pointers
// that are null are passed on as well, so the function has to accept null, as release and
// addReference do. Taking and dropping references both go through here, which keeps the two
// balanced.
template <class Operation>
void forEachObject(Operation& operation, void (*use)(IUnknown*))
{
    for (IUnknown* object : std::initializer_list<IUnknown*>{operation.m_colourView, operation.m_depthView,
                                                              operation.m_shaderView, operation.m_destination,
                                                              operation.m_source})
        use(object);
}

void addReference(IUnknown* object)
{
    if (object)
        object->AddRef();
}

// Drops the one reference held by each pointer of the draw. This holds before and after the
// buffers are replaced by copies, because a replacement also hands over exactly one reference. The
// pointers are not cleared, so a draw may be released only once.
void releaseDraw(RecordedDraw& draw)
{
    for (IUnknown* object :
         std::initializer_list<IUnknown*>{draw.layout, draw.indexBuffer, draw.vertexShader, draw.geometryShader,
                                          draw.pixelShader, draw.rasterizer, draw.blend, draw.depth, draw.depthView})
        release(object);
    releaseAll(draw.vertexBuffers);
    releaseAll(draw.targets);
    for (const StageEntryPoints& stage : kStages) {
        StageState& state = draw.*stage.state;
        releaseAll(state.constants);
        releaseAll(state.views);
        releaseAll(state.samplers);
    }
}

// Replaces the buffer by a copy of what it holds now unless nobody can write it; keeps the buffer
// (and says so) when no copy can be made.
void copyWritable(ID3D11Buffer*& buffer)
{
    if (!buffer)
        return;
    D3D11_BUFFER_DESC description;
    buffer->GetDesc(&description);
    // The contents of an immutable buffer cannot change after creation, so sharing the original is
    // enough.
    if (description.Usage == D3D11_USAGE_IMMUTABLE)
        return;
    // Size and bind flags stay as they were, so the copy fits the same slots and CopyResource
    // finds matching sizes. Default usage goes with no CPU access, hence the cleared flags: a
    // dynamic buffer's write flag would not be valid here.
    description.Usage = D3D11_USAGE_DEFAULT;
    description.CPUAccessFlags = 0;
    Plinth::PRendering::PD3D11Context& context = Plinth::PRendering::getD3D11Context();
    ID3D11Buffer* copy = nullptr;
    if (FAILED(context.getDevice()->CreateBuffer(&description, nullptr, &copy))) {
        g_recording.copiesMade = false;
        return;
    }
    context.getImmediateContext()->CopyResource(copy, buffer);
    // The caller's reference moves from the original to the copy, which CreateBuffer returned with
    // a reference of its own.
    buffer->Release();
    buffer = copy;
}

// Called for each observed draw; reads the state back from the context instead of tracking the
// calls that set it. The getters add a reference to each object they return, and those references
// are the ones the recording keeps.
void recordDraw(const Plinth::PRendering::PD3D11DrawCall& call, void*)
{
    ID3D11DeviceContext* immediate = Plinth::PRendering::getD3D11Context().getImmediateContext();
    // Zeroed first, so that a viewport or scissor rectangle the context does not have is recorded
    // as zeros instead of stray bytes, which matters to the bytewise comparisons in the replay.
    RecordedDraw draw{};
    draw.call = call;
    immediate->IAGetInputLayout(&draw.layout);
    immediate->IAGetPrimitiveTopology(&draw.topology);
    immediate->IAGetVertexBuffers(0, kVertexBufferSlots, draw.vertexBuffers, draw.strides, draw.offsets);
    immediate->IAGetIndexBuffer(&draw.indexBuffer, &draw.indexFormat, &draw.indexOffset);
    immediate->VSGetShader(&draw.vertexShader, nullptr, nullptr);
    immediate->GSGetShader(&draw.geometryShader, nullptr, nullptr);
    immediate->PSGetShader(&draw.pixelShader, nullptr, nullptr);
    for (const StageEntryPoints& stage : kStages) {
        StageState& state = draw.*stage.state;
        (immediate->*stage.getConstants)(0, kConstantSlots, state.constants);
        (immediate->*stage.getViews)(0, kViewSlots, state.views);
        (immediate->*stage.getSamplers)(0, kSamplerSlots, state.samplers);
    }
    immediate->RSGetState(&draw.rasterizer);
    // The count goes in as the room available and comes back as the number set, so at most the
    // first viewport is recorded. The scissor rectangle below works the same way.
    UINT viewports = 1;
    immediate->RSGetViewports(&viewports, &draw.viewport);
    UINT scissors = 1;
    immediate->RSGetScissorRects(&scissors, &draw.scissor);
    immediate->OMGetBlendState(&draw.blend, draw.blendFactor, &draw.sampleMask);
    immediate->OMGetDepthStencilState(&draw.depth, &draw.stencilReference);
    immediate->OMGetRenderTargets(kTargetSlots, draw.targets, &draw.depthView);
    // The engine rewrites its constant buffers for every draw.
    for (const StageEntryPoints& stage : kStages) {
        for (ID3D11Buffer*& constants : (draw.*stage.state).constants)
            copyWritable(constants);
    }
    // Copies the pointers without adding references. RecordedDraw has no destructor, so the
    // references taken above simply pass to the stored element.
    g_recording.draws.push_back(draw);
}

void recordOperation(const Plinth::PRendering::PD3D11TargetOperation& operation, void*)
{
    forEachObject(operation, addReference);
    // The draw count places the operation: one recorded after three draws gets 3 and is replayed
    // before the draw at index 3. The count never shrinks during a recording, so the operations
    // are already sorted by it.
    g_recording.operations.push_back({operation, g_recording.draws.size()});
}

void perform(ID3D11DeviceContext& immediate, const Plinth::PRendering::PD3D11TargetOperation& operation)
{
    using Kind = Plinth::PRendering::PD3D11TargetOperation::Kind;
    switch (operation.m_kind) {
    case Kind::ClearColour:
        immediate.ClearRenderTargetView(operation.m_colourView, operation.m_colour);
        break;
    case Kind::ClearDepthStencil:
        immediate.ClearDepthStencilView(operation.m_depthView, operation.m_depthFlags, operation.m_depth,
                                        operation.m_stencil);
        break;
    case Kind::Resolve:
        // Resolves subresource 0 into subresource 0; the other subresources are untouched.
        immediate.ResolveSubresource(operation.m_destination, 0, operation.m_source, 0,
                                     static_cast<DXGI_FORMAT>(operation.m_format));
        break;
    case Kind::GenerateMips:
        immediate.GenerateMips(operation.m_shaderView);
        break;
    case Kind::Copy:
        immediate.CopyResource(operation.m_destination, operation.m_source);
        break;
    }
}

// Compares the slots by pointer, not by content. The parameters are references to arrays, so
// sizeof covers all N slots; for 8 slots with 8-byte pointers that is 64 bytes. One differing slot
// is enough for the caller to set the whole range again.
template <class Object, size_t N>
bool differ(Object* const (&objects)[N], Object* const (&previous)[N])
{
    return std::memcmp(objects, previous, sizeof objects) != 0;
}

// Binds what the draw reads unless the draw before (null: none) bound the same.
void bindStages(ID3D11DeviceContext& immediate, const RecordedDraw& draw, const RecordedDraw* before)
{
    if (!before || draw.layout != before->layout)
        immediate.IASetInputLayout(draw.layout);
    if (!before || draw.topology != before->topology)
        immediate.IASetPrimitiveTopology(draw.topology);
    if (!before || differ(draw.vertexBuffers, before->vertexBuffers) ||
        std::memcmp(draw.strides, before->strides, sizeof draw.strides) != 0 ||
        std::memcmp(draw.offsets, before->offsets, sizeof draw.offsets) != 0)
        immediate.IASetVertexBuffers(0, kVertexBufferSlots, draw.vertexBuffers, draw.strides, draw.offsets);
    if (!before || draw.indexBuffer != before->indexBuffer || draw.indexFormat != before->indexFormat ||
        draw.indexOffset != before->indexOffset)
        immediate.IASetIndexBuffer(draw.indexBuffer, draw.indexFormat, draw.indexOffset);
    if (!before || draw.vertexShader != before->vertexShader)
        immediate.VSSetShader(draw.vertexShader, nullptr, 0);
    if (!before || draw.geometryShader != before->geometryShader)
        immediate.GSSetShader(draw.geometryShader, nullptr, 0);
    if (!before || draw.pixelShader != before->pixelShader)
        immediate.PSSetShader(draw.pixelShader, nullptr, 0);
    for (const StageEntryPoints& stage : kStages) {
        const StageState& state = draw.*stage.state;
        const StageState* previous = before ? &(before->*stage.state) : nullptr;
        // Each draw has its own copies of its writable constant buffers, so their pointers differ
        // from draw to draw and the constants are bound again even where the values are equal.
        // Only immutable or empty slots can match.
        if (!previous || differ(state.constants, previous->constants))
            (immediate.*stage.setConstants)(0, kConstantSlots, state.constants);
        if (!previous || differ(state.views, previous->views))
            (immediate.*stage.setViews)(0, kViewSlots, state.views);
        if (!previous || differ(state.samplers, previous->samplers))
            (immediate.*stage.setSamplers)(0, kSamplerSlots, state.samplers);
    }
}

void bindOutput(ID3D11DeviceContext& immediate, const RecordedDraw& draw, const RecordedDraw* before)
{
    if (!before || draw.rasterizer != before->rasterizer)
        immediate.RSSetState(draw.rasterizer);
    // Compared byte by byte, so only an identical viewport is skipped. The scissor rectangle is
    // treated the same way.
    if (!before || std::memcmp(&draw.viewport, &before->viewport, sizeof draw.viewport) != 0)
        immediate.RSSetViewports(1, &draw.viewport);
    if (!before || std::memcmp(&draw.scissor, &before->scissor, sizeof draw.scissor) != 0)
        immediate.RSSetScissorRects(1, &draw.scissor);
    if (!before || draw.blend != before->blend || draw.sampleMask != before->sampleMask ||
        std::memcmp(draw.blendFactor, before->blendFactor, sizeof draw.blendFactor) != 0)
        immediate.OMSetBlendState(draw.blend, draw.blendFactor, draw.sampleMask);
    if (!before || draw.depth != before->depth || draw.stencilReference != before->stencilReference)
        immediate.OMSetDepthStencilState(draw.depth, draw.stencilReference);
    if (!before || differ(draw.targets, before->targets) || draw.depthView != before->depthView)
        immediate.OMSetRenderTargets(kTargetSlots, draw.targets, draw.depthView);
}

// Picks the draw call from two properties: whether indices are used and whether the instance count
// is non-zero. An instance count of 0 means a plain draw, not a draw of no instances. Indexed
// draws start at index 0 of the bound buffer, so a different start can come only from the recorded
// index offset; m_firstVertex applies to the non-indexed calls alone.
void issue(ID3D11DeviceContext& immediate, const Plinth::PRendering::PD3D11DrawCall& call)
{
    if (call.m_indexed && call.m_instanceCount)
        immediate.DrawIndexedInstanced(call.m_count, call.m_instanceCount, 0, 0, 0);
    else if (call.m_indexed)
        immediate.DrawIndexed(call.m_count, 0, 0);
    else if (call.m_instanceCount)
        immediate.DrawInstanced(call.m_count, call.m_instanceCount, call.m_firstVertex, 0);
    else
        immediate.Draw(call.m_count, call.m_firstVertex);
}

} // namespace

void startRecording()
{
    // The earlier recording goes before the observers are set, so draw counts start at 0 again and
    // no old reference is lost.
    releaseDirectFrame();
    Plinth::PRendering::setD3D11DrawObserver(recordDraw, nullptr);
    Plinth::PRendering::setD3D11TargetObserver(recordOperation, nullptr);
}

bool stopRecording()
{
    Plinth::PRendering::PD3D11ContextLock lock;
    // With the observers gone, the list of draws no longer grows while the loop below walks it and
    // swaps its buffers.
    Plinth::PRendering::setD3D11DrawObserver(nullptr, nullptr);
    Plinth::PRendering::setD3D11TargetObserver(nullptr, nullptr);
    // Vertex, index and instance data stand for the frame once written: each buffer is copied once,
    // as the frame left it.
    std::map<ID3D11Buffer*, ID3D11Buffer*> copies;
    // Moves one pointer from the original to its shared copy. If two draws use buffer B, the first
    // creates copy C, with one reference held by the map, and each draw trades its reference to B
    // for one to C. An immutable buffer, or one whose copy failed, maps to itself, and the counts
    // still balance.
    const auto useCopy = [&copies](ID3D11Buffer*& buffer) {
        if (!buffer)
            return;
        auto [entry, added] = copies.try_emplace(buffer, buffer);
        if (added) {
            // copyWritable gives up one reference when it replaces a buffer, so the map entry
            // needs its own beside the draw's.
            entry->second->AddRef();
            copyWritable(entry->second);
        }
        buffer->Release();
        buffer = entry->second;
        buffer->AddRef();
    };
    for (RecordedDraw& draw : g_recording.draws) {
        useCopy(draw.indexBuffer);
        for (ID3D11Buffer*& buffer : draw.vertexBuffers)
            useCopy(buffer);
    }
    // Drops the map's references; each copy now lives exactly as long as the draws that use it.
    for (auto& [original, copy] : copies)
        copy->Release();
    return g_recording.copiesMade;
}

size_t getRecordedDrawCount() { return g_recording.draws.size(); }

void drawDirectFrame(const float (&clear)[4], uint8_t* pixels)
{
    Plinth::PRendering::PD3D11Context& context = Plinth::PRendering::getD3D11Context();
    ID3D11DeviceContext* immediate = context.getImmediateContext();
    ID3D11RenderTargetView* colour = context.getDisplay().getBackBufferTarget().m_colourView;
    ID3D11DepthStencilView* depth = context.getDisplay().getDepthTarget().m_depthView;
    immediate->ClearRenderTargetView(colour, clear);
    immediate->ClearDepthStencilView(depth, D3D11_CLEAR_DEPTH, 1.0f, 0);
    // Starts at null, so the first draw binds everything: the state the engine left on the context
    // is unknown here. From then on it points at the draw just issued, an element of a vector the
    // replay does not change.
    const RecordedDraw* before = nullptr;
    auto operation = g_recording.operations.begin();
    // Performs the operations recorded after exactly this many draws. The iterator only moves
    // forward, which suffices because the counts are in ascending order and each count is visited.
    // With counts 0, 0 and 2, two operations run before the first draw and one before the third.
    const auto performUpTo = [&](size_t draws) {
        for (; operation != g_recording.operations.end() && operation->drawsBefore == draws; ++operation)
            perform(*immediate, operation->operation);
    };
    for (size_t index = 0; index < g_recording.draws.size(); ++index) {
        performUpTo(index);
        const RecordedDraw& draw = g_recording.draws[index];
        bindStages(*immediate, draw, before);
        bindOutput(*immediate, draw, before);
        issue(*immediate, draw.call);
        before = &draw;
    }
    // Operations recorded after the last draw carry the full count, which the loop never reaches.
    performUpTo(g_recording.draws.size());
    if (pixels)
        context.readBackBuffer(pixels);
    // A sync interval of 0 presents without waiting for the vertical blank, so the display's
    // refresh rate does not hold the frame back.
    context.getSwapChain()->Present(0, 0);
}

void releaseDirectFrame()
{
    for (RecordedDraw& draw : g_recording.draws)
        releaseDraw(draw);
    for (RecordedOperation& recorded : g_recording.operations)
        forEachObject(recorded.operation, release);
    // The vectors hold plain pointers, so the references had to be released by hand above. The
    // fresh value also sets copiesMade back to true, and with the lists empty a second call does
    // nothing.
    g_recording = {};
}

} // namespace Harvo::Bench
