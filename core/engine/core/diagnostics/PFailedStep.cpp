#include "engine/core/diagnostics/PFailedStep.h"

#include <cstdarg>
#include <cstdio>

namespace Plinth {

PResult reportFailedStep(PResult result, const char* format, ...)
{
    char text[PError::kLastErrorTextSize];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    PError::reportWithLocation("%s with error %s", text, PError::getErrorString(result));
    return result;
}

} // namespace Plinth
