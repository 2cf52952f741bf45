#pragma once
// Intrusive red-black tree: the node lives inside the record it orders, so linking and unlinking
// never allocate. A node's colour is bit 0 of its parent word (1 red, 0 black). The tree object is
// the nil leaf of its nodes, and its root word heads a black header node whose left child is the
// root, so the root's parent is the address of the root word.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/core/memory/PMemory.h"

namespace Plinth {

class PRedBlackTreeNode : public PMemoryBase {
public:
    PRedBlackTreeNode() { makeSelfLinked(); }
    // A node's links describe its place in one tree; they are never copied.
    PRedBlackTreeNode(const PRedBlackTreeNode&) = delete;
    PRedBlackTreeNode& operator=(const PRedBlackTreeNode&) = delete;

    PRedBlackTreeNode* getParent() const
    {
        return reinterpret_cast<PRedBlackTreeNode*>(m_parentAndColour & ~uintptr_t(1));
    }
    bool isRed() const { return (m_parentAndColour & 1) != 0; }
    // Out of every tree: all three words point at the node, colour black.
    bool isSelfLinked() const { return m_left == this && m_right == this && getParent() == this; }
    void makeSelfLinked()
    {
        m_left = this;
        m_right = this;
        m_parentAndColour = reinterpret_cast<uintptr_t>(this);
    }
    void setParent(const PRedBlackTreeNode* parent)
    {
        m_parentAndColour = reinterpret_cast<uintptr_t>(parent) | (m_parentAndColour & 1);
    }
    void setRed(bool red) { m_parentAndColour = (m_parentAndColour & ~uintptr_t(1)) | (red ? 1 : 0); }

    PRedBlackTreeNode* m_left;
    PRedBlackTreeNode* m_right;
    uintptr_t m_parentAndColour;
};

// A node whose key is the word right after the links.
template <class K>
class PRedBlackTreeKeyedNode : public PRedBlackTreeNode {
public:
    explicit PRedBlackTreeKeyedNode(const K& key) : m_key(key) {}

    K m_key;
};

// Key comparisons, one per key type: integers compare as unsigned numbers, pointers by address,
// const char* texts in strcmp order. Each answers <0, 0 or >0.
template <class K>
struct PKeyCompare {
    static_assert(std::is_integral_v<K>, "no key order for this key type");
    static int compare(K a, K b)
    {
        using Unsigned = std::make_unsigned_t<K>;
        return Unsigned(a) < Unsigned(b) ? -1 : Unsigned(b) < Unsigned(a) ? 1 : 0;
    }
};

template <class T>
struct PKeyCompare<T*> {
    static int compare(const T* a, const T* b)
    {
        const uintptr_t left = reinterpret_cast<uintptr_t>(a);
        const uintptr_t right = reinterpret_cast<uintptr_t>(b);
        return left < right ? -1 : right < left ? 1 : 0;
    }
};

template <>
struct PKeyCompare<const char*> {
    static int compare(const char* a, const char* b) { return strcmp(a, b); }
};

// The order of a tree whose nodes are PRedBlackTreeKeyedNode<K>. An order names its Key type,
// reads a node's key (keyOf) and compares two keys (compare).
template <class K, class Compare = PKeyCompare<K>>
struct PKeyedNodeOrder {
    using Key = K;
    static const K& keyOf(const PRedBlackTreeNode& node)
    {
        return static_cast<const PRedBlackTreeKeyedNode<K>&>(node).m_key;
    }
    static int compare(const K& a, const K& b) { return Compare::compare(a, b); }
};

// Not a PMemoryBase itself: the nil node must sit at the tree's own address.
class PRedBlackTree {
public:
    PRedBlackTree() { initialise(); }
    // Owners empty their trees (clear) before the nodes go away; the tree itself frees nothing.
    ~PRedBlackTree() = default;
    PRedBlackTree(const PRedBlackTree&) = delete;
    PRedBlackTree& operator=(const PRedBlackTree&) = delete;

    // Empties the tree at once, without touching the nodes it held.
    void initialise();

    // Links the node as a red leaf in Order and rebalances; answers null. When a node of an equal
    // key is present, answers that node and changes nothing (the new node keeps its links).
    template <class Order>
    PRedBlackTreeNode* insert(PRedBlackTreeNode* node);
    // The node of an equal key, or null.
    template <class Order>
    PRedBlackTreeNode* find(const typename Order::Key& key) const;

    void insertRebalance(PRedBlackTreeNode* node);
    // Unlinks a linked node, which ends self-linked; a self-linked node is left alone.
    void erase(PRedBlackTreeNode* node);
    void eraseRebalance(PRedBlackTreeNode* node);
    // Erases the root until the tree is empty; every node ends self-linked, none is freed.
    void clear();

    // The nil marker is the tree's own address: what successor answers after the last node.
    PRedBlackTreeNode* getNil() const { return const_cast<PRedBlackTreeNode*>(&m_nil); }
    PRedBlackTreeNode* getRoot() const { return m_header.m_left; }
    bool isEmpty() const { return getRoot() == getNil(); }
    PRedBlackTreeNode* first() const;
    PRedBlackTreeNode* successor(const PRedBlackTreeNode* node) const;
    PRedBlackTreeNode* predecessor(const PRedBlackTreeNode* node) const;
    // Linear: walks the nodes.
    uint32_t count() const;

    // Ascending order. The next node is taken before the current one is handed out, so the
    // caller may erase the current node.
    class Iterator {
    public:
        Iterator(const PRedBlackTree& tree, PRedBlackTreeNode* node)
            : m_tree(&tree), m_node(node), m_next(node == tree.getNil() ? node : tree.successor(node))
        {
        }
        PRedBlackTreeNode* operator*() const { return m_node; }
        Iterator& operator++()
        {
            m_node = m_next;
            if (m_node != m_tree->getNil())
                m_next = m_tree->successor(m_node);
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_node == other.m_node; }

    private:
        const PRedBlackTree* m_tree;
        PRedBlackTreeNode* m_node;
        PRedBlackTreeNode* m_next;
    };
    Iterator begin() const { return Iterator(*this, first()); }
    Iterator end() const { return Iterator(*this, getNil()); }

private:
    // Links node as a red leaf in the slot `link` of `parent`, then rebalances.
    void link(PRedBlackTreeNode* node, PRedBlackTreeNode* parent, PRedBlackTreeNode** link);
    void rotateLeft(PRedBlackTreeNode* node);
    void rotateRight(PRedBlackTreeNode* node);
    void transplant(PRedBlackTreeNode* node, PRedBlackTreeNode* replacement);

    PRedBlackTreeNode m_nil;
    PRedBlackTreeNode m_header; // m_left is the root word
};

template <class Order>
PRedBlackTreeNode* PRedBlackTree::insert(PRedBlackTreeNode* node)
{
    const typename Order::Key& key = Order::keyOf(*node);
    PRedBlackTreeNode* parent = &m_header;
    PRedBlackTreeNode** slot = &m_header.m_left;
    for (PRedBlackTreeNode* current = *slot; current != getNil(); current = *slot) {
        const int order = Order::compare(key, Order::keyOf(*current));
        if (order == 0)
            return current;
        parent = current;
        slot = order < 0 ? &current->m_left : &current->m_right;
    }
    link(node, parent, slot);
    return nullptr;
}

template <class Order>
PRedBlackTreeNode* PRedBlackTree::find(const typename Order::Key& key) const
{
    PRedBlackTreeNode* current = getRoot();
    while (current != getNil()) {
        const int order = Order::compare(key, Order::keyOf(*current));
        if (order == 0)
            return current;
        current = order < 0 ? current->m_left : current->m_right;
    }
    return nullptr;
}

} // namespace Plinth
