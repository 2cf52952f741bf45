#pragma once
// Reports: printf-style lines sent to the current sink on a channel (see PChannel.h),
// and the texts of the engine's result codes.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

class PError {
public:
    static constexpr int kReportBufferSize = 16384;

    // Formats only when the current sink wants the channel; longer text is cut to fit.
    static void report(int32_t channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Hands already formatted text to the sink, without asking about the channel.
    static void print(int32_t channel, const char* text);

    // Never null; codes outside the table get a text that says so.
    static const char* getErrorString(int32_t code);

    // One entry of a value-to-text table; a null text closes the table.
    struct ValueText {
        const char* text;
        int32_t value;
    };
    // The text of the first entry holding *value, or "UNKNOWN".
    static const char* getTextForValue(const ValueText* table, const int32_t* value);

    // Builds the report in the last-error text, behind "file(line): function: " when an error site
    // recorded a location, and sends it on the error channel with one newline.
    static void reportWithLocation(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static constexpr int kLastErrorTextSize = 2048;
    static const char* getLastErrorText();

    // The last error location, set by an error site just before it raises its error and never
    // cleared; a line of 0 means none was recorded.
    static void setErrorLocation(const char* file, int32_t line, const char* function);
    static const char* s_errorFile;
    static int32_t s_errorLine;
    static const char* s_errorFunction;
};

#define PLINTH_SET_ERROR_LOCATION() ::Plinth::PError::setErrorLocation(__FILE__, __LINE__, __func__)
// A failure's own report: the calling site's location, then the text in the last-error text,
// which the stage that the failure ends quotes.
#define PLINTH_REPORT_ERROR(...) (PLINTH_SET_ERROR_LOCATION(), ::Plinth::PError::reportWithLocation(__VA_ARGS__))

} // namespace Plinth
