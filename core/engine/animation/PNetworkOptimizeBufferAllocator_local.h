#pragma once
// Hands out intermediate buffers while a network is scheduled: a released buffer is reused before
// a new one opens, so that a network needs few slot arrays.
#include <cstdint>

#include "engine/core/containers/PArray.h"

namespace Plinth::PAnimation {

class PNetworkOptimizeBufferAllocator {
public:
    // Whether a buffer already used may take the output being placed.
    class PBufferAcceptance {
    public:
        virtual bool accept(int32_t buffer) const = 0;

    protected:
        ~PBufferAcceptance() = default;
    };

    // The best fitting free buffer at least `size` large, else the largest smaller free one, grown
    // (lowest index on a tie, and only buffers `acceptance` accepts); else a buffer never used.
    // -1 when the table cannot grow.
    int32_t allocate(uint32_t size, const PBufferAcceptance& acceptance);
    void release(int32_t buffer);

private:
    struct Buffer {
        uint8_t m_inUse;
        // 0 for a buffer never used.
        uint32_t m_size;
    };

    int32_t choose(uint32_t size, const PBufferAcceptance& acceptance) const;

    PArray<Buffer> m_buffers;
};

} // namespace Plinth::PAnimation
