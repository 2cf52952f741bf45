/*
 * Cuts script text into fields and lines and reads strict numbers from them; the views returned
 * point into the caller's text, which must outlive them.
 */
#include "engine/framework/PScriptText_local.h"

#include <cstdlib>
#include <string>

namespace Plinth::PFramework {

std::vector<std::string_view> splitFields(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines = splitFields(text, '\n');
    // There is at least one field even for empty text, so back() is valid. "a\nb\n" splits into
    // "a", "b" and "", and the last goes; empty text gives no lines.
    if (lines.back().empty())
        lines.pop_back();
    for (std::string_view& line : lines) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
    }
    return lines;
}

std::string_view trimBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool readWholeInteger(std::string_view field, int32_t low, int32_t high, int32_t& value)
{
    // The copy gives strtol the terminating zero that a view need not have.
    const std::string text(field);
    char* end = nullptr;
    const long read = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || read < low || read > high)
        return false;
    // Written on success alone: a refused field leaves the caller's value as it was.
    value = int32_t(read);
    return true;
}

bool readPositiveNumber(std::string_view field, float& value)
{
    const std::string text(field);
    char* end = nullptr;
    const float read = std::strtof(text.c_str(), &end);
    // Negated so that NaN, which fails each comparison, is refused too.
    if (text.empty() || *end != '\0' || !(read > 0.0f))
        return false;
    value = read;
    return true;
}

} // namespace Plinth::PFramework
