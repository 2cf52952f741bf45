#pragma once
// The studio's growable vector: an engine array used as capacity (bit 31 of its count word marks
// borrowed storage) and a count of the elements in use. Every slot up to the capacity holds a
// constructed element; elements are written into slots by assignment, and slots past the count
// keep their values until they are overwritten or the storage goes. A full vector grows to the
// larger of its capacity and 8, doubled until the new count fits.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"

namespace Vornak {

template <typename T, uint32_t Alignment = alignof(T)>
class Vector {
public:
    Vector() = default;
    // Copies every capacity slot into an owned block of the same capacity; a copy whose block
    // cannot be had is empty.
    Vector(const Vector& other) : mStorage(other.mStorage), mCount(mStorage.getCount() ? other.mCount : 0) {}
    // Makes the count and elements equal to the other's; the capacity never shrinks here.
    // Running out of memory leaves the vector as it was.
    Vector& operator=(const Vector& other);

    // Capacity exactly `capacity`, elements kept up to it; the count drops to it when above,
    // also when the storage cannot be had (PE_OUT_OF_MEMORY, storage unchanged).
    Plinth::PResult setCapacity(uint32_t capacity);
    // Grows the capacity when it is below `count`, then sets the count; a smaller count destroys
    // nothing. PE_OUT_OF_MEMORY leaves the vector as it was.
    Plinth::PResult setCount(uint32_t count);
    // Drops the last element from the count; its slot keeps its value. The vector must not be
    // empty. Never allocates, unlike setCount.
    void removeLast() { --mCount; }
    // Appends a copy of `value`, which may be one of the vector's own elements. PE_OUT_OF_MEMORY
    // leaves the vector as it was.
    Plinth::PResult add(const T& value);
    // Releases owned storage (borrowed storage is only dropped); capacity and count become 0.
    void clear();

    uint32_t getCount() const { return mCount; }
    uint32_t getCapacity() const { return mStorage.getCount(); }
    // Unchecked but for debug builds, which hold the index below the capacity: spare slots may be
    // read.
    T& operator[](uint32_t index) { return mStorage[index]; }
    const T& operator[](uint32_t index) const { return mStorage[index]; }
    Plinth::PArray<T, Alignment>& getStorage() { return mStorage; }
    const Plinth::PArray<T, Alignment>& getStorage() const { return mStorage; }

private:
    // Makes room for `count` elements by the growth rule. Out of line: an append that fits, inlined
    // where it is called, stays small.
    [[gnu::noinline]] Plinth::PResult reserveFor(uint32_t count);

    Plinth::PArray<T, Alignment> mStorage;
    uint32_t mCount = 0;
};

template <typename T, uint32_t Alignment>
Plinth::PResult Vector<T, Alignment>::reserveFor(uint32_t count)
{
    const uint32_t capacity = getCapacity();
    if (capacity >= count)
        return Plinth::PE_OK;
    uint64_t grown = capacity < 8 ? 8 : capacity;
    while (grown < count)
        grown *= 2;
    if (grown > Plinth::PArrayBase<T>::CountMask)
        return Plinth::PE_OUT_OF_MEMORY;
    return setCapacity(uint32_t(grown));
}

template <typename T, uint32_t Alignment>
Plinth::PResult Vector<T, Alignment>::setCapacity(uint32_t capacity)
{
    const Plinth::PResult result = mStorage.resize(capacity);
    if (mCount > capacity)
        mCount = capacity;
    return result;
}

template <typename T, uint32_t Alignment>
Plinth::PResult Vector<T, Alignment>::setCount(uint32_t count)
{
    if (const Plinth::PResult result = reserveFor(count); result != Plinth::PE_OK)
        return result;
    mCount = count;
    return Plinth::PE_OK;
}

template <typename T, uint32_t Alignment>
Plinth::PResult Vector<T, Alignment>::add(const T& value)
{
    const uint32_t index = mCount;
    if (index < getCapacity()) [[likely]] {
        mCount = index + 1;
        if (&mStorage[index] != &value)
            mStorage[index] = value;
        return Plinth::PE_OK;
    }
    if (index == Plinth::PArrayBase<T>::CountMask)
        return Plinth::PE_OUT_OF_MEMORY;
    // Growing replaces the storage that `value` may live in, so it is copied first.
    const T copy(value);
    if (const Plinth::PResult result = reserveFor(index + 1); result != Plinth::PE_OK)
        return result;
    mCount = index + 1;
    mStorage[index] = copy;
    return Plinth::PE_OK;
}

template <typename T, uint32_t Alignment>
Vector<T, Alignment>& Vector<T, Alignment>::operator=(const Vector& other)
{
    if (this == &other || reserveFor(other.mCount) != Plinth::PE_OK)
        return *this;
    mCount = other.mCount;
    if (mStorage.getElements() != other.mStorage.getElements()) {
        for (uint32_t index = 0; index < mCount; ++index)
            mStorage[index] = other.mStorage[index];
    }
    return *this;
}

template <typename T, uint32_t Alignment>
void Vector<T, Alignment>::clear()
{
    mStorage.destroy();
    mCount = 0;
}

} // namespace Vornak
