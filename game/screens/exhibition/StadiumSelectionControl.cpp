/*
 * Fills the venue carousel from the stadiums and raises the centre one when a scroll ends. The
 * index counts from the first slot, so build and centreStadium convert to and from the middle.
 */
#include "game/screens/exhibition/StadiumSelectionControl.h"

#include <algorithm>

namespace Vornak::dov {

Plinth::PResult StadiumSelectionControl::build(Gui::Layout& layout, const char* windowName, int32_t venueID,
                                               Event::ConnectionManager& connections,
                                               std::span<const StadiumEntry> stadiums)
{
    mStadiums = stadiums;
    mItems.clear();
    for (const StadiumEntry& stadium : stadiums) {
        CarouselItem item;
        item.mImage.set(stadium.mPreviewImage);
        mItems.add(item);
    }
    const auto found = std::find_if(stadiums.begin(), stadiums.end(),
                                    [venueID](const StadiumEntry& stadium) { return stadium.mStadiumID == venueID; });
    const uint32_t centre = found == stadiums.end() ? 0 : uint32_t(found - stadiums.begin());
    const uint32_t count = uint32_t(stadiums.size());
    // Adding count * kMiddleSlot first keeps the unsigned subtraction from wrapping. With 7
    // stadiums, middle slot 2 and centre 0, (0 + 14 - 2) % 7 = 5, and centreStadium gets back (5 +
    // 2) % 7 = 0.
    mCurrentIndex = count ? (centre + count * kMiddleSlot - kMiddleSlot) % count : 0;
    const Plinth::PResult result = initialise(layout, windowName, connections, kGlowOffset, kGlowAmplitude);
    updateSlots(kAllSlotParts);
    return result;
}

const StadiumEntry* StadiumSelectionControl::centreStadium() const
{
    return mStadiums.empty() ? nullptr : &mStadiums[(mCurrentIndex + kMiddleSlot) % mStadiums.size()];
}

void StadiumSelectionControl::onScrollFinished() { mStadiumInfo.raise(centreStadium()); }

} // namespace Vornak::dov
