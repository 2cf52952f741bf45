/*
 * Formats printf-style diagnostics, passes them to whichever sink is current, and maps result
 * codes to fixed texts. An error site first stores its file, line and function; reportWithLocation
 * then builds the complete line in one static buffer and sends it through report. That buffer
 * keeps its text until the next located report, which is how a later stage can still quote it. The
 * location and the buffer are process-wide and unlocked, so located reports from two threads can
 * mix.
 */
#include "engine/core/diagnostics/PError.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PTTYCallback.h"

namespace Plinth {

namespace {

char g_lastErrorText[PError::kLastErrorTextSize] = {};

// Searched from the top by value, so the order of entries is free. The closing entry's null text
// ends the search before its value is compared.
constexpr PError::ValueText kResultTexts[] = {
    {"No Error", PE_OK},
    {"A pointer argument was set to NULL", PE_NULL_POINTER},
    {"An argument value was negative", PE_NEGATIVE_ARGUMENT},
    {"An argument value was out of range", PE_OUT_OF_RANGE},
    {"An argument string was empty", PE_EMPTY_STRING},
    {"An argument value was invalid", PE_INVALID_ARGUMENT},
    {"The data source was corrupt", PE_CORRUPT_DATA},
    {"Insufficient information was given to the function", PE_INSUFFICIENT_INFORMATION},
    {"This function is now obsolete", PE_OBSOLETE},
    {"The function generated an unknown error", PE_UNKNOWN_ERROR},
    {"The file does not exist", PE_FILE_NOT_FOUND},
    {"Access to the file was denied", PE_ACCESS_DENIED},
    {"The file is write protected", PE_WRITE_PROTECTED},
    {"Application is out of memory", PE_OUT_OF_MEMORY},
    {"Unable to allocate or lock resource", PE_RESOURCE_UNAVAILABLE},
    {"The DLL required is not loaded", PE_LIBRARY_NOT_LOADED},
    {"The loaded DLL is an incorrect version", PE_LIBRARY_WRONG_VERSION},
    {"Insufficient data was available from the array or file", PE_INSUFFICIENT_DATA},
    {"An object with the same name already exists", PE_DUPLICATE_NAME},
    {"The requested object was not found", PE_NOT_FOUND},
    {"The object was of the wrong type", PE_WRONG_TYPE},
    {"Some data required has not been correctly initialized before use", PE_NOT_INITIALISED},
    {"The function is trying to update a value that can only be set once", PE_ALREADY_SET},
    {"The function could not complete because it tries to use a feature (or set of features) not "
     "currently supported.",
     PE_UNSUPPORTED},
    {nullptr, PE_RESULT_COUNT},
};

} // namespace

void PError::report(int32_t channel, const char* format, ...)
{
    PTTYCallback* sink = PTTYCallback::getTTYCallback();
    // Asked before any formatting, so a refused channel costs one virtual call.
    if (!sink->isChannelEnabled(channel))
        return;
    // A local buffer keeps simultaneous reports apart, at the price of 16384 bytes of the calling
    // thread's stack.
    char buffer[kReportBufferSize];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    sink->print(channel, buffer);
}

void PError::print(int32_t channel, const char* text) { PTTYCallback::getTTYCallback()->print(channel, text); }

const char* PError::s_errorFile = nullptr;
int32_t PError::s_errorLine = 0;
const char* PError::s_errorFunction = nullptr;

const char* PError::getErrorString(int32_t code)
{
    // Only the upper end is tested here: 24 and above get this text, while a negative code such as
    // -1 goes through the table and comes back as "UNKNOWN".
    if (code >= PE_RESULT_COUNT)
        return "PError::getErrorString: Result ID out of known result range";
    return getTextForValue(kResultTexts, &code);
}

const char* PError::getTextForValue(const ValueText* table, const int32_t* value)
{
    if (!table)
        return "UNKNOWN";
    for (const ValueText* entry = table; entry->text; ++entry) {
        if (entry->value == *value)
            return entry->text;
    }
    return "UNKNOWN";
}

void PError::reportWithLocation(const char* format, ...)
{
    int prefix = 0;
    if (s_errorLine != 0) {
        // snprintf answers the length the whole prefix needed, not what it wrote. If that is 3000,
        // the clamp makes it 2047, and the message below gets a size of 1: room for the terminator
        // alone.
        prefix = snprintf(g_lastErrorText, sizeof g_lastErrorText, "%s(%d): %s: ", s_errorFile ? s_errorFile : "unknown",
                          s_errorLine, s_errorFunction ? s_errorFunction : "unknown");
        // A prefix cut short still leaves the terminator in the buffer's last byte.
        prefix = prefix < 0 ? 0 : std::min(prefix, kLastErrorTextSize - 1);
    }
    va_list arguments;
    va_start(arguments, format);
    // Starts on the prefix's terminator, so the two parts join. The arguments must not point into
    // g_lastErrorText, since the prefix has already overwritten it by now.
    vsnprintf(g_lastErrorText + prefix, sizeof g_lastErrorText - prefix, format, arguments);
    va_end(arguments);
    // The finished text goes in as an argument, so a percent sign in it is not read as a format.
    // The newline is sent but not stored.
    report(PChannel::Error, "%s\n", g_lastErrorText);
}

const char* PError::getLastErrorText() { return g_lastErrorText; }

void PError::setErrorLocation(const char* file, int32_t line, const char* function)
{
    // Keeps the pointers, not copies, so both strings must outlive later reports; __FILE__ and
    // __func__ do.
    s_errorFile = file;
    s_errorLine = line;
    s_errorFunction = function;
}

} // namespace Plinth
