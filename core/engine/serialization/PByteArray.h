#pragma once
// The serialization layer's byte arrays, and handing an allocated block over to one.
#include <cstdint>

#include "engine/core/containers/PArray.h"

namespace Plinth::PSerialization {

using PByteArray = PArray<uint8_t>;

// The array frees what it owned and takes `block` (from the engine allocator, or null for no
// bytes) as its own storage of `count` bytes.
inline void adoptBytes(PByteArray& bytes, uint8_t* block, uint32_t count)
{
    bytes.setStorage(block, block ? count : 0);
}

} // namespace Plinth::PSerialization
