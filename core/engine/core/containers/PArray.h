#pragma once
// The engine's array: a count word and an element pointer to a block of exactly that many
// elements. Bits 0 to 30 of the count word hold the count; bit 31 marks borrowed storage (a loaded
// cluster's, a static table's), which the array never destroys or frees. Every copy, resize and
// append leaves the array owning a fresh block. The storage alignment A only matters when the
// array allocates, so the operations live in PArrayBase<T>, where reflection (which knows A only
// as a number) reaches them too.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <new>

#include "engine/core/reflection/PBase.h"
#include "engine/core/containers/PElementRuns.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

template <class T>
class PArrayBase : public PBase {
public:
    static constexpr uint32_t kBorrowed = 0x80000000u;
    static constexpr uint32_t CountMask = 0x7FFFFFFFu;

    PArrayBase() : m_count(0), m_els(nullptr) {}
    ~PArrayBase() { destroy(); }
    // Copies need the storage alignment: PArray<T, A> makes them.
    PArrayBase(const PArrayBase&) = delete;
    PArrayBase& operator=(const PArrayBase&) = delete;

    uint32_t getCount() const { return m_count & CountMask; }
    bool isBorrowed() const { return (m_count & kBorrowed) != 0; }
    T* getElements() const { return m_els; }
    T& operator[](uint32_t index) const
    {
        assert(index < getCount());
        return m_els[index];
    }

    // Releases owned elements and storage and leaves the array empty (count word 0, pointer
    // null), whatever it held; an emptied array may be destroyed again or refilled.
    void destroy();
    // Nothing happens when `count` equals the whole count word (so a borrowed array always gets
    // an owned copy); otherwise the first min(count, old count) elements are copied into a new
    // block and the rest are new: plain values zero, classes default-constructed. PE_OUT_OF_MEMORY
    // leaves the array as it was.
    PResult resizeAligned(uint32_t count, uint32_t alignment);
    // As resizeAligned with every element new: plain values zero, classes default-constructed.
    PResult resizeDiscardingContentsAligned(uint32_t count, uint32_t alignment);
    // Releases owned storage other than `elements`, then stores the pointer and the count word as
    // given: a count word with bit 31 set adopts the block as borrowed.
    void setStorage(T* elements, uint32_t countWord);
    // The array refers to the block without owning it; PE_INVALID_ARGUMENT for a negative count.
    PResult setBorrowedStorage(T* elements, int32_t count);
    // Shares the other array's elements without owning them.
    PResult borrow(const PArrayBase& other);
    // `block` is the caller's fresh storage for getCount() + 1 elements (null when its allocation
    // failed: PE_OUT_OF_MEMORY, nothing changes). The elements are copied into it, then `value`,
    // which may be one of them, and the array adopts it.
    PResult appendIntoStorage(T* block, const T& value);
    // The elements setter of the reflected "m_els" member: as setBorrowedStorage, except that a
    // negative count changes nothing and answers PE_OK.
    PResult setElementsFromReflection(void* elements, int32_t count)
    {
        return count < 0 ? PE_OK : setBorrowedStorage(static_cast<T*>(elements), count);
    }

    uint32_t m_count;
    T* m_els;

protected:
    // Owned copies: empty when the source is empty or the block cannot be had.
    void copyConstruct(const PArrayBase& other, uint32_t alignment);
    void assign(const PArrayBase& other, uint32_t alignment);
    PResult append(const T& value, uint32_t alignment);

private:
    void releaseOwnedStorage()
    {
        if (!isBorrowed())
            deleteArray(m_els, getCount());
    }
    PResult replaceStorage(T* fresh, uint32_t count);
};

template <class T, uint32_t A = alignof(T)>
class PArray : public PArrayBase<T> {
public:
    static constexpr uint32_t kStorageAlignment = std::max<uint32_t>(A, alignof(T));

    PArray() = default;
    // `count` default-constructed elements, or empty when the block cannot be had.
    explicit PArray(uint32_t count)
    {
        if (T* block = allocateArray<T>(count, kStorageAlignment))
            this->setStorage(block, count);
    }
    PArray(const PArray& other) : PArrayBase<T>() { this->copyConstruct(other, kStorageAlignment); }
    // The copy is made before the old elements go, so assigning an array to itself is safe.
    PArray& operator=(const PArray& other)
    {
        this->assign(other, kStorageAlignment);
        return *this;
    }

    PResult resize(uint32_t count) { return this->resizeAligned(count, kStorageAlignment); }
    PResult resizeDiscardingContents(uint32_t count)
    {
        return this->resizeDiscardingContentsAligned(count, kStorageAlignment);
    }
    // Exact growth by one element (Vornak::Vector is the growable alternative).
    PResult append(const T& value) { return PArrayBase<T>::append(value, kStorageAlignment); }
};

template <class T>
void PArrayBase<T>::destroy()
{
    releaseOwnedStorage();
    m_els = nullptr;
    m_count = 0;
}

template <class T>
PResult PArrayBase<T>::replaceStorage(T* fresh, uint32_t count)
{
    if (count && !fresh)
        return PE_OUT_OF_MEMORY;
    setStorage(fresh, count);
    return PE_OK;
}

template <class T>
PResult PArrayBase<T>::resizeAligned(uint32_t count, uint32_t alignment)
{
    if (count == m_count)
        return PE_OK;
    return replaceStorage(allocateArrayGrow<T>(count, m_els, std::min(count, getCount()), alignment), count);
}

template <class T>
PResult PArrayBase<T>::resizeDiscardingContentsAligned(uint32_t count, uint32_t alignment)
{
    return replaceStorage(allocateArrayZeroed<T>(count, alignment), count);
}

template <class T>
void PArrayBase<T>::setStorage(T* elements, uint32_t countWord)
{
    if (elements != m_els)
        releaseOwnedStorage();
    m_els = elements;
    m_count = countWord;
}

template <class T>
PResult PArrayBase<T>::setBorrowedStorage(T* elements, int32_t count)
{
    if (count < 0)
        return PE_INVALID_ARGUMENT;
    setStorage(elements, uint32_t(count) | kBorrowed);
    return PE_OK;
}

template <class T>
PResult PArrayBase<T>::borrow(const PArrayBase& other)
{
    const uint32_t countWord = other.m_count;
    T* const elements = other.m_els;
    setStorage(elements, countWord | kBorrowed);
    return PE_OK;
}

template <class T>
PResult PArrayBase<T>::appendIntoStorage(T* block, const T& value)
{
    if (!block)
        return PE_OUT_OF_MEMORY;
    const uint32_t count = getCount();
    copyConstructArray(block, m_els, count);
    new (block + count) T(value);
    setStorage(block, count + 1);
    return PE_OK;
}

template <class T>
PResult PArrayBase<T>::append(const T& value, uint32_t alignment)
{
    if (getCount() == CountMask)
        return PE_OUT_OF_MEMORY;
    return appendIntoStorage(allocateArrayBlock<T>(getCount() + 1, alignment), value);
}

template <class T>
void PArrayBase<T>::copyConstruct(const PArrayBase& other, uint32_t alignment)
{
    const uint32_t count = other.getCount();
    if (T* fresh = allocateArrayCopy<T>(count, other.m_els, alignment))
        setStorage(fresh, count);
}

template <class T>
void PArrayBase<T>::assign(const PArrayBase& other, uint32_t alignment)
{
    const uint32_t count = other.getCount();
    T* const fresh = allocateArrayCopy<T>(count, other.m_els, alignment);
    setStorage(fresh, fresh ? count : 0);
}

} // namespace Plinth
