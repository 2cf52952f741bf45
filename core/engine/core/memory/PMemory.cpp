#include "engine/core/memory/PMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Plinth {

namespace {

constexpr uintptr_t kWord = sizeof(void*);

void** rawWordBefore(uintptr_t user) { return reinterpret_cast<void**>((user - kWord) & ~(kWord - 1)); }

void* placeAligned(size_t size, size_t alignment, size_t extra)
{
    if (size > SIZE_MAX - extra)
        return nullptr; // the request would wrap around
    void* raw = malloc(size + extra);
    if (!raw)
        return nullptr;
    uintptr_t user = reinterpret_cast<uintptr_t>(raw) + kWord;
    user += (alignment - 1) & (0 - user);
    *rawWordBefore(user) = raw;
    return reinterpret_cast<void*>(user);
}

} // namespace

void* allocate(size_t size) noexcept { return placeAligned(size, 16, 16 + kWord); }

void* allocateAligned(size_t size, size_t alignment) noexcept
{
    if (alignment > SIZE_MAX - kWord)
        return nullptr;
    return placeAligned(size, alignment, alignment + kWord);
}

void deallocate(void* block) noexcept
{
    if (block)
        free(*rawWordBefore(reinterpret_cast<uintptr_t>(block)));
}

void* allocateBytes(size_t size) noexcept { return size ? allocateAligned(size, 1) : nullptr; }

void* allocateBytesCopy(const void* source, size_t size, size_t copyCount) noexcept
{
    void* block = allocateBytes(size);
    if (block && source)
        memcpy(block, source, copyCount < size ? copyCount : size);
    return block;
}

void* allocateRecords(size_t size) noexcept { return size ? allocateAligned(size, 4) : nullptr; }

void freeBytes(void* block) noexcept { deallocate(block); }

PResult initialiseMemoryTracking() { return PE_OK; }

void terminateMemoryTracking() {}

} // namespace Plinth

// The program's global operators. The standard containers need the throwing forms to throw
// on failure; the nothrow forms and the engine's class operators answer null instead.
// A sanitizer build keeps the sanitizer's own operators, which check their pairing.
#if !defined(__SANITIZE_ADDRESS__)
void* operator new(size_t size)
{
    if (void* block = Plinth::newAligned16(size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size)
{
    if (void* block = Plinth::allocate(size))
        return block;
    throw std::bad_alloc();
}
void* operator new(size_t size, std::align_val_t alignment)
{
    if (void* block = Plinth::allocateAligned(size, static_cast<size_t>(alignment)))
        return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Plinth::newAligned16(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Plinth::allocate(size); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Plinth::allocateAligned(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Plinth::allocateAligned(size, static_cast<size_t>(alignment));
}
void operator delete(void* block) noexcept { Plinth::deallocate(block); }
void operator delete[](void* block) noexcept { Plinth::deallocate(block); }
void operator delete(void* block, size_t) noexcept { Plinth::deallocate(block); }
void operator delete[](void* block, size_t) noexcept { Plinth::deallocate(block); }
void operator delete(void* block, std::align_val_t) noexcept { Plinth::deallocate(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Plinth::deallocate(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { Plinth::deallocate(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { Plinth::deallocate(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Plinth::deallocate(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Plinth::deallocate(block); }
#endif
