/*
 * Works out the sizes of the rings' buffers from the requested totals, without touching Direct3D.
 */
#include "engine/d3d11/PD3D11DynamicRings.h"

#include <algorithm>
#include <iterator>

namespace Plinth::PRendering {

namespace {

constexpr uint32_t kDefaultRingVertexBytes = 65536;
constexpr uint32_t kDefaultRingIndexBytes = 16384;
constexpr uint32_t kIndexBufferSlack = 16;

} // namespace

void PD3D11DynamicRing::setBufferSizes(uint32_t totalVertexBytes, uint32_t totalIndexBytes)
{
    // The default request of 1048576 and 262144 bytes gives 65536 per vertex buffer and 16384 + 16
    // = 16400 per index buffer.
    m_vertexBufferBytes = totalVertexBytes ? totalVertexBytes / kTransientBufferCount : kDefaultRingVertexBytes;
    m_indexBufferBytes =
        (totalIndexBytes ? totalIndexBytes / kTransientBufferCount : kDefaultRingIndexBytes) + kIndexBufferSlack;
}

void PD3D11DynamicRings::setRequestedBytes(const uint32_t (&ringBytes)[4])
{
    std::copy(std::begin(ringBytes), std::end(ringBytes), m_requestedBytes);
}

// Entries 0 and 2 are vertex sizes, 1 and 3 index sizes.
uint32_t PD3D11DynamicRings::getVertexBytes() const { return std::max(m_requestedBytes[0], m_requestedBytes[2]); }

uint32_t PD3D11DynamicRings::getIndexBytes() const { return std::max(m_requestedBytes[1], m_requestedBytes[3]); }

} // namespace Plinth::PRendering
