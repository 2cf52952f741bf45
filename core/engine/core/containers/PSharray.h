#pragma once
// An array that keeps a single element in place: a count word like PArray's (bit 31 marks borrowed
// storage) and a second word that holds the element itself while the count is at most 1, or the
// address of the elements above 1. The second word is at least a pointer wide.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/core/reflection/PBase.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

template <class T>
class PSharray : public PBase {
public:
    static constexpr uint32_t Borrowed = 0x80000000u;

    PSharray() : m_count(0) { storeAddress(nullptr); }
    // Copies own their elements; a copy that cannot be allocated leaves the target as it was.
    PSharray(const PSharray& other) : m_count(0)
    {
        storeAddress(nullptr);
        assign(other.getElements(), other.getCount(), alignof(T));
    }
    PSharray& operator=(const PSharray& other)
    {
        if (this != &other)
            assign(other.getElements(), other.getCount(), alignof(T));
        return *this;
    }
    ~PSharray() { releaseStorage(); }

    uint32_t getCount() const { return m_count & ~Borrowed; }
    bool isBorrowed() const { return (m_count & Borrowed) != 0; }
    // Above 1 the stored address, for 1 the second word itself, for 0 null.
    T* getElements() const
    {
        const uint32_t count = getCount();
        if (count > 1)
            return loadAddress();
        return count == 1 ? reinterpret_cast<T*>(const_cast<unsigned char*>(m_u)) : nullptr;
    }
    T& operator[](uint32_t index) const { return getElements()[index]; }

    // As PArray's resize; a count of 1 keeps the element in place.
    PResult resizeAligned(uint32_t count, uint32_t alignment);
    PResult resize(uint32_t count) { return resizeAligned(count, alignof(T)); }
    // A count of 1 copies the element into the second word (count 1, not borrowed); any other
    // count borrows the storage. PE_INVALID_ARGUMENT for a negative count.
    PResult setElements(T* elements, int32_t count);
    // The reflected elements getter and setter of "m_u". Handing the array its own second word
    // with a count of 1 finds the element already in place.
    void* getElementsFromReflection() const { return getElements(); }
    PResult setElementsFromReflection(void* elements, int32_t count);

    uint32_t m_count;
    alignas(T) alignas(void*) unsigned char m_u[std::max(sizeof(T), sizeof(void*))];

private:
    T* loadAddress() const
    {
        T* address;
        memcpy(&address, m_u, sizeof address);
        return address;
    }
    void storeAddress(T* address) { memcpy(m_u, &address, sizeof address); }
    T* single() { return reinterpret_cast<T*>(m_u); }
    PResult assign(const T* elements, uint32_t count, uint32_t alignment);
    void releaseStorage();
};

template <class T>
PResult PSharray<T>::resizeAligned(uint32_t count, uint32_t alignment)
{
    if (count == m_count)
        return PE_OK;
    const T* old = getElements();
    const uint32_t kept = std::min(count, getCount());
    if (count > 1) {
        T* fresh = static_cast<T*>(allocateAligned(size_t(count) * sizeof(T), std::max<uint32_t>(alignment, alignof(T))));
        if (!fresh)
            return PE_OUT_OF_MEMORY;
        for (uint32_t i = 0; i < kept; ++i)
            new (fresh + i) T(old[i]);
        for (uint32_t i = kept; i < count; ++i)
            new (fresh + i) T();
        releaseStorage();
        storeAddress(fresh);
    } else if (count == 1) {
        T element = kept ? T(old[0]) : T();
        releaseStorage();
        new (single()) T(element);
    } else {
        releaseStorage();
    }
    m_count = count;
    return PE_OK;
}

template <class T>
PResult PSharray<T>::setElements(T* elements, int32_t count)
{
    if (count < 0)
        return PE_INVALID_ARGUMENT;
    if (count == 1) {
        T element(*elements);
        releaseStorage();
        new (single()) T(element);
        m_count = 1;
        return PE_OK;
    }
    const bool sameStorage = getCount() > 1 && elements == loadAddress();
    if (!sameStorage)
        releaseStorage();
    storeAddress(elements);
    m_count = uint32_t(count) | Borrowed;
    return PE_OK;
}

template <class T>
PResult PSharray<T>::setElementsFromReflection(void* elements, int32_t count)
{
    if (count == 1 && elements == m_u) {
        m_count = 1;
        return PE_OK;
    }
    return setElements(static_cast<T*>(elements), count);
}

template <class T>
PResult PSharray<T>::assign(const T* elements, uint32_t count, uint32_t alignment)
{
    if (count > 1) {
        T* fresh = static_cast<T*>(allocateAligned(size_t(count) * sizeof(T), std::max<uint32_t>(alignment, alignof(T))));
        if (!fresh)
            return PE_OUT_OF_MEMORY;
        for (uint32_t i = 0; i < count; ++i)
            new (fresh + i) T(elements[i]);
        releaseStorage();
        storeAddress(fresh);
    } else if (count == 1) {
        T element(elements[0]);
        releaseStorage();
        new (single()) T(element);
    } else {
        releaseStorage();
    }
    m_count = count;
    return PE_OK;
}

template <class T>
void PSharray<T>::releaseStorage()
{
    const uint32_t count = getCount();
    if (count == 1) {
        single()->~T();
    } else if (count > 1 && !isBorrowed()) {
        T* elements = loadAddress();
        for (uint32_t i = 0; i < count; ++i)
            elements[i].~T();
        deallocate(elements);
    }
    storeAddress(nullptr);
    m_count = 0;
}

} // namespace Plinth
