// The allocation graph on its own: schedule order, buffer reuse in both release modes, outputs
// kept to the end, cycles, refused nodes and a buffer table that cannot grow.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/PNetworkAllocationGraph_local.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Plinth::PAnimation;
using Input = PNetworkAllocationGraph::Input;
using State = PNetworkAllocationGraph::OutputState;

namespace {

struct NodeSpec {
    std::vector<Input> inputs;
    std::vector<uint32_t> outputSizes{1};
};

void build(PNetworkAllocationGraph& graph, const std::vector<NodeSpec>& nodes)
{
    ASSERT_EQ(graph.getNodeCount(), nodes.size());
    for (uint32_t n = 0; n < nodes.size(); ++n)
        ASSERT_TRUE(graph.addNode(n, uint32_t(nodes[n].inputs.size()), nodes[n].inputs.data(),
                                  uint32_t(nodes[n].outputSizes.size()), nodes[n].outputSizes.data()));
}

std::vector<int32_t> scheduleOrder(const PNetworkAllocationGraph& graph)
{
    std::vector<int32_t> order;
    for (uint32_t k = 0; k < graph.getNodeCount(); ++k)
        order.push_back(graph.getScheduledNode(k));
    return order;
}

std::vector<int32_t> firstOutputBuffers(const PNetworkAllocationGraph& graph)
{
    std::vector<int32_t> buffers;
    for (uint32_t n = 0; n < graph.getNodeCount(); ++n)
        buffers.push_back(graph.getOutputBuffer(n, 0));
    return buffers;
}

} // namespace

TEST(NetworkAllocationGraph, SchedulesProducersFirstAndReusesBuffersOfFinishedReaders)
{
    struct Case {
        const char* name;
        std::vector<NodeSpec> nodes;
        bool releaseFirst;
        std::vector<int32_t> order;
        std::vector<int32_t> buffers;
    };
    const Case cases[] = {
        // X reads Y, Y reads Z: Z's buffer comes back for X, never for Y.
        {"chain", {{{{1, 0}}}, {{{2, 0}}}, {}}, false, {2, 1, 0}, {0, 1, 0}},
        // A source shared by two readers keeps its buffer until both are scheduled.
        {"shared source", {{{{1, 0}, {2, 0}}}, {{{3, 0}}}, {{{3, 0}}}, {}}, false, {3, 1, 2, 0}, {0, 1, 2, 0}},
        // Releasing first hands the input's buffer to the output when it is no larger.
        {"chain released first", {{{{1, 0}}}, {{{2, 0}}}, {}}, true, {2, 1, 0}, {0, 0, 0}},
        // ...but not a larger input's: the output would overwrite what it reads.
        {"larger input released first", {{{{1, 0}}, {1}}, {{{2, 0}}, {1}}, {{}, {2}}}, true, {2, 1, 0}, {1, 1, 0}},
        // A source no reader reads is dead at once.
        {"unread sources", {{}, {}}, false, {0, 1}, {0, 0}},
        // An output of the kept size holds its buffer to the end.
        {"kept output", {{{{1, 0}}}, {{}, {PNetworkAllocationGraph::kKeptSize}}, {}}, false, {1, 0, 2}, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PNetworkAllocationGraph graph(uint32_t(c.nodes.size()));
        build(graph, c.nodes);
        ASSERT_TRUE(graph.optimise(c.releaseFirst));
        EXPECT_EQ(scheduleOrder(graph), c.order);
        EXPECT_EQ(firstOutputBuffers(graph), c.buffers);
    }
}

TEST(NetworkAllocationGraph, ReportsInputBuffersAndOutputStates)
{
    PNetworkAllocationGraph graph(3);
    build(graph, {{{{1, 0}, {2, 0}}}, {}, {}});
    ASSERT_TRUE(graph.optimise(false));
    EXPECT_EQ(graph.getInputCount(0), 2u);
    EXPECT_EQ(graph.getInputBuffer(0, 0), 0);
    EXPECT_EQ(graph.getInputBuffer(0, 1), 1);
    EXPECT_EQ(graph.getInputBuffer(0, 2), -1);
    EXPECT_EQ(graph.getOutputState(1, 0), State::Released);
    // The reader scheduled last has no reader of its own: its buffer is free again too.
    EXPECT_EQ(graph.getOutputState(0, 0), State::Released);
    EXPECT_EQ(graph.getSchedulePosition(0), 2);
    EXPECT_EQ(graph.getScheduledNode(3), -1);
    // Optimising again starts from nothing and gives the same answer.
    ASSERT_TRUE(graph.optimise(false));
    EXPECT_EQ(firstOutputBuffers(graph), (std::vector<int32_t>{2, 0, 1}));
}

TEST(NetworkAllocationGraph, NodesInACycleStayUnscheduled)
{
    PNetworkAllocationGraph graph(3);
    build(graph, {{{{1, 0}}}, {{{0, 0}}}, {}});
    ASSERT_TRUE(graph.optimise(false));
    EXPECT_EQ(scheduleOrder(graph), (std::vector<int32_t>{2, -1, -1}));
    EXPECT_EQ(graph.getOutputBuffer(0, 0), -1);
    EXPECT_EQ(graph.getOutputState(1, 0), State::Unassigned);
}

TEST(NetworkAllocationGraph, RefusesNodesOutsideTheTable)
{
    PNetworkAllocationGraph graph(2);
    const Input outside{2, 0};
    EXPECT_FALSE(graph.addNode(2, 0, nullptr, 1, nullptr));
    EXPECT_FALSE(graph.addNode(0, 1, &outside, 1, nullptr));
}

TEST(NetworkAllocationGraph, APlacementWithoutMemoryFailsTheOptimisation)
{
    PNetworkAllocationGraph graph(2);
    build(graph, {{{{1, 0}}}, {}});
    {
        Plinth::Testing::FailingAllocations failing;
        EXPECT_FALSE(graph.optimise(false));
    }
    EXPECT_EQ(graph.getOutputBuffer(1, 0), -1);
    EXPECT_TRUE(graph.optimise(false));

    Plinth::Testing::FailingAllocations failing;
    PNetworkAllocationGraph empty(2);
    EXPECT_EQ(empty.getNodeCount(), 0u);
}
