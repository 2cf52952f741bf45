/*
 * Converts UTF-8 to UTF-16 for wide Windows calls, and their answers back. The constructor picks
 * the local array or a heap block, then fills it as the chosen policy for invalid text demands;
 * the destructor frees only a heap block.
 */
#include "engine/core/text/PWideText_win32.h"

#include <climits>
#include <cstring>

#include "engine/core/memory/PMemory.h"
#include "engine/core/text/PUtf8.h"

namespace Plinth {

PWideText::PWideText(const char* text, PInvalidUtf8 invalid)
{
    if (!text) {
        m_status = PE_NULL_POINTER;
        return;
    }
    // No UTF-8 text needs more UTF-16 units than it has bytes, bad bytes included.
    const size_t units = strlen(text) + 1;
    // The count is passed to Windows as an int below.
    if (units > INT_MAX) {
        m_status = PE_OUT_OF_MEMORY;
        return;
    }
    m_units = units <= MAX_PATH ? m_local : static_cast<char16_t*>(allocateBytes(units * sizeof(char16_t)));
    if (!m_units) {
        m_status = PE_OUT_OF_MEMORY;
        return;
    }
    if (invalid == PInvalidUtf8::Replace) {
        m_units[0] = 0;
        MultiByteToWideChar(CP_UTF8, 0, text, -1, get(), int(units));
        return;
    }
    // The buffer has room for any text, so a negative result means invalid UTF-8. With EndThere
    // the terminated valid start is kept.
    if (utf8ToUtf16(text, m_units, m_units + units) < 0 && invalid == PInvalidUtf8::Refuse) {
        if (m_units != m_local)
            freeBytes(m_units);
        m_units = nullptr;
        m_status = PE_INVALID_ARGUMENT;
    }
}

PWideText::~PWideText()
{
    if (m_units != m_local)
        freeBytes(m_units);
}

PResult copyAsUtf8(const char16_t* text, char* buffer, uint32_t size)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, asWide(text), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return PE_UNKNOWN_ERROR;
    if (uint32_t(bytes) > size)
        return PE_INSUFFICIENT_DATA;
    WideCharToMultiByte(CP_UTF8, 0, asWide(text), -1, buffer, bytes, nullptr, nullptr);
    return PE_OK;
}

} // namespace Plinth
