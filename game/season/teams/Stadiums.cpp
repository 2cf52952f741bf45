/*
 * Holds the stadium table as compile-time data and hands out read-only views of it. The ID list is
 * computed from the table, so the two stay in the same order and length, and validStadium searches
 * that ID list.
 */
#include "game/season/teams/Stadiums.h"

#include <algorithm>
#include <array>

namespace Vornak::dov {

namespace {

// Stadium 6 is not offered.
constexpr std::array<StadiumEntry, 6> kStadiums{{
    {0, 1, "Duzir Izaro", "Stadium01", "set:StadiumPreview01 image:Image"},
    {1, 2, "Dirazi Zoriv", "Stadium02", "set:StadiumPreview02 image:Image"},
    {2, 3, "Vorozeda Zuzed", "Stadium03", "set:StadiumPreview03 image:Image"},
    {3, 4, "Daredav Azured", "Stadium04", "set:StadiumPreview04 image:Image"},
    {4, 5, "Dezaz Uriv", "Stadium05", "set:StadiumPreview05 image:Image"},
    {5, 7, "Zeridev Avovovu", "Stadium07", "set:StadiumPreview07 image:Image"},
}};

// Adding a table row extends this list by itself, since both its size and its values come from
// kStadiums.
constexpr std::array<int32_t, kStadiums.size()> kStadiumIDs = [] {
    std::array<int32_t, kStadiums.size()> ids{};
    for (size_t i = 0; i < kStadiums.size(); ++i)
        ids[i] = kStadiums[i].mStadiumID;
    return ids;
}();

} // namespace

std::span<const StadiumEntry> getStadiums() { return kStadiums; }

std::span<const int32_t> getAvailableStadiumIDs() { return kStadiumIDs; }

int32_t validStadium(int32_t stadiumID)
{
    // ID 7 is found and returned as it is; ID 6 is not, and gives the front entry, 1.
    const bool available = std::find(kStadiumIDs.begin(), kStadiumIDs.end(), stadiumID) != kStadiumIDs.end();
    return available ? stadiumID : kStadiumIDs.front();
}

} // namespace Vornak::dov
