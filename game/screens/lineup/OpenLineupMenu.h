#pragma once
// The openers of the pre-game line-up screen ("PreGameLineupMenu"): before a match from its set-up,
// before a season game, and in the match for a substitution or a forced pitching change.
#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

class StateMachineMenu;

// In an exhibition each side without a local user may start another of its starting pitchers,
// drawn from the shared counter; a season's sides keep theirs.
void pickComputerStartingPitchers();
// After the computer's starters are picked, the starting line-ups of the match set-up's sides with
// local users, the home side's first when it has one; the caller is closed when given, and Back
// from the first line-up returns to it.
Plinth::PResult openStartingLineup(StateMachineMenu* caller);
// The same for a season game's set-up.
Plinth::PResult openSeasonGameLineup(StateMachineMenu* caller);
// The user's side in the match, line-up edit; the caller is closed when given.
Plinth::PResult openInGameSubstitution(StateMachineMenu* caller, Input::InputOwner* user);
// The user's side must change its pitcher; no menu is closed.
Plinth::PResult openPitchingSubstitution(Input::InputOwner* user);
// The screen made in the world when it has none, for the match's pause menu. The source answered
// is raised with the calling menu as an in-game edit closes straight back to the match; null
// without the screen.
Event::ImmediateSource<StateMachineMenu*>* makeLineupMenu();

} // namespace Vornak::dov
