#pragma once
// CPU profiling timelines, one per thread that does engine work, and the process-wide profiler
// they are registered with. This build records nothing: every call succeeds at once, so
// profiling costs only the calls.
#include <cstdint>

#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PProfiling {

class PProcessorProfileTimelineBase : public PMemoryBase {
public:
    virtual ~PProcessorProfileTimelineBase() = default;
};

class PProcessorProfileTimelineCpu : public PProcessorProfileTimelineBase {
public:
    // The recording entry point of a timeline; nothing is kept.
    virtual PResult record(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth);

    PResult initialise(const char* name, uint32_t capacity);
};

// Stateless: registering twice, or removing what was never registered, is harmless.
class PProcessorProfiler {
public:
    static PResult registerTimeline(PProcessorProfileTimelineBase* timeline);
    static PResult unregisterTimeline(PProcessorProfileTimelineBase* timeline);
    static PResult endFrame(PProcessorProfileTimelineBase* timeline, float frameDuration_s);
};

} // namespace Plinth::PProfiling
