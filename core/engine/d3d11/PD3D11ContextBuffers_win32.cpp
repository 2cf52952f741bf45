// The render thread's commands on structured buffers: clears, counters, counter copies and
// uploads of the processor copy.
#include <d3d11.h>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/rendering/resources/PStructuredBuffer.h"

namespace Plinth::PRendering {
namespace {

// The size of the context's argument buffer, which counter copies go through.
constexpr uint32_t kArgumentBytes = 16;

} // namespace

PResult PD3D11Context::clearStructuredBuffer(PStructuredBufferD3D11& buffer, uint32_t value, uint32_t entry)
{
    ID3D11DeviceContext* const immediate = getImmediateContext();
    const PStructuredBufferEntryD3D11* target = buffer.getEntry(entry);
    if (!immediate || !target || !target->m_unorderedView)
        return PE_INVALID_ARGUMENT;
    const UINT values[4] = {value, value, value, value};
    immediate->ClearUnorderedAccessViewUint(target->m_unorderedView, values);
    return PE_OK;
}

PResult PD3D11Context::setStructuredBufferCounter(PStructuredBufferD3D11& buffer, uint32_t count, uint32_t entry)
{
    ID3D11DeviceContext* const immediate = getImmediateContext();
    const PStructuredBufferEntryD3D11* target = buffer.getEntry(entry);
    if (!immediate || !target || !target->m_unorderedView)
        return PE_INVALID_ARGUMENT;
    // Binding a view with an initial count is the only way to set its counter.
    ID3D11UnorderedAccessView* view = target->m_unorderedView;
    immediate->CSSetUnorderedAccessViews(0, 1, &view, &count);
    view = nullptr;
    immediate->CSSetUnorderedAccessViews(0, 1, &view, &count);
    return PE_OK;
}

PResult PD3D11Context::copyStructureCount(PStructuredBufferD3D11& destination, PStructuredBufferD3D11& source)
{
    ID3D11DeviceContext* const immediate = getImmediateContext();
    constexpr uint32_t kCounting = PStructuredBufferBase::kHiddenCounter | PStructuredBufferBase::kAppend;
    if (!(source.m_flags & kCounting) || !(destination.m_flags & PStructuredBufferBase::kClearable) ||
        destination.m_elementCount < 4 || destination.m_elementSize != 4)
        return PE_INVALID_ARGUMENT;
    const PStructuredBufferEntryD3D11* from = source.getEntry(source.m_bufferIndex);
    const PStructuredBufferEntryD3D11* to = destination.getEntry(destination.m_bufferIndex);
    ID3D11Buffer* const arguments = m_display.getIndirectArgsBuffer();
    if (!immediate || !arguments || !from || !from->m_unorderedView || !to || !to->m_buffer)
        return PE_INVALID_ARGUMENT;
    immediate->CopyStructureCount(arguments, 0, from->m_unorderedView);
    // A region rather than the whole resource: a destination longer than the argument buffer keeps
    // its other words.
    const D3D11_BOX box = {0, 0, 0, kArgumentBytes, 1, 1};
    immediate->CopySubresourceRegion(to->m_buffer, 0, 0, 0, 0, arguments, 0, &box);
    return PE_OK;
}

PResult PD3D11Context::uploadStructuredBuffer(PStructuredBufferD3D11& buffer, uint32_t entry)
{
    ID3D11DeviceContext* const immediate = getImmediateContext();
    const PStructuredBufferEntryD3D11* target = buffer.getEntry(entry);
    if (!immediate || !target || !target->m_buffer || !target->m_cpuCopy)
        return PE_INVALID_ARGUMENT;
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (FAILED(immediate->Map(target->m_buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
        return PE_UNKNOWN_ERROR;
    memcpy(mapped.pData, target->m_cpuCopy, buffer.m_d3dDesc.ByteWidth);
    immediate->Unmap(target->m_buffer, 0);
    return PE_OK;
}

} // namespace Plinth::PRendering
