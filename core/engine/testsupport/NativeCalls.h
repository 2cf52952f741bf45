#pragma once
// Calls a bound function through its caller with a variadic argument list, as engine code makes
// native calls.
#include <cstdarg>

#include "engine/core/reflection/PCaller.h"

namespace Plinth::Testing {

// `object` is null for static functions; whether the caller wrote a result.
inline bool callNative(const PCaller& caller, void* object, PTypeWord resultType, void* result, ...)
{
    va_list arguments;
    va_start(arguments, result);
    const bool written = caller.call(object, resultType, result, arguments);
    va_end(arguments);
    return written;
}

} // namespace Plinth::Testing
