#pragma once
// The playable stadiums, in the order every list of them takes: the season's stadium draws index
// into it, and a scheduled stadium that is not in it is replaced by its first entry.
#include <cstdint>
#include <span>

namespace Vornak::dov {

struct StadiumEntry {
    uint32_t mIndex;
    int32_t mStadiumID;
    const char* mName;
    const char* mScene;
    const char* mPreviewImage;
};

std::span<const StadiumEntry> getStadiums();
// The IDs of getStadiums(), in its order.
std::span<const int32_t> getAvailableStadiumIDs();
// The ID itself when it is available, else the first available stadium's.
int32_t validStadium(int32_t stadiumID);

} // namespace Vornak::dov
