// The post-game pages' contents and buttons.
#include <cstdio>
#include <string>

#include "application/ApplicationAccess.h"
#include "base/TextFormatting.h"
#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/match/starpoints/PlayerStarpointSystem.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/stats/PerPlayerStatsGatherUtility.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/screens/help/OpenHelpOverlay.h"
#include "game/screens/postgame/BoxScoreTables.h"
#include "game/screens/postgame/ExperienceAward.h"
#include "game/screens/postgame/PostGameMenu.h"
#include "game/screens/postgame/PostGameTexts.h"
#include "game/screens/shared/session/PlayerLabel.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/season/records/SeasonGameSetup.h"

#include <CEGUI/widgets/MultiColumnList.h>

namespace Vornak::dov {

namespace {

using postgame::Side;
using postgame::SideRecord;

constexpr const char* kNavProc = "NAVPROC";
constexpr const char* kNavBack = "NAVBACK";
constexpr const char* kLogoImage = "set:TeamLogos image:%u";
constexpr float kListFadeIn_s = 0.15f;
constexpr float kSmallestList = 0.1f;
constexpr float kLargestList = 1.0f;
// Screen order: the away team stands left.
constexpr uint32_t kScreenSides[] = {kAwayTeam, kHomeTeam};

// The buffer holds 127 characters and the terminator; snprintf cuts anything longer. The pattern
// must carry exactly one unsigned conversion, as "%u" in kLogoImage does: logo 7 gives
// "set:TeamLogos image:7".
std::string formatted(const char* pattern, uint32_t value)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

void setLogo(Gui::Window* window, uint32_t logo)
{
    // Pages look windows up by path and pass the result straight in, so a layout without the
    // window leaves the logo out instead of failing.
    if (window)
        window->setProperty("Image", formatted(kLogoImage, logo).c_str());
}

void startAnimation(Gui::Window* window, const char* name, float seconds)
{
    // Does nothing when the window is null or has no animation of that name. The duration is set
    // before the start so that this run already uses it.
    if (Gui::Animation* animation = window ? window->getAnimation(name) : nullptr) {
        animation->setDuration(seconds);
        animation->start();
    }
}

// The side's seated users on the labels in slot order; a label without one is hidden.
template <size_t N>
void showSideUsers(const SideRecord& side, EgoControl* labels)
{
    // Counts occupied slots, not slot positions, so the labels fill without gaps: with slot 0
    // empty and slot 1 taken, the user of slot 1 lands on label 0. Occupied slots beyond N are
    // passed over.
    size_t shown = 0;
    if (side.mTeam)
        for (UserSlot& slot : side.mTeam->mSlots)
            if (!slot.isEmpty() && shown < N)
                labels[shown++].setSlot(&slot);
    // The second pass covers each label, because the labels outlive one fill: those at or past the
    // count lose their slot and are hidden, the others are made visible again.
    for (size_t index = 0; index < N; ++index) {
        if (index >= shown)
            labels[index].setSlot(nullptr);
        setVisible(labels[index].mLabelWindow, index < shown);
    }
}

void setGrouped(Gui::Window* window, int64_t value)
{
    // The formatted string can hand back a null text pointer, which becomes an empty text before
    // it reaches the window.
    Plinth::PString text;
    formatIntegerWithSeparators(text, value);
    setText(window, text.getText() ? text.getText() : "");
}

uint32_t runsOf(const SideRecord& side) { return side.mLine.mRunsTotal; }

// A side without a team record counts as having no user, so callers needn't test mTeam themselves.
bool sideHasUser(const SideRecord& side) { return side.mTeam && side.mTeam->hasUser(); }

} // namespace

// --- The result ------------------------------------------------------------------------------

void PostGameMenu::ResultState::fill(PostGameMenu& menu, Gui::Layout& layout)
{
    if (!mBound) {
        mPlayers[0].setUp(layout, "PostGameResult/Content/Player1", EgoLabelMode::Full, EgoLabelStyle::Plain,
                          mStateConnections);
        mPlayers[1].setUp(layout, "PostGameResult/Content/Player2", EgoLabelMode::Full, EgoLabelStyle::Plain,
                          mStateConnections);
        mNext.initialise(layout, "PostGameResult/Content/LowerBox_Container/ButtonNext", ControllerButton::A, true,
                         mStateConnections, &ResultState::onNext, this);
    }
    // The layout keeps its state between fills and the code below only ever shows these two
    // windows, so both are hidden first. Otherwise a cross or series text from an earlier fill
    // would stay.
    Gui::Window* cross = layout.getWindow("PostGameResult/Content/TeamLogo/RedX");
    Gui::Window* series = layout.getWindow("PostGameResult/Content/SeriesScore");
    setVisible(cross, false);
    setVisible(series, false);

    const SideRecord& home = menu.side(kHomeTeam);
    const SideRecord& away = menu.side(kAwayTeam);
    const SeasonGameContext& season = getSeasonGameContext();
    // The season context's playoff flag counts only in a season game; in another mode it is
    // ignored and the page shows no series.
    const bool playoffs = menu.getGameMode() == GameMode::Season && season.mIsPlayoffs;
    // The page is told from one side's view. Who has users, the playoffs and the runs decide
    // which, and that choice then sets the result text, the logo and the users shown. Home comes
    // before away in both pairs of arguments.
    const Side featured = postgame::featuredSide(sideHasUser(home), sideHasUser(away), playoffs, runsOf(home),
                                                 runsOf(away));
    const SideRecord& team = featured == Side::Home ? home : away;
    const SideRecord& opponent = featured == Side::Home ? away : home;
    // The featured team goes first and its opponent second, whichever is at home. The series
    // standing is handed over only in the playoffs; outside them the optional is empty.
    const postgame::ResultTexts texts = postgame::resultTexts(
        {team.mName, runsOf(team)}, {opponent.mName, runsOf(opponent)},
        postgame::sideWon(featured, runsOf(home), runsOf(away)),
        playoffs ? std::optional<SeriesStanding>(season.mSeries) : std::nullopt);
    setText(layout.getWindow("PostGameResult/Content/Result"), texts.mResult);
    if (texts.mEliminated) {
        setVisible(cross, true);
        menu.findAnimationStory("PostGameResult_EliminatedFromPlayoffs", &layout).play(true, true);
    }
    if (!texts.mSeries.empty()) {
        setText(series, texts.mSeries);
        setVisible(series, true);
    }
    setLogo(layout.getWindow("PostGameResult/Content/TeamLogo"), team.mLogo);
    showSideUsers<2>(team, mPlayers.data());
    // Unlike the result text, the final score doesn't follow the featured side: the home runs are
    // passed first in each case.
    setText(layout.getWindow("PostGameResult/Content/FinalScore"),
            postgame::finalScoreText(runsOf(home), runsOf(away)));
    menu.bindForControllers(mNext, kNavProc);
}

// Next skips the game-over cinematic, whose end leads on; with the cinematic over it leads on itself.
void PostGameMenu::ResultState::onNext(const ButtonEvent*)
{
    // The choice rests on whether a game state root exists. With one, the page isn't changed here
    // but in cinematicEnded; the early return keeps the scoreboard from being entered now and then
    // once more when the cinematic ends.
    if (GameStateRoot* root = getGameStateRoot()) {
        root->post(CinematicSkipped());
        return;
    }
    mMenu->setState(&mMenu->mScoreboard);
}

void PostGameMenu::ResultState::cinematicEnded(int32_t kind)
{
    // Other cinematics can end while this page is up, so only the game-over kind moves on to the
    // scoreboard.
    if (kind == kGameOverCinematic)
        mMenu->setState(&mMenu->mScoreboard);
}

// --- The line score --------------------------------------------------------------------------

void PostGameMenu::ScoreboardState::fill(PostGameMenu& menu, Gui::Layout& layout)
{
    if (!mBound) {
        mBoard.setup(layout, kBoardPrefix);
        mNext.initialise(layout, "PostGameScoreboard_Container/Content/LowerBox_Container/ButtonNext",
                         ControllerButton::A, true, mStateConnections, &ScoreboardState::onNext, this);
    }
    const SideRecord& home = menu.side(kHomeTeam);
    const SideRecord& away = menu.side(kAwayTeam);
    mBoard.fillRow(mBoard.mAway, away.mName, away.mTeam.get(), runsOf(away));
    mBoard.fillRow(mBoard.mHome, home.mName, home.mTeam.get(), runsOf(home));
    // The home innings are the first argument here although the away row is filled first above;
    // swapping the two would put each team's runs in the other's row.
    mBoard.fillInnings(home.mLine.mRuns, away.mLine.mRuns, menu.getRecords().mScheduledInnings);
    setText(layout.getWindow("PostGameScoreboard_Container/Background/BGTOPBAR/HelpTicker"),
            postgame::headline({home.mName, runsOf(home)}, {away.mName, runsOf(away)}));
    // Only stadiums 1 to 4 get a picture set. For another number, 0 included, the venue window
    // keeps the image it already has.
    const uint32_t stadium = getMatchSetup().mStadiumNumber;
    if (Gui::Window* venue = layout.getWindow("PostGameScoreboard_Container/Content/ScoreBoard/VenueTitle");
        venue && stadium >= 1 && stadium <= 4)
        venue->setProperty("Image", formatted("set:ScoreBoard image:Stadium%u", stadium).c_str());
    menu.bindForControllers(mNext, kNavProc);
}

void PostGameMenu::ScoreboardState::onNext(const ButtonEvent*) { mMenu->setState(&mMenu->mBattingBoxScore); }

// --- The box scores --------------------------------------------------------------------------

void PostGameMenu::BoxScoreState::fill(PostGameMenu& menu, Gui::Layout& layout)
{
    if (!mBound) {
        // The order matches mPlayers: the away pair at 0 and 1, the home pair at 2 and 3. The fill
        // below relies on it when it takes column * 2 as a team's first label.
        const char* players[] = {"BoxScore/Background/BGTOPBAR/AwayPlayer1", "BoxScore/Background/BGTOPBAR/AwayPlayer2",
                                 "BoxScore/Background/BGTOPBAR/HomePlayer1", "BoxScore/Background/BGTOPBAR/HomePlayer2"};
        for (size_t index = 0; index < mPlayers.size(); ++index)
            mPlayers[index].setUp(layout, players[index], EgoLabelMode::Full, EgoLabelStyle::Plain, mStateConnections);
        mGrids[0].initialise(layout, "BoxScore/Content/Grids/Away/Grid", "BoxScore/Content/Grids/Away/Grid/ArrowUp",
                             "BoxScore/Content/Grids/Away/Grid/ArrowDown", mStateConnections);
        mGrids[1].initialise(layout, "BoxScore/Content/Grids/Home/Grid", "BoxScore/Content/Grids/Home/Grid/ArrowUp",
                             "BoxScore/Content/Grids/Home/Grid/ArrowDown", mStateConnections);
        // The box starts out bound to the away grid's container; selectScrollList later moves it
        // to the list in focus.
        mSelectionBox.bind(layout.getWindow("BoxScore/Content/SelectionBox"),
                           layout.getWindow("BoxScore/Content/Grids/Away"));
        mLogos = {layout.getWindow("BoxScore/Background/BGTOPBAR/AwayLogo"),
                  layout.getWindow("BoxScore/Background/BGTOPBAR/HomeLogo")};
        mNext.initialise(layout, "BoxScore/Content/LowerBox_Container/ButtonNext", ControllerButton::A, true,
                         mStateConnections, &BoxScoreState::onNext, this);
        mBack.initialise(layout, "BoxScore/Content/LowerBox_Container/ButtonBack", ControllerButton::B, true,
                         mStateConnections, &BoxScoreState::onBack, this);
    }
    const bool season = menu.getRecords().mSeasonMode;
    // Column 0 is the away team and column 1 the home team, by kScreenSides. Grids, logos and
    // player labels all use this screen order, while menu.side() takes the team's own index.
    for (uint32_t column = 0; column < 2; ++column) {
        const SideRecord& team = menu.side(kScreenSides[column]);
        postgame::fillGrid(mGrids[column], mBatting ? postgame::battingTable(team, season)
                                                    : postgame::pitchingTable(team, season));
        // The height is fitted after the rows are in, since it depends on them, and is kept
        // between the smallest and largest list sizes.
        postgame::fitListHeight(mGrids[column], kSmallestList, kLargestList);
        setLogo(mLogos[column], team.mLogo);
        showSideUsers<2>(team, &mPlayers[column * 2]);
    }
    // Needs both grids filled and fitted, so it stands after the loop. Its result is the list that
    // up and down scroll first, even when no selection box is shown.
    mScrollIndex = postgame::balanceGrids(mGrids[0], mGrids[1]);
    // Hidden on each fill; resumeConnections brings it back only for a batting page whose two
    // lists both overflow. The pitching page shares this code but never shows the box.
    setVisible(mSelectionBox.mBox, false);
    menu.bindForControllers(mNext, kNavProc);
    menu.bindForControllers(mBack, kNavBack);
}

Plinth::PResult PostGameMenu::BoxScoreState::resumeConnections(StateMachineMenu& menu)
{
    // The base class's work comes first and its result is what the caller gets; choosing the list
    // has no influence on it.
    const Plinth::PResult result = State::resumeConnections(menu);
    // The box is only useful when there is a choice. If just one list overflows, it stays hidden
    // and up and down act on the list picked by balanceGrids.
    if (mBatting && !postgame::listExtent(mGrids[0]).fits() && !postgame::listExtent(mGrids[1]).fits())
        selectScrollList(mScrollIndex, true);
    return result;
}

// The index must be 0 or 1, because 1 - index names the other list. With index 0 the home list
// loses its arrows, with index 1 the away list does.
void PostGameMenu::BoxScoreState::selectScrollList(uint32_t index, bool fade)
{
    mScrollIndex = index;
    GridControl& focused = mGrids[index];
    if (Gui::Window* parent = focused.mWindow ? focused.mWindow : nullptr)
        mSelectionBox.moveTo(*parent);
    // The focused list's arrows are refreshed to suit its scroll position, then both arrows of the
    // other list are hidden, so arrows appear only where up and down have an effect.
    updateScrollIndicators(focused);
    for (ArrowButton* arrow : {&mGrids[1 - index].mUpArrow, &mGrids[1 - index].mDownArrow})
        setVisible(arrow->mWindow, false);
    // The box has already been moved by now, so it fades in at its new place instead of jumping
    // there while visible.
    if (fade) {
        setVisible(mSelectionBox.mBox, true);
        startAnimation(mSelectionBox.mBox, "AlphaFadeIn", kListFadeIn_s);
    }
}

void PostGameMenu::BoxScoreState::navigate(NavigationDirection direction, Input::InputOwner*)
{
    if (!mBatting)
        return;
    // A list can scroll when its extent doesn't fit its window. It is measured at each press, so
    // it follows the current contents.
    const auto canScroll = [this](uint32_t index) { return !postgame::listExtent(mGrids[index]).fits(); };
    switch (direction) {
    case NavigationDirection::Left:
        // Left acts only from the home list and only if the away list overflows. Pressing it again
        // on the away list changes nothing, so the fade isn't restarted.
        if (mScrollIndex == 1 && canScroll(0))
            selectScrollList(0, true);
        return;
    case NavigationDirection::Right:
        if (mScrollIndex == 0 && canScroll(1))
            selectScrollList(1, true);
        return;
    // One step per press, negative upwards. Only the list at mScrollIndex moves; the other keeps
    // its position.
    case NavigationDirection::Up: mGrids[mScrollIndex].scrollSteps(-1.0f); return;
    case NavigationDirection::Down: mGrids[mScrollIndex].scrollSteps(1.0f); return;
    default: return;
    }
}

void PostGameMenu::BoxScoreState::onNext(const ButtonEvent*)
{
    // The cast gives both branches one type: the pages are different classes, and the conditional
    // operator can't find a common pointer type for them by itself. Batting leads to pitching,
    // pitching to the three stars.
    mMenu->setState(mBatting ? static_cast<State*>(&mMenu->mPitchingBoxScore) : &mMenu->mThreeStars);
}

void PostGameMenu::BoxScoreState::onBack(const ButtonEvent*)
{
    // Mirrors onNext: pitching goes back to batting, and batting to the line score.
    mMenu->setState(mBatting ? static_cast<State*>(&mMenu->mScoreboard) : &mMenu->mBattingBoxScore);
}

// --- The three stars -------------------------------------------------------------------------

void PostGameMenu::ThreeStarsState::fill(PostGameMenu& menu, Gui::Layout& layout)
{
    // Each button's path is built as a temporary string that lives until the end of its initialise
    // call, so the pointer from c_str() is valid only during that call.
    constexpr const char* kLowerBox = "PostGameThreeStars_Container/Content/LowerBox_Container/";
    if (!mBound) {
        mSelectionBox.bind(layout.getWindow("PostGameThreeStars_Container/Content/SelectionBox"),
                           layout.getWindow("PostGameThreeStars_Container/Content/Card1/Front"));
        mNext.initialise(layout, (std::string(kLowerBox) + "ButtonNext").c_str(), ControllerButton::A, true,
                         mStateConnections, &ThreeStarsState::onNext, this);
        mBack.initialise(layout, (std::string(kLowerBox) + "ButtonBack").c_str(), ControllerButton::B, true,
                         mStateConnections, &ThreeStarsState::onBack, this);
        mFlip.initialise(layout, (std::string(kLowerBox) + "ButtonFlip").c_str(), ControllerButton::X, true,
                         mStateConnections, &ThreeStarsState::onFlip, this);
        mHelp.initialise(layout, (std::string(kLowerBox) + "ButtonHelp").c_str(), ControllerButton::Y, true,
                         mStateConnections, &ThreeStarsState::onHelp, this);
    }
    mStars = postgame::chooseStars(menu.getRecords());
    mPlayers.clear();
    // Room for each star up front, so that emplace_back in the loop never reallocates and moves
    // records that earlier cards were built from. At most one record is added per star.
    mPlayers.reserve(mStars.size());
    for (uint32_t card = 0; card < postgame::kStarCount; ++card) {
        // Window names count from 1, card indices from 0: card 0 is "Card1" with "Performance1" as
        // its label.
        Gui::Window* window = layout.getWindowFormatted("PostGameThreeStars_Container/Content/Card%u", card + 1);
        Gui::Window* label =
            layout.getWindowFormatted("PostGameThreeStars_Container/Content/Bar/Performance%u/Label", card + 1);
        mCardWindows[card] = window;
        const bool filled = card < mStars.size();
        setVisible(window, filled);
        setVisible(label, filled);
        // With two stars, card 2 is hidden with its label and replaced by an empty card, so
        // nothing of an earlier fill remains behind it.
        if (!filled) {
            mCards[card] = SelectablePlayerCard();
            continue;
        }
        const postgame::Star& star = mStars[card];
        const SideRecord& team = menu.side(star.mSide);
        PlayerRecord& player = mPlayers.emplace_back(postgame::starCardPlayer(star, team));
        const MatchTeam* side = getMatchSetup().side(star.mSide);
        // The set-up may have no side for the star, in which case the portrait name is empty. The
        // local string also keeps the characters alive while the card is constructed below.
        const std::string portraits =
            side ? mMugShots.imageFor(*side, star.mSide, player.mEntry.mPlayerID).mImageset : std::string();
        mCards[card] = SelectablePlayerCard(
            player, int32_t(team.mLogo), star.mSide == kAwayTeam, window,
            layout.getWindowFormatted("PostGameThreeStars_Container/Content/Card%u/Front", card + 1),
            layout.getWindowFormatted("PostGameThreeStars_Container/Content/Card%u/Back", card + 1), &mSelectionBox,
            portraits.c_str(), !sideHasUser(team));
        // Set after the assignment above, which replaces the whole card and would overwrite a
        // value set earlier.
        mCards[card].mRotationEnabled = false;
        // The performance text is broken at commas to suit the label's width in pixels, measured
        // by the label itself. The text goes through "%s" so that a percent sign in it isn't read
        // as a format.
        if (label)
            setText(label, postgame::fitAtCommas(postgame::performanceText(star), label->getPixelSize().d_x.d_offset,
                                                 [label](const std::string& text) {
                                                     Plinth::PString measured;
                                                     Plinth::PString::format(measured, "%s", text.c_str());
                                                     return label->getTextExtent(measured);
                                                 }));
    }
    // Three single ticks at 0.1, 0.2 and 0.3 seconds, however many stars there are. The
    // connections belong to the page's state, not to the menu's lasting ones.
    for (float delay_s : {0.1f, 0.2f, 0.3f})
        if (Game::SimulationComponent* owner = menu.getOwner())
            mStateConnections.add(owner->connectOnce(delay_s, &PostGameMenu::onStarTick, &menu, false));
    // Puts the box on the first card at each entry, whatever card had the focus before. Without
    // stars the call returns at once.
    focus(0);
    menu.bindForControllers(mNext, kNavProc);
    menu.bindForControllers(mBack, kNavBack);
    menu.bindForControllers(mFlip, "NAVALTERNATE1");
    menu.bindForControllers(mHelp, "NAVALTERNATE2");
}

// Refuses an index past the last star, which is what stops a move to the right: with three stars,
// focus(3) leaves card 2 in focus.
void PostGameMenu::ThreeStarsState::focus(uint32_t card)
{
    if (card >= mStars.size())
        return;
    // The old card is told first, while mFocused still names it. The size test covers an index
    // left over from a fill that had more stars.
    if (mFocused < mStars.size() && mFocused != card)
        mCards[mFocused].onDeselected();
    mFocused = card;
    if (mCardWindows[card])
        mSelectionBox.moveTo(*mCardWindows[card]);
}

void PostGameMenu::ThreeStarsState::navigate(NavigationDirection direction, Input::InputOwner*)
{
    // The left edge is tested here, since mFocused is unsigned and 0 - 1 would wrap to a huge
    // number; the right edge is left to focus().
    if (direction == NavigationDirection::Left && mFocused > 0)
        focus(mFocused - 1);
    else if (direction == NavigationDirection::Right)
        focus(mFocused + 1);
}

void PostGameMenu::ThreeStarsState::onNext(const ButtonEvent*)
{
    // The humans' count and the game mode decide the next step. The exit story belongs to this
    // page's layout, so it starts before goTo changes the page; when the match is simply finished
    // it isn't played.
    const postgame::Step step = postgame::afterThreeStars(mMenu->getHumans(), mMenu->getGameMode());
    if (step != postgame::Step::Finish)
        mMenu->findAnimationStory(kExitToLevelUpStory, layoutOf(*mMenu, getLayoutName())).play(true, true);
    mMenu->goTo(step);
}

void PostGameMenu::ThreeStarsState::onBack(const ButtonEvent*) { mMenu->setState(&mMenu->mPitchingBoxScore); }

void PostGameMenu::ThreeStarsState::onFlip(const ButtonEvent*)
{
    // Without stars mFocused is still 0, so this test keeps the flip from touching an empty card.
    if (mFocused >= mStars.size())
        return;
    SelectablePlayerCard& card = mCards[mFocused];
    if (card.mFrontShown)
        card.showCardBack();
    else
        card.showCardFront();
}

void PostGameMenu::ThreeStarsState::onHelp(const ButtonEvent* event)
{
    constexpr int kGlossaryTab = 3;
    // The overlay is opened for the user who pressed the button; a call without an event passes no
    // user.
    openHelpOverlay(mMenu, event ? event->mUser : nullptr, kGlossaryTab, false);
}

// --- The players' summaries ------------------------------------------------------------------

namespace {

// One row of a player's summary list: the counter to read and the label beside it.
struct SummaryStat {
    PerPlayerStatsGatherUtility::Counter mCounter;
    const char* mLabel;
};

// The order here is the order of the rows on the page; a new entry needs no other change in the
// fill.
constexpr SummaryStat kSummaryStats[] = {
    {PerPlayerStatsGatherUtility::kHits, "hits"},
    {PerPlayerStatsGatherUtility::kHomeRuns, "homeruns"},
    {PerPlayerStatsGatherUtility::kRunsBattedIn, "rbi"},
    {PerPlayerStatsGatherUtility::kDivingCatches, "diving catches"},
    {PerPlayerStatsGatherUtility::kStolenBases, "bases stolen"},
    {PerPlayerStatsGatherUtility::kStrikeoutsPitched, "strikeouts"},
    {PerPlayerStatsGatherUtility::kBattersHitByPitch, "beaned batter"},
};

// Red, green, blue and alpha: a green at a quarter opacity, laid over alternate rows.
const CEGUI::Colour kStripe(0.0f, 0.49f, 0.13f, 0.25f);

} // namespace

void PostGameMenu::PlayerSummaryState::fill(PostGameMenu& menu, Gui::Layout& layout)
{
    // Indexed by column * 2 + slot, the same as mPlayers and mLists: the home side's second player
    // is 1 * 2 + 1 = 3. This arithmetic needs exactly two slots per side.
    constexpr const char* kCards[] = {"PlayerSummary/AwayPlayer0", "PlayerSummary/AwayPlayer1",
                                      "PlayerSummary/HomePlayer0", "PlayerSummary/HomePlayer1"};
    if (!mBound) {
        for (size_t card = 0; card < mPlayers.size(); ++card) {
            const std::string name = kCards[card];
            mPlayers[card].setUp(layout, (name + "/PlayerButton").c_str(), EgoLabelMode::Full, EgoLabelStyle::Plain,
                                 mStateConnections);
            mLists[card].initialise(layout, kCards[card], nullptr, nullptr, mStateConnections);
        }
        mNext.initialise(layout, "PlayerSummary/Background/LowerBox_Container/ButtonNext", ControllerButton::A, true,
                         mStateConnections, &PlayerSummaryState::onNext, this);
        mBack.initialise(layout, "PlayerSummary/Background/LowerBox_Container/ButtonBack", ControllerButton::B, true,
                         mStateConnections, &PlayerSummaryState::onBack, this);
    }
    // The gatherer may not be found; each statistic then shows 0 and the page still fills.
    const PerPlayerStatsGatherUtility* gatherer =
        Application::findLogicByEntityName<PerPlayerStatsGatherUtility>(kPerPlayerStatsGatherUtilityName);
    const postgame::StarPointReport& points = menu.getStarPoints();
    for (uint32_t column = 0; column < 2; ++column) {
        const SideRecord& team = menu.side(kScreenSides[column]);
        // Occupied slots are packed to the front, so a lone player who sits in the second slot
        // still gets the side's first card. slots[0] is null only if the side has no user at all.
        std::array<const UserSlot*, MatchTeam::kSlotCount> slots{};
        uint32_t filled = 0;
        if (team.mTeam)
            for (const UserSlot* slot : team.mTeam->occupiedSlots())
                slots[filled++] = slot;
        // Both shares come from one call, since each depends on the other's points. An empty place
        // counts as 0 points.
        const auto [firstShare, secondShare] = postgame::contributionPercentages(
            slots[0] ? points.gamePoints(slots[0]->mUser) : 0, slots[1] ? points.gamePoints(slots[1]->mUser) : 0);
        for (uint32_t slot = 0; slot < MatchTeam::kSlotCount; ++slot) {
            const uint32_t card = column * 2 + slot;
            Gui::Window* window = layout.getWindow(kCards[card]);
            setVisible(window, slots[slot] != nullptr);
            if (!slots[slot])
                continue;
            // The label takes a non-const slot, while the loop above collected const pointers.
            mPlayers[card].setSlot(const_cast<UserSlot*>(slots[slot]));
            setText(layout.getWindowFormatted("%s/AccountName", kCards[card]), "");
            GridControl& list = mLists[card];
            // The list survives between visits, so it is reset before its columns and rows are
            // added again; otherwise going back and forth would pile them up.
            resetMultiColumnList(list);
            if (CEGUI::MultiColumnList* cells = list.getMultiColumnList()) {
                addListColumnScaled(*cells, 0.5f);
                addListColumnScaled(*cells, 0.5f);
                for (const SummaryStat& stat : kSummaryStats) {
                    const uint32_t row = addListRow(list);
                    placeCell(*cells, makePrefixedText("", stat.mLabel), 0, row);
                    placeCell(*cells,
                              makeCountItem(gatherer ? gatherer->getCounter(slots[slot]->mUser, stat.mCounter) : 0),
                              1, row);
                    // The rows are counted from 0, so the seven statistics put the stripe on rows
                    // 0, 2, 4 and 6.
                    if (row % 2 == 0)
                        tintRow(list, row, kStripe);
                }
            }
            Gui::Window* contribution = layout.getWindowFormatted("%s/Contribution", kCards[card]);
            setText(contribution, postgame::contributionText(slot == 0 ? firstShare : secondShare));
            // A share means something only between two players, so it is shown when both slots of
            // the side are taken and hidden for a lone player.
            setVisible(contribution, filled == MatchTeam::kSlotCount);
        }
    }
    setLogo(layout.getWindow("PlayerSummary/Background/BGTOPBAR/AwayLogo"), menu.side(kAwayTeam).mLogo);
    setLogo(layout.getWindow("PlayerSummary/Background/BGTOPBAR/HomeLogo"), menu.side(kHomeTeam).mLogo);
    menu.bindForControllers(mNext, kNavProc);
    menu.bindForControllers(mBack, kNavBack);
}

void PostGameMenu::PlayerSummaryState::onNext(const ButtonEvent*)
{
    mMenu->goTo(postgame::afterPlayerSummary(mMenu->getHumans()));
}

void PostGameMenu::PlayerSummaryState::onBack(const ButtonEvent*) { mMenu->setState(&mMenu->mThreeStars); }

// --- The star points -------------------------------------------------------------------------

void PostGameMenu::StartpointsSummaryState::fill(PostGameMenu& menu, Gui::Layout& layout)
{
    constexpr const char* kNextButton = "StarpointSummary/Background/LowerBox_Container/ButtonNext";
    if (!mBound)
        mNext.initialise(layout, kNextButton, ControllerButton::A, true, mStateConnections,
                         &StartpointsSummaryState::onNext, this);
    // Cleared on each entry, so that the first press of Next in a season game shows the leveling
    // widgets again instead of finishing.
    mDisabled = false;
    mLevelingShown = false;
    setVisible(mNext.mWindow, true);
    // The account of the home side's first user when the home side has one, else the away side's.
    const SideRecord& home = menu.side(kHomeTeam);
    const SideRecord& shown = sideHasUser(home) ? home : menu.side(kAwayTeam);
    // Comparing addresses works because menu.side() returns a reference to the stored record, so
    // shown is the very same object as home when the home side was picked.
    const std::vector<Input::InputOwner*> users = menu.sideControllers(&shown == &home ? kHomeTeam : kAwayTeam);
    setText(layout.getWindow("StarpointSummary/Background/AccountName"),
            users.empty() ? std::string() : postgame::literalName(playerSlotName(users.front(), EgoLabelStyle::Disciplines)));
    const postgame::StarPointReport& points = menu.getStarPoints();
    // The points of the game add up over the side's users: 300 and 200 show as 500. The total
    // isn't summed; the value read for the last occupied slot stays.
    int64_t gamePoints = 0;
    int64_t total = 0;
    if (shown.mTeam)
        for (const UserSlot* slot : shown.mTeam->occupiedSlots()) {
            gamePoints += points.gamePoints(slot->mUser);
            total = points.accountTotal(slot->mUser);
        }
    // All bonus rows are hidden first and only the earned ones shown again below, so a shorter
    // list doesn't leave old rows standing.
    for (uint32_t row = 0; row < postgame::kBonusRowCount; ++row)
        setVisible(layout.getWindowFormatted("StarpointSummary/Background/Bonus%u", row), false);
    const std::vector<postgame::BonusRow> rows = postgame::bonusRows(points.bonuses());
    for (uint32_t row = 0; row < rows.size(); ++row) {
        Gui::Window* window = layout.getWindowFormatted("StarpointSummary/Background/Bonus%u", row);
        if (!window)
            continue;
        window->setProperty("Description", postgame::literalName(rows[row].mDescription).c_str());
        window->setProperty("Amount", rows[row].mAmount.c_str());
        window->show();
    }
    // Written directly as well as through the counter below, so the number is there even when the
    // menu has no owner to drive a counter.
    setGrouped(layout.getWindow(kGamePoints), gamePoints);
    // From here the leveling state starts afresh: the award may run again, the button may hop
    // again, the collected slots are dropped and a bar still ticking is disconnected.
    mLevelingStarted = false;
    mButtonHopping = false;
    mUnlockedSlots.clear();
    mTickConnection.reset();
    mGamePoints = int32_t(gamePoints);
    mLevelWidget.setWidget(layout.getWindow(kLevelWidget));
    CountUpDisplay::Settings counting;
    counting.mGrouped = true;
    // The old counter goes before a new one is made, so two never write to the same window.
    // Without an owner the pointer stays null, and startStarPointCountdown allows for that.
    mStarPointCounter.reset();
    if (Game::SimulationComponent* owner = menu.getOwner())
        mStarPointCounter = std::make_unique<CountUpDisplay>(layout.getWindow(kGamePoints), *owner, counting);
    if (mStarPointCounter)
        mStarPointCounter->setValue(mGamePoints);
    // The account's total shows at once.
    mScore.bind(nullptr, nullptr, layout.getWindow("StarpointSummary/Background/TotalStarPoints/Amount"), nullptr, {});
    mScore.setScores(gamePoints, total);
    mScore.onScoreFeedReady(true);
    setLogo(layout.getWindow("StarpointSummary/Background/BGTOPBAR/TeamLogo"), shown.mLogo);
    setVisible(layout.getWindow("StarpointSummary/Background/LevelUpContainer/LeveMeterContainer"),
               menu.getGameMode() == GameMode::Season);
    menu.bindForControllers(mNext, kNavProc);
}

void PostGameMenu::StartpointsSummaryState::onNext(const ButtonEvent*)
{
    // In a season game the first press disables the button and starts the story, onLevelingShown
    // runs the bar, bringBackButton enables the button, and the second press reaches finish().
    // This test swallows presses made in between.
    if (mDisabled)
        return;
    if (mMenu->getGameMode() == GameMode::Season && !mLevelingShown) {
        mDisabled = true;
        if (mNext.mWindow)
            mNext.mWindow->setProperty("Disabled", "True");
        mStoryConnection =
            mMenu->playStoryThen<PostGameMenu, &PostGameMenu::onLevelingShown>(kShowLevelingStory,
                                                                            layoutOf(*mMenu, getLayoutName()));
        return;
    }
    // A hop still running is stopped before the button is hidden, so the animation doesn't go on
    // working on a window that is out of use.
    if (Gui::Animation* hop = mNext.mWindow ? mNext.mWindow->getAnimation(ButtonControl::kHopAnimation) : nullptr; hop && hop->isRunning())
        hop->stop();
    setVisible(mNext.mWindow, false);
    mMenu->finish();
}

// The end of the leveling widgets' story: the bar runs, and then the button is pressed again to
// finish.
void PostGameMenu::StartpointsSummaryState::onLevelingShown()
{
    mStoryConnection.reset();
    mLevelingShown = true;
    // The order matters: awardExperience sets mLevelingStarted, so a second call stops at the
    // first test and can't award the same points twice. Either way the player gets the button
    // back.
    if (mLevelingStarted || !awardExperience(*mMenu)) {
        bringBackButton();
        return;
    }
    // awardExperience has started the bar by now, which the countdown needs for its target.
    // Without an owner no tick is connected and the bar stays where it is.
    startStarPointCountdown();
    if (Game::SimulationComponent* owner = mMenu->getOwner())
        mTickConnection = owner->connectEveryTick(&StartpointsSummaryState::advanceLevelBar, this);
}

void PostGameMenu::StartpointsSummaryState::bringBackButton()
{
    // Cleared before the window test, so presses are accepted again even if the layout has no
    // button window.
    mDisabled = false;
    if (!mNext.mWindow)
        return;
    mNext.mWindow->setProperty("Disabled", "False");
    setVisible(mNext.mWindow, true);
    // The hop starts once per fill; later calls only enable the button. At a rate of 0.35 one hop
    // lasts 1 / 0.35, about 2.86 seconds.
    if (!mButtonHopping) {
        startAnimation(mNext.mWindow, ButtonControl::kHopAnimation, 1.0f / kHopRate);
        mButtonHopping = true;
    }
}

bool PostGameMenu::StartpointsSummaryState::awardExperience(PostGameMenu& menu)
{
    // Set before the checks, so an attempt that fails for lack of a record or a human side isn't
    // repeated either.
    mLevelingStarted = true;
    const XPDbInteraction* experience = findExperience();
    ActorXP* record = experience ? experience->findActorXP(nullptr) : nullptr;
    const MatchTeamRef human = getHumanSideHolder();
    if (!record || !human)
        return false;
    // Level and progress are read before the award changes the record; the bar needs them as its
    // starting point, and the gain is computed from the old level.
    mLevelBefore = record->mLevel;
    const float progressBefore = record->getLevelProgress();
    const auto* starPoints =
        Application::findLogicByEntityName<PlayerStarpointSystem>(PlayerStarpointSystem::kEntityName);
    // The humans of both sides in slot order; the i-th takes slot i of the human side.
    std::vector<postgame::ParticipantPoints> participants;
    for (const uint32_t side : {kHomeTeam, kAwayTeam}) {
        const MatchTeamRef& team = menu.side(side).mTeam;
        if (!team)
            continue;
        for (const UserSlot* slot : team->occupiedSlots()) {
            // The index runs on across both sides: with one human at home and one away, the away
            // player has index 1, and both are looked up through the same human side.
            const uint32_t index = uint32_t(participants.size());
            participants.push_back(
                {starPoints ? starPoints->getParticipantStarPoints(true, true, *human, index) : 0,
                 smallestEgo(slot->mEgos)});
        }
    }
    // Changes the record in place and returns the levels reached, in the order the slots are
    // unlocked and the bar passes them. An empty list means that only the progress moved.
    const std::vector<uint32_t> levels =
        postgame::awardExperience(*record, postgame::experienceGain(participants, mLevelBefore));
    for (const uint32_t level : levels)
        unlockSlotsForLevel(level, menu);
    menu.getSystemReport().setLevels(uint32_t(levels.size()), record->mLevel);
    // Runs from the old level and progress through the gained levels to the record's new progress.
    // At 1/90 per tick, a bar that starts at 0.5 needs about 45 ticks to reach the top.
    mBar.start(mLevelBefore, progressBefore, levels, record->getLevelProgress(), kFillSpeed, mGamePoints);
    return true;
}

void PostGameMenu::StartpointsSummaryState::unlockSlotsForLevel(uint32_t level, PostGameMenu&)
{
    // The record and the human side are looked up again, so this method can be called by itself;
    // if either is missing, nothing is unlocked.
    const XPDbInteraction* experience = findExperience();
    ActorXP* record = experience ? experience->findActorXP(nullptr) : nullptr;
    const MatchTeamRef human = getHumanSideHolder();
    if (!record || !human)
        return;
    // The unlocking function takes a list of levels, so the single level is wrapped in an array.
    // The slots are appended, so those of several levels collect in one list.
    const uint32_t levels[] = {level};
    const std::vector<CollectedSlot> slots =
        postgame::unlockSlotsForLevels(*record, levels, uint32_t(human->getTeamID()), getGlobalRandomState());
    mUnlockedSlots.insert(mUnlockedSlots.end(), slots.begin(), slots.end());
}

void PostGameMenu::StartpointsSummaryState::advanceLevelBar(float)
{
    const postgame::LevelBarRun::Step step = mBar.advance();
    // At a level gained the tick is only suspended, not dropped: the bar waits while the story
    // plays, and onLevelGainedShown resumes it. At the end of the run the tick is disconnected for
    // good.
    if (step.mLevelGained) {
        if (mTickConnection)
            mTickConnection->suspend();
        mStoryConnection = mMenu->playStoryThen<PostGameMenu, &PostGameMenu::onLevelGainedShown>(
            kLevelGainedStory, layoutOf(*mMenu, getLayoutName()));
    } else if (step.mFinished) {
        bringBackButton();
        mTickConnection.reset();
    }
    // Drawn after both branches, so the step that gains a level or ends the run also shows its own
    // bar position and level.
    mLevelWidget.showLevel(step.mShown, step.mLevel);
}

void PostGameMenu::StartpointsSummaryState::onLevelGainedShown()
{
    mStoryConnection.reset();
    // The countdown gets its next target before the bar resumes, so that the points and the bar
    // set off together on the next stretch.
    startStarPointCountdown();
    if (mTickConnection)
        mTickConnection->resume();
}

void PostGameMenu::StartpointsSummaryState::startStarPointCountdown()
{
    // The bar is asked for its next target even when there is no counter to show it, so its own
    // state advances alike in both cases.
    const postgame::LevelBarRun::Countdown countdown = mBar.retargetCountdown();
    if (!mStarPointCounter)
        return;
    // The timing must be in place before countTo starts the count. With 45 ticks of 1/60 second
    // the points take 0.75 seconds, in step with a bar that moves once per tick.
    mStarPointCounter->setCountTiming(kCountStep_s, countdown.mTicks);
    mStarPointCounter->countTo(countdown.mTarget, 0.0f);
}

// --- The level-ups ---------------------------------------------------------------------------

void PostGameMenu::LevelUpSummaryState::fill(PostGameMenu& menu, Gui::Layout& layout)
{
    if (!mBound) {
        mGrids[0].initialise(layout, "LevelupSummary/Background/UnlockedModifiers/Grid", nullptr, nullptr,
                             mStateConnections);
        mGrids[1].initialise(layout, "LevelupSummary/Background/UnlockedPlayerSlots/Grid", nullptr, nullptr,
                             mStateConnections);
        mNext.initialise(layout, "LevelupSummary/Background/LowerBox_Container/ButtonNext", ControllerButton::A, true,
                         mStateConnections, &LevelUpSummaryState::onNext, this);
    }
    for (GridControl& grid : mGrids) {
        resetMultiColumnList(grid);
        setVisible(grid.mWindow, false);
    }
    // The contracts follow from the level held by the star-point report after the game. If that
    // level brings none the text is empty, and the window is hidden below rather than shown blank.
    const std::string contracts =
        postgame::contractsText(postgame::newStaffContracts(menu.getStarPoints().levelAfterGame()));
    Gui::Window* contract = layout.getWindow("LevelupSummary/Background/UnlockedContract");
    setText(contract, contracts);
    setVisible(contract, !contracts.empty());
    const SideRecord& home = menu.side(kHomeTeam);
    // The same rule as on the star-point page: the home team's logo if it has a user, else the
    // away team's.
    setLogo(layout.getWindow("LevelupSummary/Background/BGTOPBAR/TeamLogo"),
            (sideHasUser(home) ? home : menu.side(kAwayTeam)).mLogo);
    menu.bindForControllers(mNext, kNavProc);
}

void PostGameMenu::LevelUpSummaryState::onNext(const ButtonEvent*) { mMenu->goTo(postgame::Step::Leaderboards); }

} // namespace Vornak::dov
