#pragma once
// A 128-bit value ("PUInt128"): two 64-bit halves, low half first, 16-byte aligned.
#include <cstdint>

namespace Plinth {

struct alignas(16) PQWord {
    uint64_t m_low;
    uint64_t m_high;
};

} // namespace Plinth
