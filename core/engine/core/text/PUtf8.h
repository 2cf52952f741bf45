#pragma once
// UTF-8 decoding and its UTF-16 form, and back, portable: the one rule for what counts as valid
// UTF-8 (no overlong forms, no encoded surrogates, nothing above U+10FFFF) and UTF-16 (surrogates
// only in pairs).
#include <cstdint>
#include <string>

namespace Plinth {

// Writes the UTF-16 form and a terminator (when it fits) into [begin, end); the units written,
// terminator included, negated when the text could not be converted completely (malformed UTF-8,
// encoded surrogates, or too little room). What was converted before a failure stays written.
int32_t utf8ToUtf16(const char* text, char16_t* begin, char16_t* end);

// Appends the UTF-8 form of the terminated UTF-16 text (null: nothing); false when it holds an
// unpaired surrogate, whose text before it stays appended.
bool utf16ToUtf8(const char16_t* text, std::string& out);

} // namespace Plinth
