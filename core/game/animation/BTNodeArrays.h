#pragma once
// Checks on the node lists that owners and scripts hand to containers.
#include <span>

namespace Vornak::Animation {

class BTNode;

// True when every entry is a node and none is listed twice: a container evaluates its entries
// through the one record each leaf embeds, so a null entry would crash the walk and a repeated
// one would link that record into the walk's list twice.
bool isDistinctNodeList(std::span<BTNode* const> nodes);

} // namespace Vornak::Animation
