#pragma once
// Every scene node of the world writes its world transform to its world matrix, on the job pool:
// a node reads only the local matrices of its own chain and writes only its own world matrix, so
// the nodes are independent jobs.
#include <cstdint>

namespace Plinth {
class PThreadPool;
class PWorld;
} // namespace Plinth

namespace Vornak::Game {

constexpr uint32_t kNodesPerMatrixJob = 100;

// Returns once every node's world matrix is written.
void updateNodeWorldMatrices(const Plinth::PWorld& world, Plinth::PThreadPool& pool);

} // namespace Vornak::Game
