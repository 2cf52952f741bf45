/*
 * Splits text by alternating two steps: skip a run of delimiters, then find the next one.
 * splitTokens walks the text twice, first to count the tokens and size the array, then to copy
 * each into its slot.
 */
#include "engine/serialization/PTokens.h"

#include <cstring>
#include <utility>

#include "engine/serialization/PCharacterRange.h"

namespace Plinth::PSerialization {

const char* skipDelimiters(const char* text, const char* delimiters)
{
    return text && delimiters ? text + strspn(text, delimiters) : text;
}

const char* findDelimiter(const char* text, const char* delimiters)
{
    return text && delimiters ? text + strcspn(text, delimiters) : text;
}

// Neighbouring delimiters make no empty tokens: ",a,,b" split at "," counts 2. Null text counts 0.
uint32_t countTokens(const char* text, const char* delimiters)
{
    uint32_t count = 0;
    for (const char* token = skipDelimiters(text, delimiters); token && *token;
         token = skipDelimiters(findDelimiter(token, delimiters), delimiters))
        ++count;
    return count;
}

PResult splitTokens(const char* text, const char* delimiters, PArray<PString>& tokens)
{
    // The loop below reads *token without a null test, so null text must stop here.
    if (!text || !delimiters)
        return PE_NULL_POINTER;
    PArray<PString> split;
    if (split.resize(countTokens(text, delimiters)) != PE_OK)
        return PE_OUT_OF_MEMORY;
    uint32_t index = 0;
    // The same walk as in countTokens, so index stays below the count that sized split.
    for (const char* token = skipDelimiters(text, delimiters); *token;
         token = skipDelimiters(findDelimiter(token, delimiters), delimiters)) {
        const PResult result = assignCharacterRange(split[index++], token, findDelimiter(token, delimiters));
        if (result != PE_OK)
            return result;
    }
    // The new tokens replace the old ones only once all of them were made.
    std::swap(tokens.m_count, split.m_count);
    // The old strings are now held by split, which leaves scope on return.
    std::swap(tokens.m_els, split.m_els);
    return PE_OK;
}

} // namespace Plinth::PSerialization
