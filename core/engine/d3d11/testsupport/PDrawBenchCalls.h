#pragma once
// The Direct3D calls the draw benchmark makes itself, on the context's device; the caller holds the
// context lock.

namespace Plinth::PRendering {

// Submits what the immediate context has queued.
void flushImmediateContext();
// Returns once the device has done everything submitted before, so that each timed frame starts
// with no earlier work still queued; at once when the device cannot be asked.
void waitForDeviceIdle();

} // namespace Plinth::PRendering
