/*
 * Copies character ranges into fresh engine-allocated blocks; assignCharacterRange also terminates
 * the copy and gives it to a string in place of the text the string owned.
 */
#include "engine/serialization/PCharacterRange.h"

#include <cstring>

#include "engine/core/memory/PMemory.h"

namespace Plinth::PSerialization {

char* copyCharacterRange(const char* text, size_t length)
{
    if (!text)
        return nullptr;
    // At least one byte, so that even an empty range yields a block.
    char* block = static_cast<char*>(allocateAligned(length ? length : 1, 2));
    if (block)
        memcpy(block, text, length);
    return block;
}

PResult assignCharacterRange(PString& string, const char* first, const char* end)
{
    if (!first || !end)
        return PE_NULL_POINTER;
    if (end < first)
        return PE_INVALID_ARGUMENT;
    const size_t length = size_t(end - first);
    char* text = static_cast<char*>(allocateAligned(length + 1, 2));
    if (!text)
        return PE_OUT_OF_MEMORY;
    // The copy is complete before the old text is freed, so the range may lie inside the string's
    // own text.
    memcpy(text, first, length);
    text[length] = 0;
    if (!string.isBorrowed())
        deallocate(reinterpret_cast<void*>(string.m_text));
    string.m_text = reinterpret_cast<uintptr_t>(text);
    return PE_OK;
}

} // namespace Plinth::PSerialization
