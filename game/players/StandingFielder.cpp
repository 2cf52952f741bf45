/*
 * Gives the fielding update an empty body, so it does nothing.
 */
#include "game/players/StandingFielder.h"

namespace Vornak::dov {

void StandingFielder::updateFielding(float) {}

} // namespace Vornak::dov
