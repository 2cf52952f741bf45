#pragma once
// The engine's array: a count word and an element pointer. Bits 0 to 30 of the count word hold the
// count; bit 31 marks borrowed storage, which the array never frees. The storage alignment A only
// matters when the array allocates, so the operations live in PArrayBase<T>, where reflection
// (which knows A only as a number) reaches them too.
#include <algorithm>
#include <cstdint>
#include <new>

#include "engine/core/reflection/PBase.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

template <class T>
class PArrayBase : public PBase {
public:
    static constexpr uint32_t Borrowed = 0x80000000u;

    PArrayBase() : m_count(0), m_elements(nullptr) {}
    ~PArrayBase() { releaseStorage(); }

    uint32_t getCount() const { return m_count & ~Borrowed; }
    bool isBorrowed() const { return (m_count & Borrowed) != 0; }
    T* getElements() const { return m_elements; }
    T& operator[](uint32_t index) const { return m_elements[index]; }

    // Nothing happens when `count` equals the whole count word; otherwise new owned storage is
    // allocated, the common elements copied (the others value-initialised) and owned old storage
    // freed. PE_OUT_OF_MEMORY leaves the array as it was.
    PResult resizeAligned(uint32_t count, uint32_t alignment);
    // The array borrows the given storage (bit 31 set) after freeing owned old storage;
    // PE_INVALID_ARGUMENT for a negative count.
    PResult setElements(T* elements, int32_t count);
    // The elements setter of the reflected "m_els" member: as setElements, except that a negative
    // count changes nothing and answers PE_OK.
    PResult setElementsFromReflection(void* elements, int32_t count)
    {
        return count < 0 ? PE_OK : setElements(static_cast<T*>(elements), count);
    }
    // Moves the elements into new owned storage of exactly count + 1, adding a copy of `value`
    // last; PE_OUT_OF_MEMORY leaves the array as it was.
    PResult appendAligned(const T& value, uint32_t alignment);

    uint32_t m_count;
    T* m_elements;

protected:
    PResult copyFrom(const PArrayBase& other, uint32_t alignment);
    void releaseStorage();
};

template <class T, uint32_t A = alignof(T)>
class PArray : public PArrayBase<T> {
public:
    static constexpr uint32_t StorageAlignment = std::max<uint32_t>(A, alignof(T));

    PArray() = default;
    // Copies own their elements; a copy that cannot be allocated leaves the target as it was.
    PArray(const PArray& other) { this->copyFrom(other, StorageAlignment); }
    PArray& operator=(const PArray& other)
    {
        if (this != &other)
            this->copyFrom(other, StorageAlignment);
        return *this;
    }

    PResult resize(uint32_t count) { return this->resizeAligned(count, StorageAlignment); }
    PResult append(const T& value) { return this->appendAligned(value, StorageAlignment); }
};

template <class T>
PResult PArrayBase<T>::resizeAligned(uint32_t count, uint32_t alignment)
{
    if (count == m_count)
        return PE_OK;
    T* fresh = nullptr;
    if (count) {
        fresh = static_cast<T*>(allocateAligned(size_t(count) * sizeof(T), std::max<uint32_t>(alignment, alignof(T))));
        if (!fresh)
            return PE_OUT_OF_MEMORY;
        const uint32_t kept = std::min(count, getCount());
        for (uint32_t i = 0; i < kept; ++i)
            new (fresh + i) T(m_elements[i]);
        for (uint32_t i = kept; i < count; ++i)
            new (fresh + i) T();
    }
    releaseStorage();
    m_elements = fresh;
    m_count = count;
    return PE_OK;
}

template <class T>
PResult PArrayBase<T>::appendAligned(const T& value, uint32_t alignment)
{
    const uint32_t count = getCount();
    if (count == ~Borrowed)
        return PE_OUT_OF_MEMORY;
    T* fresh = static_cast<T*>(allocateAligned(size_t(count + 1) * sizeof(T), std::max<uint32_t>(alignment, alignof(T))));
    if (!fresh)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < count; ++i)
        new (fresh + i) T(m_elements[i]);
    // `value` may be one of the old elements, so it is copied before they go.
    new (fresh + count) T(value);
    releaseStorage();
    m_elements = fresh;
    m_count = count + 1;
    return PE_OK;
}

template <class T>
PResult PArrayBase<T>::setElements(T* elements, int32_t count)
{
    if (count < 0)
        return PE_INVALID_ARGUMENT;
    if (elements != m_elements)
        releaseStorage();
    m_elements = elements;
    m_count = uint32_t(count) | Borrowed;
    return PE_OK;
}

template <class T>
PResult PArrayBase<T>::copyFrom(const PArrayBase& other, uint32_t alignment)
{
    const uint32_t count = other.getCount();
    T* fresh = nullptr;
    if (count) {
        fresh = static_cast<T*>(allocateAligned(size_t(count) * sizeof(T), std::max<uint32_t>(alignment, alignof(T))));
        if (!fresh)
            return PE_OUT_OF_MEMORY;
        for (uint32_t i = 0; i < count; ++i)
            new (fresh + i) T(other.m_elements[i]);
    }
    releaseStorage();
    m_elements = fresh;
    m_count = count;
    return PE_OK;
}

template <class T>
void PArrayBase<T>::releaseStorage()
{
    if (!isBorrowed() && m_elements) {
        for (uint32_t i = 0; i < getCount(); ++i)
            m_elements[i].~T();
        deallocate(m_elements);
    }
    m_elements = nullptr;
    m_count = 0;
}

} // namespace Plinth
