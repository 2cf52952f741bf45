/*
 * Holds one process-wide pointer to the current sink, unlocked, and falls back to a built-in base
 * sink while it is null.
 */
#include "engine/core/diagnostics/PTTYCallback.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PDebugOutput.h"

namespace Plinth {

namespace {

PTTYCallback& defaultSink()
{
    // Built on first use, so a report made during another file's static initialisation still finds
    // a constructed sink.
    static PTTYCallback sink;
    return sink;
}

// Null stands for the default sink, so the pointer needs no construction order.
PTTYCallback* g_currentSink = nullptr;

} // namespace

PTTYCallback::~PTTYCallback()
{
    if (g_currentSink == this)
        g_currentSink = nullptr;
}

void PTTYCallback::print(int32_t channel, const char* text)
{
    PDebugOutput::write(text);
    // The text is written first, so it is visible when the debugger stops. Without a debugger the
    // breakpoint would be an unhandled exception.
    if (channel == PChannel::Assertion && PDebugOutput::isDebuggerPresent())
        PDebugOutput::debugBreak();
}

bool PTTYCallback::isChannelEnabled(int32_t) const { return true; }

PTTYCallback* PTTYCallback::setTTYCallback(PTTYCallback* sink)
{
    // Answers the default sink rather than null when none was set, so the result can be passed
    // back later to restore it.
    PTTYCallback* previous = getTTYCallback();
    g_currentSink = sink;
    return previous;
}

void PTTYCallback::resetTTYCallback() { g_currentSink = nullptr; }

PTTYCallback* PTTYCallback::getTTYCallback()
{
    return g_currentSink ? g_currentSink : &defaultSink();
}

bool PTTYCallback::isTTYCallback(const PTTYCallback* sink) { return getTTYCallback() == sink; }

} // namespace Plinth
