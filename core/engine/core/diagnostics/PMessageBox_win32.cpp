/*
 * Sends each message to the first taker: an installed handler, else the error channel if the
 * environment asks for it, else a blocking Win32 box.
 */
#include "engine/core/diagnostics/PMessageBox.h"

#include <windows.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Plinth::PMessageBox {

namespace {

Handler g_handler = nullptr;

// Without a buffer the call answers the size needed, terminator included: 2 for a value of "1", 0
// for an unset variable.
bool answeredByEnvironment() { return GetEnvironmentVariableA("HARVO_ANSWER_MESSAGE_BOXES", nullptr, 0) > 0; }

} // namespace

void show(const char* caption, const char* text)
{
    if (g_handler)
        g_handler(caption, text);
    else if (answeredByEnvironment())
        PError::report(PChannel::Error, "%s: %s", caption, text);
    else
        MessageBoxA(nullptr, text, caption, MB_OK);
}

Handler setHandler(Handler handler)
{
    const Handler previous = g_handler;
    g_handler = handler;
    return previous;
}

} // namespace Plinth::PMessageBox
