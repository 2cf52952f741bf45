#pragma once
// The engine's ordered map: key/value pairs are red-black tree nodes (links, key, value) taken
// from the map's own "PMapPair" pool. Keys order by PKeyCompare: integers as unsigned numbers,
// const char* keys by text (strcmp), other pointers by address. Keys are not copied deeply.
#include <cstdint>
#include <new>

#include "engine/core/memory/PFreelist.h"
#include "engine/core/containers/PRedBlackTree.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

template <class K, class V>
class PMapPair : public PRedBlackTreeKeyedNode<K> {
public:
    PMapPair(const K& key, const V& value) : PRedBlackTreeKeyedNode<K>(key), m_value(value) {}

    V m_value;
};

template <class K, class V, class Compare = PKeyCompare<K>>
class PMap : public PMemoryBase {
public:
    using Pair = PMapPair<K, V>;
    using Order = PKeyedNodeOrder<K, Compare>;
    static constexpr int32_t DefaultPairsPerBlock = 8;

    explicit PMap(int32_t pairsPerBlock = DefaultPairsPerBlock)
        : m_pairs(pairsPerBlock, "PMapPair")
    {
    }
    // The pool frees its blocks after the pairs have left the tree.
    ~PMap() { clear(); }

    // PE_OK; PE_DUPLICATE_NAME when the key is present (the stored value stays);
    // PE_RESOURCE_UNAVAILABLE when the pool cannot grow.
    PResult insert(const K& key, const V& value)
    {
        Pair* place = m_pairs.allocate();
        if (!place)
            return PE_RESOURCE_UNAVAILABLE;
        Pair* pair = new (place) Pair(key, value);
        if (m_tree.template insert<Order>(pair)) {
            release(pair);
            return PE_DUPLICATE_NAME;
        }
        return PE_OK;
    }
    Pair* find(const K& key) { return static_cast<Pair*>(m_tree.template find<Order>(key)); }
    const Pair* find(const K& key) const { return static_cast<const Pair*>(m_tree.template find<Order>(key)); }
    // Unlinks the pair and gives it back to the pool.
    void erase(Pair* pair)
    {
        m_tree.erase(pair);
        release(pair);
    }
    // Erases every pair; the pool keeps its blocks for later pairs.
    void clear()
    {
        while (!m_tree.isEmpty())
            erase(static_cast<Pair*>(m_tree.getRoot()));
    }
    uint32_t count() const { return m_tree.count(); }
    bool isEmpty() const { return m_tree.isEmpty(); }
    const PFreelist& getPairPool() const { return m_pairs; }

    // Ascending key order; the current pair may be erased.
    class Iterator {
    public:
        explicit Iterator(PRedBlackTree::Iterator position) : m_position(position) {}
        Pair& operator*() const { return *static_cast<Pair*>(*m_position); }
        Iterator& operator++()
        {
            ++m_position;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_position == other.m_position; }

    private:
        PRedBlackTree::Iterator m_position;
    };
    Iterator begin() { return Iterator(m_tree.begin()); }
    Iterator end() { return Iterator(m_tree.end()); }

private:
    void release(Pair* pair)
    {
        pair->~Pair();
        m_pairs.release(pair);
    }

    PRedBlackTree m_tree;
    PFreelistTyped<Pair> m_pairs;
};

} // namespace Plinth
