/*
 * Runs the dismissal screen as two states that share one layout, one menu object and the same pair
 * of buttons. Opening it stores the member and makes the dismissal state current; entering that
 * state fills the windows and binds the buttons. A press on the Fire button goes to the current
 * state: the first dismisses the member and, if candidates walked away, hands over to the second,
 * which lists them and removes them from the pool on its own press. The list of walk-aways lives
 * in the menu because the first state writes it and the second reads and clears it.
 */
#include "game/screens/advancement/TeamAdvancementFireStaff.h"

#include <algorithm>
#include <cstdio>

#include <CEGUI/widgets/MultiColumnList.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/advancement/GridFilters.h"
#include "game/screens/advancement/StaffAssignment.h"
#include "game/screens/advancement/StaffScreenOpeners.h"
#include "game/screens/advancement/StaffScreenTexts.h"
#include "game/screens/advancement/StaffScreenWindows.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffTexts.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sTeamAdvancementFireStaffClass,
                        Plinth::PCompiledClassDescriptor<TeamAdvancementFireStaff, TeamAdvancementStaffMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "TeamAdvancementFireStaff"));

namespace {

constexpr const char* kRoot = "FireStaff";
constexpr const char* kFireButton = "FireStaff/LowerBox_Container/ButtonFire";
constexpr const char* kCancelButton = "FireStaff/LowerBox_Container/ButtonCancel";
constexpr const char* kNoPlayersUsing = "FireStaff/Background/AffectedPlayersGrid/NoPlayersUsingLabel";
constexpr const char* kStaffCard = "FireStaff/Background/StaffMemberDetails";
// The dismissal's windows and the consequences' share the layout: each state shows its own.
constexpr const char* kDismissalWindows[] = {
    "FireStaff/Background/AffectedPlayersGrid", "FireStaff/Background/StaffMemberDetails",
    "FireStaff/Background/ModifierDetails0",    "FireStaff/Background/ModifierDetails1",
    "FireStaff/Background/ModifierDetails2",    "FireStaff/Background/ContractInfo",
};
constexpr const char* kConsequencesWindow = "FireStaff/Background/StaffMemberWalkedAway";
// Both limits are fractions of the parent window's height, not pixels.
constexpr float kWalkedAwayMinimumHeight = 0.2f;
constexpr float kWalkedAwayMaximumHeight = 1.0f;

// Both states draw on the same layout, so each enter calls this first: whatever the other state
// left visible is hidden in the same pass that shows its own windows.
void showDismissal(Gui::Layout& layout, bool dismissal)
{
    for (const char* window : kDismissalWindows)
        Gui::setVisible(layout.getWindow(window), dismissal);
    Gui::setVisible(layout.getWindow(kConsequencesWindow), !dismissal);
}

} // namespace

// The states reach the team, the member and the buttons through mMenu, so it has to be set before
// either is entered.
TeamAdvancementFireStaff::TeamAdvancementFireStaff()
{
    mFireState.mMenu = this;
    mConsequencesState.mMenu = this;
    mCurrentState = &mFireState;
}

TeamAdvancementFireStaff::~TeamAdvancementFireStaff() = default;

// Two different things are called mWalkedAway here: the grid inside the consequences state, which
// is detached from its windows, and the menu's own list of candidates, which is cleared. The base
// release comes last, once this class has let go of its grids and references.
void TeamAdvancementFireStaff::release()
{
    mFireState.mAffectedPlayers.detach();
    mConsequencesState.mWalkedAway.detach();
    mWalkedAway.clear();
    mMember = StaffMemberHiredRef();
    TeamAdvancementStaffMenu::release();
}

// The state is reset on each opening, because the last visit may have ended in the consequences
// state. Member, list and state are set before beginSetUp; a non-zero result from it ends the
// set-up there and goes back to the opener, leaving condition untouched by finishSetUp.
Plinth::PResult TeamAdvancementFireStaff::setUpForMember(CustomizeTeamInfo& team, StaffMemberHired& member,
                                                         Plinth::PEntity* returnEntity, Input::InputOwner* user,
                                                         ActivationCondition*& condition)
{
    mMember = StaffMemberHiredRef(&member);
    mWalkedAway.clear();
    mCurrentState = &mFireState;
    if (const Plinth::PResult result = beginSetUp(team, returnEntity, user))
        return result;
    return finishSetUp(condition);
}

// Called by both states on entry, with the Cancel button only for the dismissal. Without an input
// component the buttons are still initialised and Cancel still shown or hidden; just the input
// actions are left unbound.
void TeamAdvancementFireStaff::bindButtons(Gui::Layout& layout, bool withCancel)
{
    mFireButton.initialise(layout, kFireButton, ControllerButton::A, true, mConnections,
                           &TeamAdvancementFireStaff::onFire, this);
    mCancelButton.initialise(layout, kCancelButton, ControllerButton::B, true, mConnections,
                             &TeamAdvancementFireStaff::onCancel, this);
    Gui::setVisible(mCancelButton.mWindow, withCancel);
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return;
    mFireButton.bindInputAction(*input, "NAVPROC", mUser);
    // The dismissal state has already connected NAVBACK to the Cancel button when the consequences
    // state is entered. Hiding the window does not undo that, so the connection is taken off
    // explicitly.
    if (withCancel)
        mCancelButton.bindInputAction(*input, "NAVBACK", mUser);
    else
        input->getBindings().disconnect(&ButtonControl::onInputAction, &mCancelButton);
}

// One button serves both states; the virtual onAction decides what the press means. A current
// state of another kind gives a null cast and the press is ignored.
void TeamAdvancementFireStaff::onFire(const ButtonEvent*)
{
    if (auto* state = dynamic_cast<FireStateStateCommon*>(getCurrentState()))
        state->onAction();
}

// Once the member has been dismissed there is nothing to cancel, so this answers in the dismissal
// state alone.
void TeamAdvancementFireStaff::onCancel(const ButtonEvent*)
{
    if (getCurrentState() == &mFireState)
        returnToCaller(*this);
}

Plinth::PResult TeamAdvancementFireStaff::FireStaffState::enter(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::enter(menu, time_s);
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    // Without a layout, a team or a member the windows stay unfilled and the buttons unbound, and
    // the base state's result is returned as it is.
    if (result != Plinth::PE_OK || !layout || !mMenu->mTeam || !mMenu->mMember)
        return result;
    CustomizeTeamInfo& team = *mMenu->mTeam;
    const StaffMemberHired& member = *mMenu->mMember;
    const uint32_t seed = mMenu->getSeed();
    showDismissal(*layout, true);
    fillStaffTopBar(*layout, kRoot, team.mLineup.getTeamID(), mMenu->mUser);

    // The filter picks the players by the member's ID, so the grid holds those he is assigned to.
    const PlayerAssignedToStaffMemberFilter filter(member.mID);
    mAffectedPlayers.fillPlayerList(mAffectedPlayersWindows.setup(*layout),
                                    team.mLineup, &filter, false, false);
    mAffectedPlayers.setSelectionMode(GridMode::None);
    Gui::Window* nobody = layout->getWindow(kNoPlayersUsing);
    // The label is emptied on each entry, since the text from an earlier member could still be
    // there; the row count means something only after the grid has been filled.
    Gui::setText(nobody, "");
    if (mAffectedPlayers.getRowCount() == 0)
        Gui::setText(nobody, nobodyUsingText(member).c_str());

    fillStaffCard(*layout, kStaffCard, member);
    // The number k links three things: the window name, the panel and the member's rank. For k = 2
    // the name is FireStaff/Background/ModifierDetails2, 37 characters, well within the buffer of
    // 64. A rank that is null hides its panel, so a member with one modifier in the first place
    // shows one panel.
    for (uint32_t k = 0; k < kModifierPanels; ++k) {
        char window[64];
        std::snprintf(window, sizeof window, "FireStaff/Background/ModifierDetails%u", k);
        ModifierDetailPanel& panel = mModifierPanels[k];
        panel.initialise(*layout, window, "TeamAdvancementFireStaff_ShowStaffMemberDetails",
                         "TeamAdvancementFireStaff_HideModifierDetails");
        if (const ModifierRank* rank = member.mRanks[k])
            panel.show(rankDetails(*rank, true));
        else
            panel.hide();
    }
    Gui::setText(layout->getWindow("FireStaff/Background/ContractInfo/ContractLengthLabel"),
                  contractLengthText(member.mContractLength).c_str());
    Gui::setText(layout->getWindow("FireStaff/Background/ContractInfo/RemainingContractLabel"),
                  remainingContractText(member.contractRemaining(seed)).c_str());

    // The same seed feeds the remaining contract and these texts, so the figures and the warning
    // are worked out from one value.
    const DismissalTexts texts = dismissalTexts(member, seed);
    if (Gui::Window* box = layout->getWindow("FireStaff/Background/ContractInfo/WarningBox"))
        box->setProperty("BackgroundColours", texts.mWarningColours);
    Gui::setText(layout->getWindow("FireStaff/Background/ContractInfo/WarningBox/WarningLabel"),
                  texts.mWarning.c_str());
    Gui::setText(layout->getWindow("FireStaff/Background/TOP_BAR/Title"), texts.mTitle.c_str());
    Gui::setText(layout->getWindow("FireStaff/Background/TOP_BAR/Description1"), texts.mDescription);
    mMenu->bindButtons(*layout, true);
    // The label is set after bindButtons because that call ties the button to its window in this
    // layout.
    mMenu->mFireButton.setLabel(texts.mButtonLabel);
    mMenu->bindGridScroll(mStateConnections, mAffectedPlayers);
    return result;
}

// The title is written before fire() because it is built from the member, who is still on the
// staff at that point. The list that fire() returns then chooses the way on: empty returns to the
// opener at once, otherwise the consequences state takes over.
void TeamAdvancementFireStaff::FireStaffState::onAction()
{
    if (!mMenu->mTeam || !mMenu->mMember)
        return;
    playInterfaceSound(kFiredSound);
    if (Gui::Layout* layout = layoutOf(*mMenu, getLayoutName()))
        Gui::setText(layout->getWindow("FireStaff/Background/TOP_BAR/Title"), firedTitle(*mMenu->mMember).c_str());
    CustomizeTeamInfo& team = *mMenu->mTeam;
    bool penalty = false;
    mMenu->mWalkedAway = team.mStaff.getStaff().fire(mMenu->mMember->mID, team.mLineup, mMenu->getSeed(), penalty);
    if (mMenu->mWalkedAway.empty())
        returnToCaller(*mMenu);
    else
        mMenu->setState(&mMenu->mConsequencesState);
}

Plinth::PResult TeamAdvancementFireStaff::FireStaffConsequencesState::enter(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::enter(menu, time_s);
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    if (result != Plinth::PE_OK || !layout || !mMenu->mTeam)
        return result;
    showDismissal(*layout, false);
    const std::vector<StaffMemberForHireRef>& walkers = mMenu->mWalkedAway;
    mWalkedAway.fillHireableStaffList(mWalkedAwayWindows.setup(*layout),
                                      walkers, nullptr, true, false, mMenu->getSeed());
    // Nothing can be selected in this list, it is only read; onNavigate therefore moves the view
    // instead of a selection.
    mWalkedAway.setSelectionMode(GridMode::None);
    if (CEGUI::MultiColumnList* list = mWalkedAway.getList()) {
        // The list is as high as its rows need, within its parent.
        const CEGUI::Window* parent = list->getParent();
        const float parentHeight = parent ? parent->getPixelSize().d_height : 0.0f;
        if (parentHeight > 0.0f) {
            // Rows plus header are turned into a share of the parent's height. With a parent of
            // 600 pixels, 300 pixels of content give 0.5; 60 give 0.1, raised to 0.2; 900 give
            // 1.5, cut to 1.0, and the rest is reached by scrolling. A parent without height is
            // skipped, which also avoids dividing by zero.
            const float rows = list->getTotalRowsHeight() + list->getListHeader()->getPixelSize().d_height;
            list->setHeight(CEGUI::UDim(
                std::clamp(rows / parentHeight, kWalkedAwayMinimumHeight, kWalkedAwayMaximumHeight), 0.0f));
        }
    }
    // Exactly one of the two labels is visible, depending on whether the list has entries.
    const bool walked = !walkers.empty();
    Gui::setVisible(layout->getWindow("FireStaff/Background/StaffMemberWalkedAway/StaffWalkAwayLabel"), walked);
    Gui::setVisible(layout->getWindow("FireStaff/Background/StaffMemberWalkedAway/Grid/NoStaffRemainingLabel"),
                     !walked);
    // Read on entering this state, after fire() has run, so the percentage reflects the pool as
    // the dismissal left it.
    const uint32_t rate = attractionRatePercent(mMenu->mTeam->mStaff.getStaff().getPool().mReplenishmentFactor);
    Gui::setText(layout->getWindow("FireStaff/Background/StaffMemberWalkedAway/StaffAttractionPercentageLabel"),
                  attractionRateChangedText(rate).c_str());
    mMenu->bindButtons(*layout, false);
    mMenu->mFireButton.setLabel("Next");
    mMenu->bindGridScroll(mStateConnections, mWalkedAway);
    return result;
}

// Minus one scrolls up and plus one down, each with its own sound; other directions do nothing.
void TeamAdvancementFireStaff::FireStaffConsequencesState::onNavigate(NavigationDirection direction)
{
    if (direction == NavigationDirection::Up || direction == NavigationDirection::AlternateUp)
        mWalkedAway.scroll(-1.0f, kScrollUpSound);
    else if (direction == NavigationDirection::Down || direction == NavigationDirection::AlternateDown)
        mWalkedAway.scroll(1.0f, kScrollDownSound);
}

// The candidates must be sent away before the list is cleared, since the list says who they are.
// Without a team there is no pool to take them from, and the list is just cleared before
// returning.
void TeamAdvancementFireStaff::FireStaffConsequencesState::onAction()
{
    if (mMenu->mTeam)
        sendAway(mMenu->mTeam->mStaff.getStaff().getPool(), mMenu->mWalkedAway);
    mMenu->mWalkedAway.clear();
    returnToCaller(*mMenu);
}

} // namespace Vornak::dov
