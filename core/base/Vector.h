#pragma once
// The studio's growable vector: a capacity, the element storage and a count. A full vector
// grows to the larger of its capacity and 8, doubled until the new count fits.
#include <cstdint>
#include <new>
#include <utility>

#include "engine/core/memory/PMemory.h"

namespace Vornak {

template <typename T>
class Vector {
public:
    Vector() = default;
    ~Vector();
    Vector(const Vector&) = delete;
    Vector& operator=(const Vector&) = delete;

    // Appends a copy; false, with the vector unchanged, when the storage cannot grow.
    bool add(const T& value);
    void removeLast();
    // Moves the elements into storage for at least `capacity`; false, with the vector
    // unchanged, when that cannot be had.
    bool reserve(uint32_t capacity);

    uint32_t getCount() const { return mCount; }
    uint32_t getCapacity() const { return mCapacity; }
    T& operator[](uint32_t index) { return mElements[index]; }
    const T& operator[](uint32_t index) const { return mElements[index]; }

private:
    // The capacity word keeps bit 31 for borrowed storage.
    static constexpr uint64_t kMaxCapacity = 0x7FFFFFFF;

    static T* allocateStorage(uint64_t capacity);
    // Moves the elements into `elements` and frees the old storage.
    void adoptStorage(T* elements, uint64_t capacity);

    uint32_t mCapacity = 0;
    T* mElements = nullptr;
    uint32_t mCount = 0;
};

template <typename T>
Vector<T>::~Vector()
{
    for (uint32_t index = 0; index < mCount; ++index)
        mElements[index].~T();
    Plinth::deallocate(mElements);
}

template <typename T>
bool Vector<T>::add(const T& value)
{
    if (mCount < mCapacity) {
        new (&mElements[mCount]) T(value);
        ++mCount;
        return true;
    }
    uint64_t capacity = mCapacity > 8 ? mCapacity : 8;
    while (capacity < uint64_t(mCount) + 1)
        capacity *= 2;
    T* elements = allocateStorage(capacity);
    if (!elements)
        return false;
    // The copy comes first: `value` may be an element of the old storage.
    new (&elements[mCount]) T(value);
    adoptStorage(elements, capacity);
    ++mCount;
    return true;
}

template <typename T>
bool Vector<T>::reserve(uint32_t capacity)
{
    if (capacity <= mCapacity)
        return true;
    T* elements = allocateStorage(capacity);
    if (!elements)
        return false;
    adoptStorage(elements, capacity);
    return true;
}

template <typename T>
T* Vector<T>::allocateStorage(uint64_t capacity)
{
    if (capacity > kMaxCapacity)
        return nullptr;
    return static_cast<T*>(Plinth::allocateAligned(sizeof(T) * capacity, alignof(T)));
}

template <typename T>
void Vector<T>::adoptStorage(T* elements, uint64_t capacity)
{
    for (uint32_t index = 0; index < mCount; ++index) {
        new (&elements[index]) T(std::move(mElements[index]));
        mElements[index].~T();
    }
    Plinth::deallocate(mElements);
    mElements = elements;
    mCapacity = static_cast<uint32_t>(capacity);
}

template <typename T>
void Vector<T>::removeLast()
{
    mElements[--mCount].~T();
}

} // namespace Vornak
