#pragma once
// The lists of nodes that containers keep through the nodes' own link (a mix node's playing
// children, a random node's candidates). A node is pushed only when the list does not hold it
// already: pushing it twice would link it to itself and the walk would never end.
#include <cstdint>

#include "game/animation/BTNode.h"

namespace Vornak::Animation {

inline bool isListed(const BTNode* head, const BTNode& node)
{
    for (const BTNode* listed = head; listed; listed = listed->m_next) {
        if (listed == &node)
            return true;
    }
    return false;
}

inline void pushUnlisted(BTNode*& head, BTNode& node)
{
    if (isListed(head, node))
        return;
    node.m_next = head;
    head = &node;
}

inline void unlink(BTNode*& head, const BTNode& node)
{
    for (BTNode** link = &head; *link; link = &(*link)->m_next) {
        if (*link == &node) {
            *link = node.m_next;
            return;
        }
    }
}

inline uint32_t countListed(const BTNode* head)
{
    uint32_t count = 0;
    for (; head; head = head->m_next)
        ++count;
    return count;
}

} // namespace Vornak::Animation
