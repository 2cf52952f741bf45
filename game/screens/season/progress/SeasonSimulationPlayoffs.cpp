// The playoff simulating page's simulation: proceed plays and stores the games of the round that
// are due and saves, the waiting label runs meanwhile, then each game is played back on the
// bracket's simulation panel over its series, whose card turns to its game log, and its result
// joins the bracket; after the last one the page the season's next step asks for follows.
#include <cstdio>

#include "game/gui/GuiComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/screens/season/progress/SeasonPlayoffSeriesControl.h"
#include "game/screens/season/progress/SeasonProgressMenu.h"
#include "game/season/records/SeasonProgressLogic.h"

namespace Vornak::dov {

namespace {

using SimState = SeasonProgressMenu::PlayoffSimGamesState;

constexpr const char* kSimulationPanel = "SeasonPlayoffsBrackets/Content/Simulation";
constexpr const char* kWaiting = "SeasonPlayoffsBrackets/Content/InitializingSimulator";
// Home comes first here, and the index goes straight into the text player's sides, so both must
// keep the same order.
constexpr const char* kInfoLabels[2] = {"SeasonPlayoffsBrackets/Content/Simulation/HomeInfoLabel%u",
                                        "SeasonPlayoffsBrackets/Content/Simulation/AwayInfoLabel%u"};
constexpr const char* kInningLabel = "SeasonPlayoffsBrackets/Content/Simulation/SimulationInningLabel";
constexpr const char* kText = "SeasonPlayoffsBrackets/Content/Simulation/SimulationText";
constexpr const char* kHomeScore = "SeasonPlayoffsBrackets/Content/Simulation/ScoreHome";
constexpr const char* kAwayScore = "SeasonPlayoffsBrackets/Content/Simulation/ScoreAway";
constexpr const char* kMeter = "SeasonPlayoffsBrackets/Content/Simulation/ProgressBar/BG_Gray/CurrentLevelMeter";
constexpr const char* kSeriesContainer = "SeasonPlayoffsBrackets/Content/Bracket/Series%d/Container";
constexpr const char* kSimulationStart = "SeasonProgressMenu_Playoffs_SimulationStart";
// Series 0 to 2, team 0 (the better seed) or 1.
constexpr const char* kTeamLoses = "SeasonProgressMenu_Playoffs_Series%dTeam%dLose";
constexpr const char* kTeamEliminated = "SeasonProgressMenu_Playoffs_Series%dTeam%dEliminated";

// Builds the story's name from series and team, so series 1 and team 0 with kTeamLoses give
// "SeasonProgressMenu_Playoffs_Series1Team0Lose", and plays it on the bracket.
void playSeriesStory(const SeasonProgressMenu& menu, Gui::Layout* bracket, const char* format, int32_t series,
                     int32_t team)
{
    char name[64];
    std::snprintf(name, sizeof name, format, int(series), int(team));
    menu.findAnimationStory(name, bracket).play(true, false);
}

} // namespace

// Looks up the panel's windows once and hands them to the text player, which writes the playback
// into them.
void SimState::bindWindows(SeasonProgressMenu&, Gui::Layout& bracket)
{
    mBracket = &bracket;
    mSimulationWindow = bracket.getWindow(kSimulationPanel);
    mWaitingWindow = bracket.getWindow(kWaiting);
    SimulationTextPlayer::Windows& player = mTextPlayer.getWindows();
    for (uint32_t side = 0; side < 2; ++side) {
        // The labels count from 1 in the layout and from 0 in the array, so index 0 takes
        // "HomeInfoLabel1".
        for (uint32_t label = 0; label < player.mSides[side].mTextWindows.size(); ++label)
            player.mSides[side].mTextWindows[label] = bracket.getWindowFormatted(kInfoLabels[side], label + 1);
    }
    player.mInningLabel = bracket.getWindow(kInningLabel);
    player.mStatusLabel = bracket.getWindow(kText);
    player.mHomeScore = bracket.getWindow(kHomeScore);
    player.mAwayScore = bracket.getWindow(kAwayScore);
    player.mProgressMeter = bracket.getWindow(kMeter);
}

// Starts a run only from Idle, so a second press while one is going is ignored.
void SimState::onProceed(SeasonProgressMenu& menu)
{
    if (mPhase != SimulationPhase::Idle)
        return;
    mMenu = &menu;
    // Binds late if the bracket wasn't bound before; with no bracket the run still goes on, and
    // the later steps test their windows.
    if (!mBracket) {
        const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(menu);
        if (Gui::Layout* bracket = gui ? gui->getLayout(kBracketLayout) : nullptr)
            bindWindows(menu, *bracket);
    }
    // The phase is set before the run starts, because onSaveCompleted is heeded only while
    // Simulating.
    mPhase = SimulationPhase::Simulating;
    menu.collectPlayoffSimGames(mGames);
    mPresentedGame = 0;
    mRun.start(menu, mGames, true);
    mWaitingTicks = 0;
    // The first tick is made by hand so the waiting label needn't wait a whole interval. The
    // repeating tick is connected only if that call hasn't already begun the playback.
    openingTick(0.0f);
    if (Game::SimulationComponent* component = menu.getOwner(); component && mPhase != SimulationPhase::Presenting)
        mWaiting = component->connectRepeating(kWaitingTick_s, &SimState::openingTick, this, false);
}

// Only marks the save as done; the next openingTick sees it and decides when the playback begins.
void SimState::onSaveCompleted(SeasonProgressMenu&)
{
    if (mPhase == SimulationPhase::Simulating)
        mPhase = SimulationPhase::Saved;
}

// Keeps the waiting label going until tickWaitingText reports the wait over, then drops the
// repeating tick and starts the first game, or finishes at once when the run has no jobs.
void SimState::openingTick(float)
{
    if (mPhase == SimulationPhase::Presenting ||
        tickWaitingText(mWaitingWindow, mWaitingTicks, mPhase == SimulationPhase::Saved))
        return;
    // The tick is disconnected before the playback starts, so it can't start the first game a
    // second time.
    mWaiting.reset();
    if (Game::SimulationComponent* component = mMenu->getOwner())
        component->disconnectTick(&SimState::openingTick, this);
    mPresentedGame = 0;
    if (mRun.getJobs().empty())
        finishGame(*mMenu);
    else
        simulateCurrentGame(*mMenu);
}

// Moves the selection to the game's series, turns its card and starts the playback. finishGame
// calls it again for each further game.
void SimState::simulateCurrentGame(SeasonProgressMenu& menu)
{
    mPhase = SimulationPhase::Presenting;
    const SeasonGameRecord& game = mRun.getJobs()[mPresentedGame]->getGame();
    // The remainder keeps the index below kSeriesCount for the series controls and the container's
    // name.
    const uint32_t series = uint32_t(game.mPlayoffSeriesNumber) % kSeriesCount;
    if (Gui::Window* container = mBracket ? mBracket->getWindowFormatted(kSeriesContainer, int(series)) : nullptr)
        menu.mSelectionBox.moveTo(*container);
    menu.mSelectedSeries = series;
    // The series' card shows its game log while its game plays; a card still turning is left alone.
    if (SeasonPlayoffSeriesControl* card = menu.mSeriesControls[series].get(); card && card->isFrontShowing())
        card->flip();
    // finishGame takes this tick off again before the next game connects its own, so the text
    // player advances once per frame.
    if (Game::SimulationComponent* component = menu.getOwner())
        component->connectEveryTick(&SimState::simulationTick, this);
    presentGame(menu, mPresentedGame);
}

void SimState::presentGame(SeasonProgressMenu& menu, uint32_t game)
{
    if (mSimulationWindow)
        mSimulationWindow->show();
    menu.findAnimationStory(kSimulationStart, mBracket).play(true, true);
    mTextPlayer.start(*mRun.getJobs()[game]);
}

// Advances the playback by the frame's time; once advance returns true the game is over and
// finishGame takes over.
void SimState::simulationTick(float elapsed_s)
{
    if (mPhase == SimulationPhase::Presenting && mTextPlayer.advance(elapsed_s))
        finishGame(*mMenu);
}

// Closes the current game and goes on to the next, or ends the run. With two jobs the index goes
// 0, 1, 2, and at 2 the run ends; with no jobs the reveal is skipped and only the ending runs.
void SimState::finishGame(SeasonProgressMenu& menu)
{
    if (Game::SimulationComponent* component = menu.getOwner())
        component->disconnectTick(&SimState::simulationTick, this);
    const auto jobs = mRun.getJobs();
    if (mPresentedGame < jobs.size()) {
        revealResult(menu);
        if (++mPresentedGame < jobs.size()) {
            simulateCurrentGame(menu);
            return;
        }
    }
    // The phase returns to Idle before the season moves on, so the page is ready for another
    // proceed by the time goToNextStep acts.
    mPhase = SimulationPhase::Idle;
    if (mSimulationWindow)
        mSimulationWindow->hide();
    menu.goToNextStep();
}

// Lets the played game count in the season and shows its effect on the bracket. Without season
// logic nothing is revealed, but finishGame still goes on.
void SimState::revealResult(SeasonProgressMenu& menu)
{
    const SimulatedSeasonGame& job = *mRun.getJobs()[mPresentedGame];
    const SeasonGameRecord& game = job.getGame();
    SeasonProgressLogic* logic = menu.getSeasonLogic();
    if (!logic)
        return;
    logic->getProgress().revealSimulatedResult(game, job.getState().mRuns[kHomeSide], job.getState().mRuns[kAwaySide]);
    // The series is read after the reveal, so isDecided below already counts this game.
    const PlayoffSeries& series = logic->getProgress().getTournament().getSeries(uint32_t(game.mPlayoffSeriesNumber));
    const bool homeWon = job.getState().mRuns[kAwaySide] < job.getState().mRuns[kHomeSide];
    const int32_t loser = homeWon ? game.mAwayTeamID : game.mHomeTeamID;
    // The stories name teams by their place in the series, not by home and away: if the away team
    // loses and is the series' teamA, the index is 0.
    const int32_t loserIndex = loser == series.teamA() ? 0 : 1;
    playSeriesStory(menu, mBracket, kTeamLoses, series.mSeriesNumber, loserIndex);
    if (series.isDecided())
        playSeriesStory(menu, mBracket, kTeamEliminated, series.mSeriesNumber, loserIndex);
    // The bracket is filled again last, so it shows the series with the new result.
    if (mBracket)
        populateBracket(menu, *mBracket);
}

} // namespace Vornak::dov
