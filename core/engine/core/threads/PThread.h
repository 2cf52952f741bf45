#pragma once
// The engine's threads: every engine and application thread is started here, named for a
// debugger and given its priority. Also the process-wide wait hook that keeps the main
// thread's window alive while it blocks on a mutex, event or semaphore.
#include <cstdint>

#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

class PThread : public PMemoryBase {
public:
    using EntryFunction = uint32_t (*)(void* argument);
    using WaitCallback = void (*)(void* argument);

    static constexpr int32_t PriorityAboveNormal = 0;
    static constexpr int32_t PriorityNormal = 1;
    static constexpr int32_t PriorityBelowNormal = 2;
    static constexpr const char* kDefaultName = "PlinthEngineThread";
    // Length of one slice of the hooked wait, in milliseconds.
    static constexpr uint32_t kWaitSlice = 250;

    // Filled by the creator and read once by start.
    struct StartInfo {
        explicit StartInfo(EntryFunction entry) : m_entry(entry) {}

        EntryFunction m_entry;
        // Initially committed bytes (0: the platform default); the reservation stays the
        // executable's 1 MiB.
        uint32_t m_stackSize = 0x10000;
        void* m_argument = nullptr;
        int32_t m_priority = PriorityNormal;
        // Null means kDefaultName.
        const char* m_name = kDefaultName;
        int32_t m_flag = 1;
    };

    PThread() = default;
    PThread(const PThread&) = delete;
    PThread& operator=(const PThread&) = delete;
    ~PThread();

    // PE_UNKNOWN_ERROR when the platform refuses the thread (no handle is kept).
    PResult start(const StartInfo& info);
    // Waits without limit (never through the wait hook) and stores the thread's exit code when
    // asked; PE_UNKNOWN_ERROR when there is no thread to wait for.
    PResult join(uint32_t* exitCode);
    // Gives the platform handle back; the thread itself is never stopped by it.
    PResult release();

    static void sleep(uint32_t milliseconds);

    // Processor sets, one bit per processor (bit n: processor n). A thread kept to a set runs only
    // on its processors; PE_UNKNOWN_ERROR when the platform refuses the set (none the process has).
    PResult keepToProcessors(uint64_t processors);
    static PResult keepCurrentThreadToProcessors(uint64_t processors);
    // The processors this process may run on.
    static uint64_t getProcessProcessors();

    // Registers the hook for the calling thread only; a null callback turns it off.
    static void setWaitCallback(WaitCallback callback, void* argument);
    // Waits for a platform handle and answers the platform's wait result. On the hooked thread
    // the wait runs in kWaitSlice slices and calls the hook after every slice that timed out.
    static uint32_t waitForHandle(void* handle);

private:
    void* m_handle = nullptr;
    EntryFunction m_entry = nullptr;
    void* m_argument = nullptr;

    friend struct PThreadTrampoline;
};

// The application's entry hands its message pump to every engine wait of the calling thread,
// which becomes the main thread; null withdraws it.
inline void setMainThreadWaitPump(PThread::WaitCallback callback, void* data)
{
    PThread::setWaitCallback(callback, data);
}

} // namespace Plinth
