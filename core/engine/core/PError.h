#pragma once
// Reports: printf-style lines sent to the current sink on a channel (see PChannel.h),
// and the texts of the engine's result codes.
#include <cstdint>

#include "PResult.h"

namespace Plinth {

class PError {
public:
    static constexpr int ReportBufferSize = 16384;

    // Formats only when the current sink wants the channel; longer text is cut to fit.
    static void report(int32_t channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Hands already formatted text to the sink, without asking about the channel.
    static void print(int32_t channel, const char* text);

    // Never null; codes outside the table get a text that says so.
    static const char* getErrorString(int32_t code);
};

} // namespace Plinth
