/*
 * Copies a match's teams and statistics into plain records and looks players up in them.
 * copyFromMatch fills both sides through copySide, which takes the box score first, then walks the
 * roster for batting lines and the pitcher list for pitching lines. Each line is stamped with an
 * identity built from the player's key, and the find functions search by the same key parts.
 */
#include "game/screens/postgame/PostGameRecords.h"

#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/stats/GameStateStatistics.h"

namespace Vornak::dov::postgame {

namespace {

PlayerStatisticsIdentity identityOf(const PlayerKey& key) { return {key.scopeId, key.playerId, key.unscoped}; }

void copySide(const GameStateTeamRecord& team, uint32_t index, const GameStateStatistics& statistics,
              bool seasonMode, SideRecord& side)
{
    // Start from an empty record, since the loops below append and a second copy would otherwise
    // double the lists.
    side = SideRecord();
    side.mName = team.mName;
    side.mTeam = team.mTeam;
    const TeamBox& box = statistics.getBox(index);
    side.mAppearances = box.mLineupSlots;
    for (const PitcherRecord& pitcher : box.mPitchers)
        side.mPitchers.push_back(pitcher.mPitcher);
    statistics.lineScoreTotals(index, side.mLine);
    // Without a team the side keeps its name, appearances, pitchers and line score, but logo 0, no
    // roster and no batting or pitching lines.
    if (!team.mTeam)
        return;
    const Lineup& lineup = team.mTeam->mLineup;
    side.mLogo = uint32_t(lineup.getTeamID());
    for (const LineupEntry& entry : lineup.getEntries()) {
        // Player ID 0 marks an empty entry, so it gets neither a roster place nor a batting line.
        if (entry.mPlayerID == 0)
            continue;
        const PlayerKey key = entry.getKey();
        side.mRoster.push_back(entry);
        OffensiveStatistics& batting = side.mGame.mBatting.emplace_back();
        statistics.liveOffensiveStatistics(index, key, batting);
        // Set after the statistics call, so the identity is the roster key's whatever that call
        // wrote.
        batting.mIdentity = identityOf(key);
        side.mGame.mPlayers.push_back(batting.mIdentity);
        if (seasonMode) {
            OffensiveStatistics& season = side.mSeason.mBatting.emplace_back();
            statistics.offensiveStatistics(index, key, season, false);
            season.mIdentity = batting.mIdentity;
            side.mSeason.mPlayers.push_back(season.mIdentity);
        }
    }
    // Follows mPitchers, so pitching lines keep the order of appearance.
    for (const PlayerKey& key : side.mPitchers) {
        PitchingStatistics& pitching = side.mGame.mPitching.emplace_back();
        statistics.livePitchingStatistics(index, key, pitching);
        pitching.mIdentity = identityOf(key);
        if (seasonMode) {
            PitchingStatistics& season = side.mSeason.mPitching.emplace_back();
            statistics.pitchingStatistics(index, key, season, false);
            season.mIdentity = pitching.mIdentity;
        }
    }
}

} // namespace

const LineupEntry* findRosterPlayer(const SideRecord& side, const PlayerKey& key)
{
    for (const LineupEntry& player : side.mRoster)
        if (player.getKey().denotesSamePlayer(key))
            return &player;
    return nullptr;
}

const OffensiveStatistics* findBattingLine(const CumulativeStatistics& table, const PlayerKey& key)
{
    return findBatting(key.scopeId, key.playerId, key.unscoped, table);
}

const PitchingStatistics* findPitchingLine(const CumulativeStatistics& table, const PlayerKey& key)
{
    return findPitching(key.scopeId, key.playerId, key.unscoped, table);
}

void copyFromMatch(const GameStateRoot& root, bool seasonMode, uint32_t scheduledInnings, GameRecords& records)
{
    records.mSeasonMode = seasonMode;
    records.mScheduledInnings = scheduledInnings;
    const GameStateTeams& teams = root.getTeams();
    // The same index picks the statistics and the destination, so it must agree with the team
    // passed.
    copySide(teams.getHome(), kHomeTeam, root.getStatistics(), seasonMode, records.mSides[kHomeTeam]);
    copySide(teams.getAway(), kAwayTeam, root.getStatistics(), seasonMode, records.mSides[kAwayTeam]);
}

} // namespace Vornak::dov::postgame
