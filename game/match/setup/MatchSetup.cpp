/*
 * Holds the single MatchSetup, created on first use.
 */
#include "game/match/setup/MatchSetup.h"

#include <cstdio>

namespace Vornak::dov {

MatchSetup::MatchSetup() : mHomeTeam(new MatchTeam), mAwayTeam(new MatchTeam) {}

void MatchSetup::setStadium(uint32_t stadiumNumber)
{
    // The longest name, Stadium4294967295, takes 17 characters and a terminator, so it fits.
    char name[32];
    std::snprintf(name, sizeof(name), "Stadium%u", stadiumNumber);
    mStadiumNumber = stadiumNumber;
    mStadiumName = name;
}

MatchSetup& getMatchSetup()
{
    static MatchSetup setup;
    return setup;
}

void resetMatchSetup()
{
    // Assigns in place, so references from getMatchSetup stay valid.
    getMatchSetup() = MatchSetup();
}

} // namespace Vornak::dov
