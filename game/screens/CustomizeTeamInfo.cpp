/*
 * Builds the customise-team data for one of two modes, chosen by constructor, and passes one
 * shared reference to it between callers.
 */
#include "game/screens/CustomizeTeamInfo.h"

#include <utility>

namespace Vornak::dov {

namespace {

CustomizeTeamInfoRef& sharedMenuData()
{
    // Created on first use and default-constructed until setSharedMenuData replaces it; the
    // reference getSharedMenuData returns shows later replacements too.
    static CustomizeTeamInfoRef data;
    return data;
}

} // namespace

CustomizeTeamInfo::CustomizeTeamInfo(MatchTeamRef team, uint32_t userIndex, int32_t configurationID, int32_t teamID)
    : mTeam(std::move(team)), mMode(kModeConfiguration)
{
    mLineup.setConfiguration(userIndex, configurationID, teamID);
}

CustomizeTeamInfo::CustomizeTeamInfo(MatchTeamRef team, MatchTeamRef seasonSide)
    : mTeam(std::move(team)), mSeasonSide(std::move(seasonSide)), mMode(kModeSeason)
{
}

const CustomizeTeamInfoRef& getSharedMenuData() { return sharedMenuData(); }

void setSharedMenuData(CustomizeTeamInfoRef data) { sharedMenuData() = std::move(data); }

} // namespace Vornak::dov
