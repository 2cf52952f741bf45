/*
 * Builds the loading screen's wording and label layout from plain data, without touching the GUI.
 * Return texts and label positions come from constant tables, while the game type and the
 * star-point line are put together from the match set-up, the season context and a side's egos. No
 * state is kept between calls, so each answer depends only on what is passed in and on the records
 * it refers to.
 */
#include "game/application/LoadingScreenTexts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "game/match/setup/MatchSetup.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/season/teams/MatchTeam.h"
#include "game/season/teams/SideScore.h"

namespace Vornak::dov {

namespace {

// Indexed by entry kind, so the order of the rows matters; row 0 is null because entering a match
// has no fixed text.
constexpr const char* kEntryTexts[] = {
    nullptr,
    "Returning to main menu.",
    "Returning to my team.",
    "Returning to season standings.",
    "Returning to my team.",
    "Entering character editor.",
};

struct PlacementRow {
    uint32_t mHome;
    uint32_t mAway;
    // How many of the four labels are filled in; the rest of the array is zeros and must not be
    // handed out.
    uint32_t mCount;
    std::array<LoadingLabelPlacement, 4> mLabels;
};

constexpr float kLeftX = 0.050063f;
constexpr float kRightX = 0.469337f;
constexpr float kCentreX = 0.262829f;
constexpr float kPairY = 0.378788f;
// Three or four humans: the home players stand on the right, the away players on the left.
constexpr float kHomeColumnX = 0.57572f;
constexpr float kAwayColumnX = 0.012516f;
constexpr float kUpperY = 0.227273f;
constexpr float kLowerY = 0.606061f;

// Each label lists its label index, side, occupied slot, x and y. A pair of humans stands side by
// side whichever side they play on; from three on, the column tells the side.
constexpr PlacementRow kPlacements[] = {
    {1, 0, 1, {{{0, 0, 0, kCentreX, kPairY}}}},
    {0, 1, 1, {{{0, 1, 0, kCentreX, kPairY}}}},
    {2, 0, 2, {{{0, 0, 0, kLeftX, kPairY}, {1, 0, 1, kRightX, kPairY}}}},
    {0, 2, 2, {{{0, 1, 0, kLeftX, kPairY}, {1, 1, 1, kRightX, kPairY}}}},
    {1, 1, 2, {{{0, 0, 0, kLeftX, kPairY}, {1, 1, 0, kRightX, kPairY}}}},
    {1, 2, 3,
     {{{0, 0, 0, kHomeColumnX, kUpperY}, {1, 1, 0, kAwayColumnX, kUpperY}, {2, 1, 1, kAwayColumnX, kLowerY}}}},
    {2, 1, 3,
     {{{0, 0, 0, kHomeColumnX, kUpperY}, {1, 0, 1, kHomeColumnX, kLowerY}, {2, 1, 0, kAwayColumnX, kUpperY}}}},
    {2, 2, 4,
     {{{0, 0, 0, kHomeColumnX, kUpperY},
       {1, 0, 1, kHomeColumnX, kLowerY},
       {2, 1, 0, kAwayColumnX, kUpperY},
       {3, 1, 1, kAwayColumnX, kLowerY}}}},
};

uint32_t humansOf(const MatchTeam* side) { return side ? side->occupiedSlots().mCount : 0; }

// The playoff game's name: a championship game when the player's side can take the series with it.
std::string playoffText(const SeasonGameContext& season)
{
    const SeriesStanding& series = season.mSeries;
    const uint32_t stage = series.mIsFinal ? 1 : 0;
    // Wins that take the series: 4 of 7, or 3 of 5.
    const uint32_t winsNeeded = series.mSeriesLength / 2 + 1;
    // In a series of 7 with 3 player wins, 3 + 1 is not below 4, so the game gets a championship
    // name; with 2 wins it stays a plain playoff game.
    std::string text = series.mPlayerWins + 1 < winsNeeded ? "9 inning playoff game"
                       : stage == 0                          ? "9 inning division Championship game"
                                                              : "9 inning league Championship game";
    // Independent of the name above: at 3 wins each in a series of 7, the text has both the
    // championship name and the elimination note.
    if (series.mOpponentWins + 1 >= winsNeeded)
        text += " - elimination - ";
    return text;
}

} // namespace

const char* loadingEntryText(uint32_t entryKind)
{
    return entryKind < std::size(kEntryTexts) ? kEntryTexts[entryKind] : nullptr;
}

std::vector<LoadingLabelPlacement> loadingLabelPlacements(uint32_t homeHumans, uint32_t awayHumans)
{
    // Counts without a row, such as 0 and 0 or 3 and 0, fall through to an empty list.
    for (const PlacementRow& row : kPlacements)
        if (row.mHome == homeHumans && row.mAway == awayHumans)
            return {row.mLabels.begin(), row.mLabels.begin() + row.mCount};
    return {};
}

std::string starPointMultiplierText(const MatchTeam& side, uint32_t slot)
{
    const Egos& egos = side.mSlots[slot < MatchTeam::kSlotCount ? slot : 0].mEgos;
    const bool even = std::all_of(egos.begin(), egos.end(), [&egos](uint32_t ego) { return ego == egos[0]; });
    // Both wordings show the score for the lowest ego category, rounded to the nearest whole
    // number with halves away from zero.
    const long score = std::lround(computeSideScore(side, slot, uint32_t(EgoCategory::Lowest)));
    char text[64];
    std::snprintf(text, sizeof text, even ? "Starpoint multiplier: x%ld" : "Min. Starpoint multiplier: x%ld", score);
    return text;
}

std::string gameTypeText(const MatchSetup& setup, const SeasonGameContext& season)
{
    const uint32_t home = humansOf(setup.mHomeTeam.get());
    const uint32_t away = humansOf(setup.mAwayTeam.get());
    // Two humans against none; one on each side is not co-op and counts as multiplayer below.
    const bool coop = (home == 2 && away == 0) || (home == 0 && away == 2);
    std::string text;
    if (setup.mGameMode != GameMode::Season) {
        char innings[48];
        std::snprintf(innings, sizeof innings, "%u inning exhibition game ", setup.mScheduledInnings);
        text = innings;
        // With no humans at all none of the branches applies and the text stays without a suffix.
        if (home + away == 1)
            text += " - solo - ranked";
        else if (coop)
            text += " - coop - ranked";
        else if (home + away >= 2)
            text += " - multiplayer";
        return text;
    }
    text = season.mIsPlayoffs ? playoffText(season) : "9 inning regular season game ";
    if (coop)
        text += " - coop ";
    return text;
}

} // namespace Vornak::dov
