/*
 * Runs the line-up screen as a state machine whose states browse, edit, swap positions and
 * substitute. A set-up method picks the side, mode and first state; after that, input goes to the
 * current state, which moves a cursor through the menu, and the menu redraws boxes, panels, cards
 * and rows from mSelection. Edits are written straight into the shown side's line-up. mSide must
 * be set before anything that reads the team, and cursors moved before rows are drawn. In a match,
 * a timer and the play-start event open the screen for substitutions.
 */
#include "game/screens/lineup/PreGameLineupMenu.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include <CEGUI/Window.h>

#include "application/ApplicationAccess.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/gui/Animation.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/GuiComponent.h"
#include "game/gui/GuiText.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/match/computer/GamePressure.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/RoleOwners.h"
#include "game/match/state/RunnerTable.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/framework/LoadingTransition.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/menus/widgets/CloneWindowRows.h"
#include "game/portraits/MugShotRenderer.h"
#include "game/screens/lineup/LineupEdits.h"
#include "game/screens/lineup/OpenLineupMenu.h"
#include "game/screens/shared/MatchEntry.h"
#include "game/screens/shared/session/SaveSimulationState.h"
#include "game/season/teams/Lineup.h"
#include "game/season/teams/MatchTeam.h"
#include "game/season/teams/PlayerRecord.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sPreGameLineupMenuClass,
                        Plinth::PCompiledClassDescriptor<PreGameLineupMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "PreGameLineupMenu"));

namespace {

constexpr const char* kRowTemplate = "PreGameLineUp/Content/CurrentPlayersBox/PlayerContainer/PlayerTemplate";
constexpr const char* kRowParent = "PreGameLineUp/Content/CurrentPlayersBox/PlayerContainer/Layout";
constexpr const char* kBenchTemplate = "PreGameLineUp/Content/BenchedPlayersBox/PlayerContainer/PlayerTemplate";
constexpr const char* kBenchParent = "PreGameLineUp/Content/BenchedPlayersBox/PlayerContainer/Layout";
constexpr const char* kButtons = "PreGameLineUp/Content/LowerBox_Container/";
constexpr const char* kContextButtons = "PreGameLineUp/Content/ContextMenuContainer/ContextMenu/";
constexpr const char* kHighlightColours = "tl:AACE560E tr:AACE560E bl:AACE560E br:AACE560E";
constexpr const char* kPlainColours = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";
constexpr const char* kPulse = "RedColorTextPulse";
constexpr const char* kFadeIn = "AlphaFadeIn";
// Both descriptions take two strings in this order: the half, "Top" or "Bottom", then the inning's
// ordinal.
constexpr const char* kInGameDescription = "Edit your in-game lineup. Current inning: %s of %s.";
constexpr const char* kPitchingDescription = "Pick a pitcher to put into the game. Current inning: %s of %s.";

void startAnimation(Gui::Window* window, const char* name, float seconds)
{
    // A missing window and a window without that animation are both passed over, so callers need
    // not check what they hand in.
    if (Gui::Animation* animation = window ? window->getAnimation(name) : nullptr) {
        animation->setDuration(seconds);
        animation->start();
    }
}

// A name from the save, shown as its letters.
std::string literal(const std::string& text) { return Gui::escapeMarkup(CEGUI::String(text.c_str())).c_str(); }

// The index of the row window the event came from; count when none.
uint32_t rowOf(const CEGUI::EventArgs* args, Gui::Window* const* rows, uint32_t count)
{
    // The cast holds for window events, whose arguments derive from WindowEventArgs; the handlers
    // that call this are subscribed to mouse events of the row windows.
    const CEGUI::Window* raiser = args ? static_cast<const CEGUI::WindowEventArgs*>(args)->window : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (rows[i] && rows[i]->getWindow() == raiser)
            return i;
    }
    // The count is one past the last valid index, so a caller has to test for it before using the
    // result as an index.
    return count;
}

MatchTeam* sideTeam(int32_t side)
{
    MatchSetup& setup = getMatchSetup();
    // Side 0 is home and other values are away. The answer is null when the match set-up has no
    // team there.
    return (side == 0 ? setup.mHomeTeam : setup.mAwayTeam).get();
}

bool sideHasUser(int32_t side)
{
    const MatchTeam* team = sideTeam(side);
    return team && team->hasUser();
}

// The joined local user whose controller word it is.
Input::InputOwner* activeUserOfWord(uint32_t word)
{
    const Input::InputOwnerList::Users users = getActiveLocalUsers();
    for (uint32_t i = 0; i < users.getCount(); ++i) {
        // A zero word stands for nobody here; without the test, an empty word could match a user
        // whose own word is zero.
        if (word != 0 && userWordOf(users[i]) == word)
            return users[i];
    }
    return nullptr;
}

// The icon at the row's height, or hidden without a row.
void placeIcon(Gui::Window* icon, Gui::Window* row)
{
    Gui::setVisible(icon, row != nullptr);
    if (!icon || !row)
        return;
    // The icon keeps its own horizontal place: its position is read, the height alone is replaced
    // by the row's, and the result is written back.
    CEGUI::UVector2 position;
    icon->getScreenPosition(position);
    CEGUI::UVector2 rowPosition;
    row->getScreenPosition(rowPosition);
    position.d_y = rowPosition.d_y;
    icon->setScreenPosition(position);
}

std::string inningDescription(const char* format)
{
    // Without a match the text falls back to the top of the 1st. In the bottom half of inning 3
    // the in-game format gives "Current inning: Bottom of 3rd."
    const GameStateRoot* root = getGameStateRoot();
    const GameStateSituation* situation = root ? &root->getSituation() : nullptr;
    const std::string ordinal = inningOrdinal(situation ? situation->mInning : 1);
    char text[160];
    std::snprintf(text, sizeof text, format, situation && !situation->mTopHalf ? "Bottom" : "Top", ordinal.c_str());
    return text;
}

} // namespace

// The states.

float PreGameLineupMenu::PreGameLineupState::playStory(PreGameLineupMenu& menu, const char* name)
{
    Game::GuiComponent* gui = componentOf<Game::GuiComponent>(menu);
    Gui::AnimationStoryInstance* story = gui ? gui->getAnimationStoryInstance(name) : nullptr;
    // Zero tells the caller there is nothing to wait for; the callers take the larger of this and
    // the time they already have, or use it as the whole time.
    if (!story || !menu.getLayout())
        return 0.0f;
    // Stopped and given its layout before the length is read, so that a story still running from
    // an earlier change starts afresh and is measured on this layout.
    story->stop();
    story->setLayout(menu.getLayout());
    const float length = story->getEffectiveTotalTime(true);
    story->play(true, true);
    return length;
}

void PreGameLineupMenu::PreGameLineupState::highlightSelection(PreGameLineupMenu& menu, bool highlighted)
{
    if (menu.mPrimaryBox.mBox)
        menu.mPrimaryBox.mBox->setProperty("BackgroundColours", highlighted ? kHighlightColours : kPlainColours);
}

float PreGameLineupMenu::PreGameLineupState::leaveSecondPlayer(PreGameLineupMenu& menu, SelectionBox& box)
{
    // Shared by the two states that show a second player. The box is hidden at once, while the
    // returned length gives the panel's hiding story time to finish.
    const float time_s = playStory(menu, "PreGameLineup_SecondaryPlayerStats_Hide");
    highlightSelection(menu, false);
    Gui::setVisible(box.mBox, false);
    return time_s;
}

Plinth::PResult PreGameLineupMenu::PreGameLineupState::enter(StateMachineMenu& menu, float& time_s)
{
    auto& lineupMenu = static_cast<PreGameLineupMenu&>(menu);
    time_s = 0.0f;
    // The switch from the last state hid the layout; between states it comes back as it was.
    if (lineupMenu.isLayoutEntered()) {
        // A change between states of an open screen takes this short way: the layout is shown
        // again and the full entry, with its time, is skipped.
        if (Gui::Layout* layout = lineupMenu.getLayout())
            layout->show();
        return Plinth::PE_OK;
    }
    // Set on the first state entered after activate cleared it, so the base entry runs once per
    // activation, whichever state the screen opens on.
    lineupMenu.setLayoutEntered();
    return State::enter(menu, time_s);
}

Plinth::PResult PreGameLineupMenu::PreGameLineupState::exit(StateMachineMenu&, float& time_s)
{
    // The layout stays entered when one state gives way to another, so the plain exit takes no
    // time; states with a story to play override it.
    time_s = 0.0f;
    return Plinth::PE_OK;
}

Plinth::PResult PreGameLineupMenu::BrowsePlayersState::enter(StateMachineMenu& menu, float& time_s)
{
    // PE_OK tests as false, so this branch is taken on failure, and the widgets below are left
    // untouched.
    if (const Plinth::PResult result = PreGameLineupState::enter(menu, time_s))
        return result;
    auto& m = static_cast<PreGameLineupMenu&>(menu);
    const bool inGame = isInGame(m.mSelection.getMode());
    if (inGame) {
        setButton(m.mReadyButton, true, "RESUME");
        Gui::setVisible(m.mSubstitutionBackground, true);
        if (m.mSubstitutionBackground && m.mContent)
            m.mSubstitutionBackground->moveBehind(m.mContent);
        // Hidden for now: resumeConnections shows the box again with a fade and, while the side
        // fields, puts it on the pitcher.
        Gui::setVisible(m.mPrimaryBox.mBox, false);
        if (m.mLowerBox)
            m.mLowerBox->moveToFront();
    } else {
        setButton(m.mReadyButton, true, hasNextLineup(m) ? "NEXT" : "START");
        Gui::setVisible(m.mSubstitutionBackground, false);
    }
    setButton(m.mBackButton, true, "BACK");
    // The flag was set by Back or by the answered question, which have also changed mSide. The
    // set-up waits until here so that the old line-up can be hidden by the exit story first; the
    // flag is cleared before it, so a failure is not repeated on the next entry.
    if (mNextLineupPending) {
        mNextLineupPending = false;
        if (const Plinth::PResult result = m.setUpStartingLineup(m.mSide))
            return result;
        // The longer of the two times wins, so neither the base entry nor the story is cut short.
        time_s = std::max(time_s, playStory(m, "PreGameLineup_ShowNextLineup"));
    }
    // A zero move redraws the panel, card and rows for the selected slot and leaves the shown list
    // as it is. The buttons come after it, since they depend on that list.
    m.moveLineupCursor(0);
    refreshButtons(m);
    Gui::setVisible(m.mSecondaryBox.mBox, false);
    Gui::setVisible(m.mBenchBox.mBox, false);
    Gui::setVisible(m.mContextMenu, false);
    Gui::setVisible(m.mSecondCard, false);
    return Plinth::PE_OK;
}

Plinth::PResult PreGameLineupMenu::BrowsePlayersState::exit(StateMachineMenu& menu, float& time_s)
{
    // Just a change of side plays the hiding story; going on to edit or substitute leaves the rows
    // on screen. The pending flag is read here and cleared later, in enter.
    time_s = mNextLineupPending ? playStory(static_cast<PreGameLineupMenu&>(menu), "PreGameLineup_HideLineup") : 0.0f;
    return Plinth::PE_OK;
}

Plinth::PResult PreGameLineupMenu::BrowsePlayersState::resumeConnections(StateMachineMenu& menu)
{
    const Plinth::PResult result = State::resumeConnections(menu);
    auto& m = static_cast<PreGameLineupMenu&>(menu);
    if (!isInGame(m.mSelection.getMode()))
        return result;
    Gui::setVisible(m.mPrimaryBox.mBox, true);
    startAnimation(m.mPrimaryBox.mBox, kFadeIn, kIconFade_s);
    Lineup* lineup = m.shownLineup();
    const LineupEntry* pitcher = lineup ? findPlayingPitcher(*lineup) : nullptr;
    // The mode says whether the side bats: the half-inning stands still while the screen is open.
    if (m.mSelection.getMode() != LineupMode::Batting && pitcher) {
        // The move is given as a distance: with the pitcher in slot 9 and slot 3 selected it is 6.
        // A move other than 0 also picks the lower list for the player reached.
        m.moveLineupCursor(pitcher->mBattingOrder - m.mSelection.getSelectedSlot());
        refreshButtons(m);
    }
    return result;
}

bool PreGameLineupMenu::BrowsePlayersState::hasNextLineup(const PreGameLineupMenu& menu) const
{
    // Home is shown before away, so just side 0 can have a successor. With users on both sides,
    // away follows; with home's alone it does not; with none at all, both line-ups are shown.
    return menu.mSide == 0 && (sideHasUser(1) || !sideHasUser(0));
}

void PreGameLineupMenu::BrowsePlayersState::onNavigate(PreGameLineupMenu& menu, int32_t delta)
{
    menu.moveLineupCursor(delta);
    refreshButtons(menu);
}

// In game the Edit button offers the substitution when someone can come in, or when the batter
// is the pitcher while the side bats (the toggle may find the other list).
void PreGameLineupMenu::BrowsePlayersState::refreshButtons(PreGameLineupMenu& menu)
{
    if (!isInGame(menu.mSelection.getMode())) {
        setButton(menu.mEditButton, true, "EDIT LINEUP");
        return;
    }
    const bool someone = !menu.lowerList().empty();
    setButton(menu.mEditButton, someone || menu.canToggleBenchList(), "substitute");
}

void PreGameLineupMenu::BrowsePlayersState::onLineupRowActivated(PreGameLineupMenu& menu)
{
    // Reached by a double click on a row and, in game, by the Edit button. With nobody on the list
    // the state stays and the refusal sound answers.
    if (menu.lowerList().empty())
        playInterfaceSound(kRefusedSound);
    else
        menu.setState(&menu.mSubstitute);
}

void PreGameLineupMenu::BrowsePlayersState::onReady(PreGameLineupMenu& menu, Input::InputOwner* user)
{
    if (isInGame(menu.mSelection.getMode())) {
        // Set before leaving, because deactivate reads it to tell a return to the match from
        // another kind of closing.
        mReturningToMatch = true;
        menu.returnToMatch();
        return;
    }
    // Stored because the answer arrives later through onReadyAnswered, which has to know whether
    // yes means the next line-up or the start of the match.
    menu.mAskedLastQuestion = menu.mSide == 1 || !hasNextLineup(menu);
    showNamedDialog<ConfirmationDialog>(menu.mAskedLastQuestion ? kLastLineupQuestion : kNextLineupQuestion,
                                        &PreGameLineupMenu::onReadyAnswered, &menu, menu.dialogUser(user),
                                        entityOf(menu));
}

void PreGameLineupMenu::BrowsePlayersState::onBack(PreGameLineupMenu& menu, Input::InputOwner*)
{
    // From the away line-up Back goes to the home one, provided home has a user. Otherwise it
    // falls through to the calling menu, or to closing the screen when there is none.
    if (!isInGame(menu.mSelection.getMode()) && menu.mSide == 1 && sideHasUser(0)) {
        mNextLineupPending = true;
        menu.mSide = 0;
        // The state is set to itself on purpose: its exit plays the hiding story and its enter
        // sets up the side just chosen.
        menu.setState(this);
        return;
    }
    if (menu.mReturnEntity) {
        returnToCaller(menu);
        return;
    }
    mReturningToMatch = isInGame(menu.mSelection.getMode());
    menu.returnToMatch();
}

void PreGameLineupMenu::BrowsePlayersState::onEdit(PreGameLineupMenu& menu, Input::InputOwner*)
{
    if (!isInGame(menu.mSelection.getMode()))
        menu.setState(&menu.mEdit);
    else
        onLineupRowActivated(menu);
}

Plinth::PResult PreGameLineupMenu::EditLineupState::enter(StateMachineMenu& menu, float& time_s)
{
    if (const Plinth::PResult result = PreGameLineupState::enter(menu, time_s))
        return result;
    auto& m = static_cast<PreGameLineupMenu&>(menu);
    Gui::setVisible(m.mContextMenu, true);
    // The menu is made visible before its story starts, and the longer of the two times is kept.
    time_s = std::max(time_s, playStory(m, "PreGameLineup_ContextMenu_Show"));
    // Besides redrawing, the zero move places the context menu beside the selected row when the
    // current state shows one.
    m.moveLineupCursor(0);
    setButton(m.mReadyButton, true, "ACCEPT");
    setButton(m.mEditButton, true, "SUBSTITUTE");
    setButton(m.mBackButton, true, "BACK");
    return Plinth::PE_OK;
}

Plinth::PResult PreGameLineupMenu::EditLineupState::exit(StateMachineMenu& menu, float& time_s)
{
    auto& m = static_cast<PreGameLineupMenu&>(menu);
    time_s = playStory(m, "PreGameLineup_ContextMenu_Hide");
    // Without a story nothing would take the menu off the screen, so it is hidden directly; with
    // one, the story is left to finish.
    if (time_s <= 0.0f)
        Gui::setVisible(m.mContextMenu, false);
    return Plinth::PE_OK;
}

void PreGameLineupMenu::EditLineupState::onNavigate(PreGameLineupMenu& menu, int32_t delta)
{
    Lineup* lineup = menu.shownLineup();
    // Up and Down carry the player along instead of moving the cursor. From slot 3, down gives him
    // order 4 and the batter there order 3; a refused shift leaves the cursor where it was.
    if (!lineup || delta == 0 || !shiftBattingOrder(*lineup, menu.mSelection.getSelectedSlot(), delta > 0))
        return;
    menu.markLineupChanged();
    // The cursor follows by one slot, so the same player stays selected and the next press moves
    // him on. From 9 downwards both wrap to 1.
    menu.moveLineupCursor(delta > 0 ? 1 : -1);
}

void PreGameLineupMenu::EditLineupState::onReady(PreGameLineupMenu& menu, Input::InputOwner*) { menu.setState(&menu.mBrowse); }

// The moves are already written into the line-up, so Back ends the editing just as Accept does and
// restores nothing.
void PreGameLineupMenu::EditLineupState::onBack(PreGameLineupMenu& menu, Input::InputOwner*)
{
    Gui::setVisible(menu.mBackButton.mWindow, true);
    menu.setState(&menu.mBrowse);
}

void PreGameLineupMenu::EditLineupState::onEdit(PreGameLineupMenu& menu, Input::InputOwner*)
{
    menu.setState(&menu.mSubstitute);
}

void PreGameLineupMenu::EditLineupState::beginPositionSwap(PreGameLineupMenu& menu)
{
    const LineupEntry* entry = menu.selectedEntry();
    // The pitcher's position is not up for exchange: he is refused here as the first player, and
    // the swap cursor skips him as the second.
    if (!entry || entry->mPosition == kPitcherPosition) {
        playInterfaceSound(kRefusedSound);
        return;
    }
    menu.setState(&menu.mSwap);
}

Plinth::PResult PreGameLineupMenu::SwapDefensivePositionState::enter(StateMachineMenu& menu, float& time_s)
{
    if (const Plinth::PResult result = PreGameLineupState::enter(menu, time_s))
        return result;
    auto& m = static_cast<PreGameLineupMenu&>(menu);
    // Started along with the highlight so that the second player's panel slides in while the
    // selected row is already marked.
    time_s = std::max(time_s, playStory(m, "PreGameLineup_SecondaryPlayerStats_Show"));
    highlightSelection(m, true);
    Gui::setVisible(m.mSecondaryBox.mBox, true);
    Gui::setVisible(m.mSecondCard, true);
    // The order matters: this draws the first panel with the player's own position, and the swap
    // cursor then redraws it with the position he would get.
    m.moveLineupCursor(0);
    // With delta 0 the target stays where it was unless that slot is the selected one or the
    // pitcher's; then it steps on to the next allowed slot.
    m.moveSwapCursor(0, true);
    setButton(m.mEditButton, false, "");
    setButton(m.mBackButton, true, "CANCEL");
    setButton(m.mReadyButton, true, "SWAP");
    return Plinth::PE_OK;
}

Plinth::PResult PreGameLineupMenu::SwapDefensivePositionState::exit(StateMachineMenu& menu, float& time_s)
{
    auto& m = static_cast<PreGameLineupMenu&>(menu);
    time_s = leaveSecondPlayer(m, m.mSecondaryBox);
    return Plinth::PE_OK;
}

void PreGameLineupMenu::SwapDefensivePositionState::onNavigate(PreGameLineupMenu& menu, int32_t delta)
{
    menu.moveSwapCursor(delta, true);
}

void PreGameLineupMenu::SwapDefensivePositionState::onBack(PreGameLineupMenu& menu, Input::InputOwner*)
{
    menu.setState(&menu.mBrowse);
}

void PreGameLineupMenu::SwapDefensivePositionState::confirmSwap(PreGameLineupMenu& menu)
{
    Lineup* lineup = menu.shownLineup();
    const int32_t selected = menu.mSelection.getSelectedSlot();
    const int32_t target = menu.mSelection.getSwapSlot();
    // A refused swap leaves the state open, so the user can choose another target.
    if (!lineup || !swapDefensivePositions(*lineup, selected, target))
        return;
    menu.markLineupChanged();
    // The new positions have to be in the rows before the two texts pulse.
    menu.refreshRows();
    menu.pulse(menu.lineupRow(selected), "Position");
    menu.pulse(menu.lineupRow(target), "Position");
    menu.setState(&menu.mBrowse);
}

Plinth::PResult PreGameLineupMenu::SubstitutePlayerState::open(StateMachineMenu& menu, float& time_s)
{
    auto& m = static_cast<PreGameLineupMenu&>(menu);
    // A forced pitching change opens the screen straight on this state, so it alone gets the
    // missing-pitcher story. On another mode the plain opening is enough.
    if (m.mSelection.getMode() != LineupMode::PitchingChange)
        return State::open(menu, time_s);
    if (const Plinth::PResult result = State::open(menu, time_s))
        return result;
    setButton(m.mEditButton, false, "");
    time_s = std::max(time_s, playStory(m, "PreGameLineup_MissingPitcher_Open"));
    return Plinth::PE_OK;
}

Plinth::PResult PreGameLineupMenu::SubstitutePlayerState::enter(StateMachineMenu& menu, float& time_s)
{
    if (const Plinth::PResult result = PreGameLineupState::enter(menu, time_s))
        return result;
    auto& m = static_cast<PreGameLineupMenu&>(menu);
    // Skipped when nobody can come in, as there is no second player to show, and in a forced
    // change, where open plays a story of its own.
    if (!m.lowerList().empty() && m.mSelection.getMode() != LineupMode::PitchingChange)
        time_s = std::max(time_s, playStory(m, "PreGameLineup_SecondaryPlayerStats_Show"));
    highlightSelection(m, true);
    Gui::setVisible(m.mPrimaryBox.mBox, true);
    Gui::setVisible(m.mSecondCard, true);
    // The selected side is drawn first; refreshButtons then draws the bench player, whose panel
    // takes its position from the selected one.
    m.moveLineupCursor(0);
    refreshButtons(m);
    return Plinth::PE_OK;
}

Plinth::PResult PreGameLineupMenu::SubstitutePlayerState::exit(StateMachineMenu& menu, float& time_s)
{
    auto& m = static_cast<PreGameLineupMenu&>(menu);
    time_s = leaveSecondPlayer(m, m.mBenchBox);
    return Plinth::PE_OK;
}

void PreGameLineupMenu::SubstitutePlayerState::refreshButtons(PreGameLineupMenu& menu)
{
    // Also called after the toggle, so it works from the list now shown: with nobody on it, the
    // bench box and the confirming button both go.
    const bool someone = !menu.lowerList().empty();
    Gui::setVisible(menu.mBenchBox.mBox, someone);
    // A zero move puts the box, panel and card on the current bench player, and sends a cursor
    // left beyond a shorter list back to its top.
    if (someone)
        menu.moveBenchCursor(0);
    setButton(menu.mReadyButton, someone, "SUBSTITUTE");
    setButton(menu.mBackButton, menu.mSelection.getMode() != LineupMode::PitchingChange, "CANCEL");
    setButton(menu.mEditButton, false, "");
}

void PreGameLineupMenu::SubstitutePlayerState::onNavigate(PreGameLineupMenu& menu, int32_t delta)
{
    menu.moveBenchCursor(delta);
}

void PreGameLineupMenu::SubstitutePlayerState::onBack(PreGameLineupMenu& menu, Input::InputOwner*)
{
    // The hidden button is not relied on: a Back that still arrives during a forced change is
    // ignored here, so the match cannot go on without a pitcher.
    if (menu.mSelection.getMode() != LineupMode::PitchingChange)
        menu.setState(&menu.mBrowse);
}

void PreGameLineupMenu::SubstitutePlayerState::confirmSubstitution(PreGameLineupMenu& menu, Input::InputOwner* user)
{
    Lineup* lineup = menu.shownLineup();
    const Roster::EntryList& list = menu.lowerList();
    const uint32_t cursor = menu.mSelection.getBenchCursor();
    LineupEntry* outgoing = menu.selectedEntry();
    // The bound on the cursor also covers an empty list, since 0 is not below a size of 0.
    if (!lineup || !outgoing || cursor >= list.size())
        return;
    // Taken from the list now, before the roster collects again below and before the line-up is
    // changed.
    LineupEntry* incoming = list[cursor];
    // The man in the pitcher's place stays when no pitcher is available: once a hitter stood
    // there, needsPitchingChange would ask for a pitcher nobody could supply. The user gets a
    // notice and nothing changes.
    if (outgoing->mPosition == kPitcherPosition && menu.mRoster->collectAvailablePitchers().empty()) {
        showNamedDialog<ConfirmationDialog>(kLastPitcherNotice, &PreGameLineupMenu::onNoticeAnswered, &menu,
                                            menu.dialogUser(user), entityOf(menu), true);
        return;
    }
    const LineupMode mode = menu.mSelection.getMode();
    // Looked up beforehand so that the pulse lands on the row the incoming player was picked from.
    Gui::Window* benchRow = menu.benchRow(cursor);
    // The players are named by roster index, and the last argument says whether the match is
    // already under way. On refusal no sound plays and no event is posted.
    if (!lineup->substitute(incoming->mRosterIndex, outgoing->mRosterIndex, isInGame(mode)))
        return;
    playInterfaceSound(kSubstitutedSound);
    // Before the match there is no play to inform, so the root is fetched in game alone. The event
    // is posted for a user's substitution here, in spite of its name.
    if (GameStateRoot* root = isInGame(mode) ? getGameStateRoot() : nullptr)
        root->post(AISubstitution(menu.mSide, incoming, outgoing));
    menu.markLineupChanged();
    // Drawn before the pulses, so the animated texts are the new ones: the selected row for the
    // player coming in, the bench row for what now stands there.
    menu.refreshRows();
    Gui::Window* row = menu.lineupRow(menu.mSelection.getSelectedSlot());
    menu.pulse(row, "Name");
    menu.pulse(row, "Position");
    menu.pulse(benchRow, "Name");
    menu.pulse(benchRow, "Role");
    // A forced change has no browsing to go back to. The flag sits on the browsing state because
    // deactivate looks for it there, whichever state was active.
    if (mode == LineupMode::PitchingChange) {
        menu.mBrowse.mReturningToMatch = true;
        menu.returnToMatch();
        return;
    }
    menu.setState(&menu.mBrowse);
}

// The menu.

// A button of the screen: its window, glyph, the input action that presses it and what it does.
struct PreGameLineupMenu::ButtonRow {
    // A pointer to member, so one static table can serve the menu object it is applied to.
    ButtonControl PreGameLineupMenu::*mButton;
    const char* mWindow;
    ControllerButton mKind;
    // Null in the context rows, whose buttons get no input action of their own; bindUsers goes
    // through the other table.
    const char* mAction;
    void (PreGameLineupMenu::*mHandler)(const ButtonEvent*);
};

// Read twice: initialise connects the windows and their handlers, and bindUsers attaches the
// actions to the users of the current opening.
const PreGameLineupMenu::ButtonRow PreGameLineupMenu::kButtonRows[4] = {
    {&PreGameLineupMenu::mReadyButton, "ButtonReady", ControllerButton::A, "NAVPROC",
     &PreGameLineupMenu::onReadyPressed},
    {&PreGameLineupMenu::mBackButton, "ButtonBack", ControllerButton::B, "NAVBACK", &PreGameLineupMenu::onBackPressed},
    {&PreGameLineupMenu::mEditButton, "ButtonEdit", ControllerButton::X, "NAVALTERNATE1",
     &PreGameLineupMenu::onEditPressed},
    {&PreGameLineupMenu::mToggleButton, "ButtonToggleSubFilter", ControllerButton::Y, "NAVALTERNATE2",
     &PreGameLineupMenu::onToggleBenchList},
};

// The context menu beside the row under edit: accept, substitute and swap.
const PreGameLineupMenu::ButtonRow PreGameLineupMenu::kContextRows[3] = {
    {&PreGameLineupMenu::mContextAccept, "XButtonContainer/XButton", ControllerButton::A, nullptr,
     &PreGameLineupMenu::onReadyPressed},
    {&PreGameLineupMenu::mContextSubstitute, "SquareButtonContainer/SquareButton", ControllerButton::X, nullptr,
     &PreGameLineupMenu::onEditPressed},
    {&PreGameLineupMenu::mContextSwap, "TriangleButtonContainer/TriangleButton", ControllerButton::Y, nullptr,
     &PreGameLineupMenu::onContextSwapPressed},
};

// A set-up may replace this before the screen opens, as the forced pitching change does.
PreGameLineupMenu::PreGameLineupMenu() { mCurrentState = &mBrowse; }

void PreGameLineupMenu::initialise()
{
    StateMachineMenu::initialise();
    mLayout = layoutOf(*this, kLayoutName);
    // Without the layout nothing is built or subscribed, and the timer for the match is not
    // started either; later calls find null windows and check for them.
    if (!mLayout)
        return;
    Gui::Layout& layout = *mLayout;
    mPrimaryBox.bind(layout.findWindow("PreGameLineUp/Content/SelectionBoxPrimary"), layout.findWindow(kRowTemplate));
    // Bound to the same template as the primary box, since both move over the line-up rows; the
    // bench box has a template of its own.
    mSecondaryBox.bind(layout.findWindow("PreGameLineUp/Content/SelectionBoxSecondary"),
                       layout.findWindow(kRowTemplate));
    mBenchBox.bind(layout.findWindow("PreGameLineUp/Content/SelectionBoxSub"), layout.findWindow(kBenchTemplate));
    Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*this);
    const auto story = [&](const char* name) {
        // A story may be missing. It is then handed on as null, and its layout is set just when it
        // was found.
        Gui::AnimationStoryInstance* found = gui ? gui->getAnimationStoryInstance(name) : nullptr;
        if (found)
            found->setLayout(mLayout);
        return found;
    };
    mPitcherInfo.build(layout, story(PitcherInfoControl::kSlideIn), story(PitcherInfoControl::kSlideOut));
    mPositions.build(layout, story(PositionsControl::kSlideIn), story(PositionsControl::kSlideOut));
    mFirstPanel.build(layout, "PreGameLineUp/Content/SelectedPlayer1/Stats");
    mSecondPanel.build(layout, "PreGameLineUp/Content/SelectedPlayer2/FlipPivot/Stats");
    // The rows are clones of one template window and may hold null entries, so the loops below,
    // like the drawing code, test a row before using it.
    cloneWindowRows(layout, kRowTemplate, kRowParent, "Player", mLineupRows);
    cloneWindowRows(layout, kBenchTemplate, kBenchParent, "Player", mBenchRows);
    for (Gui::Window* row : mLineupRows) {
        if (!row)
            continue;
        // Held in mConnections, so that release can cut the handlers before the menu goes.
        mConnections.add(Gui::subscribeEvent(*row, "MouseEnter", &PreGameLineupMenu::onLineupRowEntered, this));
        mConnections.add(
            Gui::subscribeEvent(*row, "MouseDoubleClick", &PreGameLineupMenu::onLineupRowDoubleClicked, this));
    }
    for (Gui::Window* row : mBenchRows) {
        if (!row)
            continue;
        mConnections.add(Gui::subscribeEvent(*row, "MouseEnter", &PreGameLineupMenu::onBenchRowEntered, this));
        mConnections.add(
            Gui::subscribeEvent(*row, "MouseDoubleClick", &PreGameLineupMenu::onBenchRowDoubleClicked, this));
    }
    mBenchTitle = layout.findWindow("PreGameLineUp/Content/BenchedPlayersBox/Title");
    mBenchEmptyLabel = layout.findWindow("PreGameLineUp/Content/BenchedPlayersBox/EmptyLabel");
    mDescription = layout.findWindow("PreGameLineUp/Background/TOP_BAR/Description1");
    mTeamLogo = layout.findWindow("PreGameLineUp/Background/TOP_BAR/TeamLogo");
    mTitle = layout.findWindow("PreGameLineUp/Background/TOP_BAR/Title");
    mPlayerWindows[0] = layout.findWindow("PreGameLineUp/Background/TOP_BAR/Player1");
    mPlayerWindows[1] = layout.findWindow("PreGameLineUp/Background/TOP_BAR/Player2");
    mLowerBox = layout.findWindow("PreGameLineUp/Content/LowerBox_Container");
    mContextMenuContainer = layout.findWindow("PreGameLineUp/Content/ContextMenuContainer");
    mContextMenu = layout.findWindow("PreGameLineUp/Content/ContextMenuContainer/ContextMenu");
    mSecondCard = layout.findWindow("PreGameLineUp/Content/SelectedPlayer2/FlipPivot");
    mFirstCardFront.mWindow = layout.findWindow("PreGameLineUp/Content/SelectedPlayer1/Card");
    mSecondCardFront.mWindow = layout.findWindow("PreGameLineUp/Content/SelectedPlayer2/FlipPivot/Card");
    mSubstitutionBackground = layout.findWindow("PreGameLineUp/SubstitutionBG");
    mContent = layout.findWindow("PreGameLineUp/Content");
    mCurrentBatterIcon = layout.findWindow("PreGameLineUp/Content/CurrentPlayersBox/SubstitutionIcons/CurrentBatter");
    Gui::setVisible(mCurrentBatterIcon, false);
    for (uint32_t base = 0; base < kBaseCount; ++base) {
        // Bases count from 0 in the array and from 1 in the window names: entry 0 is
        // "CurrentOnBase1".
        mOnBaseIcons[base] =
            layout.getWindowFormatted("PreGameLineUp/Content/CurrentPlayersBox/SubstitutionIcons/CurrentOnBase%u", base + 1);
        Gui::setVisible(mOnBaseIcons[base], false);
    }
    for (const ButtonRow& row : kButtonRows)
        (this->*row.mButton)
            .initialise(layout, (std::string(kButtons) + row.mWindow).c_str(), row.mKind, true, mConnections,
                        row.mHandler, this);
    for (const ButtonRow& row : kContextRows)
        (this->*row.mButton)
            .initialise(layout, (std::string(kContextButtons) + row.mWindow).c_str(), row.mKind, true, mConnections,
                        row.mHandler, this);
    // The menu can exist before a match does, so a timer calls connectMatch, which notices when a
    // match root appears, changes or goes.
    if (Game::SimulationComponent* simulation = getOwner(); simulation && simulation->getTimers())
        mMatchWatch =
            simulation->getTimers()->subscribeAndConnect(0.0f, false, true, &PreGameLineupMenu::connectMatch, this);
}

Game::ActivateableComponent::ActivationCondition* PreGameLineupMenu::afterOwnWork()
{
    // The condition is a member because its address is handed out and must outlive this call.
    mActivationCondition.mDependency = getOwner();
    return &mActivationCondition;
}

void PreGameLineupMenu::release()
{
    releaseInputLayer(mInputLayer);
    mMatchConnections.disconnectAll();
    // The timer goes together with the match connections; left running, it could connect a
    // released menu to the match again.
    mMatchWatch.reset();
    mConnections.disconnectAll();
    releaseMugShots();
    StateMachineMenu::release();
}

void PreGameLineupMenu::activate()
{
    // Cleared before the base call, so that the first state finds the layout not yet entered and
    // runs the full entry.
    mLayoutEntered = false;
    StateMachineMenu::activate();
    refreshMugShots();
}

void PreGameLineupMenu::releaseMugShots()
{
    // The cards get a plain background first, so that they no longer name a portrait image when
    // its handle is released below.
    for (const PlayerCardFront* card : {&mFirstCardFront, &mSecondCardFront})
        if (card->mWindow)
            card->mWindow->setProperty("PlayerImage", "set:TradingCardBackgrounds image:BG_01");
    MugShotRenderer& renderer = MugShotRenderer::getInstance();
    for (MugShotHandle& handle : mMugShots)
        renderer.release(handle);
}

void PreGameLineupMenu::refreshMugShots()
{
    // The old handles are given back before new ones are acquired into the same array.
    releaseMugShots();
    // Remembered so that setUp can tell whether the shown side has changed since the portraits
    // were last made.
    mMugShotSide = mSide;
    MugShotRenderer& renderer = MugShotRenderer::getInstance();
    // Portraits are acquired for both sides, as the screen may go from one line-up to the other; a
    // side without a team is left out.
    for (uint32_t side = 0; side < 2; ++side) {
        if (const MatchTeam* team = sideTeam(int32_t(side)))
            mMugShots[side] = renderer.acquire(*team, side);
    }
    // The release put the background on the selected player's card: his portrait goes back on it.
    if (const LineupEntry* entry = selectedEntry())
        showCard(mFirstCardFront, *entry);
}

void PreGameLineupMenu::deactivate()
{
    StateMachineMenu::deactivate();
    // Read and cleared in one step, so a later closing for another reason does not count as a
    // return to the match.
    if (std::exchange(mBrowse.mReturningToMatch, false)) {
        // The event goes out just for an edit begun from a calling menu. A substitution opened
        // from play has no caller and simply gives its input layer back.
        if (mCaller)
            mReturnedToMatch.raise(mCaller);
        releaseInputLayer(mInputLayer);
    }
    mPitcherInfo.mPanel.hide();
    mPositions.mPanel.hide();
    mEgoControls.clearBinding();
}

void PreGameLineupMenu::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    PreGameLineupState* state = currentLineupState();
    // Ignored during a change of state; a press would otherwise act on the state that is being
    // left.
    if (!state || isStateChangePending())
        return;
    if (direction == NavigationDirection::Up)
        state->onNavigate(*this, -1);
    else if (direction == NavigationDirection::Down)
        state->onNavigate(*this, 1);
}

void PreGameLineupMenu::onDisplayResized(bool)
{
    // The selection box was placed from the row's position on screen, which a new size changes, so
    // it is put on the row again.
    if (Gui::Window* row = lineupRow(mSelection.getSelectedSlot()))
        mPrimaryBox.moveTo(*row);
}

// The set-ups.

Plinth::PResult PreGameLineupMenu::setUp(int32_t side, int32_t slot, LineupMode mode, bool bullpenShown)
{
    // First, because the portraits, the team and the line-up are all found through mSide.
    mSide = side;
    if (mSide != mMugShotSide)
        refreshMugShots();
    MatchTeam* team = shownTeam();
    if (!team)
        return Plinth::PE_NOT_FOUND;
    // Replaced before rows are drawn: lowerList keeps an existing roster, so it would go on
    // listing the last side's players.
    mRoster.emplace(team->mLineup);
    // Clears the cursors for the new side. The later call to setBullpenShown finds the list
    // already chosen and just brings the toggle button up to date.
    mSelection.reset(mode, slot, bullpenShown);
    if (mTeamLogo) {
        char image[64];
        // Team 7 gives "set:TeamLogos image:7".
        std::snprintf(image, sizeof image, "set:TeamLogos image:%d", team->getTeamID());
        mTeamLogo->setProperty("Image", image);
    }
    setBullpenShown(bullpenShown);
    refreshRows();
    return Plinth::PE_OK;
}

Plinth::PResult PreGameLineupMenu::setUpStartingLineup(int32_t side)
{
    MatchTeam* team = sideTeam(side);
    if (!team)
        return Plinth::PE_NOT_FOUND;
    // The list starts as it would after a step onto slot 1: the bullpen if the first batter is a
    // pitcher, else the bench.
    const LineupEntry* first = findByBattingOrder(team->mLineup, 1);
    if (const Plinth::PResult result = setUp(side, 1, LineupMode::PreGame, first && first->isPitcher()))
        return result;
    setText(mTitle, "starting lineup");
    setText(mDescription, "");
    // Filled without gaps: a slot whose word belongs to no active local user is skipped, so
    // bindUsers can rely on the first count entries.
    Input::InputOwner* users[MatchTeam::kSlotCount] = {};
    uint32_t count = 0;
    for (const UserSlot* slot : team->occupiedSlots())
        if (Input::InputOwner* user = activeUserOfWord(slot->mUser))
            users[count++] = user;
    bindUsers(users, count);
    // This set-up runs again when the screen goes to the other side, so the last team's binding is
    // dropped before the new assignment is made.
    mEgoControls.clearBinding();
    mEgoControls.setAssignment(team);
    if (mLayout)
        mEgoControls.setUp(*mLayout, kPlayerWindows[0], kPlayerWindows[1], EgoLabelMode::Full, EgoLabelStyle::Plain,
                           mConnections);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        mEgoControls.attach(*input, getOwner(), 0);
    // Shown by whether the slot is occupied, even if its user was not found among the active ones
    // above.
    for (uint32_t i = 0; i < MatchTeam::kSlotCount; ++i)
        Gui::setVisible(mPlayerWindows[i], !team->mSlots[i].isEmpty());
    mCurrentState = &mBrowse;
    return Plinth::PE_OK;
}

int32_t PreGameLineupMenu::findSide(Input::InputOwner* user) const
{
    const uint32_t word = userWordOf(user);
    for (int32_t side = 0; side < 2; ++side) {
        const MatchTeam* team = sideTeam(side);
        // A zero word is refused, so a user without one gets -1 and not a side with an empty slot.
        if (word != 0 && team && team->findSlot(word) >= 0)
            return side;
    }
    return -1;
}

Plinth::PResult PreGameLineupMenu::setUpSubstitution(StateMachineMenu* caller, Input::InputOwner* user)
{
    const int32_t side = findSide(user);
    if (side < 0)
        return Plinth::PE_NOT_FOUND;
    // Both are written even when null, so nothing remains from an earlier opening: the caller is
    // told of a return to the match, and the entity is where Back leads.
    mCaller = caller;
    mReturnEntity = caller ? entityOf(*caller) : nullptr;
    // Set ahead of setUp because isShownSideBatting reads it.
    mSide = side;
    const bool batting = isShownSideBatting();
    Lineup& lineup = sideTeam(side)->mLineup;
    const LineupEntry* pitcher = findPlayingPitcher(lineup);
    // At bat the cursor starts on the current batter, in the field on the pitcher, and on slot 1
    // when nobody is found to be pitching.
    const int32_t slot = batting ? int32_t(lineup.getCurrentBattingSlot()) : pitcher ? pitcher->mBattingOrder : 1;
    if (const Plinth::PResult result =
            setUp(side, slot, batting ? LineupMode::Batting : LineupMode::Fielding, !batting))
        return result;
    // Opened straight from play, the screen holds an input layer of its own; with a calling menu
    // none is taken. The layer is given back in deactivate or release.
    if (!caller)
        holdInputLayer(mInputLayer, entityOf(*this), kInputLayerKind);
    setText(mTitle, "Substitution");
    setText(mDescription, inningDescription(kInGameDescription).c_str());
    // One user is passed as an array of length one, so the buttons answer him alone.
    bindUsers(&user, 1);
    Gui::setVisible(mPlayerWindows[0], false);
    Gui::setVisible(mPlayerWindows[1], false);
    mCurrentState = &mBrowse;
    return Plinth::PE_OK;
}

Plinth::PResult PreGameLineupMenu::setUpPitchingSubstitution(Input::InputOwner* user)
{
    const int32_t side = findSide(user);
    if (side < 0)
        return Plinth::PE_NOT_FOUND;
    // No menu stands behind a forced change, so leaving it must not raise the event for, or return
    // to, one from an earlier opening.
    mCaller = nullptr;
    mReturnEntity = nullptr;
    const LineupEntry* pitcher = findPlayingPitcher(sideTeam(side)->mLineup);
    if (const Plinth::PResult result =
            setUp(side, pitcher ? pitcher->mBattingOrder : 1, LineupMode::PitchingChange, true))
        return result;
    holdInputLayer(mInputLayer, entityOf(*this), kInputLayerKind);
    setText(mTitle, "Pitching Substitution");
    setText(mDescription, inningDescription(kPitchingDescription).c_str());
    bindUsers(&user, 1);
    Gui::setVisible(mPlayerWindows[0], false);
    Gui::setVisible(mPlayerWindows[1], false);
    // Starts on the substitution itself, whose open plays the missing-pitcher story; browsing is
    // skipped.
    mCurrentState = &mSubstitute;
    return Plinth::PE_OK;
}

// With one user the buttons answer him alone; with both of a side's users, either.
void PreGameLineupMenu::bindUsers(Input::InputOwner* const* users, uint32_t count)
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return;
    // The first user claims the navigation; a second one is added beside him in the open mode.
    for (uint32_t i = 0; i < count; ++i)
        bindNavigation(users[i], i == 0 ? InputOwnerMode::Claimed : InputOwnerMode::Open);
    Input::InputOwner* only = count == 1 ? users[0] : nullptr;
    for (const ButtonRow& row : kButtonRows)
        (this->*row.mButton).bindInputAction(*input, row.mAction, only);
}

// The cursors and what follows them.

void PreGameLineupMenu::moveLineupCursor(int32_t delta)
{
    Lineup* lineup = shownLineup();
    if (!lineup)
        return;
    // Moved first, as the row, the entry, the panels and the lower list below are read from the
    // new slot.
    mSelection.moveLineupCursor(*lineup, delta);
    Gui::Window* row = lineupRow(mSelection.getSelectedSlot());
    if (row)
        mPrimaryBox.moveTo(*row);
    if (const LineupEntry* entry = selectedEntry()) {
        const LineupMode mode = mSelection.getMode();
        // The panel gets the player's own position here; moveSwapCursor later redraws it with the
        // one he would take over.
        mFirstPanel.showPlayer(*entry, attributeMask(*entry, mode), entry->mPosition, mode == LineupMode::PreGame,
                               false, currentStress());
        showPanelsFor(*entry, entry->mPosition);
        showCard(mFirstCardFront, *entry);
    }
    PreGameLineupState* state = currentLineupState();
    if (row && mContextMenuContainer && state && state->showsContextMenu()) {
        CEGUI::UVector2 position;
        row->getScreenPosition(position);
        // The offsets go into the scale parts, which are fractions and not pixels, so the menu
        // keeps its place beside the row at other resolutions.
        position.d_x.d_scale += EditLineupState::kContextMenuX;
        position.d_y.d_scale += EditLineupState::kContextMenuY;
        mContextMenuContainer->setScreenPosition(position);
    }
    // Called with the list that is already shown: this refreshes the toggle button, which depends
    // on the batter just selected.
    setBullpenShown(mSelection.isBullpenShown());
    refreshRows();
}

void PreGameLineupMenu::moveBenchCursor(int32_t delta)
{
    const Roster::EntryList& list = lowerList();
    // An empty list ends the call here, so the index into it below is valid.
    if (!mSelection.moveBenchCursor(delta, uint32_t(list.size())))
        return;
    // The cursor may have scrolled the window, so the rows are filled again before the box is
    // placed. With cursor 6 and top 2, it lands on row index 4.
    refreshRows();
    if (Gui::Window* row = benchRow(mSelection.getBenchCursor()))
        mBenchBox.moveTo(*row);
    const LineupEntry& bench = *list[mSelection.getBenchCursor()];
    const LineupEntry* replaced = selectedEntry();
    // The bench player is shown at the position he would take over; without a selected player, at
    // his own.
    const int32_t position = replaced ? replaced->mPosition : bench.mPosition;
    const LineupMode mode = mSelection.getMode();
    mSecondPanel.showPlayer(bench, attributeMask(bench, mode), position, mode == LineupMode::PreGame, true,
                            currentStress());
    showPanelsFor(bench, position);
    showCard(mSecondCardFront, bench);
}

void PreGameLineupMenu::moveSwapCursor(int32_t delta, bool skipPitchers)
{
    Lineup* lineup = shownLineup();
    LineupEntry* selected = selectedEntry();
    if (!lineup || !selected)
        return;
    mSelection.moveSwapCursor(*lineup, delta, skipPitchers);
    if (Gui::Window* row = lineupRow(mSelection.getSwapSlot()))
        mSecondaryBox.moveTo(*row);
    const LineupEntry* target = findByBattingOrder(*lineup, mSelection.getSwapSlot());
    if (!target)
        return;
    const LineupMode mode = mSelection.getMode();
    const bool preGame = mode == LineupMode::PreGame;
    const float stress = currentStress();
    // Each player is drawn with the other's position, which previews the swap before it is
    // confirmed.
    mFirstPanel.showPlayer(*selected, attributeMask(*selected, mode), target->mPosition, preGame, false, stress);
    mSecondPanel.showPlayer(*target, attributeMask(*target, mode), selected->mPosition, preGame, false, stress);
    showPanelsFor(*target, target->mPosition);
    showCard(mSecondCardFront, *target);
}

void PreGameLineupMenu::showCard(PlayerCardFront& card, const LineupEntry& entry)
{
    const Lineup* lineup = shownLineup();
    if (!lineup)
        return;
    const PlayerRecord player{.mEntry = entry, .mPositionAbbreviations = &lineup->getPositionAbbreviations(),
                              .mModifierSlots = {}};
    // Kept in a local so that the characters passed on below live until the card is filled.
    const std::string portraits = mMugShots[uint32_t(mSide)].imagesetName();
    // The away side wears its alternate colours.
    fillPlayerCardFront(player, lineup->getTeamID(), mSide == 1, card, portraits.c_str());
}

void PreGameLineupMenu::showPanelsFor(const LineupEntry& entry, int32_t position)
{
    // Needs a shown line-up; the callers come here with a player taken from one. The two panels
    // exclude each other, so showing one hides the other.
    if (entry.isPitcher()) {
        mPitcherInfo.showPitcher(entry, *shownLineup());
        mPositions.mPanel.hide();
    } else {
        mPositions.showPositions(entry, *shownLineup(), position);
        mPitcherInfo.mPanel.hide();
    }
}

void PreGameLineupMenu::refreshRows()
{
    Lineup* lineup = shownLineup();
    if (!lineup)
        return;
    for (int32_t slot = 1; slot <= kBattingSlots; ++slot) {
        Gui::Window* row = lineupRow(slot);
        const LineupEntry* entry = findByBattingOrder(*lineup, slot);
        if (!row)
            continue;
        row->setChildText("BattingOrder", std::to_string(slot).c_str());
        // The temporary string lives to the end of the full expression, so its characters are
        // still there during the call. A slot without a batter keeps its number and gets an empty
        // name.
        row->setChildText("Name", entry ? literal(shortPlayerName(*entry)).c_str() : "");
        row->setChildText("Position", entry ? battingRowPosition(*lineup, *entry).c_str() : "");
    }
    const Roster::EntryList& list = lowerList();
    for (uint32_t k = 0; k < LineupSelection::kBenchRows; ++k) {
        Gui::Window* row = mBenchRows[k];
        // With top 2, the fifth row (k = 4) shows list index 6; rows past the end of the list are
        // blanked.
        const uint32_t index = mSelection.getBenchTop() + k;
        if (!row)
            continue;
        const LineupEntry* entry = index < list.size() ? list[index] : nullptr;
        row->setChildText("Name", entry ? literal(shortPlayerName(*entry)).c_str() : "");
        row->setChildText("Role", entry ? benchRowRole(*lineup, *entry).c_str() : "");
    }
    setText(mBenchTitle, mSelection.isBullpenShown() ? "BULLPEN" : "BENCH");
    Gui::setVisible(mBenchEmptyLabel, list.empty());
    placeSubstitutionIcons();
}

void PreGameLineupMenu::placeSubstitutionIcons()
{
    Lineup* lineup = shownLineup();
    const bool batting = lineup && mSelection.getMode() == LineupMode::Batting;
    // Out of the batting mode the row is null, and placeIcon hides an icon that has no row.
    placeIcon(mCurrentBatterIcon, batting ? lineupRow(int32_t(lineup->getCurrentBattingSlot())) : nullptr);
    const GameStateRoot* root = batting ? getGameStateRoot() : nullptr;
    for (uint32_t base = 0; base < kBaseCount; ++base) {
        const LineupEntry* runner = nullptr;
        if (root) {
            const RunnerTable& runners = root->getRunnerTable();
            // Stops at the first runner on the base who is found in the shown line-up; a base
            // without one has its icon hidden.
            for (uint32_t line = 0; line < runners.getCount() && !runner; ++line)
                if (runners[line].base == BaseId(base))
                    runner = findBatterByKey(*lineup, runners[line].key);
        }
        placeIcon(mOnBaseIcons[base], runner ? lineupRow(runner->mBattingOrder) : nullptr);
    }
}

void PreGameLineupMenu::setBullpenShown(bool shown)
{
    mSelection.setBullpenShown(shown);
    // The label names the list a press would bring, not the one on show.
    setButton(mToggleButton, canToggleBenchList(), shown ? "Show Bench" : "Show Bullpen");
}

bool PreGameLineupMenu::canToggleBenchList()
{
    Lineup* lineup = shownLineup();
    return lineup && mSelection.canToggleBenchList(*lineup);
}

void PreGameLineupMenu::onToggleBenchList(const ButtonEvent*)
{
    // Checked again on the press, because the input action stays bound while the button is hidden.
    if (!canToggleBenchList())
        return;
    setBullpenShown(!mSelection.isBullpenShown());
    refreshRows();
    // The new list may be empty where the old one was not, so the state sets its own buttons
    // again.
    if (PreGameLineupState* state = currentLineupState())
        state->refreshButtons(*this);
}

// What the screen reads.

MatchTeam* PreGameLineupMenu::shownTeam() const { return sideTeam(mSide); }

Lineup* PreGameLineupMenu::shownLineup() const
{
    MatchTeam* team = shownTeam();
    return team ? &team->mLineup : nullptr;
}

const Roster::EntryList& PreGameLineupMenu::lowerList()
{
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const Roster::EntryList kNobody;
    Lineup* lineup = shownLineup();
    if (!lineup)
        return kNobody;
    // Made on first use when no set-up has run yet; after one, its roster is used.
    if (!mRoster)
        mRoster.emplace(*lineup);
    return mSelection.lowerList(*mRoster);
}

LineupEntry* PreGameLineupMenu::selectedEntry() const
{
    Lineup* lineup = shownLineup();
    return lineup ? findByBattingOrder(*lineup, mSelection.getSelectedSlot()) : nullptr;
}

float PreGameLineupMenu::currentStress() const
{
    const GameStateRoot* root = getGameStateRoot();
    // Zero before the match, where the panels show no stress line.
    if (!isInGame(mSelection.getMode()) || !root)
        return 0.0f;
    return playerCountPressure(root->getSituation(), mSide == 0);
}

bool PreGameLineupMenu::isShownSideBatting() const
{
    const GameStateRoot* root = getGameStateRoot();
    // The side bats when home's turn and home's being shown agree, true or false alike. Without a
    // match it counts as not batting.
    return root && root->getSituation().isHomeBatting() == (mSide == 0);
}

void PreGameLineupMenu::markLineupChanged()
{
    // The mark concerns the line-up taken into the match, so substitutions during play leave it
    // alone.
    if (MatchTeam* team = shownTeam(); team && mSelection.getMode() == LineupMode::PreGame)
        team->mLineupChanged = true;
}

Gui::Window* PreGameLineupMenu::lineupRow(int32_t slot) const
{
    // Slot 1 is index 0; a number outside 1-9 gives null instead of reading beside the array.
    return slot >= 1 && slot <= kBattingSlots ? mLineupRows[slot - 1] : nullptr;
}

Gui::Window* PreGameLineupMenu::benchRow(uint32_t cursor) const
{
    // Unsigned, so a cursor above the window would wrap to a huge number; the test on the top
    // rules that out before the row is used.
    const uint32_t row = cursor - mSelection.getBenchTop();
    return cursor >= mSelection.getBenchTop() && row < LineupSelection::kBenchRows ? mBenchRows[row] : nullptr;
}

Input::InputOwner* PreGameLineupMenu::dialogUser(Input::InputOwner* user) const
{
    // The one who pressed is asked; without him the first owner bound to the menu, and failing
    // that the user the mouse clicks count for.
    if (user)
        return user;
    const Vornak::Vector<Input::InputOwner*>& owners = getInputOwners();
    return owners.getCount() > 0 ? owners[0] : getClickUser();
}

void PreGameLineupMenu::setButton(ButtonControl& button, bool visible, const char* label)
{
    Gui::setVisible(button.mWindow, visible);
    if (button.mWindow)
        button.setLabel(label);
}

void PreGameLineupMenu::pulse(Gui::Window* row, const char* child)
{
    if (row && mLayout)
        startAnimation(mLayout->getWindowFormatted("%s/%s", row->getName(), child), kPulse, kPulse_s);
}

// Leaving.

// No screen comes in: the transition only switches this one off once it has closed.
void PreGameLineupMenu::returnToMatch()
{
    float delay_s = 0.0f;
    // If the menu does not close, the screen stays as it is and no transition starts.
    if (closeMenu(delay_s) != Plinth::PE_OK)
        return;
    if (LoadingTransition* transition = findLoadingTransition())
        transition->start(entityOf(*this), nullptr, delay_s, nullptr);
    else if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->deactivate();
}

void PreGameLineupMenu::startMatch()
{
    // The screen's state is suspended first, then the result is recorded, and just after that the
    // stadium is entered.
    suspendCurrentState();
    // A season game stands as the player's loss from its start, so that leaving it any way counts.
    if (auto* store = Application::findLogicByEntityName<SaveSimulationState>(SaveSimulationState::kEntityName))
        store->recordMatchStart();
    enterMatchStadium();
}

void PreGameLineupMenu::onReadyAnswered(bool yes)
{
    // No leaves the screen where it was, still browsing the same line-up.
    if (!yes)
        return;
    if (mAskedLastQuestion) {
        startMatch();
        return;
    }
    // Flag and side are both set before the state is: the exit reads the flag to play the hiding
    // story, and the enter sets up the side it finds.
    mBrowse.mNextLineupPending = true;
    mEgoControls.clearBinding();
    mSide = 1;
    setState(&mBrowse);
}

// Presses and pointers, for the current state.

void PreGameLineupMenu::onReadyPressed(const ButtonEvent* event)
{
    // A press without an event passes no user; dialogUser then finds one if a question has to be
    // asked.
    if (PreGameLineupState* state = currentLineupState(); state && !isStateChangePending())
        state->onReady(*this, event ? event->mUser : nullptr);
}

void PreGameLineupMenu::onBackPressed(const ButtonEvent* event)
{
    if (PreGameLineupState* state = currentLineupState(); state && !isStateChangePending())
        state->onBack(*this, event ? event->mUser : nullptr);
}

void PreGameLineupMenu::onEditPressed(const ButtonEvent* event)
{
    if (PreGameLineupState* state = currentLineupState(); state && !isStateChangePending())
        state->onEdit(*this, event ? event->mUser : nullptr);
}

void PreGameLineupMenu::onContextSwapPressed(const ButtonEvent*)
{
    // The button belongs to the editing state, so a press that arrives in another state does
    // nothing.
    if (getCurrentState() == &mEdit && !isStateChangePending())
        mEdit.beginPositionSwap(*this);
}

void PreGameLineupMenu::onLineupRowEntered(const CEGUI::EventArgs* args)
{
    const uint32_t row = rowOf(args, mLineupRows, kLineupRows);
    PreGameLineupState* state = currentLineupState();
    if (row == kLineupRows || !state)
        return;
    const int32_t slot = int32_t(row) + 1;
    // Mode 1 lets the pointer move the selection and mode 2 the swap target; 0 leaves the pointer
    // without effect. Staying on the same slot makes no sound.
    if (state->getRowSelectionMode() == 1 && slot != mSelection.getSelectedSlot()) {
        playInterfaceSound(kMoveSound);
        moveLineupCursor(slot - mSelection.getSelectedSlot());
    } else if (state->getRowSelectionMode() == 2 && slot != mSelection.getSwapSlot() &&
               slot != mSelection.getSelectedSlot()) {
        playInterfaceSound(kMoveSound);
        // From target 2 the pointer on slot 6 gives a move of 4. If the pitcher stands there, the
        // cursor goes on to 7, so it may rest on another row than the pointer.
        moveSwapCursor(slot - mSelection.getSwapSlot(), true);
    }
}

void PreGameLineupMenu::onLineupRowDoubleClicked(const CEGUI::EventArgs*)
{
    // The event's row is not looked at: entering the row has already moved the cursor, and the
    // state acts on that.
    if (PreGameLineupState* state = currentLineupState(); state && state->getRowSelectionMode() != 0)
        state->onLineupRowActivated(*this);
}

void PreGameLineupMenu::onBenchRowEntered(const CEGUI::EventArgs* args)
{
    const uint32_t row = rowOf(args, mBenchRows, LineupSelection::kBenchRows);
    PreGameLineupState* state = currentLineupState();
    if (!state || !state->isBenchActive())
        return;
    const uint32_t before = mSelection.getBenchCursor();
    const uint32_t count = uint32_t(lowerList().size());
    // Also turns away a pointer on no row, since rowOf then answers the number of bench rows, and
    // a blank row past the end of the list.
    if (!mSelection.pointBenchRow(row, count) || mSelection.getBenchCursor() == before)
        return;
    playInterfaceSound(kMoveSound);
    // The cursor already stands on the row, so a zero move is enough to redraw what depends on it.
    moveBenchCursor(0);
}

void PreGameLineupMenu::onBenchRowDoubleClicked(const CEGUI::EventArgs*)
{
    if (PreGameLineupState* state = currentLineupState(); state && state->isBenchActive())
        state->onBenchRowActivated(*this);
}

// In the match: a player's request waits for the next play's start.

void PreGameLineupMenu::connectMatch(float)
{
    GameStateRoot* root = getGameStateRoot();
    // Called again and again by the timer, so an unchanged root ends here and the subscription is
    // made once per match.
    if (root == mWatchedRoot)
        return;
    mWatchedRoot = root;
    // The subscription to the last match is dropped before a new one is made; with no match there
    // is none.
    mMatchConnections.disconnectAll();
    if (root)
        mMatchConnections.add(root->getComponent().subscribe(&PreGameLineupMenu::onPlayStarting, this));
}

// A side of local users that takes the field without a pitcher must bring one in first; else a
// player's request for the line-up is taken.
void PreGameLineupMenu::onPlayStarting(PlayStarting)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    GameStateTeams& teams = root->getTeams();
    const GameStateTeamRecord& fielding = teams.getFieldingRecord();
    // A side of the computer's is passed over here, since the screen needs a local user to answer
    // it.
    if (fielding.hasUser() && needsPitchingChange(fielding.mTeam->mLineup)) {
        for (const UserSlot* slot : fielding.mTeam->occupiedSlots())
            if (Input::InputOwner* user = activeUserOfWord(slot->mUser)) {
                // The forced change comes first, and the waiting request is dropped with it, so
                // the screen is not opened a second time for the next play.
                teams.mPendingLineupRequest = nullptr;
                openPitchingSubstitution(user);
                // The first active user found is the one asked; if none is active, the waiting
                // request below gets its turn.
                return;
            }
    }
    // Taken and cleared in one step, so a request is used up even when its user can no longer be
    // found.
    void* request = std::exchange(teams.mPendingLineupRequest, nullptr);
    if (Input::InputOwner* user = request ? activeUserOfWord(static_cast<const UserSlot*>(request)->mUser) : nullptr)
        openInGameSubstitution(nullptr, user);
}

} // namespace Vornak::dov
