// Slot arrays for a network: its data sources scheduled inputs first, each output placed in a
// buffer before the buffers of finished readers are released (so an output never shares a buffer
// with one of its own inputs), and the entries rewritten into evaluation order.
#include <algorithm>

#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PNetworkOptimizeBufferAllocator_local.h"

namespace Plinth::PAnimation {

int32_t PNetworkOptimizeBufferAllocator::choose(uint32_t size) const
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
        } else if (buffer.m_size >= size) {
            if (bestFit < 0 || buffer.m_size < m_buffers[uint32_t(bestFit)].m_size)
                bestFit = int32_t(b);
        } else if (largestSmaller < 0 || buffer.m_size > m_buffers[uint32_t(largestSmaller)].m_size) {
            largestSmaller = int32_t(b);
        }
    }
    return bestFit >= 0 ? bestFit : largestSmaller >= 0 ? largestSmaller : neverUsed;
}

int32_t PNetworkOptimizeBufferAllocator::allocate(uint32_t size)
{
    int32_t chosen = choose(size);
    if (chosen < 0) {
        const uint32_t count = m_buffers.getCount();
        if (m_buffers.resize(std::max(2 * count, count + 16)) != PE_OK)
            return -1;
        for (uint32_t b = count; b < m_buffers.getCount(); ++b)
            m_buffers[b] = {0, 0};
        chosen = int32_t(count);
    }
    Buffer& buffer = m_buffers[uint32_t(chosen)];
    buffer.m_inUse = 1;
    buffer.m_size = std::max(buffer.m_size, size);
    return chosen;
}

void PNetworkOptimizeBufferAllocator::release(int32_t buffer) { m_buffers[uint32_t(buffer)].m_inUse = 0; }

namespace {

// One data source of the network being scheduled, with its single output of one buffer unit.
struct GraphNode {
    enum State : uint8_t { Unassigned, Assigned, Released };

    PArray<uint32_t> m_producers;
    PArray<uint32_t> m_consumers;
    int32_t m_position = -1;
    int32_t m_buffer = -1;
    State m_state = Unassigned;
};

// The entry holding the data source, or -1.
int32_t findEntry(const PArray<PAnimationDataSourceListEntry>& entries, const PAnimationHierarchyNode* source)
{
    for (uint32_t e = 0; e < entries.getCount(); ++e) {
        if (entries[e].m_dataSource == source)
            return int32_t(e);
    }
    return -1;
}

bool allScheduled(const PArray<GraphNode>& nodes, const PArray<uint32_t>& indices)
{
    for (uint32_t i = 0; i < indices.getCount(); ++i) {
        if (nodes[indices[i]].m_position < 0)
            return false;
    }
    return true;
}

} // namespace

PResult PAnimationNetworkInstance::allocateSlotArrays()
{
    const uint32_t count = m_animationDataSources.getCount();
    PArray<GraphNode> nodes;
    PArray<uint32_t> order;
    PArray<PAnimationDataSource*> sources;
    if (nodes.resize(count) != PE_OK || order.resize(count) != PE_OK || sources.resize(count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < count; ++i) {
        const PAnimationDataSource& source = *m_animationDataSources[i].m_dataSource;
        sources[i] = m_animationDataSources[i].m_dataSource;
        for (uint32_t c = 0; c < source.getChildCount(); ++c) {
            const int32_t producer = findEntry(m_animationDataSources, source.getChild(c));
            if (producer < 0)
                continue;
            if (nodes[i].m_producers.getCount() == PAnimationDataSourceListEntry::kMaxInputs)
                return PE_OUT_OF_RANGE;
            if (nodes[i].m_producers.append(uint32_t(producer)) != PE_OK ||
                nodes[uint32_t(producer)].m_consumers.append(i) != PE_OK)
                return PE_OUT_OF_MEMORY;
        }
    }

    // Schedule the first ready node again and again; place its output, then release every buffer
    // whose readers are all scheduled.
    PNetworkOptimizeBufferAllocator allocator;
    uint32_t scheduled = 0;
    for (; scheduled < count; ++scheduled) {
        uint32_t ready = 0;
        while (ready < count && (nodes[ready].m_position >= 0 || !allScheduled(nodes, nodes[ready].m_producers)))
            ++ready;
        if (ready == count)
            break;
        GraphNode& node = nodes[ready];
        node.m_position = int32_t(scheduled);
        order[scheduled] = ready;
        node.m_buffer = allocator.allocate(1);
        if (node.m_buffer < 0)
            return PE_OUT_OF_MEMORY;
        node.m_state = GraphNode::Assigned;
        for (uint32_t n = 0; n < count; ++n) {
            GraphNode& other = nodes[n];
            if (other.m_state == GraphNode::Assigned && allScheduled(nodes, other.m_consumers)) {
                allocator.release(other.m_buffer);
                other.m_state = GraphNode::Released;
            }
        }
    }
    // The walk lists sources after their readers, so every source is reached; anything else is
    // not a network.
    if (scheduled != count)
        return PE_INVALID_ARGUMENT;

    int32_t largest = -1;
    for (uint32_t n = 0; n < count; ++n)
        largest = std::max(largest, nodes[n].m_buffer);
    if (m_slotArrays.resize(uint32_t(largest + 1)) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // The root is scheduled last; its buffer and buffer 0 trade places, so the output is slot
    // array 0.
    const int32_t rootBuffer = count ? nodes[order[count - 1]].m_buffer : 0;
    auto slotArrayOf = [rootBuffer](int32_t buffer) {
        return uint32_t(buffer == rootBuffer ? 0 : buffer == 0 ? rootBuffer : buffer);
    };
    for (uint32_t k = 0; k < count; ++k) {
        const GraphNode& node = nodes[order[k]];
        PAnimationDataSourceListEntry& entry = m_animationDataSources[count - 1 - k];
        entry.m_dataSource = sources[order[k]];
        entry.m_destSlotArray = slotArrayOf(node.m_buffer);
        entry.m_inputCount = node.m_producers.getCount();
        std::fill_n(entry.m_inputIndex, PAnimationDataSourceListEntry::kMaxInputs, 0u);
        for (uint32_t m = 0; m < entry.m_inputCount; ++m)
            entry.m_inputIndex[m] = slotArrayOf(nodes[node.m_producers[m]].m_buffer);
    }
    return PE_OK;
}

} // namespace Plinth::PAnimation
