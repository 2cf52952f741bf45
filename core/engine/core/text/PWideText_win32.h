#pragma once
// UTF-8 texts as the UTF-16 texts that the Windows wide calls take, and their UTF-16 answers back
// as UTF-8: the one text conversion of the Windows files. For Windows files only.
#include <windows.h>

#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

// What a text that is not valid UTF-8 becomes.
enum class PInvalidUtf8 {
    // The text ends where its first bad sequence starts.
    EndThere,
    // No text at all: a name with other characters would name something else.
    Refuse,
    // Every bad byte becomes U+FFFD.
    Replace,
};

// An owned UTF-16 copy of a UTF-8 text, on the stack when it is short.
class PWideText {
public:
    PWideText(const char* text, PInvalidUtf8 invalid);
    ~PWideText();
    PWideText(const PWideText&) = delete;
    PWideText& operator=(const PWideText&) = delete;

    // Null when status() is not PE_OK.
    WCHAR* get() { return reinterpret_cast<WCHAR*>(m_units); }
    const WCHAR* get() const { return reinterpret_cast<const WCHAR*>(m_units); }
    // PE_NULL_POINTER for a null text, PE_INVALID_ARGUMENT for a refused one, PE_OUT_OF_MEMORY.
    PResult status() const { return m_status; }

private:
    char16_t m_local[MAX_PATH];
    char16_t* m_units = nullptr;
    PResult m_status = PE_OK;
};

// char16_t texts are the 16-bit units of the wide calls.
inline WCHAR* asWide(char16_t* text) { return reinterpret_cast<WCHAR*>(text); }
inline const WCHAR* asWide(const char16_t* text) { return reinterpret_cast<const WCHAR*>(text); }

// Copies the terminated UTF-16 text as UTF-8 when it fits, terminator included: PE_UNKNOWN_ERROR
// when it cannot be converted, PE_INSUFFICIENT_DATA when it does not fit in `size` bytes.
PResult copyAsUtf8(const char16_t* text, char* buffer, uint32_t size);

} // namespace Plinth
