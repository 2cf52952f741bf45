/*
 * Keeps a table of buffers in which an index, once handed out, stays valid while the table grows.
 * choose only looks for a candidate; allocate opens new entries if there is none, then marks the
 * buffer and records its size.
 */
#include "engine/animation/PNetworkOptimizeBufferAllocator_local.h"

#include <algorithm>

namespace Plinth::PAnimation {

int32_t PNetworkOptimizeBufferAllocator::choose(uint32_t size, const PBufferAcceptance& acceptance) const
{
    int32_t bestFit = -1;
    int32_t largestSmaller = -1;
    int32_t neverUsed = -1;
    for (uint32_t b = 0; b < m_buffers.getCount(); ++b) {
        const Buffer& buffer = m_buffers[b];
        if (buffer.m_inUse)
            continue;
        if (buffer.m_size == 0) {
            if (neverUsed < 0)
                neverUsed = int32_t(b);
        } else if (!acceptance.accept(int32_t(b))) {
            continue;
        } else if (buffer.m_size >= size) {
            // With free buffers of sizes 2, 4 and 8, a request for 3 takes the 4, and a request
            // for 9 takes the 8 and grows it to 9.
            if (bestFit < 0 || buffer.m_size < m_buffers[uint32_t(bestFit)].m_size)
                bestFit = int32_t(b);
        } else if (largestSmaller < 0 || buffer.m_size > m_buffers[uint32_t(largestSmaller)].m_size) {
            largestSmaller = int32_t(b);
        }
    }
    return bestFit >= 0 ? bestFit : largestSmaller >= 0 ? largestSmaller : neverUsed;
}

int32_t PNetworkOptimizeBufferAllocator::allocate(uint32_t size, const PBufferAcceptance& acceptance)
{
    int32_t chosen = choose(size, acceptance);
    if (chosen < 0) {
        const uint32_t count = m_buffers.getCount();
        // The table grows from 0 to 16, 32, 64 and so on.
        if (m_buffers.resize(std::max(2 * count, count + 16)) != PE_OK)
            return -1;
        for (uint32_t b = count; b < m_buffers.getCount(); ++b)
            m_buffers[b] = {0, 0};
        chosen = int32_t(count);
    }
    Buffer& buffer = m_buffers[uint32_t(chosen)];
    buffer.m_inUse = 1;
    // The size never shrinks, so it ends as the largest output the buffer has held.
    buffer.m_size = std::max(buffer.m_size, size);
    return chosen;
}

void PNetworkOptimizeBufferAllocator::release(int32_t buffer) { m_buffers[uint32_t(buffer)].m_inUse = 0; }

} // namespace Plinth::PAnimation
