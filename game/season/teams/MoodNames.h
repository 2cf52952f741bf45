#pragma once
// The words for how a player feels under the moment's pressure: one table for the HUD's mood and
// mojo labels and the season screens' disposition names.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Vornak::dov {

enum class MoodKind : int32_t { None = 0, Worried, Confident, Panicked, Nervous, Psyched, InTheZone };

inline constexpr std::array<const char*, 7> kMoodNames{"",        "worried", "confident",  "panicked",
                                                       "nervous", "psyched", "in the zone"};

// The kind's word; the empty text for None and any value outside the table.
constexpr const char* moodName(int32_t kind)
{
    return kind >= 0 && kind < int32_t(kMoodNames.size()) ? kMoodNames[std::size_t(kind)] : "";
}

} // namespace Vornak::dov
