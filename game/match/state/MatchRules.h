#pragma once
// The rules every count of a match is tested against; never written at run time.
#include <cstdint>

namespace Vornak::dov {

constexpr uint32_t kWalkLimit = 4;
constexpr uint32_t kStrikeoutLimit = 3;
constexpr uint32_t kOutLimit = 3;

} // namespace Vornak::dov
