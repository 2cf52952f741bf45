/*
 * Gives each string its own heap copy of a text. Copying and assignment go through set, and the
 * destructor frees only text that is not borrowed.
 */
#include "PString.h"

#include <cstring>

#include "PMemory.h"

namespace Plinth {

PString::PString(const PString& other) : m_text(0) { set(other.getText()); }

PString& PString::operator=(const PString& other)
{
    if (this != &other)
        set(other.getText());
    return *this;
}

PString::~PString()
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
    // The old text goes only now, so running out of memory leaves the string unchanged.
    if (!isBorrowed())
        deallocate(reinterpret_cast<void*>(m_text));
    m_text = copy;
    return PE_OK;
}

} // namespace Plinth
