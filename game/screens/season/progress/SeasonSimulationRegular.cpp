// The regular-season simulating page's simulation: proceed starts it, the waiting label runs until
// the step is stored and saved, then each game is played back, its marks fly to the standings and
// its result joins them, and the page the season's next step asks for follows.
#include <cstdio>

#include "game/gui/GuiComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/screens/season/progress/SeasonProgressMenu.h"
#include "game/screens/shared/SeasonTeamLogo.h"
#include "game/season/records/SeasonProgressLogic.h"

namespace Vornak::dov {

namespace {

using SimState = SeasonProgressMenu::RegularSeasonSimState;

// The page's window lists run away, then home, the reverse of the playoff panel's label list;
// index them with kAway and kHome.
constexpr const char* kLogos[2] = {"SeasonProgressMenu/Content/Team1/TeamLogo_01",
                                   "SeasonProgressMenu/Content/Team2/TeamLogo_01"};
constexpr const char* kWinLose[2] = {"SeasonProgressMenu/Content/WinLose1", "SeasonProgressMenu/Content/WinLose2"};
constexpr const char* kScores[2] = {"SeasonProgressMenu/Content/Team1/Score", "SeasonProgressMenu/Content/Team2/Score"};
constexpr const char* kInfoLabels[2] = {"SeasonProgressMenu/Content/Team1/InfoLabel%u",
                                        "SeasonProgressMenu/Content/Team2/InfoLabel%u"};
constexpr const char* kCount = "SeasonProgressMenu/Content/SimulationCount";
constexpr const char* kWaiting = "SeasonProgressMenu/Content/InitializingSimulator";
constexpr const char* kInningLabel = "SeasonProgressMenu/Content/SimulationInningLabel";
constexpr const char* kText = "SeasonProgressMenu/Content/SimulationText";
constexpr const char* kMeter = "SeasonProgressMenu/Content/ProgressBar/BG_Gray/CurrentLevelMeter";

constexpr const char* kSlideOut = "SeasonProgressMenu_Lower_SlideOut";
constexpr const char* kShowMatchup = "SeasonProgressMenu_SimulateGame_ShowMatchup";
// By the winner's side: team 1 is the away team, team 2 the home team.
constexpr const char* kTeamWins[2] = {"SeasonProgressMenu_SimulateGame_Team1Win",
                                      "SeasonProgressMenu_SimulateGame_Team2Win"};
constexpr const char* kEnd = "SeasonProgressMenu_SimulateGame_End";
// The marks fly to the standings: the away side's by both teams' divisions, the home side's by its own.
constexpr const char* kAwayMarkMove = "RegularSeasonSimulation_WL1_D%d%d";
constexpr const char* kHomeMarkMove = "RegularSeasonSimulation_WL2_D%d1";
constexpr const char* kWinImage = "set:TeamLogos image:W";
constexpr const char* kLoseImage = "set:TeamLogos image:L";

// Windows of the page by side, team 1 (away) first.
constexpr uint32_t kAway = 0;
constexpr uint32_t kHome = 1;

// Team IDs count from 1, so team 5 is read from index 4. An ID outside the standings, or a
// division other than 2, gives 1, so the result always fits the D1 and D2 story names.
int32_t divisionOf(const std::vector<StandingsRecord>& standings, int32_t teamID)
{
    return teamID >= 1 && size_t(teamID) <= standings.size() && standings[size_t(teamID - 1)].mDivisionID == 2 ? 2 : 1;
}

// Runs are indexed by the simulation's kHomeSide and kAwaySide, not by the page's kHome and kAway.
bool homeWins(const SimulatedSeasonGame& job)
{
    return job.getState().mRuns[kAwaySide] < job.getState().mRuns[kHomeSide];
}

} // namespace

// Collects the page's windows by side and shares them with the text player, which writes scores,
// innings and messages into the same windows.
void SimState::bindWindows(SeasonProgressMenu&, Gui::Layout& layout)
{
    mLayout = &layout;
    for (uint32_t side = 0; side < 2; ++side) {
        mWindows.mLogos[side] = layout.getWindow(kLogos[side]);
        mWindows.mWinLose[side] = layout.getWindow(kWinLose[side]);
        mWindows.mScores[side] = layout.getWindow(kScores[side]);
        for (uint32_t label = 0; label < SimulationWindows::kInfoLabelCount; ++label)
            mWindows.mInfoLabels[side][label] = layout.getWindowFormatted(kInfoLabels[side], label + 1);
        mWindows.mInfoRunning_s[side] = 0.0f;
    }
    mWindows.mCount = layout.getWindow(kCount);
    mWindows.mWaiting = layout.getWindow(kWaiting);
    mWindows.mInningLabel = layout.getWindow(kInningLabel);
    mWindows.mText = layout.getWindow(kText);
    mWindows.mMeter = layout.getWindow(kMeter);

    // Here the page's order is translated into the player's: each side is matched by name, since
    // the two sets of constants needn't share their values.
    SimulationTextPlayer::Windows& player = mTextPlayer.getWindows();
    for (uint32_t label = 0; label < SimulationWindows::kInfoLabelCount; ++label) {
        player.mSides[kHomeSide].mTextWindows[label] = mWindows.mInfoLabels[kHome][label];
        player.mSides[kAwaySide].mTextWindows[label] = mWindows.mInfoLabels[kAway][label];
    }
    player.mInningLabel = mWindows.mInningLabel;
    player.mHomeScore = mWindows.mScores[kHome];
    player.mAwayScore = mWindows.mScores[kAway];
    player.mStatusLabel = mWindows.mText;
    player.mProgressMeter = mWindows.mMeter;
}

// Starts a run only from Idle. The lower buttons slide out while the simulation works, and the
// playback waits until both the slide and the save allow it.
void SimState::onProceed(SeasonProgressMenu& menu)
{
    if (mPhase != SimulationPhase::Idle)
        return;
    mMenu = &menu;
    if (!mLayout) {
        const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(menu);
        if (Gui::Layout* layout = gui ? gui->getLayout(kRegularSeasonLayout) : nullptr)
            bindWindows(menu, *layout);
    }
    // Set before the run starts, since onSaveCompleted is ignored in other phases; it also closes
    // the page's gated actions.
    mPhase = SimulationPhase::Simulating;
    menu.collectRegularSeasonSimGames(mGames);
    mPresentedGame = 0;
    // The waiting label starts once the lower buttons have slid out.
    mPresentationStep = menu.playStoryThen<SimState, &SimState::onSlidOut>(kSlideOut, mLayout, this);
    mRun.start(menu, mGames, false);
}

// Begins the wait after the slide-out. The first tick is made directly so the label shows at once,
// and the repeating one is connected only if the playback hasn't begun.
void SimState::onSlidOut()
{
    mPresentationStep.reset();
    mWaitingTicks = 0;
    waitingTick(0.0f);
    Game::SimulationComponent* component = mMenu ? mMenu->getOwner() : nullptr;
    if (component && mPhase != SimulationPhase::Presenting)
        mWaiting = component->connectRepeating(kWaitingTick_s, &SimState::waitingTick, this, false);
}

// Records the save without starting anything. If it comes during the slide-out, the first
// waitingTick already finds the phase Saved.
void SimState::onSaveCompleted(SeasonProgressMenu&)
{
    if (mPhase == SimulationPhase::Simulating)
        mPhase = SimulationPhase::Saved;
}

// Runs the waiting label until tickWaitingText reports the wait over, then takes its own tick off
// and opens the playback with game 0.
void SimState::waitingTick(float)
{
    if (mPhase == SimulationPhase::Presenting ||
        tickWaitingText(mWindows.mWaiting, mWaitingTicks, mPhase == SimulationPhase::Saved))
        return;
    mWaiting.reset();
    if (Game::SimulationComponent* component = mMenu->getOwner())
        component->disconnectTick(&SimState::waitingTick, this);
    // Presenting holds for all the games, so a late waiting tick returns early and the page stays
    // gated between games.
    mPhase = SimulationPhase::Presenting;
    presentGame(*mMenu, 0);
}

// Shows one game, or the ending once the index has passed the last job. A run without jobs
// therefore goes straight from the wait to the end story.
void SimState::presentGame(SeasonProgressMenu& menu, uint32_t game)
{
    mPresentedGame = game;
    const auto jobs = mRun.getJobs();
    if (game >= jobs.size()) {
        // Finished, unlike Idle, keeps the page's actions closed while the end story plays;
        // leaving the page resets it.
        mPhase = SimulationPhase::Finished;
        mPresentationStep = menu.playStoryThen<SimState, &SimState::onEndShown>(kEnd, mLayout, this);
        return;
    }
    const SimulatedSeasonGame& job = *jobs[game];
    const SeasonGameRecord& record = job.getGame();
    menu.refillStandings(&record);
    showTeamLogo(mWindows.mLogos[kAway], record.mAwayTeamID);
    showTeamLogo(mWindows.mLogos[kHome], record.mHomeTeamID);
    const bool homeWon = homeWins(job);
    for (uint32_t side = 0; side < 2; ++side) {
        Gui::Window* mark = mWindows.mWinLose[side];
        if (!mark)
            continue;
        // The marks' flights to the standings move them from where they stand: each game's start
        // from the layout's place, not from where the game before left them.
        mark->restoreBaseSpatialData();
        // A side gets the W when being home agrees with the home team having won. On an away win,
        // side 0 compares false with false and gets the W, side 1 true with false and gets the L.
        mark->setProperty("Image", (side == kHome) == homeWon ? kWinImage : kLoseImage);
    }
    menu.findAnimationStory(kShowMatchup, mLayout).play(true, true);
    mTextPlayer.start(job);
    if (mWindows.mCount) {
        char count[48];
        // Jobs count from 0 and the label from 1, so the first of five reads "Simulation: 1 of 5".
        std::snprintf(count, sizeof count, "Simulation: %u of %u", unsigned(game + 1), unsigned(jobs.size()));
        mWindows.mCount->setText(count);
    }
    if (Game::SimulationComponent* component = menu.getOwner())
        mFrames = component->connectEveryTick(&SimState::presentationTick, this);
}

// Drives the text player each frame until the game has been told, then plays the winner's story,
// which leads on to onMarkShown.
void SimState::presentationTick(float elapsed_s)
{
    if (!mTextPlayer.advance(elapsed_s))
        return;
    // Taken off before the winner's story starts; another tick would find the text finished and
    // start that story again.
    mFrames.reset();
    if (Game::SimulationComponent* component = mMenu->getOwner())
        component->disconnectTick(&SimState::presentationTick, this);
    const bool homeWon = homeWins(*mRun.getJobs()[mPresentedGame]);
    mPresentationStep =
        mMenu->playStoryThen<SimState, &SimState::onMarkShown>(kTeamWins[homeWon ? kHome : kAway], mLayout, this);
}

// Sends both marks to the standings and arranges for the result to be revealed when their flight
// time is up.
void SimState::onMarkShown()
{
    const SeasonGameRecord& record = mRun.getJobs()[mPresentedGame]->getGame();
    const std::vector<StandingsRecord>& standings = mMenu->getStandings();
    const int32_t away = divisionOf(standings, record.mAwayTeamID);
    const int32_t home = divisionOf(standings, record.mHomeTeamID);
    // One time between 0.2 and 0.3 s, so a random 0.5 gives 0.25 s. Both flights and the delay
    // below share it, which makes the result appear as the marks arrive.
    const float time_s = 0.2f + 0.1f * randomFloat01(*mMenu->mRandom);
    char name[48];
    // With the away team in division 2 and the home team in 1, the names end in WL1_D21 and
    // WL2_D11.
    std::snprintf(name, sizeof name, kAwayMarkMove, int(away), int(home));
    playAnimationFor(mWindows.mWinLose[kAway], name, time_s);
    std::snprintf(name, sizeof name, kHomeMarkMove, int(home));
    playAnimationFor(mWindows.mWinLose[kHome], name, time_s);
    Game::SimulationComponent* component = mMenu->getOwner();
    // Without a component to time the delay, the next step is called directly, so the run doesn't
    // stall.
    if (component)
        mPresentationStep = component->connectOnce(time_s, &SimState::onMarkMoved, this, false);
    else
        onMarkMoved(time_s);
}

void SimState::onMarkMoved(float)
{
    mPresentationStep.reset();
    revealResult(*mMenu);
}

// Lets the result count in the season, then refills the standings so they include it, and only
// then goes on to the next game. Without season logic the playback still continues.
void SimState::revealResult(SeasonProgressMenu& menu)
{
    const SimulatedSeasonGame& job = *mRun.getJobs()[mPresentedGame];
    if (SeasonProgressLogic* logic = menu.getSeasonLogic())
        logic->getProgress().revealSimulatedResult(job.getGame(), job.getState().mRuns[kHomeSide],
                                                   job.getState().mRuns[kAwaySide]);
    menu.refillStandings();
    presentGame(menu, mPresentedGame + 1);
}

// Last step of the run: with the end story over, the season's next step decides which page
// follows.
void SimState::onEndShown()
{
    mPresentationStep.reset();
    if (mMenu)
        mMenu->goToNextStep();
}

} // namespace Vornak::dov
