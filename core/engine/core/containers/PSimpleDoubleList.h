#pragma once
// Intrusive circular doubly linked lists. A head and an unlinked element point at themselves; a
// list never owns its elements. Classes in their namespace, members and bindings in their class,
// annotations and namespaces are kept in such lists.
#include <cstddef>
#include <iterator>

namespace Plinth {

template <class T>
class PSimpleDoubleListElement {
public:
    PSimpleDoubleListElement() : m_next(this), m_previous(this) {}
    // Links describe a place in one list; they are never copied.
    PSimpleDoubleListElement(const PSimpleDoubleListElement&) = delete;
    PSimpleDoubleListElement& operator=(const PSimpleDoubleListElement&) = delete;
    // A destroyed element never stays reachable from its list.
    ~PSimpleDoubleListElement() { unlink(); }

    // For an element: whether it is in a list; for a head: whether the list holds anything.
    bool isLinked() const { return m_next != this; }
    bool isEmpty() const { return m_next == this; }

    // Leaves the element pointing at itself.
    void unlink()
    {
        m_previous->m_next = m_next;
        m_next->m_previous = m_previous;
        m_next = this;
        m_previous = this;
    }
    // Reset without following the old links (they may be stale words read from a file).
    void resetLinks()
    {
        m_next = this;
        m_previous = this;
    }

    PSimpleDoubleListElement* m_next;
    PSimpleDoubleListElement* m_previous;
};

class PSimpleDoubleList {
public:
    // Links `element` at the tail of the list headed by `head`.
    template <class T>
    static void append(PSimpleDoubleListElement<T>& head, PSimpleDoubleListElement<T>& element)
    {
        insertAfter(*head.m_previous, element);
    }
    template <class T>
    static void prepend(PSimpleDoubleListElement<T>& head, PSimpleDoubleListElement<T>& element)
    {
        insertAfter(head, element);
    }
    template <class T>
    static void insertAfter(PSimpleDoubleListElement<T>& position, PSimpleDoubleListElement<T>& element)
    {
        element.m_next = position.m_next;
        element.m_previous = &position;
        position.m_next->m_previous = &element;
        position.m_next = &element;
    }
};

// Walks a list from its head, handing out each element as an `Item` (T or a class derived from
// it). The next link is read before an element is handed out, so the walk survives unlinking it.
template <class T, class Item = T>
class PSimpleDoubleListRange {
public:
    using Link = PSimpleDoubleListElement<T>;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Item*;
        using difference_type = std::ptrdiff_t;
        using pointer = Item**;
        using reference = Item*;

        Iterator(Link* link, bool reverse) : m_link(link), m_reverse(reverse), m_following(step(link)) {}
        Item* operator*() const { return static_cast<Item*>(static_cast<T*>(m_link)); }
        Iterator& operator++()
        {
            m_link = m_following;
            m_following = step(m_link);
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_link == other.m_link; }

    private:
        Link* step(Link* link) const { return m_reverse ? link->m_previous : link->m_next; }

        Link* m_link;
        bool m_reverse;
        Link* m_following;
    };

    explicit PSimpleDoubleListRange(const Link& head, bool reverse = false)
        : m_head(const_cast<Link*>(&head)), m_reverse(reverse)
    {
    }
    Iterator begin() const { return Iterator(m_reverse ? m_head->m_previous : m_head->m_next, m_reverse); }
    Iterator end() const { return Iterator(m_head, m_reverse); }

private:
    Link* m_head;
    bool m_reverse;
};

} // namespace Plinth
