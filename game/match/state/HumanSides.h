#pragma once
// Which sides of the running match humans play, and which local user holds each role right now:
// what the statistics gatherers test before they count anything. A controller handle is a local
// user's word, 0 for none.
#include <cstdint>

#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {

struct MatchSetup;

// False while no match runs.
bool isBattingSideHuman();
bool isFieldingSideHuman();
// The user who bats, pitches, fields or runs the bases now; 0 for the computer or no match.
uint32_t batterController();
uint32_t pitcherController();
uint32_t fielderController();
uint32_t runnerController();

// Whether this match counts for a human: someone plays, and either it is a season game or all the
// humans are on one side.
bool teamControlFlagsCheck(const MatchSetup& setup, bool isSeasonGame);

} // namespace Vornak::dov
