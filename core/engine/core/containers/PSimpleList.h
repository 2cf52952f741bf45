#pragma once
// Intrusive singly linked lists: an element carries the link to the next one; the list's owner
// keeps the head. Components of an entity and named values of a family are kept in such lists.

namespace Plinth {

template <class T>
class PSimpleListElement {
public:
    T* m_next = nullptr;
};

} // namespace Plinth
