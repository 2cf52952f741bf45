#pragma once
// A family's static values, built in table order from a constexpr table. Each element is built in
// place from the prvalue `make` returns, so a value that links itself into its family's list at
// construction links its final address.
#include <cstddef>
#include <utility>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

template <class T, size_t N>
class PStaticValues {
public:
    template <class Entry, class Make>
    PStaticValues(const Entry (&table)[N], Make make) : PStaticValues(table, make, std::make_index_sequence<N>())
    {
    }

    T& operator[](size_t index) { return m_values[index]; }
    const T& operator[](size_t index) const { return m_values[index]; }
    static constexpr size_t size() { return N; }
    T* begin() { return m_values; }
    T* end() { return m_values + N; }

    // For families built unlisted: enters every value in order with `enter` (T::registerValue
    // unless the family has its own), stopping at and answering the first failure.
    template <class Enter>
    PResult registerAll(Enter enter)
    {
        for (T& value : m_values) {
            if (const PResult result = enter(value); result != PE_OK)
                return result;
        }
        return PE_OK;
    }
    PResult registerAll() { return registerAll([](T& value) { return T::registerValue(value); }); }
    template <class Leave>
    void unregisterAll(Leave leave)
    {
        for (T& value : m_values)
            leave(value);
    }
    void unregisterAll() { unregisterAll([](T& value) { return T::unregisterValue(value); }); }

private:
    template <class Entry, class Make, size_t... I>
    PStaticValues(const Entry (&table)[N], Make make, std::index_sequence<I...>) : m_values{make(table[I])...}
    {
    }

    T m_values[N];
};

// Static objects of distinct classes, default-constructed in the order listed (unlike a tuple's,
// whose order the library chooses).
template <class... Ts>
struct PStaticObjects {
};

template <class T, class... Ts>
struct PStaticObjects<T, Ts...> {
    // The object of the I-th class listed.
    template <size_t I>
    auto& get()
    {
        if constexpr (I == 0)
            return m_first;
        else
            return m_rest.template get<I - 1>();
    }

    T m_first;
    PStaticObjects<Ts...> m_rest;
};

} // namespace Plinth
