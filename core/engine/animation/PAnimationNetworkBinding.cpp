// Slot arrays for a network: its data sources scheduled inputs first, each output placed in a
// buffer before the buffers of finished readers are released (so an output never shares a buffer
// with one of its own inputs), and the entries rewritten into evaluation order.
#include <algorithm>

#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PNetworkAllocationGraph_local.h"

namespace Plinth::PAnimation {

namespace {

// The entry holding the data source, or -1.
int32_t findEntry(const PArray<PAnimationDataSourceListEntry>& entries, const PAnimationHierarchyNode* source)
{
    for (uint32_t e = 0; e < entries.getCount(); ++e) {
        if (entries[e].m_dataSource == source)
            return int32_t(e);
    }
    return -1;
}

} // namespace

PResult PAnimationNetworkInstance::allocateSlotArrays()
{
    const uint32_t count = m_animationDataSources.getCount();
    PNetworkAllocationGraph graph(count);
    PArray<PAnimationDataSource*> sources;
    if (graph.getNodeCount() != count || sources.resize(count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < count; ++i) {
        const PAnimationDataSource& source = *m_animationDataSources[i].m_dataSource;
        sources[i] = m_animationDataSources[i].m_dataSource;
        PNetworkAllocationGraph::Input inputs[PAnimationDataSourceListEntry::kMaxInputs];
        uint32_t inputCount = 0;
        for (uint32_t c = 0; c < source.getChildCount(); ++c) {
            const int32_t producer = findEntry(m_animationDataSources, source.getChild(c));
            if (producer < 0)
                continue;
            // An entry has room for no more.
            if (inputCount == PAnimationDataSourceListEntry::kMaxInputs)
                return PE_INVALID_ARGUMENT;
            inputs[inputCount++] = {uint32_t(producer), 0};
        }
        if (!graph.addNode(i, inputCount, inputs, 1, nullptr))
            return PE_OUT_OF_MEMORY;
    }
    // Placing before releasing keeps every output out of its own inputs' buffers.
    if (!graph.optimise(false))
        return PE_OUT_OF_MEMORY;
    // The walk lists sources after their readers, so every source is reached; anything else is
    // not a network.
    if (count && graph.getScheduledNode(count - 1) < 0)
        return PE_INVALID_ARGUMENT;

    int32_t largest = -1;
    for (uint32_t n = 0; n < count; ++n)
        largest = std::max(largest, graph.getOutputBuffer(n, 0));
    if (m_slotArrays.resize(uint32_t(largest + 1)) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // The root is scheduled last; its buffer and buffer 0 trade places, so the output is slot
    // array 0.
    const int32_t rootBuffer = count ? graph.getOutputBuffer(uint32_t(graph.getScheduledNode(count - 1)), 0) : 0;
    auto slotArrayOf = [rootBuffer](int32_t buffer) {
        return uint32_t(buffer == rootBuffer ? 0 : buffer == 0 ? rootBuffer : buffer);
    };
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t node = uint32_t(graph.getScheduledNode(k));
        PAnimationDataSourceListEntry& entry = m_animationDataSources[count - 1 - k];
        entry.m_dataSource = sources[node];
        entry.m_destSlotArray = slotArrayOf(graph.getOutputBuffer(node, 0));
        entry.m_inputCount = graph.getInputCount(node);
        std::fill_n(entry.m_inputIndex, PAnimationDataSourceListEntry::kMaxInputs, 0u);
        for (uint32_t m = 0; m < entry.m_inputCount; ++m)
            entry.m_inputIndex[m] = slotArrayOf(graph.getInputBuffer(node, m));
    }
    return PE_OK;
}

} // namespace Plinth::PAnimation
