#pragma once
// A platform counting semaphore, waited on through the thread's hooked wait.
#include <cstdint>

#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

class PSemaphore : public PMemoryBase {
public:
    // The platform's largest count; larger maximums are capped to it.
    static constexpr uint32_t kMaximumCount = 0x7FFFFFFF;

    PSemaphore() = default;
    PSemaphore(const PSemaphore&) = delete;
    PSemaphore& operator=(const PSemaphore&) = delete;
    ~PSemaphore() { destroy(); }

    // PE_UNKNOWN_ERROR when the platform refuses (for example an initial count above the maximum).
    PResult create(uint32_t initialCount, uint32_t maximumCount);
    // Stores the count before the release when asked; PE_UNKNOWN_ERROR, with the count unchanged,
    // when the release fails (for example past the maximum).
    PResult release(uint32_t count, uint32_t* previousCount = nullptr);
    // PE_OK when acquired; PE_INVALID_ARGUMENT when the wait ends any other way.
    PResult wait();
    // A plain timed wait (0 polls): PE_OK when acquired; PE_INVALID_ARGUMENT when timed out or failed.
    PResult waitTimeout(uint32_t milliseconds);
    PResult destroy();
    // From a successful create until destroy.
    bool isCreated() const { return m_handle != nullptr; }

private:
    void* m_handle = nullptr;
};

} // namespace Plinth
