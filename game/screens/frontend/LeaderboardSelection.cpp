/*
 * Keeps one variant index per mode and wraps it by that mode's count before each use here, so even
 * an out-of-range value names a board.
 */
#include "game/screens/frontend/LeaderboardSelection.h"

#include "game/screens/leaderboards/LeaderboardBoards.h"
#include "game/season/platform/LeaderboardUtils.h"

namespace Vornak::dov {

namespace {

uint32_t stepRound(uint32_t value, uint32_t count, int32_t direction)
{
    // Adding count first makes a step back from 0 wrap properly: with count 4, 0 + 4 - 1 gives 3,
    // and 3 + 4 + 1 gives 0.
    return (value + count + uint32_t(direction < 0 ? -1 : 1)) % count;
}

} // namespace

void LeaderboardSelection::step(bool exhibition, int32_t direction)
{
    if (exhibition)
        mExhibitionInnings = stepRound(mExhibitionInnings % kExhibitionVariants, kExhibitionVariants, direction);
    else
        mSeasonLength = stepRound(mSeasonLength % kSeasonVariants, kSeasonVariants, direction);
}

std::string LeaderboardSelection::title(bool exhibition) const
{
    if (!exhibition)
        return seasonLeaderboardTitle(mSeasonLength % kSeasonVariants);
    // The exhibition calls take innings counted from 1, so index 0 asks for 1 and index 9 for 10.
    return exhibitionLeaderboardTitle(mExhibitionInnings % kExhibitionVariants + 1);
}

std::string LeaderboardSelection::boardName(bool exhibition) const
{
    if (!exhibition)
        return seasonLeaderboardName(mSeasonLength % kSeasonVariants);
    return exhibitionLeaderboardName(mExhibitionInnings % kExhibitionVariants + 1);
}

LeaderboardSelection& getLeaderboardSelection()
{
    static LeaderboardSelection selection;
    return selection;
}

} // namespace Vornak::dov
