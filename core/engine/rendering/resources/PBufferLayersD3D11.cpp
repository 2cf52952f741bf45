// What the Direct3D 11 layers of constant, structured and indirect-argument buffers do without
// calling Direct3D: the entry ring of constant buffers, the creation protocol, and the waits for
// the render thread. The Direct3D calls are in each layer's Windows file.
#include <algorithm>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/device/PEntryWait.h"
#include "engine/rendering/renderer/PRendererBase.h"
#include "engine/rendering/resources/PConstantBuffer.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"
#include "engine/rendering/resources/PStructuredBuffer.h"

namespace Plinth::PRendering {
namespace {

// D3D11_CPU_ACCESS_WRITE.
constexpr uint32_t kCpuAccessWrite = 0x10000;

} // namespace

PConstantBufferD3D11::~PConstantBufferD3D11() { releasePlatformData(); }

PResult PConstantBufferD3D11::ensureCreated()
{
    // Entry 0 stands for the whole buffer here, so a call after creation costs one pointer test
    // and keeps the contents.
    if (m_platformEntries[0].m_buffer) {
        m_created = 1;
        return PE_OK;
    }
    // Passing m_size back in is harmless because the rounding to 16 bytes leaves a rounded size
    // alone: 20 became 32, and 32 stays 32.
    const PResult result = createPlatformData(m_size, nullptr);
    // A buffer whose creation failed stays uncreated, so that its next use tries again.
    m_created = result == PE_OK;
    return result;
}

PResult PConstantBufferD3D11::recreate()
{
    // The release has to come first: while entry 0 still has its buffer, ensureCreated would
    // return at once and nothing would be made anew.
    if (m_created) {
        if (const PResult result = releasePlatformData(); result != PE_OK)
            return result;
    }
    return ensureCreated();
}

// The pointer goes into the shared shadow at n times m_size, so with 32-byte copies entry 2 starts
// at byte 64. No Direct3D call is made, and the caller may write m_size bytes.
PResult PConstantBufferD3D11::mapEntry(uint32_t n, void** out)
{
    if (n >= m_platformEntries.getCount())
        return PE_OUT_OF_RANGE;
    if (!m_platformEntries[n].m_buffer)
        return PE_NOT_INITIALISED;
    // This only reports. The mapping still succeeds, since the caller writes to the shadow and not
    // to the device buffer.
    if (!(m_d3dDesc.CPUAccessFlags & kCpuAccessWrite))
        PError::report(PChannel::Warning, "Performance warning: mapping buffer that was not created with "
                                          "D3D11_CPU_ACCESS_WRITE flag specified - main memory buffer will be "
                                          "allocated.\n");
    *out = m_shadow + size_t(n) * m_size;
    return PE_OK;
}

PResult PConstantBufferD3D11::mapNextBuffer(void** out)
{
    // The helper chooses the entry and the lambda supplies the step peculiar to constant buffers.
    // Structured buffers go through the same helper with getCpuCopy.
    return mapNextEntry(*this, m_mapped, uint8_t(1), [&](uint32_t n) { return mapEntry(n, out); });
}

PResult PConstantBufferD3D11::commitNextBuffer()
{
    return commitNextEntry(*this, m_mapped, [&](uint32_t n) { return markBufferUsed(n); });
}

void PConstantBufferD3D11::waitUntilEntryIdle(uint32_t n) const { waitUntilUnused(m_platformEntries[n].m_inUseCount); }

// Runs no upload itself; it leaves a flag that uploadEntry tests and clears.
PResult PConstantBufferD3D11::markBufferUsed(uint32_t n)
{
    if (n >= m_platformEntries.getCount())
        return PE_OUT_OF_RANGE;
    if (!m_platformEntries[n].m_buffer)
        return PE_NOT_INITIALISED;
    // Marking twice before an upload leads to one upload, which takes whatever the shadow holds by
    // then.
    m_platformEntries[n].m_pending = 1;
    return PE_OK;
}

ID3D11Buffer* PConstantBufferD3D11::getBuffer(uint32_t n) const
{
    return n < m_platformEntries.getCount() ? m_platformEntries[n].m_buffer : nullptr;
}

PResult PConstantBufferD3D11::setBufferCount(uint32_t count)
{
    if (m_created)
        return PE_ALREADY_SET;
    // Every operation reads entry 0.
    count = std::max(count, 1u);
    // A count of 0 on a new buffer becomes 1, equals the single entry made by the constructor and
    // ends here with nothing released.
    if (count == m_platformEntries.getCount())
        return PE_OK;
    // Buffers a failed creation left behind go with their entries.
    releaseEntries();
    // The entries hold plain pointers without a destructor, so resizing before the release above
    // would lose the buffers without releasing them.
    if (m_platformEntries.resizeDiscardingContents(count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    return PE_OK;
}

void PConstantBufferD3D11::waitUntilIdle() const { waitUntilUnused(m_platformEntries, &PConstantBufferEntryD3D11::m_inUseCount); }

PResult PConstantBufferD3D11::releasePlatformData()
{
    // Queued commands may still read the buffers, so the wait must precede the release. Clearing
    // m_created afterwards lets setBufferCount accept a new count again.
    waitUntilIdle();
    m_created = 0;
    releaseEntries();
    return PE_OK;
}

PStructuredBufferD3D11::~PStructuredBufferD3D11() { releasePlatformData(); }

PResult PStructuredBufferD3D11::ensureCreated()
{
    if (m_platformEntries[0].m_buffer) {
        m_created = 1;
        return PE_OK;
    }
    const PResult result = createPlatformData(m_elementCount, m_elementSize, m_flags, nullptr);
    m_created = result == PE_OK;
    return result;
}

// Each structured entry keeps its own processor copy, so there is no offset to work out as in the
// constant buffer's mapEntry. Only the index is checked, not whether the entry has a buffer.
PResult PStructuredBufferD3D11::getCpuCopy(uint32_t n, void** out) const
{
    if (n >= m_platformEntries.getCount())
        return PE_OUT_OF_RANGE;
    *out = m_platformEntries[n].m_cpuCopy;
    return PE_OK;
}

PResult PStructuredBufferD3D11::queueUpload(PRendererBase& renderer, uint32_t n)
{
    // Every structured buffer the engine makes is the final class, which adds nothing.
    return renderer.commitStructuredBuffer(static_cast<PStructuredBuffer&>(*this), n);
}

PResult PStructuredBufferD3D11::mapNextBuffer(void** out)
{
    return mapNextEntry(*this, m_mappingState, 2u, [&](uint32_t n) { return getCpuCopy(n, out); });
}

PResult PStructuredBufferD3D11::commitNextBuffer(PRendererBase& renderer)
{
    // Unlike a constant buffer, which only sets a flag, the written entry is handed to the
    // renderer, hence the extra parameter.
    return commitNextEntry(*this, m_mappingState, [&](uint32_t n) { return queueUpload(renderer, n); });
}

void PStructuredBufferD3D11::waitUntilEntryIdle(uint32_t n) const
{
    waitUntilUnused(m_platformEntries[n].m_inUseCount);
}

void PStructuredBufferD3D11::waitUntilIdle() const
{
    waitUntilUnused(m_platformEntries, &PStructuredBufferEntryD3D11::m_inUseCount);
}

// How many values one set of arguments of this kind has: kind 2 gives 5, for example. Any kind
// outside 1 to 3, including 0, gives 0.
uint32_t PIndirectArgsBufferD3D11::getValueCount(uint32_t kind)
{
    switch (kind) {
    case 1:
        return 4;
    case 2:
        return 5;
    case 3:
        return 3;
    default:
        return 0;
    }
}

PIndirectArgsBufferD3D11::~PIndirectArgsBufferD3D11() { releaseObjects(); }

} // namespace Plinth::PRendering
