/*
 * Chains the steps of a confirmed quit through callbacks: confirmQuit opens the dialog,
 * onQuitAnswered starts the save on a yes, and onQuitSaved fades out once the save answers. A no
 * ends the chain after quitAnswered has been told.
 */
#include "game/screens/shared/session/QuitImpl.h"

#include "application/ApplicationAccess.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/screens/shared/session/SaveSimulationState.h"

namespace Vornak::dov {

namespace {

bool isSeasonGame() { return getMatchSetup().mGameMode == GameMode::Season; }

} // namespace

// Does nothing by default; a derived class can override it to hear the answer, a no included.
void QuitImpl::quitAnswered(bool) {}

Plinth::PResult QuitImpl::confirmQuit(const Plinth::PEntity* callerEntity, Input::InputOwner* owner)
{
    mCallerEntity = callerEntity;
    return showNamedDialog<ConfirmationDialog>(isSeasonGame() ? kSeasonQuestion : kQuestion,
                                               &QuitImpl::onQuitAnswered, this, owner, nullptr);
}

void QuitImpl::onQuitAnswered(bool yes)
{
    quitAnswered(yes);
    if (!yes)
        return;
    suspendInputOf(mCallerEntity);
    getMatchSetup().mFrontEndReturn = isSeasonGame() ? FrontEndReturn::SeasonStandings : FrontEndReturn::MainMenu;
    SaveSimulationState* state =
        Application::findLogicByEntityName<SaveSimulationState>(SaveSimulationState::kEntityName);
    // The source is null until the state is initialised, which is handled like having no state:
    // the quit goes on without a save.
    Event::ImmediateSource<bool>* completed = state ? state->getCompletedSource() : nullptr;
    if (!completed) {
        Plinth::PError::report(Plinth::PChannel::Error, "Quit: the game could not be saved\n");
        onQuitSaved(false);
        return;
    }
    // Connected before the save starts, because a match without local users is answered inside
    // save itself.
    mQuitConnection = completed->connect(&QuitImpl::onQuitSaved, this);
    state->save(GameEnd::Quit);
}

// Saved or not: a failed save has been reported by the save itself.
void QuitImpl::onQuitSaved(bool)
{
    if (BlackScreenTransition* transition = findBlackScreenTransition())
        transition->fadeToLevel(kFrontEndLevel, kLoadingScreenLevel, kFadeSeconds);
}

} // namespace Vornak::dov
