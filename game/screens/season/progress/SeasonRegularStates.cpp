// The season hub's regular-season pages: their content on entering, the schedule and its scrolling,
// the buttons, and the simulating page's gating.
#include "game/screens/season/progress/SeasonProgressMenu.h"

namespace Vornak::dov {

Plinth::PResult SeasonProgressMenu::SeasonProgressMenuState::enterWithArgs(StateMachineMenu&, EnterArgs&)
{
    return Plinth::PE_OK;
}

Plinth::PResult SeasonProgressMenu::RegularSeasonStateBase::exitWithArgs(StateMachineMenu&, ExitArgs&)
{
    return Plinth::PE_UNSUPPORTED;
}
void SeasonProgressMenu::RegularSeasonStateBase::onNavigate(SeasonProgressMenu&, NavigationDirection) {}
void SeasonProgressMenu::RegularSeasonStateBase::onPageUp(SeasonProgressMenu&) {}
void SeasonProgressMenu::RegularSeasonStateBase::onPageDown(SeasonProgressMenu&) {}
bool SeasonProgressMenu::RegularSeasonStateBase::fillAllGames(SeasonProgressMenu&) { return false; }
bool SeasonProgressMenu::RegularSeasonStateBase::fillMyGames(SeasonProgressMenu&) { return false; }
void SeasonProgressMenu::RegularSeasonStateBase::onMainMenu(SeasonProgressMenu&) {}
void SeasonProgressMenu::RegularSeasonStateBase::onMyTeam(SeasonProgressMenu&) {}
void SeasonProgressMenu::RegularSeasonStateBase::onStatistics(SeasonProgressMenu&) {}
void SeasonProgressMenu::RegularSeasonStateBase::onToggleSchedule(SeasonProgressMenu&) {}
void SeasonProgressMenu::RegularSeasonStateBase::enterRegularSeason(SeasonProgressMenu&, EnterArgs&) {}
void SeasonProgressMenu::RegularSeasonStateBase::showSchedule(SeasonProgressMenu&, bool) {}
bool SeasonProgressMenu::RegularSeasonStateBase::scrollSchedule(SeasonProgressMenu&, float, bool) { return false; }
void SeasonProgressMenu::RegularSeasonStateBase::onProceedPressed(const ButtonEvent*) {}
void SeasonProgressMenu::RegularSeasonStateBase::onMainMenuPressed(const ButtonEvent*) {}
void SeasonProgressMenu::RegularSeasonStateBase::onMyTeamPressed(const ButtonEvent*) {}
void SeasonProgressMenu::RegularSeasonStateBase::onStatisticsPressed(const ButtonEvent*) {}
void SeasonProgressMenu::RegularSeasonStateBase::onTogglePressed(const ButtonEvent*) {}

Plinth::PResult SeasonProgressMenu::RegularSeasonProgressState::enterWithArgs(StateMachineMenu&, EnterArgs&)
{
    return Plinth::PE_OK;
}
void SeasonProgressMenu::RegularSeasonProgressState::onProceed(SeasonProgressMenu&) {}

Plinth::PResult SeasonProgressMenu::RegularSeasonSimState::enterWithArgs(StateMachineMenu&, EnterArgs&)
{
    return Plinth::PE_OK;
}
Plinth::PResult SeasonProgressMenu::RegularSeasonSimState::exitWithArgs(StateMachineMenu&, ExitArgs&)
{
    return Plinth::PE_UNSUPPORTED;
}
void SeasonProgressMenu::RegularSeasonSimState::onNavigate(SeasonProgressMenu&, NavigationDirection) {}
void SeasonProgressMenu::RegularSeasonSimState::onPageUp(SeasonProgressMenu&) {}
void SeasonProgressMenu::RegularSeasonSimState::onPageDown(SeasonProgressMenu&) {}
void SeasonProgressMenu::RegularSeasonSimState::onMainMenu(SeasonProgressMenu&) {}
void SeasonProgressMenu::RegularSeasonSimState::onMyTeam(SeasonProgressMenu&) {}
void SeasonProgressMenu::RegularSeasonSimState::onStatistics(SeasonProgressMenu&) {}
void SeasonProgressMenu::RegularSeasonSimState::onToggleSchedule(SeasonProgressMenu&) {}

} // namespace Vornak::dov
