#pragma once
// Tokens of a text: runs of characters outside a set of delimiter characters.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PString.h"

namespace Plinth::PSerialization {

// The first character of `text` that is not a delimiter (its terminator when there is none).
const char* skipDelimiters(const char* text, const char* delimiters);
// The first delimiter of `text` (its terminator when there is none).
const char* findDelimiter(const char* text, const char* delimiters);
uint32_t countTokens(const char* text, const char* delimiters);
// Every token as an owned string. PE_NULL_POINTER for a null argument, PE_OUT_OF_MEMORY.
PResult splitTokens(const char* text, const char* delimiters, PArray<PString>& tokens);

} // namespace Plinth::PSerialization
