/*
 * Builds a side's portrait key from its team and turns keys and handles into text.
 */
#include "game/portraits/MugShotKey.h"

#include "game/portraits/MugShotSheet.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {

MugShotKey MugShotKey::forSide(const MatchTeam& team, uint32_t side)
{
    const Lineup& lineup = team.mLineup;
    return MugShotKey(lineup.getUserIndex(), lineup.getConfigurationID(), lineup.getTeamID(), side, !team.hasUser());
}

std::string MugShotKey::describe() const
{
    // The ids are stored unsigned; cast back, an id of -1 prints as -1, not 4294967295.
    return "team " + std::to_string(mTeam[0]) + "/" + std::to_string(int32_t(mTeam[1])) + "/" +
           std::to_string(int32_t(mTeam[2])) + " side " + std::to_string(mSide);
}

std::string MugShotHandle::imagesetName() const { return mAtlas ? mAtlas->getName() : std::string(); }

} // namespace Vornak::dov
