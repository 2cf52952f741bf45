/*
 * Issues draws and dispatches on the immediate context, and unbinds and releases what the context
 * holds. A draw translates the primitive type, sets the topology through m_bindingCache, tells the
 * draw observer and then calls Direct3D; indexed draws share bindIndices for the first steps.
 * resetBindings clears the device state together with the records kept of it, and releaseDevice
 * relies on it before letting the objects go.
 */
#include <windows.h>

#include <d3d11.h>

#include <algorithm>

#include "engine/d3d11/PD3D11CommandValues_local.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"

namespace Plinth::PRendering {

bool PD3D11Context::draw(uint32_t primitiveType, uint32_t firstVertex, uint32_t vertexCount)
{
    // Nothing to draw counts as success, and this is tested before the topology, so a type that
    // cannot be drawn also returns true here.
    if (!vertexCount)
        return true;
    const uint32_t topology = toD3D11Topology(primitiveType);
    if (!topology)
        return false;
    m_bindingCache.setTopology(*getImmediateContext(), topology);
    tellD3D11DrawObserver({false, firstVertex, vertexCount, 0});
    getImmediateContext()->Draw(vertexCount, firstVertex);
    return true;
}

bool PD3D11Context::drawInstanced(uint32_t primitiveType, uint32_t firstVertex, uint32_t vertexCount,
                                  uint32_t instanceCount)
{
    if (!vertexCount || !instanceCount)
        return true;
    const uint32_t topology = toD3D11Topology(primitiveType);
    if (!topology)
        return false;
    m_bindingCache.setTopology(*getImmediateContext(), topology);
    tellD3D11DrawObserver({false, firstVertex, vertexCount, instanceCount});
    getImmediateContext()->DrawInstanced(vertexCount, instanceCount, firstVertex, 0);
    return true;
}

bool PD3D11Context::drawIndexed(uint32_t primitiveType, uint32_t indexCount,
                                const PGeometry::PIndexDataBlockD3D11& indices, uint32_t entry)
{
    if (!bindIndices(primitiveType, indices, entry))
        return false;
    // The start is 0 because bindIndices has already applied the block's offset to the buffer
    // binding. The final 0 marks a draw without instancing.
    tellD3D11DrawObserver({true, 0, indexCount, 0});
    getImmediateContext()->DrawIndexed(indexCount, 0, 0);
    return true;
}

bool PD3D11Context::drawIndexedInstanced(uint32_t primitiveType, uint32_t indexCount,
                                         const PGeometry::PIndexDataBlockD3D11& indices, uint32_t entry,
                                         uint32_t instanceCount)
{
    if (!bindIndices(primitiveType, indices, entry))
        return false;
    tellD3D11DrawObserver({true, 0, indexCount, instanceCount});
    getImmediateContext()->DrawIndexedInstanced(indexCount, instanceCount, 0, 0, 0);
    return true;
}

bool PD3D11Context::bindIndices(uint32_t primitiveType, const PGeometry::PIndexDataBlockD3D11& indices,
                                uint32_t entry)
{
    const uint32_t topology = toD3D11Topology(primitiveType);
    if (!topology)
        return false;
    m_bindingCache.setTopology(*getImmediateContext(), topology);
    // An entry beyond the block's buffers binds a null index buffer rather than failing; false is
    // returned only for a primitive type without topology.
    ID3D11Buffer* buffer = entry < indices.m_buffers.getCount() ? indices.m_buffers[entry].m_buffer : nullptr;
    // Set directly, not through the binding cache, on each indexed draw. The offset is in bytes,
    // not indices.
    getImmediateContext()->IASetIndexBuffer(
        buffer, indices.m_type == PGeometry::kIndex32Type ? DXGI_FORMAT_R32_UINT : DXGI_FORMAT_R16_UINT,
        indices.m_offsetInIndexBuffer);
    return true;
}

PResult PD3D11Context::dispatch(uint32_t x, uint32_t y, uint32_t z)
{
    getImmediateContext()->Dispatch(x, y, z);
    return PE_OK;
}

PResult PD3D11Context::dispatchIndirect(PIndirectArgsBufferD3D11& arguments)
{
    ID3D11Buffer* buffer = arguments.getArgsBuffer();
    if (!buffer)
        return PE_INVALID_ARGUMENT;
    // The three group counts are read from the start of the buffer.
    getImmediateContext()->DispatchIndirect(buffer, 0);
    return PE_OK;
}

void PD3D11Context::submitQueuedWork()
{
    if (ID3D11DeviceContext* immediate = getImmediateContext())
        immediate->Flush();
}

void PD3D11Context::releaseDevice()
{
    terminateSceneWideParameters();
    if (ID3D11DeviceContext* immediate = getImmediateContext()) {
        // Targets, shaders and buffers are unbound and the queue is flushed before the releases
        // below, as the Direct3D context holds references to what is bound.
        immediate->OMSetRenderTargets(0, nullptr, nullptr);
        resetBindings();
        immediate->Flush();
    }
    m_debugDraw.release();
    m_targets.releaseDrawClear();
    // The rings still need the immediate context, so they go before m_display.
    m_rings.release(getImmediateContext());
    m_display.release();
}

void PD3D11Context::resetBindings()
{
    if (ID3D11DeviceContext* immediate = getImmediateContext())
        immediate->ClearState();
    // The cache and the record of bound targets must be emptied along with the device state;
    // otherwise they would describe bindings that ClearState removed. This happens even without an
    // immediate context.
    m_bindingCache = {};
    m_targets.forgetBound();
}

} // namespace Plinth::PRendering
