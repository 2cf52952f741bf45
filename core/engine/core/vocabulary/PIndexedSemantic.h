#pragma once
// A named family whose values also take one of Count indices (light types, shadow-caster types):
// a value is listed, and answers to its index and mask, only when its name is new and its index
// is free; otherwise it stays unlisted, unfindable and with mask 0.
#include <cstdint>

#include "engine/core/vocabulary/PNamedSemantic.h"

namespace Plinth {

// One entry of a family's constexpr table of static values.
struct PIndexedName {
    const char* name;
    uint32_t index;
};

template <class T, uint32_t Count = 4>
class PIndexedSemantic : public PNamedSemantic<T> {
public:
    PIndexedSemantic(const char* name, uint32_t index)
        : PNamedSemantic<T>(name, typename PNamedSemantic<T>::Unlisted{})
    {
        T& self = static_cast<T&>(*this);
        if (index >= Count || s_table[index] || PNamedSemantic<T>::registerValue(self) != PE_OK)
            return;
        m_mask = 1u << index;
        m_index = index;
        s_table[index] = &self;
    }
    ~PIndexedSemantic() override
    {
        if (!m_mask)
            return;
        s_table[m_index] = nullptr;
        PNamedSemantic<T>::unregisterValue(static_cast<T&>(*this));
        m_mask = 0;
    }

    // Null for an index out of range or without a value.
    static T* getByIndex(uint32_t index) { return index < Count ? s_table[index] : nullptr; }
    // 0 for a value that is not listed.
    uint32_t getMask() const { return m_mask; }
    uint32_t getIndex() const { return m_index; }

    static constexpr uint32_t kIndexCount = Count;

private:
    uint32_t m_mask = 0;
    uint32_t m_index = 0;

    static inline T* s_table[Count] = {};
};

} // namespace Plinth
