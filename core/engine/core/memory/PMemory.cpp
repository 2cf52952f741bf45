#include "engine/core/memory/PMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sanitizer/asan_interface.h>

namespace Plinth {

namespace {

constexpr uintptr_t kWord = sizeof(void*);

uintptr_t addressOf(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

void** rawWordBefore(uintptr_t user) { return reinterpret_cast<void**>((user - kWord) & ~(kWord - 1)); }

// Small 16-aligned blocks (most engine objects) go back to a cache of the thread that frees them
// rather than to malloc: malloc keeps only a few freed blocks of each size at hand, and beyond those
// every allocation and free takes its slower shared bins. Such a block has a lead-in of two words,
// [tag][raw word], the tag being its size class + 1 while in use and the next cached block while
// cached. Every other block whose lead-in is two words long carries tag 0.
constexpr uintptr_t kSmallLead = 2 * kWord;
constexpr size_t kSmallLimit = 256;
// Classes 8 bytes apart keep a small block within size + alignment + word bytes of malloc.
constexpr size_t kSmallStep = 8;
constexpr size_t kSmallClasses = kSmallLimit / kSmallStep + 1;
constexpr uint8_t kCachedPerClass = 32;

uintptr_t& tagOf(void* block) { return static_cast<uintptr_t*>(block)[-2]; }

// malloc's blocks are at least word-aligned, so the first aligned address a word past one lies at
// most max(alignment, word) bytes in: that much more than the size always holds the block.
void* placeAligned(size_t size, size_t alignment, uintptr_t tag)
{
    const size_t extra = alignment > kWord ? alignment : kWord;
    if (size > SIZE_MAX - extra)
        return nullptr; // the request would wrap around
    void* raw = malloc(size + extra);
    if (!raw)
        return nullptr;
    uintptr_t user = addressOf(raw) + kWord;
    user += (alignment - 1) & (0 - user);
    *rawWordBefore(user) = raw;
    if (user - addressOf(raw) == kSmallLead)
        tagOf(reinterpret_cast<void*>(user)) = tag;
    return reinterpret_cast<void*>(user);
}

// One thread's freed small blocks, a chain per size class. Plain data, so that it is there for the
// whole life of its thread. It keeps nothing until its thread first frees a small block, which
// arms the closer below to hand the blocks back to malloc when the thread ends; a closed cache
// keeps nothing more.
struct SmallBlockCache {
    enum State : uint8_t { Unused, Open, Closed };

    void* m_first[kSmallClasses];
    uint8_t m_count[kSmallClasses];
    uint8_t m_limit; // blocks kept per class: 0 unless open
    State m_state;
};

constinit thread_local SmallBlockCache t_smallBlocks{};

struct SmallBlockCacheCloser {
    ~SmallBlockCacheCloser()
    {
        SmallBlockCache& cache = t_smallBlocks;
        cache.m_state = SmallBlockCache::Closed;
        cache.m_limit = 0;
        for (void*& first : cache.m_first) {
            while (void* block = first) {
                first = reinterpret_cast<void*>(tagOf(block));
                free(*rawWordBefore(addressOf(block)));
            }
        }
    }
    bool m_armed = false;
};

thread_local SmallBlockCacheCloser t_smallBlockCloser;

// Called when a class has no room: the first small block a thread frees opens its cache; a full
// class or a closed cache keeps the block out.
[[gnu::noinline]] bool openSmallBlockCache(SmallBlockCache& cache)
{
    if (cache.m_state != SmallBlockCache::Unused)
        return false;
    t_smallBlockCloser.m_armed = true; // its first use has it run when the thread ends
    cache.m_state = SmallBlockCache::Open;
    cache.m_limit = kCachedPerClass;
    return true;
}

void* allocateSmall(size_t size)
{
    const size_t sizeClass = (size + kSmallStep - 1) / kSmallStep;
    SmallBlockCache& cache = t_smallBlocks;
    if (void* block = cache.m_first[sizeClass]) {
        cache.m_first[sizeClass] = reinterpret_cast<void*>(tagOf(block));
        --cache.m_count[sizeClass];
        tagOf(block) = sizeClass + 1;
        ASAN_UNPOISON_MEMORY_REGION(block, sizeClass * kSmallStep);
        return block;
    }
    return placeAligned(sizeClass * kSmallStep, 16, sizeClass + 1);
}

// False when the block is to go back to malloc.
bool cacheSmall(void* block)
{
    const uintptr_t tag = tagOf(block);
    if (tag == 0 || tag > kSmallClasses)
        return false;
    const size_t sizeClass = tag - 1;
    SmallBlockCache& cache = t_smallBlocks;
    if (cache.m_count[sizeClass] >= cache.m_limit && !openSmallBlockCache(cache))
        return false;
    tagOf(block) = addressOf(cache.m_first[sizeClass]);
    cache.m_first[sizeClass] = block;
    ++cache.m_count[sizeClass];
    // Under the sanitizer a cached block reads as freed until it is handed out again.
    ASAN_POISON_MEMORY_REGION(block, sizeClass * kSmallStep);
    return true;
}

} // namespace

void* allocate(size_t size) noexcept { return size <= kSmallLimit ? allocateSmall(size) : placeAligned(size, 16, 0); }

void* allocateAligned(size_t size, size_t alignment) noexcept
{
    return alignment == 16 ? allocate(size) : placeAligned(size, alignment, 0);
}

void deallocate(void* block) noexcept
{
    if (!block)
        return;
    void* raw = *rawWordBefore(addressOf(block));
    if (addressOf(block) - addressOf(raw) == kSmallLead && cacheSmall(block))
        return;
    free(raw);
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

// The program keeps the C++ runtime's global operators. Under Wine the program shares one symbol
// namespace with the Linux libraries it loads, and those behind the Direct3D device (Mesa's LLVM)
// free with free() what operator new gave them, which a block with a lead-in cannot survive.
