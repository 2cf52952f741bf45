#pragma once
// The pool of a process with fewer than two workers: every job runs at once on the
// submitting thread, as worker 0 with the pool's scratch.
#include "engine/core/threads/PThreadPool.h"

namespace Plinth {

class PThreadPoolImmediate : public PThreadPool {
public:
    // Running from the start: a job needs no worker, only the scratch that initialize adds.
    PThreadPoolImmediate() : PThreadPool(0, 0) { m_running = true; }
    ~PThreadPoolImmediate() override;

    uint32_t workerThreadMain(WorkerRecord* record) override;
    // Allocates the scratch of the configured size; PE_OUT_OF_MEMORY when that fails.
    PResult initialize() override;
    void terminate() override;
    PResult addJob(PThreadPoolJob* job) override;
    void addJobAndFlush(PThreadPoolJob* job) override;
    void flush() override;
    void waitForJob(PThreadPoolJob* job) override;
};

} // namespace Plinth
