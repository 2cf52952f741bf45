/*
 * Hashes a running count of prepared games and reduces it to a crew number.
 */
#include "game/season/teams/UmpireCrew.h"

#include "base/GlobalRandomState.h"

namespace Vornak::dov {

namespace {

uint32_t gPreparedGames = 0;

} // namespace

// The remainder is 0 to 2; adding 1 gives crews 1 to 3.
uint32_t umpireCrewOfGame(uint32_t preparedGames) { return counterHash(preparedGames) % kUmpireCrewCount + 1; }

// Incremented before use, so the first game is number 1.
uint32_t chooseUmpireCrew() { return umpireCrewOfGame(++gPreparedGames); }

} // namespace Vornak::dov
