#pragma once
// Two objects that belong together, such as the two teams of a match or the two sides of a
// duel: game code holds one and asks for the other.
namespace Vornak::Game {

template <class T>
struct Pair {
    // The second when `member` is the first, else the first.
    T* getOther(const T* member) const { return member == first ? second : first; }
    // What the other member refers to through its `Associate` pointer member.
    template <auto Associate>
    auto getOtherAssociate(const T* member) const
    {
        return getOther(member)->*Associate;
    }

    T* first = nullptr;
    T* second = nullptr;
};

} // namespace Vornak::Game
