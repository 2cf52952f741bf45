#pragma once
// The regular-season schedule of two divisions of six: a round robin inside each division,
// cross-division games, interleaved so that every slice of the schedule mixes both, and
// stadiums drawn from a bag so that each is used about equally often. The team order comes
// from a run-time generator seeded by one draw of the shared random state, the stadiums from
// the shared state itself, so one counter value always gives the same season.
#include <cstdint>
#include <span>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::dov {

struct SeasonLength {
    const char* mLabel;
    uint32_t mIntraDivisionGames;
    uint32_t mInterDivisionGames;
    uint32_t mGamesPerTeam;
    uint32_t mPlayoffSeriesLength;
};

// "Short", "Medium" and "Long", by the season-length index.
std::span<const SeasonLength> getSeasonLengths();

struct Matchup {
    int32_t mHomeTeamID = 0;
    int32_t mAwayTeamID = 0;

    bool operator==(const Matchup&) const = default;
};

// The C run-time's generator: the linear congruence whose values are 15 bits wide.
class RunTimeRandom {
public:
    static constexpr uint32_t kMaximum = 0x7FFF;

    void seed(uint32_t seed) { mState = seed; }
    uint32_t next();

private:
    uint32_t mState = 1;
};

// The standard random shuffle on the run-time generator.
std::vector<int32_t> shuffledCopy(std::span<const int32_t> teams, RunTimeRandom& random);
void roundRobin(std::span<const int32_t> teams, uint32_t gamesPerTeam, std::vector<Matchup>& matchups);
void crossDivision(std::span<const int32_t> teamsA, std::span<const int32_t> teamsB, uint32_t gamesPerTeam,
                   std::vector<Matchup>& matchups);

// PE_INVALID_ARGUMENT (matchups untouched) unless each division holds exactly six teams and the
// index names a season length. Takes one draw of the state.
Plinth::PResult generateRegularSeason(uint32_t lengthIndex, std::span<const int32_t> divisionA,
                                      std::span<const int32_t> divisionB, RandomState& random,
                                      std::vector<Matchup>& matchups);

// Swaps the first game of the team, in order, to the front.
void putTeamFirst(std::vector<Matchup>& matchups, int32_t teamID);

// Draws indices 0 .. count - 1, each once per pass, one draw of the state per index.
class StadiumBag {
public:
    explicit StadiumBag(uint32_t count);
    uint32_t next(RandomState& random);

private:
    std::vector<uint32_t> mAll;
    std::vector<uint32_t> mRemaining;
};

struct NewSeasonChoices {
    uint32_t mLengthIndex = 0;
    std::vector<int32_t> mDivisionA;
    std::vector<int32_t> mDivisionB;
    int32_t mPlayerTeamID = 0;
    // One per team, in the set-up screen's order.
    std::vector<int32_t> mTeamConfigurationIDs;
};

// The script that writes the season's configurations and its whole schedule in one transaction,
// game IDs from 1 in play order, the player's first game first. Fails as generateRegularSeason.
Plinth::PResult writeSeasonSchedule(int32_t seasonID, const NewSeasonChoices& choices, RandomState& random,
                                          Plinth::PString& script);

// Moves every unplayed game of the season to a freshly drawn available stadium when an available
// stadium hosts none of them or one of them sits in a stadium no longer available.
Plinth::PString reassignStadiumsScript(int32_t seasonID, std::span<const int32_t> availableStadiumIDs);

} // namespace Vornak::dov
