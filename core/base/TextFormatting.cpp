/*
 * Turns numbers into display text in the caller's string, and escapes brackets in plain text. The
 * ordinal and average formatters choose a pattern and leave the rest to the string's own
 * formatting, while the separator formatter gathers sign and digit groups in a builder and copies
 * them over at the end.
 */
#include "base/TextFormatting.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace Vornak {

Plinth::PString& formatOrdinal(Plinth::PString& out, uint32_t n)
{
    const char* pattern;
    // 11, 12 and 13 (and 111, 112, ...) take "th" whatever their last digit.
    if (n % 100 - 11 <= 2) {
        pattern = "%dth";
    } else {
        // Remainders below 11 get here because the unsigned subtraction above wraps: for 2 it
        // gives a huge number, not -9, so 2 takes "nd", while 12 gives 1 and took "th".
        switch (n % 10) {
        case 1:
            pattern = "%dst";
            break;
        case 2:
            pattern = "%dnd";
            break;
        case 3:
            pattern = "%drd";
            break;
        default:
            pattern = "%dth";
            break;
        }
    }
    return Plinth::PString::format(out, pattern, int32_t(n));
}

Plinth::PString& formatIntegerWithSeparators(Plinth::PString& out, int64_t value)
{
    Plinth::PStringBuilder builder;
    // The magnitude is taken unsigned, so the most negative value keeps all its digits.
    uint64_t magnitude = uint64_t(value);
    if (value < 0) {
        builder.append("-");
        magnitude = 0 - magnitude;
    }
    appendIntegerWithSeparators(magnitude, builder);
    if (out.set(builder.getText()) != Plinth::PE_OK)
        out.set(nullptr);
    return out;
}

Plinth::PString& formatAverage(Plinth::PString& out, double average)
{
    const long thousandths = std::lround(average * 1000.0);
    // Below one, thousandths that round up to a whole one print as one, never as ".1000".
    if (average >= 1.0 || thousandths >= 1000)
        return Plinth::PString::format(out, "%.3f", average);
    // The precision pads with zeros: 0.0054 rounds to 5 thousandths and prints as ".005".
    return Plinth::PString::format(out, ".%.3d", int32_t(thousandths));
}

void appendIntegerWithSeparators(uint64_t value, Plinth::PStringBuilder& builder)
{
    char piece[32];
    if (value >= 1000) {
        // The higher groups go out first: 1234567 recurses with 1234 and then 1, appending "1",
        // ",234" and ",567". Zero padding keeps 1005 as "1,005".
        appendIntegerWithSeparators(value / 1000, builder);
        snprintf(piece, sizeof piece, ",%03" PRIu64, value % 1000);
    } else {
        snprintf(piece, sizeof piece, "%" PRIu64, value);
    }
    builder.append(piece);
}

std::string escapeMarkupUtf8(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char character : text) {
        if (character == '[')
            escaped += '\\';
        escaped += character;
    }
    return escaped;
}

} // namespace Vornak
