#pragma once
// The one Direct3D call the draw benchmark makes itself.

namespace Plinth::PRendering {

// Submits what the context's immediate context has queued; the caller holds the
// context lock.
void flushImmediateContext();

} // namespace Plinth::PRendering
