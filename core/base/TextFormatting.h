#pragma once
// Number texts for the menus, the HUD and the season screens: ordinals (1st, 2nd, 11th) and
// integers with thousands separators (1,234,567). Results are owned strings; the old text of
// `out` is released, and out of memory leaves it empty.
#include <cstdint>

#include "engine/core/containers/PString.h"
#include "engine/core/containers/PStringBuilder.h"

namespace Vornak {

// The number (printed as a signed 32-bit value) and its English suffix.
Plinth::PString& formatOrdinal(Plinth::PString& out, uint32_t n);
// Groups of three digits separated by commas, "-" first for negative values.
Plinth::PString& formatIntegerWithSeparators(Plinth::PString& out, int64_t value);
// Appends the grouped digits of a magnitude.
void appendIntegerWithSeparators(uint64_t value, Plinth::PStringBuilder& builder);

} // namespace Vornak
