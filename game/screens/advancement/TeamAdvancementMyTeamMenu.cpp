/*
 * Runs the managed team's screen as a state machine with two views, a card grid and a sortable
 * list, which share one team, its pictures and its configuration name. setUp must come first: it
 * stores the team, binds input and asks for staff and name, whose answers arrive in callbacks. A
 * view builds itself on entering if the staff is loaded, else onTeamReady builds it later. Button
 * handlers go through mMenu to the menu, which decides on leaving, saving or switching. Once
 * mLeaving is set, the view that closes releases the shared team and pictures.
 */
#include "game/screens/advancement/TeamAdvancementMyTeamMenu.h"

#include <CEGUI/Window.h>
#include <CEGUI/widgets/ListHeaderSegment.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/GuiText.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputOwner.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/advancement/GridFilters.h"
#include "game/screens/advancement/PlayerImageRenderer.h"
#include "game/screens/advancement/StaffScreenOpeners.h"
#include "game/screens/customize/OpenCustomizeTeamMenu.h"
#include "game/screens/season/progress/OpenSeasonProgress.h"
#include "game/screens/shared/PlayerXPControl.h"
#include "game/screens/shared/SeasonTeamLogo.h"
#include "game/screens/shared/session/QuitImpl.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/season/advancement/StaffSystem.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/season/teams/TeamNames.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sTeamAdvancementMyTeamMenuClass,
                        Plinth::PCompiledClassDescriptor<TeamAdvancementMyTeamMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "TeamAdvancementMyTeamMenu"));

namespace {

using Menu = TeamAdvancementMyTeamMenu;

// The top bar and lower box paths are looked up in both views' layouts, so the windows of the grid
// layout must sit under the same TeamAdvancementMyTeam root and keep the same names.
constexpr const char* kExperienceBar = "TeamAdvancementMyTeam/Background/TOP_BAR/PlayerXPControl";
constexpr const char* kPlayerBar = "TeamAdvancementMyTeam/Background/TOP_BAR/PlayerBar";
constexpr const char* kTeamLogo = "TeamAdvancementMyTeam/Background/TOP_BAR/TeamLogo";
constexpr const char* kConfigurationName = "TeamAdvancementMyTeam/Background/TOP_BAR/TeamConfigurationName";
constexpr const char* kLowerBox = "TeamAdvancementMyTeam/Background/LowerBox_Container/";
constexpr const char* kGrid = "TeamAdvancementMyTeam/Background/GridClipper/Grid";
constexpr const char* kClipper = "TeamAdvancementMyTeam/Background/GridClipper";
// Card windows count from 1 while roster entries count from 0, so entry 0 is shown in PlayerCard1.
constexpr const char* kCardFormat = "TeamAdvancementMyTeam/Background/GridClipper/Grid/PlayerCard%u";
constexpr const char* kSelectionBox = "TeamAdvancementMyTeam/Background/GridClipper/SelectionBox";
constexpr const char* kCardArrowUp = "TeamAdvancementMyTeam/Background/GridClipper/ArrowUp";
constexpr const char* kCardArrowDown = "TeamAdvancementMyTeam/Background/GridClipper/ArrowDown";
constexpr const char* kPlayerList = "TeamAdvancementMyTeam/Background/PlayerGrid";
constexpr const char* kListArrowUp = "TeamAdvancementMyTeam/Background/PlayerGrid/ArrowUp";
constexpr const char* kListArrowDown = "TeamAdvancementMyTeam/Background/PlayerGrid/ArrowDown";
// A face turned round to face the viewer again.
constexpr const char* kRotation = "Rotation";
// The identity quaternion, which is no rotation at all.
constexpr const char* kFacingRotation = "w:1 x:0 y:0 z:0";

// The buttons both views bind: the window under the lower box, its glyph and input action.
struct ButtonRow {
    // Member pointers rather than addresses, so that one table serves the separate button sets of
    // the cards view and the list view.
    ButtonControl Menu::BrowseTeamState::*mButton;
    const char* mWindow;
    ControllerButton mKind;
    const char* mAction;
    void (Menu::BrowseTeamState::*mHandler)(const ButtonEvent*);
};

constexpr ButtonRow kButtons[] = {
    {&Menu::BrowseTeamState::mStats, "ButtonStats", ControllerButton::A, "NAVPROC", &Menu::BrowseTeamState::onStats},
    {&Menu::BrowseTeamState::mBack, "ButtonBack", ControllerButton::B, "NAVBACK", &Menu::BrowseTeamState::onBack},
    {&Menu::BrowseTeamState::mStaff, "ButtonStaff", ControllerButton::X, "NAVALTERNATE1",
     &Menu::BrowseTeamState::onStaff},
    {&Menu::BrowseTeamState::mGrid, "ButtonGrid", ControllerButton::TriggerRight, "TEAMADVGRIDVIEW",
     &Menu::BrowseTeamState::onSwitchView},
    {&Menu::BrowseTeamState::mAppearance, "ButtonAppearance", ControllerButton::Y, "NAVALTERNATE2",
     &Menu::BrowseTeamState::onAppearance},
};

// kLowerBox ends in a slash, so the bare button name completes the path: "ButtonStats" gives
// ".../LowerBox_Container/ButtonStats".
std::string lowerBoxWindow(const char* button) { return std::string(kLowerBox) + button; }

// A missing control, or one without a CEGUI window behind it, counts as disabled.
bool isEnabled(const Gui::Window* window)
{
    return window && window->getWindow() && !window->getWindow()->isDisabled();
}

void setEnabled(Gui::Window* window, bool enabled)
{
    if (window && window->getWindow())
        window->getWindow()->setEnabled(enabled);
}

// The loadout's slots as the card's back draws them, their ranks' records kept in `modifiers`.
PlayerRecord cardPlayer(const LineupEntry& entry, const PositionAbbreviations& positions,
                        std::deque<ModifierRecord>& modifiers)
{
    // The record points at the caller's positions and at records in the modifiers deque, so both
    // must outlive it. A deque fits because adding at its end leaves earlier elements where they
    // are; a vector could move them and break the pointers of cards already made.
    PlayerRecord player{.mEntry = entry, .mPositionAbbreviations = &positions, .mModifierSlots = {}};
    for (const ModifierSlot& slot : entry.mSkills.mLoadout.slots()) {
        CardModifierSlot& shown = player.mModifierSlots.emplace_back();
        shown.mType = ModifierSlotType(slot.mModifiersCategoryID);
        // A slot without a rank still gets its entry with the type, so the shown slots keep the
        // count and order of the loadout's. A rank of 3 gives both quality 3 and three stars.
        if (const ModifierRank* rank = slot.mEffect.mRank)
            shown.mModifier =
                &modifiers.emplace_back(ModifierRecord{.mQuality = rank->mRank, .mIconName = rank->mIconName,
                                                       .mStarCount = rank->mRank});
    }
    return player;
}

} // namespace

void Menu::BrowseTeamState::setUpCommon(Menu& menu, Gui::Layout& layout)
{
    // Besides serving the handlers, a set mMenu tells onTeamReady that this view has entered and
    // has windows to rebuild.
    mMenu = &menu;
    Input::InputOwner* user = menu.teamUser();
    showExperienceBar(layout.getWindow(kExperienceBar), user);
    if (Gui::Window* bar = layout.getWindow(kPlayerBar)) {
        bar->setProperty("BackgroundColours", kPlayerBarColours);
        bar->setProperty("CentreText", "");
    }
    const CustomizeTeamInfoRef& team = menu.getTeam();
    if (team)
        showTeamLogo(layout.getWindow(kTeamLogo), team->mLineup.getTeamID());
    // The name may still be empty here if the save has not answered; onConfigurationName then
    // fills it in. It is escaped so that characters CEGUI reads as formatting tags show as plain
    // text.
    if (Gui::Window* name = layout.getWindow(kConfigurationName))
        name->setText(Gui::escapeMarkupUtf8(menu.getConfigurationName()).c_str());
    Game::InputComponent* input = componentOf<Game::InputComponent>(menu);
    for (const ButtonRow& row : kButtons) {
        ButtonControl& button = this->*row.mButton;
        // The connections go into mStateConnections, so they belong to the view's state and not to
        // the menu. Each button is initialised before its input action is bound to it.
        button.initialise(layout, lowerBoxWindow(row.mWindow).c_str(), row.mKind, true, mStateConnections,
                          row.mHandler, this);
        if (input)
            button.bindInputAction(*input, row.mAction, user);
    }
    refreshButtons(menu);
}

void Menu::BrowseTeamState::refreshButtons(Menu& menu)
{
    // The hop is stopped before the early return, so a button left hopping by an earlier refresh
    // rests while the staff is not loaded.
    mStaffHop.set(mStaff.mWindow, false);
    const CustomizeTeamInfoRef& team = menu.getTeam();
    setEnabled(mAppearance.mWindow, bool(team));
    if (!team || !team->mStaff.isLoaded())
        return;
    const StaffSystem& staff = team->mStaff.getStaff();
    const uint32_t hired = uint32_t(staff.getHired().size());
    const bool candidates = !staff.getPool().mForHire.empty();
    setEnabled(mStaff.mWindow, hired > 0 || candidates);
    // With staff hired, only free contracts make the button hop and waiting candidates do not
    // count. With nobody hired and three candidates it is enabled and hops; with nobody hired and
    // no candidates it is disabled and still.
    if (hired > 0)
        mStaffHop.set(mStaff.mWindow, contractsAvailable(staff.getLevel(), hired) > 0);
    else
        mStaffHop.set(mStaff.mWindow, candidates);
}

void Menu::BrowseTeamState::onStats(const ButtonEvent*) { primaryAction(); }

void Menu::BrowseTeamState::onBack(const ButtonEvent*)
{
    if (mMenu)
        mMenu->onBack();
}

void Menu::BrowseTeamState::onStaff(const ButtonEvent*)
{
    if (mMenu)
        mMenu->onStaff();
}

void Menu::BrowseTeamState::onAppearance(const ButtonEvent*)
{
    // The handler looks at the button's own state, so a press while Appearance is disabled does
    // nothing.
    if (mMenu && isEnabled(mAppearance.mWindow))
        mMenu->onAppearance();
}

void Menu::BrowseTeamState::onSwitchView(const ButtonEvent*)
{
    if (mMenu)
        mMenu->switchView(otherView(*mMenu));
}

Plinth::PResult Menu::BrowseTeamStateCards::enter(StateMachineMenu& menu, float& time_s)
{
    Menu& myTeam = static_cast<Menu&>(menu);
    if (Gui::Layout* layout = layoutOf(menu, getLayoutName())) {
        setUpCommon(myTeam, *layout);
        mFlip.initialise(*layout, lowerBoxWindow("ButtonFlip").c_str(), ControllerButton::ShoulderRight, true,
                         mStateConnections, &BrowseTeamStateCards::onFlipAll, this);
        if (Game::InputComponent* input = componentOf<Game::InputComponent>(menu))
            mFlip.bindInputAction(*input, "TEAMADVFLIPALLPLAYERCARDS", myTeam.teamUser());
        buildCards(myTeam, *layout);
    }
    return State::enter(menu, time_s);
}

// Runs from enter and again from onTeamReady, so it starts by dropping what an earlier run made.
// Without a team or its loaded staff it leaves the view empty, and onTeamReady calls it again when
// the data is in.
void Menu::BrowseTeamStateCards::buildCards(Menu& menu, Gui::Layout& layout)
{
    releaseCards();
    const CustomizeTeamInfoRef& team = menu.getTeam();
    if (!team || !team->mStaff.isLoaded())
        return;
    mSelectionBox.bind(layout.getWindow(kSelectionBox), layout.getWindowFormatted(kCardFormat, 1u));
    const Lineup& lineup = team->mLineup;
    for (uint32_t position = 0; position < Lineup::kPositionCount; ++position)
        mPositions[position] = lineup.getPositionAbbreviation(position);
    const std::string imageset = menu.getPortraits().imagesetName();
    const std::vector<LineupEntry>& entries = lineup.getEntries();
    mCards.reserve(entries.size());
    for (uint32_t index = 0; index < entries.size(); ++index) {
        char cardName[96];
        // The fixed path is 60 characters and the number at most 10 digits, so 96 bytes hold the
        // name with its terminator. A longer path in kCardFormat needs a look at this size.
        std::snprintf(cardName, sizeof cardName, kCardFormat, index + 1);
        Gui::Window* card = layout.getWindow(cardName);
        // The roster may be longer than the layout has cards for. The first missing window ends
        // the loop, so mCards can be shorter than the roster and the code below goes by
        // mCards.size().
        if (!card)
            break;
        // The card is built on the record inside mPlayers, not on the temporary, because it goes
        // on pointing at it after this loop.
        const PlayerRecord& player = mPlayers.emplace_back(cardPlayer(entries[index], mPositions, mModifiers));
        SelectablePlayerCard& shown = mCards.emplace_back(
            player, lineup.getTeamID(), false, card, layout.getWindowFormatted("%s/Front", cardName),
            layout.getWindowFormatted("%s/Back", cardName), &mSelectionBox, imageset.c_str(), false);
        shown.mRotationEnabled = false;
        // The card windows belong to the layout and outlive the card objects, so an earlier
        // showing may have left them turned, moved or faded. Faces, place and alpha are all set
        // back before the card shows.
        for (Gui::Window* face : {shown.mFront.mWindow, shown.mBack})
            if (face)
                face->setProperty(kRotation, kFacingRotation);
        Gui::setVisible(shown.mFront.mWindow, true);
        Gui::setVisible(shown.mBack, false);
        card->restoreBaseSpatialData();
        card->setAlpha(1.0f);
    }
    // A third of the roster a row; a roster that is no multiple of three ends on a shorter row.
    const uint32_t rowLength = std::max<uint32_t>(1, uint32_t(mCards.size()) / 3);
    // Rows hold pointers into mCards, so they are made after the last card is added; growing the
    // vector later would leave them dangling. With 14 cards the row length is 14 / 3 = 4, giving
    // rows of 4, 4, 4 and 2. With two cards the division gives 0, and the minimum of 1 keeps the
    // modulo valid and makes two rows of one.
    std::vector<std::vector<GridSelectable*>> rows;
    for (uint32_t index = 0; index < mCards.size(); ++index) {
        if (index % rowLength == 0)
            rows.emplace_back();
        rows.back().push_back(&mCards[index]);
    }
    mAllFront = true;
    mNavigator.setUp(std::move(rows), kVisibleColumns, kVisibleRows, layout.getWindow(kClipper),
                     layout.getWindow(kGrid), layout.getWindow(kCardArrowUp), layout.getWindow(kCardArrowDown),
                     mStateConnections);
    if (Gui::Window* clipper = layout.getWindow(kClipper))
        clipper->moveToFront();
}

Plinth::PResult Menu::BrowseTeamStateCards::finishClose(StateMachineMenu& menu)
{
    // A failed close returns before anything is let go, so the cards and the team stay usable.
    if (const Plinth::PResult result = State::finishClose(menu))
        return result;
    if (Gui::Layout* layout = layoutOf(menu, getLayoutName())) {
        if (Gui::Window* grid = layout->getWindow(kGrid))
            grid->restoreBaseSpatialData();
        // Runs to the larger of the card count and twelve. With 15 cards it shows 1 to 12 and
        // hides 13 to 15; with 8 it still shows all twelve. It needs mCards.size(), so it must
        // come before releaseCards.
        for (uint32_t card = 1; card <= mCards.size() || card <= kLayoutCards; ++card)
            Gui::setVisible(layout->getWindowFormatted(kCardFormat, card), card <= kLayoutCards);
    }
    releaseCards();
    Menu& myTeam = static_cast<Menu&>(menu);
    // On a mere switch to the list the team and pictures stay, because the other view goes on
    // using them.
    if (myTeam.isLeaving())
        myTeam.releaseShared();
    return Plinth::PE_OK;
}

// The row is laid out and the clipper shown whatever the base call returned; its result is passed
// on afterwards.
Plinth::PResult Menu::BrowseTeamStateCards::resumeConnections(StateMachineMenu& menu)
{
    const Plinth::PResult result = State::resumeConnections(menu);
    mNavigator.mGrid.layoutCardRow(true);
    if (Gui::Layout* layout = layoutOf(menu, getLayoutName()))
        Gui::setVisible(layout->getWindow(kClipper), true);
    return result;
}

void Menu::BrowseTeamStateCards::onNavigate(NavigationDirection direction)
{
    switch (direction) {
    case NavigationDirection::Up:
        mNavigator.move(CardDirection::Up);
        break;
    case NavigationDirection::Down:
        mNavigator.move(CardDirection::Down);
        break;
    case NavigationDirection::Left:
        mNavigator.move(CardDirection::Left);
        break;
    case NavigationDirection::Right:
        mNavigator.move(CardDirection::Right);
        break;
    default:
        break;
    }
}

void Menu::BrowseTeamStateCards::primaryAction()
{
    // The cast holds because buildCards fills the navigator's rows with nothing but elements of
    // mCards.
    auto* card = static_cast<SelectablePlayerCard*>(mNavigator.getSelected());
    if (!card)
        return;
    if (card->mFrontShown)
        card->showCardBack();
    else
        card->showCardFront();
}

// Direction follows mAllFront, not the faces of single cards, and primaryAction leaves that flag
// alone. If one card was turned to its back by hand, the first press still sends every card to the
// back, and the next brings them all to the front.
bool Menu::BrowseTeamStateCards::flipAllCards()
{
    playInterfaceSound(mAllFront ? kCardsToBackSound : kCardsToFrontSound);
    for (SelectablePlayerCard& card : mCards) {
        if (mAllFront)
            card.showCardBack(false);
        else
            card.showCardFront();
    }
    mAllFront = !mAllFront;
    return mAllFront;
}

void Menu::BrowseTeamStateCards::onFlipAll(const ButtonEvent*) { flipAllCards(); }

// The order follows the pointers: the navigator points at the cards, the cards at the players, and
// the players' slots at the modifiers. Each holder goes before what it points at. Calling it with
// nothing built is harmless.
void Menu::BrowseTeamStateCards::releaseCards()
{
    mNavigator.reset();
    mCards.clear();
    mPlayers.clear();
    mModifiers.clear();
    mAllFront = true;
}

Plinth::PResult Menu::BrowseTeamStateGrid::enter(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::enter(menu, time_s);
    Menu& myTeam = static_cast<Menu&>(menu);
    if (Gui::Layout* layout = layoutOf(menu, getLayoutName())) {
        setUpCommon(myTeam, *layout);
        // The button that turns a card in the other view sorts here, so it is relabelled once
        // setUpCommon has bound it.
        mStats.setLabel("sort");
        buildList(myTeam, *layout);
    }
    return result;
}

// Like buildCards, it may run on entering and again from onTeamReady, and it stays empty until the
// staff is loaded.
void Menu::BrowseTeamStateGrid::buildList(Menu& menu, Gui::Layout& layout)
{
    mGrid.detach();
    const CustomizeTeamInfoRef& team = menu.getTeam();
    if (!team || !team->mStaff.isLoaded())
        return;
    const PlayerPassThruFilter everyone;
    const GridSetup setup{.mLayout = &layout,
                          .mListName = kPlayerList,
                          .mUpArrowName = kListArrowUp,
                          .mDownArrowName = kListArrowDown,
                          .mSelectionColour = kRowColour,
                          .mCellColour = kCellColour};
    mGrid.fillPlayerList(setup, team->mLineup, &everyone, false, false);
    // The grid control moves cell by cell, which gives primaryAction a column to sort by, while
    // the CEGUI list itself selects one whole row.
    mGrid.setSelectionMode(GridMode::Cells);
    if (CEGUI::MultiColumnList* list = mGrid.getList())
        list->setSelectionMode(CEGUI::MultiColumnList::RowSingle);
    mGrid.selectFirstSelectableFrom(0);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(menu)) {
        Event::ConnectionHandle scroll;
        // The handle joins the view's connections only if the binding succeeded.
        if (Game::InputBinding::connect(*input, scroll, "NAV_GRID_SCOLL", Input::kInputHeld, menu.teamUser(),
                                        &GridControl::onScrollAction, &mGrid.mControl) == Plinth::PE_OK)
            mStateConnections.add(scroll);
    }
}

Plinth::PResult Menu::BrowseTeamStateGrid::finishClose(StateMachineMenu& menu)
{
    if (const Plinth::PResult result = State::finishClose(menu))
        return result;
    mGrid.detach();
    Menu& myTeam = static_cast<Menu&>(menu);
    if (myTeam.isLeaving())
        myTeam.releaseShared();
    return Plinth::PE_OK;
}

void Menu::BrowseTeamStateGrid::onNavigate(NavigationDirection direction)
{
    // The range test relies on Up being the lowest and Right the highest of the four directions.
    // The cast below relies on GridDirection giving them the same values, so the two enums must
    // change together.
    if (direction < NavigationDirection::Up || direction > NavigationDirection::Right)
        return;
    mGrid.onNavigate(GridDirection(direction));
    const CustomizeTeamInfoRef& team = mMenu ? mMenu->getTeam() : CustomizeTeamInfoRef();
    // The choice is written into the shared team record, so whoever holds that team sees which
    // player is selected.
    if (const LineupEntry* player = mGrid.selectedPlayer(); player && team)
        team->mSelectedPlayer = player->getKey();
}

void Menu::BrowseTeamStateGrid::primaryAction()
{
    CEGUI::MultiColumnList* list = mGrid.getList();
    // Leaving on zero columns keeps the count minus one below a valid index.
    if (!list || mGrid.getColumnCount() == 0)
        return;
    // The remembered column is clamped to the last one: column 9 in a list of six becomes 5.
    const uint32_t column = std::min(mGrid.mSelectedColumn, mGrid.getColumnCount() - 1);
    // The first press on a column sorts it descending, a second press on the same column
    // ascending, a third descending again. Moving to another column starts with descending.
    const bool descending = list->getSortColumn() == column &&
                            list->getSortDirection() == CEGUI::ListHeaderSegment::Descending;
    list->setSortColumn(column);
    list->setSortDirection(descending ? CEGUI::ListHeaderSegment::Ascending : CEGUI::ListHeaderSegment::Descending);
    // Sorting moves the rows, so the selection starts again from the top instead of staying at an
    // index that now holds another player.
    mGrid.selectFirstSelectableFrom(0);
}

Menu::TeamAdvancementMyTeamMenu() { mCurrentState = &mCardsState; }

Menu::~TeamAdvancementMyTeamMenu() = default;

void Menu::initialise()
{
    StateMachineMenu::initialise();
    mCurrentState = &mCardsState;
}

// Callbacks are cut first so that none arrives halfway through. The views let go of their cards
// and list before the team and pictures they draw from, and the base class goes last.
void Menu::release()
{
    mConnections.disconnectAll();
    mSaveFinished.reset();
    mCardsState.releaseCards();
    mGridState.mGrid.detach();
    releaseShared();
    StateMachineMenu::release();
}

void Menu::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    if (auto* state = static_cast<BrowseTeamState*>(getCurrentState()))
        state->onNavigate(direction);
}

Plinth::PResult Menu::runOwnBackSteps(bool& closeNow)
{
    // With a screen to return to, closeNow keeps the caller's value. Otherwise it is cleared,
    // because this screen opens its own successor below.
    if (mReturnEntity)
        return Plinth::PE_OK;
    closeNow = false;
    if (!mTeam || mTeam->mMode != CustomizeTeamInfo::kModeSeason)
        return openCustomizeTeam(this, teamUser(), nullptr);
    // A local reference keeps the team at hand for the call even if mTeam is emptied during it.
    const CustomizeTeamInfoRef team = mTeam;
    return openSeasonProgressFrom(this, team->mSeasonID, team->mSeasonSide);
}

Plinth::PResult Menu::setUp(CustomizeTeamInfoRef team, ActivationCondition*& condition)
{
    // Checked before any change, so a null team leaves the screen as it was.
    if (!team)
        return Plinth::PE_NULL_POINTER;
    // The old team goes before the new one is stored. The parameter is a reference of its own, so
    // opening again with the same team works. The flags, view and name are reset too, because the
    // menu object may be set up more than once.
    releaseShared();
    mTeam = std::move(team);
    mStaffVisited = false;
    mLeaving = false;
    mCurrentState = &mCardsState;
    mConfigurationName.clear();
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    // Old bindings are dropped so that a second opening does not bind navigation twice.
    // bindNavigation needs teamUser(), which reads mTeam, so the team must be stored by now. Input
    // is then switched off after binding.
    if (input)
        input->getBindings().disconnectAll();
    if (const Plinth::PResult result = bindNavigation(teamUser(), InputOwnerMode::Claimed))
        return result;
    if (input)
        input->deactivateInput();
    if (Gui::Layout* layout = layoutOf(*this, kCardsLayout))
        if (Gui::Window* grid = layout->getWindow(kGrid))
            grid->restoreBaseSpatialData();
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    if (Game::DbComponent* database = componentOf<Game::DbComponent>(*this)) {
        mTeamReady = mTeam->requestStaff(*database, &Menu::onTeamReady, this);
        // The name comes from the save database; with no save there is no query and the name stays
        // empty.
        if (save)
            database->query(*save, configurationNameQuery(mTeam->mLineup.getConfigurationID()),
                            &Menu::onConfigurationName, this);
    }
    // The condition is handed out at the end, so a caller that gets an error finds its pointer
    // unchanged.
    mCondition.mDependency = getOwner();
    condition = &mCondition;
    return Plinth::PE_OK;
}

void Menu::onTeamReady(CustomizeTeamInfo* team)
{
    // An answer for a team other than the one now held is dropped.
    if (!team || team != mTeam.get())
        return;
    // Pictures are taken once for each held team, and before the cards are built, because
    // buildCards reads the imageset name from them.
    if (mPortraits.isEmpty())
        mPortraits = PlayerImageRenderer::acquire(*team);
    // A view that entered before the team was in shows it now.
    if (getCurrentState() == &mCardsState && mCardsState.mMenu) {
        if (Gui::Layout* layout = layoutOf(*this, kCardsLayout))
            mCardsState.buildCards(*this, *layout);
        mCardsState.refreshButtons(*this);
    } else if (getCurrentState() == &mGridState && mGridState.mMenu) {
        if (Gui::Layout* layout = layoutOf(*this, kGridLayout))
            mGridState.buildList(*this, *layout);
        mGridState.refreshButtons(*this);
    }
}

void Menu::onConfigurationName(const Game::DbQueryResult* result)
{
    // Anything but exactly one row with a name that is not null leaves the stored name as it is.
    if (!result || result->getRowCount() != 1 || result->getValue(0, "name").isNull())
        return;
    readName(*result, mConfigurationName);
    // The name is kept unescaped and escaped for display. Both layouts are updated, so it does not
    // matter which view is current when the answer comes.
    for (const char* layoutName : {kCardsLayout, kGridLayout})
        if (Gui::Layout* layout = layoutOf(*this, layoutName))
            if (Gui::Window* name = layout->getWindow(kConfigurationName))
                name->setText(Gui::escapeMarkupUtf8(mConfigurationName).c_str());
}

void Menu::onBack()
{
    // Set before any way out, because finishClose reads it to decide whether the team and pictures
    // are released.
    mLeaving = true;
    if (!mStaffVisited) {
        goBack(*this);
        return;
    }
    suspendCurrentState();
    // The view stays suspended until onSaved goes back. If the save cannot be started, no such
    // call is to be expected, so the screen goes back at once.
    if (requestSaveAndNotify(mSaveFinished, &Menu::onSaved, this) != Plinth::PE_OK)
        goBack(*this);
}

// The outcome is not consulted: the screen goes back whether or not the save succeeded.
void Menu::onSaved(bool)
{
    mSaveFinished.reset();
    goBack(*this);
}

void Menu::onAppearance()
{
    if (!mTeam)
        return;
    // The locker room shows the team and opens the character editor once it has loaded.
    setSharedMenuData(mTeam);
    mLeaving = true;
    float time_s = 0.0f;
    closeMenu(time_s);
    getMatchSetup().mFrontEndReturn = FrontEndReturn::CharacterEditor;
    if (BlackScreenTransition* transition = findBlackScreenTransition())
        transition->fadeToLevel(kLockerRoomLevel, QuitImpl::kLoadingScreenLevel, QuitImpl::kFadeSeconds);
}

void Menu::onStaff()
{
    if (!mTeam || !mTeam->mStaff.isLoaded())
        return;
    auto* state = static_cast<BrowseTeamState*>(getCurrentState());
    const Gui::Window* button = state ? state->mStaff.mWindow : nullptr;
    const StaffSystem& staff = mTeam->mStaff.getStaff();
    // Worked out before the call, from the staff as it was when the button was pressed. With
    // nobody hired and nobody for hire, even a successful call does not count as a visit, so
    // leaving needs no save.
    const bool opens = !staff.getHired().empty() || !staff.getPool().mForHire.empty();
    if (onStaffButton(*this, *mTeam, button, teamUser()) == Plinth::PE_OK && opens)
        mStaffVisited = true;
}

void Menu::switchView(BrowseTeamState& next)
{
    // A press for the view already shown, or during a switch still under way, is ignored.
    if (getCurrentState() != &next && !isStateChangePending())
        setState(&next);
}

// Reached from setUp, release and either view's finishClose, so it must bear being called when
// nothing is held. The pending team callback is dropped first, before the team it would report on.
void Menu::releaseShared()
{
    mTeamReady.reset();
    PlayerImageRenderer::release(mPortraits);
    mTeam = CustomizeTeamInfoRef();
}

// Takes the first slot whose user is found, in slot order. The result is null without a team or
// when no slot has a user, so callers must allow for that.
Input::InputOwner* Menu::teamUser() const
{
    if (mTeam && mTeam->mTeam)
        for (const UserSlot& slot : mTeam->mTeam->mSlots)
            if (Input::InputOwner* user = findSlotUser(slot.mUser))
                return user;
    return nullptr;
}

Plinth::PResult openTeamAdvancementMyTeam(StateMachineMenu* caller, CustomizeTeamInfoRef team)
{
    return openScreen<Menu>(caller, Menu::kEntityName,
                            [team = std::move(team)](Menu& screen, ActivationCondition*& condition) {
                                // The lambda is not mutable, so its captured team is const and
                                // setUp receives a copy.
                                return screen.setUp(team, condition);
                            });
}

} // namespace Vornak::dov
