/*
 * Flushes the shared immediate context, which submits its queued commands without waiting for them
 * to finish.
 */
#include <d3d11.h>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/bench/PDrawBenchCalls.h"

namespace Plinth::PRendering {

void flushImmediateContext() { getD3D11Context().getImmediateContext()->Flush(); }

} // namespace Plinth::PRendering
