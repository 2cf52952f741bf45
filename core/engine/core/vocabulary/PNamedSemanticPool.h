#pragma once
// Values of a named family made at run time, for names that loaded data or a module brings: each
// value and a 64-byte copy of its name come from two pools. The values are listed in the family
// like static ones; releasing the pool unlinks them first, so no list ever points into freed blocks.
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "engine/core/containers/PArray.h"
#include "engine/core/memory/PFreelist.h"

namespace Plinth {

template <class T>
class PNamedSemanticPool {
public:
    // Room for the name and its terminator.
    static constexpr uint32_t kNameCapacity = 64;
    static constexpr int32_t kElementsPerBlock = 256;

    // Allocates nothing until the first value is made.
    explicit PNamedSemanticPool(const char* debugName)
        : m_values(kElementsPerBlock, debugName),
          m_names(kNameCapacity, kElementsPerBlock, 1, debugName)
    {
    }
    ~PNamedSemanticPool() { releaseAll(); }
    PNamedSemanticPool(const PNamedSemanticPool&) = delete;
    PNamedSemanticPool& operator=(const PNamedSemanticPool&) = delete;

    // The listed value of that name, or a new one built as T(copy of name, args...). Null for a
    // null name, a name that does not fit a name buffer (it is never cut short, which would make a
    // value under another name), or when memory runs out.
    template <class... Args>
    T* findOrCreate(const char* name, Args&&... args)
    {
        if (!name)
            return nullptr;
        if (T* known = T::findByName(name))
            return known;
        const size_t length = strlen(name);
        if (length >= kNameCapacity)
            return nullptr;
        void* nameStorage = m_names.allocate();
        if (!nameStorage)
            return nullptr;
        T* valueStorage = m_values.allocate();
        if (!valueStorage) {
            m_names.release(nameStorage);
            return nullptr;
        }
        memcpy(nameStorage, name, length + 1);
        T* value = new (valueStorage) T(static_cast<const char*>(nameStorage), std::forward<Args>(args)...);
        if (m_made.append(value) != PE_OK) {
            destroy(value);
            return nullptr;
        }
        return value;
    }

    // Destroys every value made here (each leaves its family's list) and frees the pools' blocks.
    void releaseAll()
    {
        for (uint32_t made = m_made.getCount(); made-- > 0;)
            destroy(m_made[made]);
        m_made.resize(0);
        m_values.releaseAllBlocks();
        m_names.releaseAllBlocks();
    }

    uint32_t getCount() const { return m_made.getCount(); }
    const PFreelist& getValuePool() const { return m_values; }
    const PFreelist& getNamePool() const { return m_names; }

private:
    void destroy(T* value)
    {
        char* name = const_cast<char*>(value->getName());
        value->~T();
        m_values.release(value);
        m_names.release(name);
    }

    PFreelistTyped<T> m_values;
    PFreelist m_names;
    PArray<T*> m_made;
};

} // namespace Plinth
