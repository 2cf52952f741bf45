#pragma once
// The names of staff candidates: given names for gear brokers, given names for the other staff,
// and surnames, each a table of letters only, so a name never carries a quote into a script.
// Both picks draw from the process-wide counter.
#include <array>
#include <cstdint>
#include <string_view>

namespace Vornak::dov {

constexpr uint32_t kGivenNameCount = 40;
constexpr uint32_t kSurnameCount = 60;

const std::array<std::string_view, kGivenNameCount>& gearBrokerGivenNames();
const std::array<std::string_view, kGivenNameCount>& staffGivenNames();
const std::array<std::string_view, kSurnameCount>& staffSurnames();

// From the table of the other staff when `notGearBroker`, else from the gear brokers'.
std::string_view pickGivenName(bool notGearBroker);
std::string_view pickSurname();

} // namespace Vornak::dov
