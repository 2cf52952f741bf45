#pragma once
// The umpire crew of each prepared game: one of the three crews, chosen from a count of the games
// prepared since start-up and mixed like the random counter, so it varies from game to game without
// drawing from the shared random state.
#include <cstdint>

namespace Vornak::dov {

constexpr uint32_t kUmpireCrewCount = 3;

// The crew (1 to 3) of the n-th prepared game, n counting from 1.
uint32_t umpireCrewOfGame(uint32_t preparedGames);
// Counts one more prepared game and answers its crew.
uint32_t chooseUmpireCrew();

} // namespace Vornak::dov
