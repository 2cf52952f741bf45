#pragma once
// An array for lists that mostly hold zero or one element: a count word like PArray's (bit 31
// marks borrowed storage) and a slot that holds the single element itself while the count is 1,
// or the address of a block of elements above 1, so the common case needs no heap block. The slot
// is at least a pointer wide. Only a count above 1 ever owns a block; a single element is always
// held in place and owned.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/core/reflection/PBase.h"
#include "engine/core/containers/PElementRuns.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

template <class T>
class PSharray : public PBase {
public:
    static constexpr uint32_t kBorrowed = 0x80000000u;
    static constexpr uint32_t CountMask = 0x7FFFFFFFu;

    PSharray() : m_count(0) { storeAddress(nullptr); }
    // Owned copies: a single element goes into this array's own slot; empty when a block cannot
    // be had.
    PSharray(const PSharray& other);
    // The copy is made before the old elements go, so assigning an array to itself is safe.
    PSharray& operator=(const PSharray& other);
    ~PSharray() { destroy(); }

    uint32_t getCount() const { return m_count & CountMask; }
    bool isBorrowed() const { return (m_count & kBorrowed) != 0; }
    // Above 1 the block, for 1 the slot itself, for 0 null.
    T* getElements() const
    {
        const uint32_t count = getCount();
        if (count > 1)
            return loadAddress();
        return count == 1 ? const_cast<PSharray*>(this)->single() : nullptr;
    }
    // Unchecked but for debug builds; a single element has only index 0.
    T& operator[](uint32_t index) const
    {
        assert(index < getCount());
        return getCount() > 1 ? loadAddress()[index] : *const_cast<PSharray*>(this)->single();
    }

    // Releases owned elements and storage and leaves the array empty.
    void destroy();
    // As PArray's resize: nothing when `count` equals the whole count word, kept elements copied
    // and new ones default-constructed; a count of 1 moves the element into the slot. An owned
    // block shrinks in place, so shrinking an owned array takes no block and cannot fail.
    // PE_OUT_OF_MEMORY leaves the array as it was.
    PResult resize(uint32_t count);
    // The same with every element new (plain values zero).
    PResult resizeDiscardingContents(uint32_t count);
    // Drops the last element within the current storage: no allocation, so it cannot fail. The
    // array must not be empty.
    void removeLast();
    // Releases the current storage unless it is `elements` (a single element in the slot is
    // destroyed, never freed), then stores the address (unless it is the slot) and the count word.
    void setStorage(T* elements, uint32_t countWord);
    // A count of 1 copies the block's element into the slot (count 1, owned); any other count
    // refers to the block as borrowed. PE_INVALID_ARGUMENT for a negative count.
    PResult setBorrowedStorage(T* elements, int32_t count);
    // The reflected elements setter of "m_u": PE_OK in every case. Handing the array its own slot
    // with a count of 1 finds the element already in place; a negative count changes nothing.
    PResult setElementsFromReflection(void* elements, int32_t count);
    void* getElementsFromReflection() const { return getElements(); }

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
    // The current storage's elements go; the count word and slot are left for the caller to set.
    void releaseCurrent();
    // Drops the elements from `count` (above 1) on within the block, which keeps its size: it is
    // freed by the shorter count, so owned elements are destroyed now.
    void shrinkInBlock(uint32_t count);
    // Replaces the contents with `count` elements: a block above 1, otherwise the copy of
    // `single` (or nothing) in the slot.
    void adopt(T* block, const T* single, uint32_t count);
};

template <class T>
PSharray<T>::PSharray(const PSharray& other) : m_count(0)
{
    storeAddress(nullptr);
    const uint32_t count = other.getCount();
    const T* source = other.getElements();
    if (count > 1) {
        if (T* block = allocateArrayCopy<T>(count, source))
            adopt(block, nullptr, count);
    } else if (count == 1) {
        adopt(nullptr, source, 1);
    }
}

template <class T>
PSharray<T>& PSharray<T>::operator=(const PSharray& other)
{
    const uint32_t count = other.getCount();
    const T* source = other.getElements();
    if (count > 1) {
        T* block = allocateArrayCopy<T>(count, source);
        releaseCurrent();
        if (block)
            adopt(block, nullptr, count);
        else
            adopt(nullptr, nullptr, 0);
    } else if (count == 1) {
        const T element(*source);
        releaseCurrent();
        adopt(nullptr, &element, 1);
    } else {
        destroy();
    }
    return *this;
}

template <class T>
void PSharray<T>::releaseCurrent()
{
    if (isBorrowed())
        return;
    const uint32_t count = getCount();
    if (count > 1)
        deleteArray(loadAddress(), count);
    else if (count == 1)
        std::destroy_at(single());
}

template <class T>
void PSharray<T>::adopt(T* block, const T* element, uint32_t count)
{
    if (count > 1)
        storeAddress(block);
    else if (element)
        new (single()) T(*element);
    else
        storeAddress(nullptr);
    m_count = count;
}

template <class T>
void PSharray<T>::destroy()
{
    releaseCurrent();
    adopt(nullptr, nullptr, 0);
}

template <class T>
PResult PSharray<T>::resize(uint32_t count)
{
    if (count == m_count)
        return PE_OK;
    const T* current = getElements();
    const uint32_t kept = std::min(count, getCount());
    if (count > 1 && kept == count && !isBorrowed()) {
        shrinkInBlock(count);
    } else if (count > 1) {
        T* block = allocateArrayGrow<T>(count, current, kept);
        if (!block)
            return PE_OUT_OF_MEMORY;
        releaseCurrent();
        adopt(block, nullptr, count);
    } else if (count == 1 && current == single()) {
        m_count = 1;
    } else if (count == 1) {
        // The element is copied out before the block that holds it goes.
        const T element = kept ? T(*current) : T();
        releaseCurrent();
        adopt(nullptr, &element, 1);
    } else {
        destroy();
    }
    return PE_OK;
}

template <class T>
PResult PSharray<T>::resizeDiscardingContents(uint32_t count)
{
    T* block = count > 1 ? allocateArrayZeroed<T>(count) : nullptr;
    if (count > 1 && !block)
        return PE_OUT_OF_MEMORY;
    releaseCurrent();
    if (count == 1) {
        constructArrayZeroed(single(), 1);
        m_count = 1;
    } else {
        adopt(block, nullptr, count);
    }
    return PE_OK;
}

template <class T>
void PSharray<T>::removeLast()
{
    const uint32_t count = getCount();
    assert(count > 0);
    // A borrowed block stays borrowed; down to the slot or to nothing, neither takes a block.
    if (count > 2)
        shrinkInBlock(count - 1);
    else
        resize(count - 1);
}

template <class T>
void PSharray<T>::shrinkInBlock(uint32_t count)
{
    if (!isBorrowed())
        std::destroy(loadAddress() + count, loadAddress() + getCount());
    m_count = count | (m_count & kBorrowed);
}

template <class T>
void PSharray<T>::setStorage(T* elements, uint32_t countWord)
{
    if (elements != getElements())
        releaseCurrent();
    if (elements != single())
        storeAddress(elements);
    m_count = countWord;
}

template <class T>
PResult PSharray<T>::setBorrowedStorage(T* elements, int32_t count)
{
    if (count < 0)
        return PE_INVALID_ARGUMENT;
    if (count == 1) {
        const T element(*elements);
        releaseCurrent();
        adopt(nullptr, &element, 1);
        return PE_OK;
    }
    setStorage(elements, uint32_t(count) | kBorrowed);
    return PE_OK;
}

template <class T>
PResult PSharray<T>::setElementsFromReflection(void* elements, int32_t count)
{
    if (count == 1 && elements == m_u)
        m_count = 1;
    else if (count >= 0)
        setBorrowedStorage(static_cast<T*>(elements), count);
    return PE_OK;
}

} // namespace Plinth
