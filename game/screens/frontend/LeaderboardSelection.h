#pragma once
// Which leaderboard the front end shows for each game mode, shared by the main menu's high-score
// window and the leaderboard screens for the whole run: the exhibition's by innings (index 0 for
// one inning up to 9 for ten or more), the season's by length (single game, short, medium, long),
// and the filter every leaderboard screen shares.
#include <cstdint>
#include <string>

namespace Vornak::dov {

struct LeaderboardSelection {
    static constexpr uint32_t kExhibitionVariants = 10;
    static constexpr uint32_t kSeasonVariants = 4;

    // One step (+1 or -1) of the mode's variant, round its range.
    void step(bool exhibition, int32_t direction);
    // The board's title as the high-score window heads it.
    std::string title(bool exhibition) const;
    // The platform board behind it.
    std::string boardName(bool exhibition) const;
    uint32_t variant(bool exhibition) const { return exhibition ? mExhibitionInnings : mSeasonLength; }

    // The leaderboard screens' filter: 0 around the user, 1 the top, 2 the friends.
    uint32_t filter() const { return mFilter <= 2 ? mFilter : 0; }
    // 0, 1, 2, 0...; a value out of range starts again at 0.
    void nextFilter() { mFilter = mFilter < 2 ? mFilter + 1 : 0; }

    uint32_t mExhibitionInnings = 0;
    uint32_t mSeasonLength = 0;
    uint32_t mFilter = 0;
};

// The run's one selection.
LeaderboardSelection& getLeaderboardSelection();

} // namespace Vornak::dov
