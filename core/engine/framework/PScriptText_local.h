#pragma once
// How replay scripts and input logs read their fields: blanks trimmed, numbers whole.
#include <cstdint>
#include <string_view>
#include <vector>

namespace Plinth::PFramework {

// The fields between the separators, as many as there are separators and one more.
std::vector<std::string_view> splitFields(std::string_view text, char separator);
// The text's lines, each without its line feed and a carriage return before it; no line after a
// last line feed.
std::vector<std::string_view> splitLines(std::string_view text);
// Without the spaces and tabs at either end.
std::string_view trimBlanks(std::string_view text);
// A field that is all one decimal number (with its sign) within [low, high].
bool readWholeInteger(std::string_view field, int32_t low, int32_t high, int32_t& value);
// A field that is all one number above 0.
bool readPositiveNumber(std::string_view field, float& value);

} // namespace Plinth::PFramework
