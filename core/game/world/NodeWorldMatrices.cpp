/*
 * Collects pointers to the world's nodes in one array, cuts it into runs of kNodesPerMatrixJob,
 * and gives each run to a job on the pool. The array and the jobs are locals that the pool's
 * threads read, so the function must wait for every job before it returns.
 */
#include "game/world/NodeWorldMatrices.h"

#include <algorithm>
#include <span>
#include <vector>

#include "engine/core/threads/PThreadPool.h"
#include "engine/core/threads/PThreadPoolJob.h"
#include "engine/scene/PNode.h"
#include "game/ObjectIterators.h"

using Plinth::PScene::PNode;

namespace Vornak::Game {

namespace {

class NodeMatrixJob : public Plinth::PThreadPoolJob {
public:
    explicit NodeMatrixJob(std::span<PNode* const> nodes) : PThreadPoolJob("NodeWorldMatrices"), mNodes(nodes) {}

    void execute(void*, uint32_t, uint32_t) override
    {
        for (const PNode* node : mNodes)
            node->updateWorldMatrix();
    }

private:
    std::span<PNode* const> mNodes;
};

} // namespace

void updateNodeWorldMatrices(const Plinth::PWorld& world, Plinth::PThreadPool& pool)
{
    std::vector<PNode*> nodes;
    for (WorldObjectIterator<PNode> node(world); node; node.next())
        nodes.push_back(node.get());
    if (nodes.empty())
        return;
    std::vector<NodeMatrixJob> jobs;
    // Rounds up so a partly filled last job counts too: 250 nodes give (250 + 99) / 100 = 3 jobs,
    // the last with 50 nodes.
    jobs.reserve((nodes.size() + kNodesPerMatrixJob - 1) / kNodesPerMatrixJob);
    for (size_t first = 0; first < nodes.size(); first += kNodesPerMatrixJob) {
        const size_t count = std::min<size_t>(kNodesPerMatrixJob, nodes.size() - first);
        jobs.emplace_back(std::span<PNode* const>(nodes.data() + first, count));
    }
    // Added only once none can move: the pool keeps their addresses.
    for (NodeMatrixJob& job : jobs)
        pool.addJobAndFlush(&job);
    for (NodeMatrixJob& job : jobs)
        pool.waitForJob(&job);
}

} // namespace Vornak::Game
