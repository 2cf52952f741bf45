#pragma once
// Base64 (RFC 4648, section 4) between bytes and text held in the studio's vectors: no line
// breaks, no terminating zero, "=" filling the last group of four.
#include <cstdint>
#include <string>

#include "engine/core/diagnostics/PResult.h"
#include "base/Vector.h"

namespace Vornak {

// "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", for code that maps characters
// itself. Built at static construction: the functions below do not depend on it.
extern const std::string Base64Alphabet;

// Appends the text of the bytes. PE_OUT_OF_MEMORY, with the text as it was, when the vector
// cannot grow.
Plinth::PResult encodeBase64(const void* bytes, uint32_t length, Vector<char>& text);
// Appends the bytes of the text. A final group of two or three characters may go without its
// "="; anything else that is not base64 (a character outside the alphabet, misplaced "=", text
// after the padding, a lone last character) is PE_CORRUPT_DATA. On any failure nothing is
// appended.
Plinth::PResult decodeBase64(const Vector<char>& text, Vector<char>& bytes);

} // namespace Vornak
