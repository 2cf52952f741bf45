/*
 * Rebalances a tree of caller-owned nodes after linking and unlinking, and walks it in order by
 * climbing parent words instead of keeping a stack. Keys are compared in the insert template,
 * which finds the slot; from link on, only positions and colours matter. Both rebalancing loops
 * restore the same two rules: a red node has no red child, and the paths from the root down to nil
 * cross equally many black nodes. There is no locking here, so callers must serialise changes.
 */
#include "engine/core/containers/PRedBlackTree.h"

namespace Plinth {

// Nodes held before keep their old links, so isSelfLinked stays false for them; they must not go
// to erase until they are linked again or made self-linked.
void PRedBlackTree::initialise()
{
    m_header.m_left = getNil();
    m_header.m_right = getNil();
    m_header.m_parentAndColour = reinterpret_cast<uintptr_t>(getNil());
}

void PRedBlackTree::link(PRedBlackTreeNode* node, PRedBlackTreeNode* parent, PRedBlackTreeNode** slot)
{
    node->m_left = getNil();
    node->m_right = getNil();
    // Bit 0 makes the node red whatever its old word held. A red leaf adds no black node to its
    // path, so only the rule against two reds in a row can break.
    node->m_parentAndColour = reinterpret_cast<uintptr_t>(parent) | 1;
    *slot = node;
    insertRebalance(node);
}

// The header is the root's parent with the root as its left child, so replacing a child works
// the same at the root as anywhere else.
void PRedBlackTree::rotateLeft(PRedBlackTreeNode* node)
{
    PRedBlackTreeNode* child = node->m_right;
    node->m_right = child->m_left;
    // The leaves share one nil marker, so its parent word is left alone here.
    if (child->m_left != getNil())
        child->m_left->setParent(node);
    PRedBlackTreeNode* parent = node->getParent();
    child->setParent(parent);
    if (parent->m_left == node)
        parent->m_left = child;
    else
        parent->m_right = child;
    child->m_left = node;
    node->setParent(child);
}

void PRedBlackTree::rotateRight(PRedBlackTreeNode* node)
{
    PRedBlackTreeNode* child = node->m_left;
    node->m_left = child->m_right;
    if (child->m_right != getNil())
        child->m_right->setParent(node);
    PRedBlackTreeNode* parent = node->getParent();
    child->setParent(parent);
    // At the root this test fails, because the header's right word is nil, and the else branch
    // rewrites the root word.
    if (parent->m_right == node)
        parent->m_right = child;
    else
        parent->m_left = child;
    child->m_right = node;
    node->setParent(child);
}

void PRedBlackTree::insertRebalance(PRedBlackTreeNode* node)
{
    // The header is black, so the loop stops at the root's children at the latest.
    while (node->getParent()->isRed()) {
        PRedBlackTreeNode* parent = node->getParent();
        // The root is black on entry, so a red parent is not the root and the grandparent is a
        // real node.
        PRedBlackTreeNode* grandparent = parent->getParent();
        if (parent == grandparent->m_left) {
            PRedBlackTreeNode* uncle = grandparent->m_right;
            // Swapping colours keeps the black counts equal, but the grandparent, now red, may
            // clash with its own parent, so the check resumes there.
            if (uncle->isRed()) {
                parent->setRed(false);
                uncle->setRed(false);
                grandparent->setRed(true);
                node = grandparent;
                continue;
            }
            // An inner child is first turned into an outer one. Inserting 3, 1, 2: rotating 1 left
            // puts 2 between 3 and 1, then rotating 3 right leaves 2 on top of 1 and 3.
            if (node == parent->m_right) {
                node = parent;
                rotateLeft(node);
                parent = node->getParent();
            }
            parent->setRed(false);
            grandparent->setRed(true);
            rotateRight(grandparent);
        } else {
            PRedBlackTreeNode* uncle = grandparent->m_left;
            if (uncle->isRed()) {
                parent->setRed(false);
                uncle->setRed(false);
                grandparent->setRed(true);
                node = grandparent;
                continue;
            }
            if (node == parent->m_left) {
                node = parent;
                rotateRight(node);
                parent = node->getParent();
            }
            parent->setRed(false);
            grandparent->setRed(true);
            rotateLeft(grandparent);
        }
    }
    // Recolouring may have reddened the root, and a first node arrives red; blackening the root
    // adds one to all paths alike.
    getRoot()->setRed(false);
}

// Puts `replacement` in node's place under node's parent; the replacement may be the nil marker,
// whose parent word is written like any node's.
void PRedBlackTree::transplant(PRedBlackTreeNode* node, PRedBlackTreeNode* replacement)
{
    PRedBlackTreeNode* parent = node->getParent();
    if (parent->m_left == node)
        parent->m_left = replacement;
    else
        parent->m_right = replacement;
    replacement->setParent(parent);
}

void PRedBlackTree::erase(PRedBlackTreeNode* node)
{
    if (node->isSelfLinked())
        return;
    PRedBlackTreeNode* const nil = getNil();
    PRedBlackTreeNode* fixFrom;
    bool removedBlack = !node->isRed();
    if (node->m_left == nil) {
        // This also covers a leaf: nil moves up and its parent word records where rebalancing
        // starts.
        fixFrom = node->m_right;
        transplant(node, node->m_right);
    } else if (node->m_right == nil) {
        fixFrom = node->m_left;
        transplant(node, node->m_left);
    } else {
        // The in-order successor takes over the node's position, children and colour.
        PRedBlackTreeNode* heir = node->m_right;
        while (heir->m_left != nil)
            heir = heir->m_left;
        // The heir takes the node's colour, so the colour lost is the one at the heir's old place.
        // Erasing black 2 above red 1 and 3 moves 3 up as black and needs no rebalancing.
        removedBlack = !heir->isRed();
        fixFrom = heir->m_right;
        if (heir->getParent() == node) {
            // fixFrom may be nil, whose parent word is stale until set here.
            fixFrom->setParent(heir);
        } else {
            transplant(heir, heir->m_right);
            heir->m_right = node->m_right;
            heir->m_right->setParent(heir);
        }
        transplant(node, heir);
        heir->m_left = node->m_left;
        heir->m_left->setParent(heir);
        heir->setRed(node->isRed());
    }
    if (removedBlack)
        eraseRebalance(fixFrom);
    // Done last because the steps above still read the node's links and colour; a second erase
    // then returns at once.
    node->makeSelfLinked();
}

// Paths through `node` are one black short on entry. A red node or the root ends the loop, and
// blackening a red node supplies the missing black.
void PRedBlackTree::eraseRebalance(PRedBlackTreeNode* node)
{
    while (node != getRoot() && !node->isRed()) {
        PRedBlackTreeNode* parent = node->getParent();
        if (node == parent->m_left) {
            PRedBlackTreeNode* sibling = parent->m_right;
            // A red sibling is rotated above the parent, so the cases below can rely on a black
            // one.
            if (sibling->isRed()) {
                sibling->setRed(false);
                parent->setRed(true);
                rotateLeft(parent);
                sibling = parent->m_right;
            }
            // Reddening the sibling makes both sides equally short, which moves the shortage up to
            // the parent.
            if (!sibling->m_left->isRed() && !sibling->m_right->isRed()) {
                sibling->setRed(true);
                node = parent;
                continue;
            }
            // The red child must be on the far side from `node` for the final rotation, so a near
            // one is rotated outwards first.
            if (!sibling->m_right->isRed()) {
                sibling->m_left->setRed(false);
                sibling->setRed(true);
                rotateRight(sibling);
                sibling = parent->m_right;
            }
            sibling->setRed(parent->isRed());
            parent->setRed(false);
            sibling->m_right->setRed(false);
            rotateLeft(parent);
        } else {
            PRedBlackTreeNode* sibling = parent->m_left;
            if (sibling->isRed()) {
                sibling->setRed(false);
                parent->setRed(true);
                rotateRight(parent);
                sibling = parent->m_left;
            }
            if (!sibling->m_left->isRed() && !sibling->m_right->isRed()) {
                sibling->setRed(true);
                node = parent;
                continue;
            }
            if (!sibling->m_left->isRed()) {
                sibling->m_right->setRed(false);
                sibling->setRed(true);
                rotateLeft(sibling);
                sibling = parent->m_left;
            }
            sibling->setRed(parent->isRed());
            parent->setRed(false);
            sibling->m_left->setRed(false);
            rotateRight(parent);
        }
        // The shortage is repaired, so jumping to the root ends the loop.
        node = getRoot();
    }
    node->setRed(false);
}

void PRedBlackTree::clear()
{
    while (!isEmpty())
        erase(getRoot());
}

PRedBlackTreeNode* PRedBlackTree::first() const
{
    PRedBlackTreeNode* node = getRoot();
    if (node == getNil())
        return node;
    while (node->m_left != getNil())
        node = node->m_left;
    return node;
}

PRedBlackTreeNode* PRedBlackTree::successor(const PRedBlackTreeNode* node) const
{
    if (node->m_right != getNil()) {
        PRedBlackTreeNode* next = node->m_right;
        while (next->m_left != getNil())
            next = next->m_left;
        return next;
    }
    PRedBlackTreeNode* parent = node->getParent();
    // Climbs while coming from a right child; the first ancestor reached from its left side is
    // next in order.
    while (parent != &m_header && node == parent->m_right) {
        node = parent;
        parent = parent->getParent();
    }
    return parent == &m_header ? getNil() : parent;
}

PRedBlackTreeNode* PRedBlackTree::predecessor(const PRedBlackTreeNode* node) const
{
    if (node->m_left != getNil()) {
        PRedBlackTreeNode* previous = node->m_left;
        while (previous->m_right != getNil())
            previous = previous->m_right;
        return previous;
    }
    PRedBlackTreeNode* parent = node->getParent();
    // The header test is essential here: the root is the header's left child, so the climb would
    // otherwise run past the header.
    while (parent != &m_header && node == parent->m_left) {
        node = parent;
        parent = parent->getParent();
    }
    return parent == &m_header ? getNil() : parent;
}

uint32_t PRedBlackTree::count() const
{
    uint32_t total = 0;
    for (PRedBlackTreeNode* node = first(); node != getNil(); node = successor(node))
        ++total;
    return total;
}

} // namespace Plinth
