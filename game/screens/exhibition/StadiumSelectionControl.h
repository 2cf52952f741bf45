#pragma once
// The venue carousel of the set-up screen: the stadium table's previews, the remembered venue in
// the middle (the table's first stadium when the remembered one is not in it). When a scroll stops
// the centre stadium becomes the remembered venue and is told to the listeners.
#include <cstdint>
#include <span>

#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/menus/widgets/ImageCarousel.h"
#include "game/season/teams/Stadiums.h"

namespace Vornak::dov {

class StadiumSelectionControl : public ImageCarousel<5> {
public:
    static constexpr float kGlowOffset = 0.2f;
    static constexpr float kGlowAmplitude = 0.1f;

    // The carousel on the layout's window over the stadiums, centred on `venueID`. The carousel's
    // error when its slots are missing; the stadiums are taken either way.
    Plinth::PResult build(Gui::Layout& layout, const char* windowName, int32_t venueID,
                          Event::ConnectionManager& connections, std::span<const StadiumEntry> stadiums = getStadiums());
    void clearQueuedScrolls() { mQueueLength = 0; }
    // Null without stadiums.
    const StadiumEntry* centreStadium() const;

    void onScrollFinished() override;

    Event::ImmediateSource<const StadiumEntry*> mStadiumInfo;

private:
    std::span<const StadiumEntry> mStadiums;
};

} // namespace Vornak::dov
