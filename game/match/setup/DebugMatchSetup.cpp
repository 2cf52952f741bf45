#include "game/match/setup/DebugMatchSetup.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/GlobalRandomState.h"
#include "game/match/setup/MatchSetup.h"
#include "game/season/UmpireCrew.h"

namespace Vornak::dov {

namespace {

constexpr uint32_t kDebugInnings = 2;

// The owner of the line-up answers, for the whole run, since the component keeps each answer's
// connection until it has run. It holds the sides of the latest set-up, so their answers reach them
// even when the menus have replaced the set-up's sides meanwhile. A set-up made while an earlier
// one's answers are still on their way takes those too; its own come after them and replace what
// they wrote.
class DebugLineupLoad {
public:
    // The reads of the sides that `mustRead` names, home first.
    void begin(const MatchTeamRef& home, const MatchTeamRef& away, const std::array<bool, 2>& mustRead,
               Game::DbComponent& database, const Game::DbDescriptor& save);

private:
    using Answer = void (DebugLineupLoad::*)(const Game::DbQueryResult*);

    template <uint32_t side, uint32_t step>
    void onAnswer(const Game::DbQueryResult* answer)
    {
        mSides[side]->mLineup.onLoadAnswer(step, *answer);
    }
    template <uint32_t side, uint32_t... steps>
    static constexpr std::array<Answer, sizeof...(steps)> answersOf(std::integer_sequence<uint32_t, steps...>)
    {
        return {&DebugLineupLoad::onAnswer<side, steps>...};
    }

    std::array<MatchTeamRef, 2> mSides;
};

void DebugLineupLoad::begin(const MatchTeamRef& home, const MatchTeamRef& away, const std::array<bool, 2>& mustRead,
                            Game::DbComponent& database, const Game::DbDescriptor& save)
{
    static constexpr std::array<std::array<Answer, Lineup::kLoadSteps>, 2> kAnswers = {
        answersOf<0>(std::make_integer_sequence<uint32_t, Lineup::kLoadSteps>()),
        answersOf<1>(std::make_integer_sequence<uint32_t, Lineup::kLoadSteps>())};
    mSides = {home, away};
    for (uint32_t side = 0; side < mSides.size(); ++side) {
        if (!mustRead[side])
            continue;
        Lineup& lineup = mSides[side]->mLineup;
        const bool isCpuTeam = !mSides[side]->hasUser();
        lineup.beginLoad(0, OpponentContext());
        for (uint32_t step = 0; step < Lineup::kLoadSteps; ++step)
            database.query(save, lineup.loadQuery(step, isCpuTeam), kAnswers[side][step], this);
    }
}

DebugLineupLoad& getDebugLineupLoad()
{
    static DebugLineupLoad load;
    return load;
}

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
    getDebugLineupLoad().begin(setup.mHomeTeam, setup.mAwayTeam,
                               {!holdsPlayers(*setup.mHomeTeam), !holdsPlayers(*setup.mAwayTeam)}, database, save);
    return Plinth::PE_OK;
}

Plinth::PResult setUpDebugMatch(uint32_t stadiumNumber, int32_t homeTeamID, int32_t awayTeamID,
                                Game::DbComponent& database, const Game::DbDescriptor& save)
{
    MatchSetup& setup = getMatchSetup();
    setup.setStadium(stadiumNumber);
    setup.mUmpireCrewNumber = randomUint32(getGlobalRandomState()) % kUmpireCrewCount + 1;
    setup.mAwayTeam = MatchTeamRef(new MatchTeam);
    setup.mHomeTeam = MatchTeamRef(new MatchTeam);
    // A team's built-in configuration carries the team's own ID.
    setup.mHomeTeam->setTeam(0, homeTeamID, homeTeamID);
    setup.mAwayTeam->setTeam(0, awayTeamID, awayTeamID);
    getDebugLineupLoad().begin(setup.mHomeTeam, setup.mAwayTeam, {true, true}, database, save);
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
