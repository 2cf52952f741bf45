#pragma once
// The save's one season row and the statements around it: finding the current season, replacing it
// with a new one, changing its egos, and the season average ego that guards the ego trophy.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/containers/PString.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

// Batting, baserunning, pitching, fielding.
using Egos = std::array<uint32_t, 4>;

constexpr const char* kSelectCurrentSeason =
    "SELECT   season.[ID],   season.[teamID],   season.[battingEgo],   season.[baserunningEgo],   "
    "season.[pitchingEgo],   season.[fieldingEgo],   season.[playoffSeriesLength],   "
    "config_join.[teamConfigurationID]   FROM seasons season JOIN season_team_configuration_joins config_join ON "
    "config_join.[seasonID] = season.[ID] JOIN team_configurations configuration ON configuration.[ID] = "
    "config_join.[teamConfigurationID] AND configuration.[teamID] = season.[teamID];";

constexpr const char* kDeleteSeasonQuestion =
    "Starting a new season will delete your current season. Do you wish to continue?";
constexpr const char* kSelectSeasonConfigurations =
    "SELECT j.[seasonID], j.[teamConfigurationID], c.[teamID] FROM season_team_configuration_joins j JOIN "
    "team_configurations c ON c.[ID] = j.[teamConfigurationID];";

// Whether the set-up of a new season opens: at once without a current season; with one only
// when the player accepts to lose it.
bool confirmNewSeason(bool hasCurrentSeason, const std::function<bool(const char* question)>& ask);

// A team's configuration choice on the season set-up: the configurations it lists and the one
// selected among them.
struct ConfigurationSelector {
    int32_t mTeamID = 0;
    std::vector<int32_t> mConfigurationIDs;
    size_t mSelected = 0;
};
// Each row of the season configurations' answer selects its configuration on its team's
// selector; a configuration the selector does not list, or a team without one, changes nothing.
void loadSeasonConfigurations(const Game::DbQueryResult& answer, std::span<ConfigurationSelector> selectors);

// Replaces the season row in one transaction (its schedule, results and joins go with the old row)
// and answers the new row's "ID".
Plinth::PString writeNewSeason(int32_t teamID, uint32_t lengthIndex, const Egos& egos);

// The new season's ID from the script's answer; false when the answer has no row.
bool readNewSeasonID(const Game::DbQueryResult& answer, int32_t& seasonID);

Game::DbQuery seasonAverageEgoQuery(int32_t teamID, int32_t seasonID);
// The stored games' average minimum ego truncated; the smallest of the egos before any is stored.
uint32_t onSeasonAverageEgo(const Game::DbQueryResult& answer, const Egos& egos);

Game::DbQuery updateSeasonEgos(const Egos& egos, int32_t seasonID);

uint32_t smallestEgo(const Egos& egos);

// A player joining at a smallest ego below a season average above 79 lowers the average that
// guards the master trophy: true, with the warning naming both.
bool coopJoinWarning(uint32_t averageEgo, uint32_t joiningMinEgo, std::string& warning);

} // namespace Vornak::dov
