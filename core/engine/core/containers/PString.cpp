/*
 * Keeps a string in a single tagged word, routing copying, assignment and formatting through one
 * owned-copy routine, while borrowing stores the caller's address with bit 0 set. Both routes free
 * the previous text just before overwriting the word, and freeing looks at that bit first.
 */
#include "engine/core/containers/PString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/memory/PMemory.h"

namespace Plinth {

PString::PString(const PString& other) : m_text(0) { set(other.getText()); }

PString& PString::operator=(const PString& other)
{
    // Copying a string onto itself would turn borrowed text into an owned copy; the check keeps it
    // borrowed.
    if (this != &other)
        set(other.getText());
    return *this;
}

PString::~PString() { releaseText(); }

// Leaves m_text stale, so a caller other than the destructor must overwrite it at once.
void PString::releaseText()
{
    if (!isBorrowed())
        deallocate(reinterpret_cast<void*>(m_text));
}

PResult PString::set(const char* text)
{
    uintptr_t copy = 0;
    if (text) {
        const size_t length = strlen(text) + 1;
        void* block = allocateAligned(length, 2);
        if (!block)
            return PE_OUT_OF_MEMORY;
        memcpy(block, text, length);
        copy = reinterpret_cast<uintptr_t>(block);
    }
    // Released only after the copy is made, so `text` may point into this string's own text.
    releaseText();
    m_text = copy;
    return PE_OK;
}

bool PString::operator==(const char* text) const
{
    const char* own = getText();
    if (own == text)
        return true;
    // An empty string holds null and so differs from "", which set stores as a one-byte block.
    return own && text && strcmp(own, text) == 0;
}

PString& PString::format(PString& out, const char* pattern, ...)
{
    // Large enough for every message of the program; longer output is cut and still terminated.
    char buffer[0x4000];
    va_list arguments;
    va_start(arguments, pattern);
    vsnprintf(buffer, sizeof buffer, pattern, arguments);
    va_end(arguments);
    if (out.set(buffer) != PE_OK)
        out.set(nullptr);
    return out;
}

uint32_t PString::getElementCount() const
{
    const char* text = getText();
    return text ? uint32_t(strlen(text) + 1) : 0;
}

PResult PString::borrow(const char* text)
{
    const auto address = reinterpret_cast<uintptr_t>(text);
    if (address & kBorrowed)
        return PE_INVALID_ARGUMENT;
    // Handing the string its own text keeps it as it is, not borrowed from a freed block.
    if (text && text == getText())
        return PE_OK;
    releaseText();
    m_text = text ? address | kBorrowed : 0;
    return PE_OK;
}

} // namespace Plinth
