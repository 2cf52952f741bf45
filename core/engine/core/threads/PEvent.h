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

    // Without AutoReset the event is manual-reset. PE_UNKNOWN_ERROR when the platform refuses.
    PResult create(uint32_t flags);
    PResult signal();
    PResult reset();
    // PE_OK when signalled; PE_UNKNOWN_ERROR when the wait ends any other way.
    PResult wait();
    // A plain timed wait: PE_OK when signalled; PE_INVALID_ARGUMENT when timed out, abandoned or
    // failed.
    PResult waitTimeout(uint32_t milliseconds);
    PResult destroy();
    // From a successful create until destroy.
    bool isCreated() const { return m_handle != nullptr; }

private:
    void* m_handle = nullptr;
};

} // namespace Plinth
