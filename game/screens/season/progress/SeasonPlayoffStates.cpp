// The season hub's playoff pages: the start page, the bracket both bracket states share (its top
// bar, series cards, selection and flips), the player's next game and the champion, and the
// simulating bracket's gating.
#include <cstdio>
#include <string>

#include "game/gui/Animation.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/screens/season/progress/SeasonPlayoffSeriesControl.h"
#include "game/screens/season/progress/SeasonProgressMenu.h"
#include "game/screens/shared/FrontEndMoves.h"
#include "game/screens/shared/SeasonTeamLogo.h"
#include "game/season/records/SeasonProgressLogic.h"

namespace Vornak::dov {

namespace {

using Menu = SeasonProgressMenu;

constexpr uint32_t kFinal = 0;
constexpr float kSelectionFadeIn_s = 0.15f;
constexpr float kGodRaysParameter = 2.0f;
constexpr const char* kBracketPlayers[2] = {"SeasonPlayoffsBrackets/Content/BGTOPBAR/Player1",
                                            "SeasonPlayoffsBrackets/Content/BGTOPBAR/Player2"};
constexpr const char* kBracketEgoLabel = "SeasonPlayoffsBrackets/Content/BGTOPBAR/SeasonEgoLabel";
constexpr const char* kBracketScores[4] = {"SeasonPlayoffsBrackets/Content/BGTOPBAR/TopScoreContainer/PlayerName",
                                           "SeasonPlayoffsBrackets/Content/BGTOPBAR/TopScoreContainer/AccountScore",
                                           "SeasonPlayoffsBrackets/Content/BGTOPBAR/ScoreContainer/PlayerName",
                                           "SeasonPlayoffsBrackets/Content/BGTOPBAR/ScoreContainer/AccountScore"};
constexpr const char* kBracketTicker[3] = {"SeasonPlayoffsBrackets/Content/BGTOPBAR/HelpTicker",
                                           "SeasonPlayoffsBrackets/Content/BGTOPBAR/HelpTicker/TickerA",
                                           "SeasonPlayoffsBrackets/Content/BGTOPBAR/HelpTicker/TickerB"};
// With the longest int, 11 characters, this text and the next stay within the 48-byte buffers they
// are formatted into.
constexpr const char* kSeriesLengthText = "Each series: Best of %d";
constexpr const char* kAverageEgoText = "season average ego: %d";
constexpr const char* kChampionFormat = "The %s win!!";

bool isSemiFinal(uint32_t series) { return series == 1 || series == 2; }

// Guards the final against selection while it has no games; a season without a tournament counts
// as one whose final has none.
bool finalHasGames(const Menu& menu)
{
    const PlayoffTournament* tournament = menu.getTournament();
    return tournament && !tournament->getSeries(kFinal).mGames.empty();
}

void writeAverageEgo(Gui::Window* window, const SeasonProgress* progress)
{
    char text[48];
    std::snprintf(text, sizeof text, kAverageEgoText, progress ? int(progress->getAverageEgo()) : 0);
    if (window)
        window->setText(text);
}

// Searches by ID, so the order of the standings does not matter; callers must allow for null, as
// an ID of no team finds nothing.
const StandingsRecord* findTeam(const Menu& menu, int32_t teamID)
{
    for (const StandingsRecord& team : menu.getStandings())
        if (team.mTeamID == teamID)
            return &team;
    return nullptr;
}

// Relies on the series keeping its games in playing order; null means that all are played or that
// the series has none.
const SeasonGameRecord* firstUnplayed(const PlayoffSeries& series)
{
    for (const SeasonGameRecord& game : series.mGames)
        if (!game.mPlayed)
            return &game;
    return nullptr;
}

} // namespace

// --- What both bracket states share ---------------------------------------------------------------

void SeasonProgressMenu::bindPlayoffWindows(Gui::Layout& bracket, Gui::Layout&)
{
    for (uint32_t series = 0; series < kSeriesCount; ++series) {
        // Cards are made once and kept on a later binding, so the click connections pages have
        // made to mClicked keep pointing at living objects.
        if (!mSeriesControls[series])
            mSeriesControls[series] = std::make_shared<SeasonPlayoffSeriesControl>();
        char front[96], back[96];
        std::snprintf(front, sizeof front, SeasonPlayoffSeriesControl::kFlipFrontStory, int(series));
        std::snprintf(back, sizeof back, SeasonPlayoffSeriesControl::kFlipBackStory, int(series));
        mSeriesControls[series]->initialise(bracket, series, &findAnimationStory(front, &bracket),
                                            &findAnimationStory(back, &bracket));
    }
    // The box is laid out over the first semi-final's card, where it starts.
    mSelectionBox.bind(bracket.getWindow(PlayoffStateBase::kSelectionBox), mSeriesControls[1]->getContainer());
    // Both start on series 1, in step with the box, so Left from the final has a semi-final to go
    // back to.
    mSelectedSeries = 1;
    mLastSemiFinal = 1;
}

// Entry goes from the buttons and series clicks to the page's own populateBracket, then the base
// state, then the top bar. A missing layout stops it before anything is connected, and a
// populateBracket that fails stops it before the base state is entered.
Plinth::PResult Menu::PlayoffStateBase::enterWithArgs(StateMachineMenu& stateMenu, EnterArgs& args)
{
    auto& menu = static_cast<Menu&>(stateMenu);
    Gui::Layout* bracket = layoutOf(menu, kBracketLayout);
    if (!bracket)
        return Plinth::PE_NOT_FOUND;
    mProceed.initialise(*bracket, kProceedButton, ControllerButton::A, true, mStateConnections,
                        &PlayoffStateBase::onProceedPressed, this);
    mBack.initialise(*bracket, kBackButton, ControllerButton::B, true, mStateConnections,
                     &PlayoffStateBase::onBackPressed, this);
    mMyTeam.initialise(*bracket, kMyTeamButton, ControllerButton::X, true, mStateConnections,
                       &PlayoffStateBase::onMyTeamPressed, this);
    mStatistics.initialise(*bracket, kStatisticsButton, ControllerButton::Y, true, mStateConnections,
                           &PlayoffStateBase::onStatisticsPressed, this);
    mRegularSeason.initialise(*bracket, kRegularSeasonButton, ControllerButton::ShoulderLeft, true, mStateConnections,
                              &PlayoffStateBase::onRegularSeasonPressed, this);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(menu)) {
        mProceed.bindInputAction(*input, "NAVPROC", nullptr);
        mBack.bindInputAction(*input, "NAVBACK", nullptr);
        mMyTeam.bindInputAction(*input, "NAVALTERNATE1", nullptr);
        mStatistics.bindInputAction(*input, "NAVALTERNATE2", nullptr);
        mRegularSeason.bindInputAction(*input, "NAV_SEASON_PROGRESS_SHOW_REGULAR_SEASON", nullptr);
    }
    // The page may be entered again with its connections still held; a second set would report
    // each click twice.
    if (!mStateConnections.isConnected(&PlayoffStateBase::onSeriesClicked, this))
        menu.listenToSeriesClicks(*this);
    // The box stays hidden through the entry; resumeConnections shows it.
    menu.showSelection(false);
    // Set before the page can take input: the button and click callbacks receive no menu and do
    // nothing while this is null.
    mMenu = &menu;
    if (const Plinth::PResult result = populateBracket(menu, *bracket); result != Plinth::PE_OK)
        return result;
    SeasonProgressMenuState::enterWithArgs(menu, args);

    const SeasonProgress* progress = menu.getProgress();
    char text[48];
    std::snprintf(text, sizeof text, kSeriesLengthText, progress ? int(progress->getSeriesLength()) : 0);
    // The text goes in before showBracketTopBar adds this page as a ticker source, as the ticker
    // passes over a source without text.
    mTickerText.set(text);
    menu.showBracketTopBar(*bracket, *this, mMyTeam);
    writeAverageEgo(bracket->getWindow(kBracketEgoLabel), progress);
    return Plinth::PE_OK;
}

Plinth::PResult Menu::PlayoffStateBase::exitWithArgs(StateMachineMenu& stateMenu, ExitArgs&)
{
    auto& menu = static_cast<Menu&>(stateMenu);
    menu.releasePlayers();
    menu.runTicker(false);
    menu.showSelection(false);
    Gui::Layout* bracket = layoutOf(menu, kBracketLayout);
    // Both hide stories are played, whichever of stars and clouds was shown, so exit needs no
    // memory of the result.
    for (const char* story : {kHideStars, kHideClouds})
        menu.findAnimationStory(story, bracket).play(true, false);
    return Plinth::PE_UNSUPPORTED;
}

Plinth::PResult Menu::PlayoffStateBase::resumeConnections(StateMachineMenu& stateMenu)
{
    auto& menu = static_cast<Menu&>(stateMenu);
    const Plinth::PResult result = SeasonProgressMenuState::resumeConnections(menu);
    // Only now is the box faded in and moved to the selected card, after the base state has
    // resumed.
    menu.showSelection(true);
    return result;
}

// Puts the shared layout back to its neutral look. The derived pages call this first and then show
// what applies, so a result shown on an earlier visit does not linger.
Plinth::PResult Menu::PlayoffStateBase::populateBracket(SeasonProgressMenu& menu, Gui::Layout& bracket)
{
    const int32_t team = menu.userTeamID();
    showTeamLogo(bracket.getWindow(kTeamLogo), team);
    menu.fillBracket();
    menu.showPlayers(bracket, kBracketPlayers, mStateConnections);
    for (const char* window : {kWinWindow, kLoseWindow, kChampionText, kChampionName})
        setVisible(bracket.getWindow(window), false);
    // The champion's place holds the league's logo until the final is won.
    if (Gui::Window* logo = bracket.getWindow(kChampionLogo))
        logo->setProperty("Image", SeasonPlayoffSeriesControl::kNoTeamLogo);
    return Plinth::PE_OK;
}

void Menu::PlayoffStateBase::onNavigate(SeasonProgressMenu& menu, NavigationDirection direction)
{
    menu.navigateSeries(direction);
}

void Menu::PlayoffStateBase::onFlipSeries(SeasonProgressMenu& menu)
{
    SeasonPlayoffSeriesControl* control = menu.selectedCard();
    if (!control)
        return;
    // A refused turn is not looked at here: the button still shows its push when the card is
    // already turning.
    control->flip();
    Gui::Layout* bracket = layoutOf(menu, kBracketLayout);
    Gui::Window* image = bracket ? bracket->getWindow(kFlipButtonImage) : nullptr;
    Gui::Animation* push = image ? image->getAnimation(ButtonControl::kPushAnimation) : nullptr;
    if (push && !push->isRunning())
        push->start();
}

void Menu::PlayoffStateBase::onBack(SeasonProgressMenu& menu)
{
    // The row-by-row filling of the schedule is stopped before the menu is left, so no batch runs
    // on behind the main menu.
    menu.disconnectScheduleFill();
    openMainMenuFrom(&menu);
}

void Menu::PlayoffStateBase::onMyTeam(SeasonProgressMenu& menu)
{
    // The team screen opens the same way from every page.
    menu.openTeamScreen();
}

void Menu::PlayoffStateBase::onStatistics(SeasonProgressMenu& menu)
{
    menu.openStatistics(true);
}

void Menu::PlayoffStateBase::onShowRegularSeason(SeasonProgressMenu& menu)
{
    menu.setState(menu.stateForStep(SeasonStep::RegularSeasonProgress));
}

void Menu::PlayoffStateBase::onSeriesClicked(uint32_t series)
{
    if (mMenu)
        mMenu->selectSeries(series);
}

// Like the four callbacks after it, turns a button press into a call of the page's handler with
// the menu enterWithArgs stored. What proceeding means is left to the derived pages.
void Menu::PlayoffStateBase::onProceedPressed(const ButtonEvent*)
{
    if (mMenu)
        onProceed(*mMenu);
}

void Menu::PlayoffStateBase::onBackPressed(const ButtonEvent*)
{
    if (mMenu)
        onBack(*mMenu);
}

void Menu::PlayoffStateBase::onMyTeamPressed(const ButtonEvent*)
{
    if (mMenu)
        onMyTeam(*mMenu);
}

void Menu::PlayoffStateBase::onStatisticsPressed(const ButtonEvent*)
{
    if (mMenu)
        onStatistics(*mMenu);
}

void Menu::PlayoffStateBase::onRegularSeasonPressed(const ButtonEvent*)
{
    if (mMenu)
        onShowRegularSeason(*mMenu);
}

// --- The bracket between the player's games --------------------------------------------------------

Plinth::PResult Menu::PlayoffProgressState::populateBracket(SeasonProgressMenu& menu, Gui::Layout& bracket)
{
    PlayoffStateBase::populateBracket(menu, bracket);
    // Dropped first, so a trophy story from an earlier visit is not restarted by onTrophyHopped
    // while the page is filled.
    mChampionStory.reset();
    mNextGame = nullptr;
    const PlayoffTournament* tournament = menu.getTournament();
    const int32_t team = menu.userTeamID();
    // Null without a tournament or when the team has no series; then there is no next game and
    // neither result window shows.
    const PlayoffSeries* own = tournament ? tournament->findSeriesOfTeam(team) : nullptr;
    if (own && !own->isDecided())
        mNextGame = firstUnplayed(*own);
    // Only a decided final brings up the win or lose window; a lost semi-final shows neither.
    if (own && own->mSeriesNumber == int32_t(kFinal) && own->isDecided()) {
        const bool won = own->winner() == team;
        setVisible(bracket.getWindow(won ? kWinWindow : kLoseWindow), true);
        menu.findAnimationStory(won ? kShowStars : kShowClouds, &bracket).play(true, false);
    }
    mProceed.setLabel("Next Game");
    setVisible(mProceed.mWindow, mNextGame != nullptr);
    // Without a next game the final is asked for; selectSeries turns that down while the final has
    // no games, and the earlier selection stays.
    menu.selectSeries(mNextGame ? uint32_t(mNextGame->mPlayoffSeriesNumber) : kFinal);

    // 0 stands for no champion yet, and findTeam is then not called. A player who loses the final
    // sees the lose window together with the opponent's name, logo and trophy.
    const int32_t champion = tournament ? tournament->champion() : 0;
    if (const StandingsRecord* winner = champion ? findTeam(menu, champion) : nullptr) {
        char text[160];
        std::snprintf(text, sizeof text, kChampionFormat, winner->mName.c_str());
        Gui::Window* result = bracket.getWindow(kChampionText);
        Gui::Window* name = bracket.getWindow(kChampionName);
        setPlainText(result, text);
        setPlainText(name, winner->mName);
        showTeamLogo(bracket.getWindow(kChampionLogo), champion);
        setVisible(result, true);
        setVisible(name, true);
        // The handle is kept because onTrophyHopped goes by it: once it is reset the trophy stops
        // hopping.
        mChampionStory = menu.findAnimationStory(kHopTrophy, &bracket)
                             .playAndConnect(&PlayoffProgressState::onTrophyHopped, this, true, true);
    }
    return Plinth::PE_OK;
}

Plinth::PResult Menu::PlayoffProgressState::exitWithArgs(StateMachineMenu& menu, ExitArgs& args)
{
    // Before the base exit, so that the end of a running hop does not start another one on a page
    // being left.
    mChampionStory.reset();
    return PlayoffStateBase::exitWithArgs(menu, args);
}

void Menu::PlayoffProgressState::onTrophyHopped(Gui::AnimationStoryInstance* story)
{
    // The trophy hops on while the page shows the champion.
    if (story && mChampionStory)
        story->play(true, true);
}

void Menu::PlayoffProgressState::onProceed(SeasonProgressMenu& menu)
{
    // mNextGame points into the tournament's series, so that must not be replaced while the page
    // holds it. Null means there is nothing to play, and the button is hidden as well.
    if (mNextGame)
        menu.proceedToGame(*mNextGame);
}

// --- The bracket while the other series play ------------------------------------------------------

Plinth::PResult Menu::PlayoffSimGamesState::populateBracket(SeasonProgressMenu& menu, Gui::Layout& bracket)
{
    PlayoffStateBase::populateBracket(menu, bracket);
    // PlayoffProgressState hides the same button window when it has no next game, so it is shown
    // again here.
    setVisible(mProceed.mWindow, true);
    mProceed.setLabel("Simulate");
    menu.selectSeries(menu.firstSimGameNumber());
    return Plinth::PE_OK;
}

Plinth::PResult Menu::PlayoffSimGamesState::exitWithArgs(StateMachineMenu& menu, ExitArgs& args)
{
    // The simulation window belongs to the layout both bracket pages use and would otherwise stay
    // up on the next one.
    if (Gui::Layout* bracket = layoutOf(menu, kBracketLayout))
        setVisible(bracket->getWindow(kSimulationWindow), false);
    return PlayoffStateBase::exitWithArgs(menu, args);
}

// This and the handlers that follow act only while isIdle() holds, so the player cannot move the
// selection, turn a card or leave the page in the middle of a simulation.
void Menu::PlayoffSimGamesState::onNavigate(SeasonProgressMenu& menu, NavigationDirection direction)
{
    if (isIdle())
        PlayoffStateBase::onNavigate(menu, direction);
}

void Menu::PlayoffSimGamesState::onFlipSeries(SeasonProgressMenu& menu)
{
    if (isIdle())
        PlayoffStateBase::onFlipSeries(menu);
}

void Menu::PlayoffSimGamesState::onBack(SeasonProgressMenu& menu)
{
    if (isIdle())
        PlayoffStateBase::onBack(menu);
}

void Menu::PlayoffSimGamesState::onMyTeam(SeasonProgressMenu& menu)
{
    if (isIdle())
        PlayoffStateBase::onMyTeam(menu);
}

void Menu::PlayoffSimGamesState::onStatistics(SeasonProgressMenu& menu)
{
    if (isIdle())
        PlayoffStateBase::onStatistics(menu);
}

void Menu::PlayoffSimGamesState::onShowRegularSeason(SeasonProgressMenu& menu)
{
    if (isIdle())
        PlayoffStateBase::onShowRegularSeason(menu);
}

void Menu::PlayoffSimGamesState::onSeriesClicked(uint32_t series)
{
    // Mouse clicks need the same check as the buttons, as selectSeries would move the box away
    // from the series being played.
    if (isIdle())
        PlayoffStateBase::onSeriesClicked(series);
}

// --- The start of the playoffs ------------------------------------------------------------------

Plinth::PResult Menu::PlayoffStartState::enterWithArgs(StateMachineMenu& stateMenu, EnterArgs& args)
{
    auto& menu = static_cast<Menu&>(stateMenu);
    Gui::Layout* start = layoutOf(menu, kPlayoffStartLayout);
    if (!start)
        return Plinth::PE_NOT_FOUND;
    mProceed.initialise(*start, kButton, ControllerButton::A, true, mStateConnections,
                        &PlayoffStartState::onProceedPressed, this);
    Game::InputComponent* input = componentOf<Game::InputComponent>(menu);
    if (input)
        mProceed.bindInputAction(*input, "NAVPROC", nullptr);
    menu.showPlayers(*start, kPlayers, mStateConnections);
    menu.takePlayersInput(0);
    const int32_t team = menu.userTeamID();
    showTeamLogo(start->getWindow(kTeamLogo), team);

    const SeasonProgress* progress = menu.getProgress();
    // Missing progress counts as missed playoffs. The flag is kept, because exitWithArgs picks the
    // matching hide story by it and onProceedPressed the next state.
    mMadePlayoffs = progress && progress->madePlayoffs();
    const StandingsRecord* record = findTeam(menu, team);
    // Filled only for a team that made the playoffs; the other case uses a fixed text below and
    // does not read it. A team name that is too long is cut to the buffer.
    char text[192];
    if (mMadePlayoffs)
        std::snprintf(text, sizeof text,
                      "Congratulations!  The %s are in the playoffs, thanks to your awesome skills!",
                      record ? record->mName.c_str() : "");
    if (Gui::Window* title = start->getWindow(kTitle))
        title->setText(mMadePlayoffs ? "You made the playoffs!" : "You missed the playoffs");
    setPlainText(start->getWindow(kText), mMadePlayoffs ? text : "No playoffs for you!  Try again next season.");
    mProceed.setLabel(mMadePlayoffs ? "Sweet!" : "D'OH!");
    // Branch 0 is made, branch 1 missed. Both windows are set, since the other one may still be
    // visible from an earlier visit.
    const Branch& shown = kBranches[mMadePlayoffs ? 0 : 1];
    setVisible(start->getWindow(kBranches[0].mWindow), mMadePlayoffs);
    setVisible(start->getWindow(kBranches[1].mWindow), !mMadePlayoffs);
    // Kept so that close and exitWithArgs can start the entries of this story that are still
    // pending.
    mShown = &menu.findAnimationStory(shown.mShow, start);
    mShown->play(true, false);
    playAnimationFor(start->getWindow(kGodRays), "GodRays", kGodRaysParameter);
    writeAverageEgo(start->getWindow(kEgoLabel), progress);
    mMenu = &menu;
    return SeasonProgressMenuState::enterWithArgs(menu, args);
}

Plinth::PResult Menu::PlayoffStartState::close(StateMachineMenu& menu, float& time_s)
{
    if (mShown)
        mShown->startPendingEntries();
    return State::close(menu, time_s);
}

Plinth::PResult Menu::PlayoffStartState::exitWithArgs(StateMachineMenu& stateMenu, ExitArgs&)
{
    auto& menu = static_cast<Menu&>(stateMenu);
    Gui::Layout* start = layoutOf(menu, kPlayoffStartLayout);
    // The rays that enterWithArgs started are stopped by hand; with the layout missing there is
    // nothing to stop.
    if (Gui::Window* rays = start ? start->getWindow(kGodRays) : nullptr)
        if (Gui::Animation* loop = rays->getAnimation("GodRays"))
            loop->stop();
    // Entries of the show story still waiting are started before the hide story plays, so that
    // none comes up after it.
    if (mShown)
        mShown->startPendingEntries();
    menu.releasePlayers();
    menu.findAnimationStory(kBranches[mMadePlayoffs ? 0 : 1].mHide, start).play(true, false);
    return Plinth::PE_UNSUPPORTED;
}

void Menu::PlayoffStartState::onProceedPressed(const ButtonEvent*)
{
    // A player who missed the playoffs goes to the simulating bracket, one who made them to the
    // bracket with the next game.
    if (mMenu)
        mMenu->setState(mMenu->stateForStep(mMadePlayoffs ? SeasonStep::PlayoffProgress : SeasonStep::PlayoffSimGames));
}

// What the bracket pages ask of the hub.

void Menu::showBracketTopBar(Gui::Layout& bracket, TickerControl::DataSource& page, ButtonControl& myTeam)
{
    // The ticker is emptied first, as it would otherwise hold the sources twice after a second
    // entry. Notifications come before the page's text, and a source without text is passed over.
    mTicker.clear();
    mTicker.setWindows(bracket.getWindow(kBracketTicker[0]), bracket.getWindow(kBracketTicker[1]),
                       bracket.getWindow(kBracketTicker[2]));
    mTicker.addSource(mStaffNotifications);
    mTicker.addSource(page);
    mTicker.fadeInNextText();
    refreshStaffNotifications(myTeam);
    if (mScores) {
        // The hub's display keeps the season's board and user; the bracket shows them in its bar.
        AccountScoreDisplay& scores = *mScores;
        // Copied, because bind gets the name by pointer while the display it writes to owns the
        // original.
        const std::string board = scores.mBoardName;
        scores.bind(bracket.getWindow(kBracketScores[0]), bracket.getWindow(kBracketScores[1]),
                    bracket.getWindow(kBracketScores[2]), bracket.getWindow(kBracketScores[3]),
                    scores.mPlatformUserIndex, board.c_str());
    }
}

void Menu::fillBracket()
{
    if (const PlayoffTournament* tournament = getTournament())
        fillBracketPanels(mSeriesControls, *tournament);
}

void Menu::listenToSeriesClicks(PlayoffStateBase& page)
{
    for (const std::shared_ptr<SeasonPlayoffSeriesControl>& control : mSeriesControls)
        if (control)
            page.mStateConnections.add(control->mClicked.connect(&PlayoffStateBase::onSeriesClicked, &page));
}

bool Menu::selectSeries(uint32_t series)
{
    // A number that is not a card's, or a final without games, is refused and changes nothing.
    if (series >= kSeriesCount || (series == kFinal && !finalHasGames(*this)))
        return false;
    // Going from 2 to the final keeps 2 for the way back, so that Left returns to the semi-final
    // the player came from.
    if (isSemiFinal(mSelectedSeries) && series == kFinal)
        mLastSemiFinal = mSelectedSeries;
    mSelectedSeries = series;
    if (isSemiFinal(series))
        mLastSemiFinal = series;
    if (const std::shared_ptr<SeasonPlayoffSeriesControl>& control = mSeriesControls[series];
        control && control->getContainer())
        mSelectionBox.moveTo(*control->getContainer());
    return true;
}

void Menu::navigateSeries(NavigationDirection direction)
{
    // navigateBracket has already changed both numbers in place; selectSeries below is called to
    // move the box, and accepts the number since the final was checked by the same test.
    const int32_t sound = navigateBracket(mSelectedSeries, mLastSemiFinal, direction, finalHasGames(*this));
    if (sound == kNoMove)
        return;
    playInterfaceSound(sound);
    selectSeries(mSelectedSeries);
}

// The modulo keeps the index inside the array; the result is null until bindPlayoffWindows has
// made the cards.
SeasonPlayoffSeriesControl* Menu::selectedCard() const { return mSeriesControls[mSelectedSeries % kSeriesCount].get(); }

void Menu::showSelection(bool shown)
{
    setVisible(mSelectionBox.mBox, shown);
    if (!shown)
        return;
    playAnimationFor(mSelectionBox.mBox, "AlphaFadeIn", kSelectionFadeIn_s);
    if (SeasonPlayoffSeriesControl* selected = selectedCard(); selected && selected->getContainer())
        mSelectionBox.moveTo(*selected->getContainer());
}

// Follows the simulation past the checks of selectSeries: series must be below kSeriesCount, as it
// indexes the cards directly, and mLastSemiFinal is left as it was.
void Menu::showSeriesPlaying(uint32_t series, Gui::Window* container)
{
    if (container)
        mSelectionBox.moveTo(*container);
    mSelectedSeries = series;
    // The series' card shows its game log while its game plays; a card still turning is left alone.
    if (SeasonPlayoffSeriesControl* card = mSeriesControls[series].get(); card && card->isFrontShowing())
        card->flip();
}

} // namespace Vornak::dov
