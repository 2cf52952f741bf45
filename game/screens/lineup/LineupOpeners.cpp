/*
 * Answers the three line-up requests with the missing-screen report for one shared screen name;
 * the menu and the actor passed in are not read.
 */
#include "game/screens/lineup/LineupOpeners.h"

#include "game/menus/ScreenMoves.h"

namespace Vornak::dov {

namespace {
constexpr const char* kLineupScreen = "PreGameLineupMenu";
}

// Reported until the line-up screen is built.
Plinth::PResult openStartingLineup(StateMachineMenu*) { return reportMissingScreen(kLineupScreen); }

Plinth::PResult openInGameSubstitution(StateMachineMenu*, Game::Actor*) { return reportMissingScreen(kLineupScreen); }

Plinth::PResult openPitchingSubstitution(Game::Actor*) { return reportMissingScreen(kLineupScreen); }

} // namespace Vornak::dov
