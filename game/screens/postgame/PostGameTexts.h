#pragma once
// The post-game texts: the result of the featured team (with the playoff series and the
// championship it may decide), the final score and the scoreboard's headline. Team names come
// from the save and are shown literally: their markup is escaped.
#include <cstdint>
#include <optional>
#include <string>

#include "game/season/records/SeasonGameSetup.h"

namespace Vornak::dov::postgame {

struct SideResult {
    std::string mName;
    uint32_t mRuns = 0;
};

// Home is side 0, away side 1.
enum class Side : uint32_t { Home = 0, Away = 1 };

// The team the result page is about. In the playoffs the humans' team (home when the home side
// has a user); otherwise the humans' team when only one team has humans, else the winner (a tie
// is the home team's win).
Side featuredSide(bool homeHasUser, bool awayHasUser, bool isPlayoffs, uint32_t homeRuns, uint32_t awayRuns);

struct ResultTexts {
    std::string mResult;
    // Empty outside the playoffs.
    std::string mSeries;
    // The featured team lost the deciding game of its series: the red cross and its story.
    bool mEliminated = false;
};

// "%s win!" or "%s lose"; in the playoffs, with the series standing before this game, the
// championship won or lost and "Series: %s %d   %s %d" after this game.
ResultTexts resultTexts(const SideResult& featured, const SideResult& opponent, bool featuredWon,
                        const std::optional<SeriesStanding>& series);
// A tie is the home team's win.
bool sideWon(Side side, uint32_t homeRuns, uint32_t awayRuns);

// "Final Score: %d-%d", the higher score first.
std::string finalScoreText(uint32_t homeRuns, uint32_t awayRuns);

// The winner, a verb by the margin and the loser: "defeated" below 2 runs up to "completely
// embarassed" from 10; the first side (home) wins a tie.
std::string headline(const SideResult& first, const SideResult& second);

// The name with its markup escaped, as UTF-8.
std::string literalName(const std::string& name);

} // namespace Vornak::dov::postgame
