#pragma once
// The three routines the sound library allocates with. A null entry leaves that operation to the
// library's own routine. The library may call them from its mixer and streaming threads, so they
// must be safe on any thread; the memory type and source text it passes may be ignored.
#include <cstdint>

namespace Plinth::PAudio {

struct PAudioMemoryCallbacks {
    // Null when no block can be had.
    using Allocate = void* (*)(uint32_t size, uint32_t memoryType, const char* source);
    // Size 0 frees the block and answers null; a null block allocates.
    using Reallocate = void* (*)(void* block, uint32_t size, uint32_t memoryType, const char* source);
    // Nothing for null.
    using Free = void (*)(void* block, uint32_t memoryType, const char* source);

    Allocate m_allocate = nullptr;
    Reallocate m_reallocate = nullptr;
    Free m_free = nullptr;
};

} // namespace Plinth::PAudio
