#include "game/screens/frontend/LeaderboardSelection.h"

#include <cstdio>

namespace Vornak::dov {

namespace {

// The boards' own spelling, two blanks and all.
constexpr const char* kSeasonTitles[LeaderboardSelection::kSeasonVariants] = {
    "Season - Single game - Starpoints", "Season -  short - Starpoints", "Season -  medium - Starpoints",
    "Season -  long - Starpoints"};
constexpr const char* kLongestExhibitionTitle = "Exhibition - 10+ innings - Starpoints";

uint32_t stepRound(uint32_t value, uint32_t count, int32_t direction)
{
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
        return kSeasonTitles[mSeasonLength % kSeasonVariants];
    if (mExhibitionInnings + 1 >= kExhibitionVariants)
        return kLongestExhibitionTitle;
    char text[64];
    std::snprintf(text, sizeof text, "Exhibition - %u innings - Starpoints", mExhibitionInnings + 1);
    return text;
}

LeaderboardSelection& getLeaderboardSelection()
{
    static LeaderboardSelection selection;
    return selection;
}

} // namespace Vornak::dov
