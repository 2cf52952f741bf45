/*
 * Queues the line-up reads of one or both sides and reports once when they are through. begin
 * stores the sides, loads the modifiers and queues each side's steps; onAnswer passes each answer
 * to its side's line-up and remembers the first failure. Completion is recognised by the last step
 * of the last side read, so it relies on answers coming in the order they were queued.
 */
#include "game/match/setup/MatchLineupLoad.h"

#include <algorithm>

#include "game/season/advancement/ModifierSystem.h"

namespace Vornak::dov {

// Side and step are template arguments because the callback receives nothing but the answer.
template <uint32_t side, uint32_t step>
void MatchLineupLoad::onAnswer(const Game::DbQueryResult* answer)
{
    const Plinth::PResult result = answer ? answer->mResult : Plinth::PE_NOT_FOUND;
    if (mFirstFailure == Plinth::PE_OK)
        mFirstFailure = result;
    // A failed answer is still passed on; only a missing one is held back.
    if (answer)
        mSides[side]->mLineup.onLoadAnswer(step, *answer);
    // The exchange hands out the code and resets it to PE_OK, so the next load starts without an
    // old failure.
    if (side == mLastSide && step == Lineup::kLoadSteps - 1)
        mFinished.raise(std::exchange(mFirstFailure, Plinth::PE_OK));
}

void MatchLineupLoad::begin(const MatchTeamRef& home, const MatchTeamRef& away, Game::DbComponent& database,
                            const Game::DbDescriptor& save, float powerUps, const std::array<bool, 2>& mustRead,
                            const std::array<OpponentContext, 2>& contexts)
{
    static constexpr std::array<std::array<Answer, Lineup::kLoadSteps>, 2> kAnswers = {
        answersOf<0>(std::make_integer_sequence<uint32_t, Lineup::kLoadSteps>()),
        answersOf<1>(std::make_integer_sequence<uint32_t, Lineup::kLoadSteps>())};
    mSides = {home, away};
    mPowerUps = std::clamp(powerUps, 0.0f, 1.0f);
    if (!mustRead[0] && !mustRead[1]) {
        mFinished.raise(Plinth::PE_OK);
        return;
    }
    // With only home to read this is 0, otherwise 1, since the loop takes away last.
    mLastSide = mustRead[1] ? 1 : 0;
    // Read first: the loadouts resolve their ranks in it.
    ModifierSystem::instance().load(database, save);
    for (uint32_t side = 0; side < mSides.size(); ++side) {
        if (!mustRead[side])
            continue;
        Lineup& lineup = mSides[side]->mLineup;
        const bool isCpuTeam = !mSides[side]->hasUser();
        // Must come before this side's queries are built and queued.
        lineup.beginLoad(0, contexts[side]);
        for (uint32_t step = 0; step < Lineup::kLoadSteps; ++step)
            database.query(save, lineup.loadQuery(step, isCpuTeam), kAnswers[side][step], this);
    }
}

} // namespace Vornak::dov
