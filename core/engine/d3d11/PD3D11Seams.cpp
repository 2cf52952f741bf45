/*
 * Keeps one process-wide set of overrides, created on first use.
 */
#include "engine/d3d11/PD3D11Seams.h"

namespace Plinth::PRendering {

PD3D11Seams& getD3D11Seams()
{
    static PD3D11Seams seams;
    return seams;
}

} // namespace Plinth::PRendering
