// The season hub's construction, set-up, input forwarding, save and openers.
#include "game/screens/season/progress/SeasonProgressMenu.h"

#include "game/season/SeasonProgressLogic.h"

namespace Vornak::dov {

SeasonProgressMenu::SeasonProgressMenu() = default;

void SeasonProgressMenu::initialise() { StateMachineMenu::initialise(); }

void SeasonProgressMenu::release() {}

void SeasonProgressMenu::postUpdate() { StateMachineMenu::postUpdate(); }

void SeasonProgressMenu::onInputAction(NavigationDirection direction, Game::Actor*)
{
    if (SeasonProgressMenuState* state = currentSeasonState())
        state->onNavigate(*this, direction);
}

Plinth::PResult SeasonProgressMenu::setUpForSeason(int32_t, ActivationCondition*&, const MatchTeamRef&,
                                                   AccountScoreDisplay*)
{
    return Plinth::PE_OK;
}

StateMachineMenu::State* SeasonProgressMenu::stateForStep(SeasonStep) { return nullptr; }
StateMachineMenu::State* SeasonProgressMenu::chooseNextState() { return nullptr; }
void SeasonProgressMenu::onSaved(bool) {}
void SeasonProgressMenu::refillStandings(const SeasonGameRecord*) {}
const SeasonGameRecord* SeasonProgressMenu::findNextGame() const { return nullptr; }
void SeasonProgressMenu::forwardFillAllGames(float) {}
void SeasonProgressMenu::forwardFillMyGames(float) {}
void SeasonProgressMenu::onPageUpAction(const Input::DeviceEvent*) {}
void SeasonProgressMenu::onPageDownAction(const Input::DeviceEvent*) {}
void SeasonProgressMenu::onFlipSeriesAction(const Input::DeviceEvent*) {}
void SeasonProgressMenu::onTickerUpdate(float) {}
const SeasonProgress* SeasonProgressMenu::getProgress() const { return mSeason ? &mSeason->getProgress() : nullptr; }

const std::vector<SeasonGameRecord>& SeasonProgressMenu::getGames() const
{
    static const std::vector<SeasonGameRecord> none;
    return mSeason ? mSeason->getProgress().getGames() : none;
}

const std::vector<StandingsRecord>& SeasonProgressMenu::getStandings() const
{
    static const std::vector<StandingsRecord> none;
    return mSeason ? mSeason->getProgress().getStandings() : none;
}

const PlayoffTournament* SeasonProgressMenu::getTournament() const
{
    return mSeason ? &mSeason->getProgress().getTournament() : nullptr;
}

int32_t SeasonProgressMenu::userTeamID() const { return mSeason ? mSeason->getProgress().getTeamID() : 0; }

void SeasonProgressMenu::bindInputs() {}

Plinth::PResult openSeasonProgress(const SeasonProgressOpening&) { return Plinth::PE_OK; }

Plinth::PResult openSeasonProgressFrom(StateMachineMenu*, int32_t, const MatchTeamRef&) { return Plinth::PE_OK; }

} // namespace Vornak::dov
