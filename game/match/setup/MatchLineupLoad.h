#pragma once
// Both sides' line-ups read through a database component, home first: a computer side from its
// team's built-in configuration. The load holds the sides it reads, so their answers reach them
// even when the set-up's sides were replaced meanwhile; a load begun while an earlier one's answers
// are still on their way takes those too, and its own come after them and replace what they wrote.
#include <array>
#include <cstdint>
#include <utility>

#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/season/teams/MatchTeam.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

class MatchLineupLoad {
public:
    // Every read of the sides that `mustRead` names (home, away) queued on `save` through
    // `database`, with the power-ups share held to 0..1, each side's players rated by its context
    // (home, away); with none to read the load finishes at once.
    void begin(const MatchTeamRef& home, const MatchTeamRef& away, Game::DbComponent& database,
               const Game::DbDescriptor& save, float powerUps, const std::array<bool, 2>& mustRead = {true, true},
               const std::array<OpponentContext, 2>& contexts = {});

    // The share the last begin read the line-ups with.
    float getPowerUps() const { return mPowerUps; }

    // Raised once the last read side's last answer is in: PE_OK, or the first failing read's code.
    Event::ImmediateSource<Plinth::PResult> mFinished;

private:
    using Answer = void (MatchLineupLoad::*)(const Game::DbQueryResult*);

    template <uint32_t side, uint32_t step>
    void onAnswer(const Game::DbQueryResult* answer);
    template <uint32_t side, uint32_t... steps>
    static constexpr std::array<Answer, sizeof...(steps)> answersOf(std::integer_sequence<uint32_t, steps...>)
    {
        return {&MatchLineupLoad::onAnswer<side, steps>...};
    }

    std::array<MatchTeamRef, 2> mSides;
    uint32_t mLastSide = 1;
    Plinth::PResult mFirstFailure = Plinth::PE_OK;
    float mPowerUps = 0.0f;
};

} // namespace Vornak::dov
