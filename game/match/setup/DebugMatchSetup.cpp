/*
 * Both ways in fill or check the process-wide match set-up and then hand its two sides to one
 * shared line-up load, whose queries go through the caller's database component. setUpDebugMatch
 * replaces the sides and reads both, while readUnreadLineups keeps them and reads just those
 * without players. DebugGameSetup puts its entity together before either, so the component has its
 * thread when the queries are queued.
 */
#include "game/match/setup/DebugMatchSetup.h"

#include <algorithm>

#include "base/GlobalRandomState.h"
#include "game/match/setup/MatchLineupLoad.h"
#include "game/match/setup/MatchSetup.h"
#include "game/season/teams/UmpireCrew.h"

namespace Vornak::dov {

namespace {

constexpr uint32_t kDebugInnings = 2;

// The owner of the line-up answers, for the whole run, since the component keeps each answer's
// connection until it has run.
MatchLineupLoad& getDebugLineupLoad()
{
    static MatchLineupLoad load;
    return load;
}

// One entry with a nonzero player ID is enough for a side to count as read; an empty line-up, or
// one of zero IDs alone, does not.
bool holdsPlayers(const MatchTeam& side)
{
    const std::vector<LineupEntry>& entries = side.mLineup.getEntries();
    return std::any_of(entries.begin(), entries.end(), [](const LineupEntry& entry) { return entry.mPlayerID != 0; });
}

} // namespace

Plinth::PResult readUnreadLineups(Game::DbComponent& database, const Game::DbDescriptor& save)
{
    MatchSetup& setup = getMatchSetup();
    if (!setup.mHomeTeam || !setup.mAwayTeam)
        return Plinth::PE_INVALID_ARGUMENT;
    // The two flags, home then away, say which sides to read; a side that already holds players
    // passes false.
    getDebugLineupLoad().begin(setup.mHomeTeam, setup.mAwayTeam, database, save, setup.mPowerUps,
                               {!holdsPlayers(*setup.mHomeTeam), !holdsPlayers(*setup.mAwayTeam)});
    return Plinth::PE_OK;
}

Plinth::PResult setUpDebugMatch(uint32_t stadiumNumber, int32_t homeTeamID, int32_t awayTeamID,
                                Game::DbComponent& database, const Game::DbDescriptor& save)
{
    MatchSetup& setup = getMatchSetup();
    setup.setStadium(stadiumNumber);
    // The remainder runs from 0, so 1 is added: with three crews, a draw of 7 gives 7 % 3 + 1 = 2.
    setup.mUmpireCrewNumber = randomUint32(getGlobalRandomState()) % kUmpireCrewCount + 1;
    setup.mAwayTeam = MatchTeamRef(new MatchTeam);
    setup.mHomeTeam = MatchTeamRef(new MatchTeam);
    // A team's built-in configuration carries the team's own ID.
    setup.mHomeTeam->setTeam(0, homeTeamID, homeTeamID);
    setup.mAwayTeam->setTeam(0, awayTeamID, awayTeamID);
    getDebugLineupLoad().begin(setup.mHomeTeam, setup.mAwayTeam, database, save, setup.mPowerUps);
    setup.mGameMode = GameMode::Exhibition;
    setup.mScheduledInnings = kDebugInnings;
    return Plinth::PE_OK;
}

Plinth::PResult DebugGameSetup::begin(uint32_t stadiumNumber, int32_t homeTeamID, int32_t awayTeamID,
                                      Game::DatabaseThread& thread, const Game::DbDescriptor& save)
{
    if (const Plinth::PResult result = assemble(thread); result != Plinth::PE_OK)
        return result;
    return setUpDebugMatch(stadiumNumber, homeTeamID, awayTeamID, mDatabase, save);
}

Plinth::PResult DebugGameSetup::beginUnreadLineups(Game::DatabaseThread& thread, const Game::DbDescriptor& save)
{
    if (const Plinth::PResult result = assemble(thread); result != Plinth::PE_OK)
        return result;
    return readUnreadLineups(mDatabase, save);
}

// The components join the entity once, but the thread is set on every call, so a later game may
// use another one.
Plinth::PResult DebugGameSetup::assemble(Game::DatabaseThread& thread)
{
    if (!mAssembled) {
        if (mEntity.addComponent(mSimulation) != Plinth::PE_OK || mEntity.addComponent(mDatabase) != Plinth::PE_OK)
            return Plinth::PE_OUT_OF_MEMORY;
        mAssembled = true;
    }
    mDatabase.setDatabaseThread(&thread);
    return Plinth::PE_OK;
}

} // namespace Vornak::dov
