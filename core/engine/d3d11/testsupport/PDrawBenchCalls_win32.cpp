/*
 * Submits queued work on the immediate context, or waits through an event query until the device
 * has finished it.
 */
#include <windows.h>

#include <d3d11.h>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/PDrawBenchCalls.h"
#include "engine/device/PComReference_win32.h"

namespace Plinth::PRendering {

void flushImmediateContext() { getD3D11Context().getImmediateContext()->Flush(); }

void waitForDeviceIdle()
{
    PD3D11Context& context = getD3D11Context();
    const D3D11_QUERY_DESC description = {D3D11_QUERY_EVENT, 0};
    PComReference<ID3D11Query> query;
    if (FAILED(context.getDevice()->CreateQuery(&description, query.out())))
        return;
    ID3D11DeviceContext& immediate = *context.getImmediateContext();
    immediate.End(query.get());
    BOOL done = FALSE;
    // Flags of 0 let GetData flush the queued End, which the wait depends on; an error code is not
    // S_FALSE, so it ends the loop too.
    while (immediate.GetData(query.get(), &done, sizeof done, 0) == S_FALSE)
        SwitchToThread();
}

} // namespace Plinth::PRendering
