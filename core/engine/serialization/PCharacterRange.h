#pragma once
// Copies of character ranges for path and name texts, in blocks an owned PString can take over.
#include <cstddef>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PString.h"

namespace Plinth::PSerialization {

// A new 2-aligned block holding the first `length` bytes of `text` (no terminator is added); null
// for a null text or when the block cannot be allocated. Freed with Plinth::deallocate.
char* copyCharacterRange(const char* text, size_t length);
// Sets `string` to the characters from `first` up to `end`. PE_NULL_POINTER for a null bound,
// PE_INVALID_ARGUMENT when `end` lies before `first`, PE_OUT_OF_MEMORY (string unchanged).
PResult assignCharacterRange(PString& string, const char* first, const char* end);

} // namespace Plinth::PSerialization
