/*
 * Simulates a run of the network step by step to find which outputs can share a buffer. addNode
 * records each edge twice, as an input of the reader and as a reader of the producer, so that
 * isReady can look backwards and isDead forwards. Both rest on m_position: a node that has a
 * position counts as having run. The schedule and buffer getters answer -1 until optimise has
 * filled in the result.
 */
#include "engine/animation/PNetworkAllocationGraph_local.h"

namespace Plinth::PAnimation {

PNetworkAllocationGraph::PNetworkAllocationGraph(uint32_t nodeCount)
{
    // An empty table makes addNode fail at its first check, while optimise succeeds with nothing
    // scheduled.
    if (m_nodes.resize(nodeCount) != PE_OK)
        m_nodes.destroy();
}

bool PNetworkAllocationGraph::addNode(uint32_t index, uint32_t inputCount, const Input* inputs, uint32_t outputCount,
                                      const uint32_t* outputSizes)
{
    if (index >= getNodeCount())
        return false;
    Node& node = m_nodes[index];
    for (uint32_t i = 0; i < inputCount; ++i) {
        // Only the producer's index is checked, so a producer's outputs may be added after its
        // readers. A node that reads two outputs of one producer is listed twice among its
        // readers, which isDead tolerates.
        if (inputs[i].m_producer >= getNodeCount() || node.m_inputs.append(inputs[i]) != PE_OK ||
            m_nodes[inputs[i].m_producer].m_readers.append(index) != PE_OK)
            return false;
    }
    for (uint32_t o = 0; o < outputCount; ++o) {
        if (node.m_outputs.append({outputSizes ? outputSizes[o] : 1, OutputState::Unassigned, -1}) != PE_OK)
            return false;
    }
    return true;
}

bool PNetworkAllocationGraph::optimise(bool releaseBeforeAllocate)
{
    // Clearing the previous result lets optimise run again on the same graph, for instance with
    // the other release order.
    for (uint32_t n = 0; n < getNodeCount(); ++n) {
        Node& node = m_nodes[n];
        node.m_position = -1;
        for (uint32_t o = 0; o < node.m_outputs.getCount(); ++o) {
            node.m_outputs[o].m_state = OutputState::Unassigned;
            node.m_outputs[o].m_buffer = -1;
        }
    }
    PNetworkOptimizeBufferAllocator allocator;
    // Take nodes 0, 1 and 2 with one output of size 1 each, every output read by the next node.
    // Releasing after placing gives buffers 0, 1, 0, since node 1 is placed while its input still
    // holds buffer 0. Releasing first gives 0, 0, 0.
    for (int32_t position = 0;; ++position) {
        uint32_t ready = 0;
        while (ready < getNodeCount() && !isReady(m_nodes[ready]))
            ++ready;
        // Also reached when the remaining nodes wait on a cycle, so true does not mean that every
        // node has a position.
        if (ready == getNodeCount())
            return true;
        // Set before either release pass, since isDead counts this node's reads as done only once
        // it has a position.
        m_nodes[ready].m_position = position;
        if (releaseBeforeAllocate)
            releaseDeadOutputs(allocator);
        if (!placeOutputs(ready, allocator))
            return false;
        if (!releaseBeforeAllocate)
            releaseDeadOutputs(allocator);
    }
}

int32_t PNetworkAllocationGraph::getScheduledNode(uint32_t position) const
{
    for (uint32_t n = 0; n < getNodeCount(); ++n) {
        if (m_nodes[n].m_position == int32_t(position))
            return int32_t(n);
    }
    return -1;
}

int32_t PNetworkAllocationGraph::getSchedulePosition(uint32_t node) const
{
    return node < getNodeCount() ? m_nodes[node].m_position : -1;
}

uint32_t PNetworkAllocationGraph::getInputCount(uint32_t node) const
{
    return node < getNodeCount() ? m_nodes[node].m_inputs.getCount() : 0;
}

int32_t PNetworkAllocationGraph::getInputBuffer(uint32_t node, uint32_t input) const
{
    if (input >= getInputCount(node))
        return -1;
    const Input& read = m_nodes[node].m_inputs[input];
    const Output* output = findOutput(read.m_producer, read.m_output);
    return output ? output->m_buffer : -1;
}

int32_t PNetworkAllocationGraph::getOutputBuffer(uint32_t node, uint32_t output) const
{
    const Output* found = findOutput(node, output);
    return found ? found->m_buffer : -1;
}

PNetworkAllocationGraph::OutputState PNetworkAllocationGraph::getOutputState(uint32_t node, uint32_t output) const
{
    const Output* found = findOutput(node, output);
    return found ? found->m_state : OutputState::Unassigned;
}

const PNetworkAllocationGraph::Output* PNetworkAllocationGraph::findOutput(uint32_t node, uint32_t output) const
{
    if (node >= getNodeCount() || output >= m_nodes[node].m_outputs.getCount())
        return nullptr;
    return &m_nodes[node].m_outputs[output];
}

bool PNetworkAllocationGraph::isReady(const Node& node) const
{
    if (node.m_position >= 0)
        return false;
    for (uint32_t i = 0; i < node.m_inputs.getCount(); ++i) {
        if (m_nodes[node.m_inputs[i].m_producer].m_position < 0)
            return false;
    }
    return true;
}

// An output that nobody reads is dead as soon as it is placed.
bool PNetworkAllocationGraph::isDead(uint32_t producer, uint32_t output) const
{
    const PArray<uint32_t>& readers = m_nodes[producer].m_readers;
    for (uint32_t r = 0; r < readers.getCount(); ++r) {
        const Node& reader = m_nodes[readers[r]];
        if (reader.m_position >= 0)
            continue;
        for (uint32_t i = 0; i < reader.m_inputs.getCount(); ++i) {
            if (reader.m_inputs[i].m_producer == producer && reader.m_inputs[i].m_output == output)
                return false;
        }
    }
    return true;
}

bool PNetworkAllocationGraph::placeOutputs(uint32_t node, PNetworkOptimizeBufferAllocator& allocator)
{
    PArray<Output>& outputs = m_nodes[node].m_outputs;
    for (uint32_t o = 0; o < outputs.getCount(); ++o) {
        const PInternal::PAvoidOutputOverwritingInput acceptance(*this, node, outputs[o].m_size);
        outputs[o].m_buffer = allocator.allocate(outputs[o].m_size, acceptance);
        if (outputs[o].m_buffer < 0)
            return false;
        outputs[o].m_state = OutputState::Assigned;
    }
    return true;
}

void PNetworkAllocationGraph::releaseDeadOutputs(PNetworkOptimizeBufferAllocator& allocator)
{
    for (uint32_t n = 0; n < getNodeCount(); ++n) {
        PArray<Output>& outputs = m_nodes[n].m_outputs;
        for (uint32_t o = 0; o < outputs.getCount(); ++o) {
            Output& output = outputs[o];
            // An unassigned output has no buffer to give back, and a released one may have lost
            // its buffer to a later output. m_buffer stays set after the release, so the getters
            // still tell where the value was.
            if (output.m_state != OutputState::Assigned || output.m_size == kKeptSize || !isDead(n, o))
                continue;
            allocator.release(output.m_buffer);
            output.m_state = OutputState::Released;
        }
    }
}

namespace PInternal {

bool PAvoidOutputOverwritingInput::accept(int32_t buffer) const
{
    const PArray<PNetworkAllocationGraph::Input>& inputs = m_graph.m_nodes[m_node].m_inputs;
    for (uint32_t i = 0; i < inputs.getCount(); ++i) {
        const PNetworkAllocationGraph::Output* output = m_graph.findOutput(inputs[i].m_producer, inputs[i].m_output);
        // Matters when buffers are released before placing, as an input's buffer is then free and
        // offered here. An input of size 4 refuses an output of size 2, but an output of size 8
        // may take the buffer, which the allocator then grows.
        if (output && output->m_buffer == buffer)
            return output->m_size <= m_size;
    }
    return true;
}

} // namespace PInternal

} // namespace Plinth::PAnimation
