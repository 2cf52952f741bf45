/*
 * Compares each entry with those before it, so the cost grows with the square of the length; an
 * empty list passes.
 */
#include "game/animation/BTNodeArrays.h"

#include <algorithm>

namespace Vornak::Animation {

bool isDistinctNodeList(std::span<BTNode* const> nodes)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i] || std::find(nodes.begin(), nodes.begin() + i, nodes[i]) != nodes.begin() + i)
            return false;
    }
    return true;
}

} // namespace Vornak::Animation
