/*
 * Reports a failing result and hands the same result back, so a caller can report and return in
 * one expression.
 */
#include "engine/core/diagnostics/PFailedStep.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/diagnostics/PChannel.h"

namespace Plinth {

PResult reportFailedStep(PResult result, const char* format, ...)
{
    // Formatted locally first, so the arguments may quote the last-error text that
    // reportWithLocation is about to overwrite.
    char text[PError::kLastErrorTextSize];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    PError::reportWithLocation("%s with error %s", text, PError::getErrorString(result));
    return result;
}

PResult PFailureLatch::report(PResult result, const char* step)
{
    // Codes beyond the table share one bit; PE_OK has none.
    const uint32_t code = uint32_t(result);
    // Code 6 takes bit 6 (64). Negative codes become large when unsigned and share bit 0, which
    // also avoids an undefined shift by 32 or more.
    const uint32_t bit = code < 32 ? 1u << code : 1u;
    if (result == PE_OK || (m_reportedCodes & bit))
        return result;
    m_reportedCodes |= bit;
    PError::report(PChannel::Error, "%s failed with error: \"%s\" (%d)\n", step, PError::getErrorString(result),
                   int32_t(result));
    return result;
}

} // namespace Plinth
