/*
 * Opens the line-up screen by handing openScreen a callback that sets the screen up, and passes
 * the set-up's result back through it, so a side that cannot be found is reported as an error.
 * Starting line-ups first draw the computer's pitchers; the openers used during a match leave the
 * pitchers alone.
 */
#include "game/screens/lineup/OpenLineupMenu.h"

#include "base/GlobalRandomState.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/Roster.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/screens/lineup/PreGameLineupMenu.h"

namespace Vornak::dov {

namespace {

// The screen set up by the call, then entered from the caller.
template <class SetUp>
Plinth::PResult openLineup(StateMachineMenu* caller, SetUp&& setUp)
{
    return openScreen<PreGameLineupMenu>(caller, PreGameLineupMenu::kEntityName,
                                         [&](PreGameLineupMenu& screen, ActivationCondition*&) { return setUp(screen); });
}

} // namespace

void pickComputerStartingPitchers()
{
    MatchSetup& setup = getMatchSetup();
    if (setup.mGameMode != GameMode::Exhibition)
        return;
    for (MatchTeam* team : {setup.mHomeTeam.get(), setup.mAwayTeam.get()}) {
        if (team && !team->hasUser())
            Roster(team->mLineup).randomiseStartingPitcher(getGlobalRandomState());
    }
}

Plinth::PResult openStartingLineup(StateMachineMenu* caller)
{
    // Drawn before the screen reads the line-ups, so the rows show the pitcher who was picked.
    pickComputerStartingPitchers();
    const MatchSetup& setup = getMatchSetup();
    const bool homeHasUser = setup.mHomeTeam && setup.mHomeTeam->hasUser();
    const bool awayHasUser = setup.mAwayTeam && setup.mAwayTeam->hasUser();
    // Away comes first just when it alone has a local user; with users on both sides, or on
    // neither, home does.
    const int32_t side = !homeHasUser && awayHasUser ? 1 : 0;
    return openScreen<PreGameLineupMenu>(
        caller, PreGameLineupMenu::kEntityName, [&](PreGameLineupMenu& screen, ActivationCondition*& condition) {
            if (const Plinth::PResult result = screen.setUpStartingLineup(side))
                return result;
            // Written even when null: setUpStartingLineup leaves the field alone, so Back would
            // otherwise return to the entity of an earlier opening.
            screen.mReturnEntity = caller ? entityOf(*caller) : nullptr;
            condition = screen.afterOwnWork();
            return Plinth::PResult(Plinth::PE_OK);
        });
}

Plinth::PResult openSeasonGameLineup(StateMachineMenu* caller) { return openStartingLineup(caller); }

Plinth::PResult openInGameSubstitution(StateMachineMenu* caller, Input::InputOwner* user)
{
    return openLineup(caller, [&](PreGameLineupMenu& screen) { return screen.setUpSubstitution(caller, user); });
}

Plinth::PResult openPitchingSubstitution(Input::InputOwner* user)
{
    return openLineup(nullptr, [&](PreGameLineupMenu& screen) { return screen.setUpPitchingSubstitution(user); });
}

Event::ImmediateSource<StateMachineMenu*>* makeLineupMenu()
{
    // Made first, so that the lookup by entity name has a screen to find.
    ensureScreen<PreGameLineupMenu>();
    auto* screen = Application::findLogicByEntityName<PreGameLineupMenu>(PreGameLineupMenu::kEntityName);
    return screen ? &screen->returnedToMatch() : nullptr;
}

} // namespace Vornak::dov
