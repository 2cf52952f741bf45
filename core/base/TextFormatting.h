#pragma once
// Number texts for the menus, the HUD and the season screens: ordinals (1st, 2nd, 11th),
// integers with thousands separators (1,234,567) and batting averages (.250). Results are owned strings; the old text of
// `out` is released, and out of memory leaves it empty. Also the markup escape of texts that come
// from outside (names from the save) before they join a text with markup.
#include <cstdint>
#include <string>

#include "engine/core/containers/PString.h"
#include "engine/core/containers/PStringBuilder.h"

namespace Vornak {

// The number (printed as a signed 32-bit value) and its English suffix.
Plinth::PString& formatOrdinal(Plinth::PString& out, uint32_t n);
// Groups of three digits separated by commas, "-" first for negative values.
Plinth::PString& formatIntegerWithSeparators(Plinth::PString& out, int64_t value);
// A batting average: "%.3f" from 1 up ("1.000"), below it the thousandths rounded half away from
// zero after the point (".250", ".000"); thousandths that round to a whole one show "1.000".
Plinth::PString& formatAverage(Plinth::PString& out, double average);
// Appends the grouped digits of a magnitude.
void appendIntegerWithSeparators(uint64_t value, Plinth::PStringBuilder& builder);

// UTF-8 text with a backslash before every "[", so that the GUI shows the bracket instead of
// reading a markup tag (no byte of a multi-byte character is a "[").
std::string escapeMarkupUtf8(const std::string& text);

} // namespace Vornak
