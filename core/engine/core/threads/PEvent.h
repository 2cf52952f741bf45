#pragma once
// A platform event: auto- or manual-reset, waited on through the thread's hooked wait.
#include <cstdint>

#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

class PEvent : public PMemoryBase {
public:
    // Bits of create's flags.
    static constexpr uint32_t AutoReset = 1;
    static constexpr uint32_t InitiallySignalled = 2;

    PEvent() = default;
    PEvent(const PEvent&) = delete;
    PEvent& operator=(const PEvent&) = delete;
    ~PEvent() { destroy(); }

    // Without AutoReset the event is manual-reset. 9 when the platform refuses.
    PResult create(uint32_t flags);
    PResult signal();
    PResult reset();
    // 0 when signalled; 9 when the wait ends any other way.
    PResult wait();
    // A plain timed wait: 0 when signalled; 5 when timed out, abandoned or failed.
    PResult waitTimeout(uint32_t milliseconds);
    PResult destroy();

private:
    void* m_handle = nullptr;
};

} // namespace Plinth
