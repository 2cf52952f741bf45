#pragma once
// The data sources of a network being compiled, as a graph of nodes that read the outputs of other
// nodes: optimise schedules the nodes producers first and gives every output an intermediate
// buffer, reused as soon as every reader of its previous value has been scheduled.
// It lives for one bind only.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/animation/PNetworkOptimizeBufferAllocator_local.h"

namespace Plinth::PAnimation {

namespace PInternal {
class PAvoidOutputOverwritingInput;
}

class PNetworkAllocationGraph {
public:
    enum class OutputState : uint8_t { Unassigned, Assigned, Released };
    // An output of the producer node.
    struct Input {
        uint32_t m_producer;
        uint32_t m_output;
    };
    // An output of this size keeps its buffer once placed.
    static constexpr uint32_t kKeptSize = UINT32_MAX;

    // The graph has no node when the table cannot be had.
    explicit PNetworkAllocationGraph(uint32_t nodeCount);

    uint32_t getNodeCount() const { return m_nodes.getCount(); }
    // Appends the inputs to the node (and the node to each producer's readers) and the outputs,
    // each of outputSizes[i] buffer units (1 when outputSizes is null). False, the node as it was
    // or partly filled, for an index or a producer that is not below the node count, or when
    // memory runs out.
    bool addNode(uint32_t index, uint32_t inputCount, const Input* inputs, uint32_t outputCount,
                 const uint32_t* outputSizes);

    // Schedules the first ready node in table order again and again (nodes in a cycle stay
    // unscheduled), placing its outputs and releasing the buffers whose readers are all scheduled:
    // releases after placing unless releaseBeforeAllocate, so that an output never shares a
    // buffer with an input. False when a buffer could not be had; the scheduling stops there.
    bool optimise(bool releaseBeforeAllocate);

    // -1 when no node has the position.
    int32_t getScheduledNode(uint32_t position) const;
    // -1 for an unscheduled node.
    int32_t getSchedulePosition(uint32_t node) const;
    uint32_t getInputCount(uint32_t node) const;
    // The buffer of the producer output that input i reads, or of output i; -1 when absent.
    int32_t getInputBuffer(uint32_t node, uint32_t input) const;
    int32_t getOutputBuffer(uint32_t node, uint32_t output) const;
    OutputState getOutputState(uint32_t node, uint32_t output) const;

private:
    friend class PInternal::PAvoidOutputOverwritingInput;

    struct Output {
        uint32_t m_size;
        OutputState m_state;
        int32_t m_buffer;
    };
    struct Node {
        PArray<Input> m_inputs;
        PArray<Output> m_outputs;
        PArray<uint32_t> m_readers;
        int32_t m_position = -1;
    };

    const Output* findOutput(uint32_t node, uint32_t output) const;
    bool isReady(const Node& node) const;
    bool isDead(uint32_t producer, uint32_t output) const;
    bool placeOutputs(uint32_t node, PNetworkOptimizeBufferAllocator& allocator);
    void releaseDeadOutputs(PNetworkOptimizeBufferAllocator& allocator);

    PArray<Node> m_nodes;
};

namespace PInternal {

// Refuses a buffer that an input of the node holds with a larger size than the output being
// placed, which the output would overwrite.
class PAvoidOutputOverwritingInput : public PNetworkOptimizeBufferAllocator::PBufferAcceptance {
public:
    PAvoidOutputOverwritingInput(const PNetworkAllocationGraph& graph, uint32_t node, uint32_t size)
        : m_graph(graph), m_node(node), m_size(size)
    {
    }

    bool accept(int32_t buffer) const override;

private:
    const PNetworkAllocationGraph& m_graph;
    uint32_t m_node;
    uint32_t m_size;
};

} // namespace PInternal

} // namespace Plinth::PAnimation
