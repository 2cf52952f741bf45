#pragma once
// Events carry a pair of floats as their bits in two words.
#include <bit>
#include <cstdint>

#include "events/GameEvents.h"

namespace Vornak::dov::Testing {

inline WordPair wordsOf(float x, float y) { return {std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y)}; }

} // namespace Vornak::dov::Testing
