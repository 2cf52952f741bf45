/*
 * Answers PE_OK from each call without reading its unnamed arguments, so null timelines and names
 * pass and no order of calls is needed.
 */
#include "engine/core/diagnostics/PProcessorProfiler.h"

namespace Plinth::PProfiling {

PResult PProcessorProfileTimelineCpu::record(uint32_t, uint32_t, uint32_t, uint32_t) { return PE_OK; }

PResult PProcessorProfileTimelineCpu::initialise(const char*, uint32_t) { return PE_OK; }

PResult PProcessorProfiler::registerTimeline(PProcessorProfileTimelineBase*) { return PE_OK; }

PResult PProcessorProfiler::unregisterTimeline(PProcessorProfileTimelineBase*) { return PE_OK; }

PResult PProcessorProfiler::endFrame(PProcessorProfileTimelineBase*, float) { return PE_OK; }

} // namespace Plinth::PProfiling
