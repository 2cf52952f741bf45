/*
 * Runs the screen on which one user picks a team configuration and creates, customises or deletes
 * it. setUp binds that user's input and the buttons, then asks the database for the teams; the
 * answer builds the carousel, whose centre then decides what the buttons offer. Creating and
 * deleting are chains of callbacks: a press opens a dialog, its answer starts a database request,
 * and the result updates the carousel. Input goes off when such a request starts, so every way out
 * of a chain must switch it on again or leave for another screen.
 */
#include "game/screens/customize/CustomizeTeamMenu.h"

#include <algorithm>

#include <CEGUI/Window.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/text/PUtf8.h"
#include "game/gui/GuiText.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/dialogs/SteamKeyboardEntryDialog.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/screens/advancement/OpenTeamAdvacementModifiersOverview.h"
#include "game/screens/advancement/OpenTeamAdvancementMyTeamMenu.h"
#include "game/screens/customize/OpenCustomizeTeamMenu.h"
#include "game/screens/customize/TeamConfigurationName.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/shared/FrontEndMoves.h"
#include "game/screens/shared/PlayerXPControl.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sCustomizeTeamMenuClass,
                        Plinth::PCompiledClassDescriptor<CustomizeTeamMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("CustomizeTeamMenu"));

namespace {

void setEnabled(const ButtonControl& button, bool enabled)
{
    // Both levels are checked, since the button's control may have no window yet, or one without
    // its CEGUI window; the call then does nothing.
    if (button.mWindow && button.mWindow->getWindow())
        button.mWindow->getWindow()->setEnabled(enabled);
}

bool isEnabled(const ButtonControl& button)
{
    // The effective state also counts disabled parent windows, so a button inside a disabled
    // container reads as disabled. A button without a window does too.
    return button.mWindow && button.mWindow->getWindow() && !button.mWindow->getWindow()->isEffectiveDisabled();
}

} // namespace

// The state.

Plinth::PResult CustomizeTeamMenu::ChooseTeamToCustomizeState::enter(StateMachineMenu& menu, float& time_s)
{
    // The base brings in the layout before the buttons are refreshed. The base's result is
    // returned even though the refresh runs either way.
    const Plinth::PResult result = State::enter(menu, time_s);
    refreshButtons();
    return result;
}

Plinth::PResult CustomizeTeamMenu::ChooseTeamToCustomizeState::exit(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::exit(menu, time_s);
    mCarousel.clearQueuedScrolls();
    return result;
}

void CustomizeTeamMenu::ChooseTeamToCustomizeState::refreshButtons()
{
    const TeamSelectionControl::Configuration* configuration = mCarousel.centreConfiguration();
    // ID 0 marks the "new" entry. With ID 12 at the centre, Delete is enabled and the label is
    // "customize"; with ID 0, or with no centre yet, Delete is disabled and the label is "create".
    const bool custom = configuration && configuration->mID != 0;
    setEnabled(mDelete, custom);
    mCustomize.setLabel(custom ? kCustomizeLabel : kCreateLabel);
    const TeamSelectionControl::Item* centre = mCarousel.centreItem();
    // With a single entry there is nothing to step to, so the button needs at least two.
    setEnabled(mTeamConfig, centre && centre->mConfigurations.size() > 1);
}

// The menu.

CustomizeTeamMenu::CustomizeTeamMenu() { mCurrentState = &mState; }

void CustomizeTeamMenu::initialise()
{
    StateMachineMenu::initialise();
    if (Gui::Layout* layout = layoutOf(*this, kLayoutName)) {
        if (Gui::Window* bar = layout->findWindow(kPlayerBar)) {
            bar->setProperty("BackgroundColours", kEmptyBarColours);
            bar->setProperty("CentreText", "");
        }
    }
    mCurrentState = &mState;
}

void CustomizeTeamMenu::release()
{
    // The connections and the listing call back into this menu, so they are dropped before the
    // base releases the rest.
    mConnections.disconnectAll();
    mSaveConnection.reset();
    mTeamListing = nullptr;
    StateMachineMenu::release();
}

void CustomizeTeamMenu::deactivate()
{
    releaseInputOwners();
    StateMachineMenu::deactivate();
}

Plinth::PResult CustomizeTeamMenu::setUp(Input::InputOwner* owner, Plinth::PEntity* returnEntity,
                                         ActivationCondition*& condition)
{
    if (!owner)
        return Plinth::PE_INVALID_ARGUMENT;
    Game::DbComponent* database = componentOf<Game::DbComponent>(*this);
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    Gui::Layout* layout = layoutOf(*this, kLayoutName);
    // All three are checked before any member changes, so a failure here leaves the menu as it
    // was.
    if (!database || !save || !layout)
        return Plinth::PE_NOT_FOUND;
    mOwningUser = owner;
    mReturnEntity = returnEntity;
    mCurrentState = &mState;
    mSaveConnection.reset();

    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    // Clears what an earlier opening bound. It has to come before bindNavigation and
    // bindTeamPicks, or it would cut the bindings they make.
    if (input)
        input->getBindings().disconnectAll();
    if (const Plinth::PResult result = bindNavigation(owner, InputOwnerMode::Claimed))
        return result;
    bindTeamPicks();

    Event::ConnectionManager& live = mState.mStateConnections;
    mState.mCustomize.initialise(*layout, kCustomizeButton, ControllerButton::A, true, live,
                                 &CustomizeTeamMenu::onCustomizePressed, this);
    mState.mBack.initialise(*layout, kBackButton, ControllerButton::B, true, live, &CustomizeTeamMenu::onBackPressed,
                            this);
    mState.mUnlockables.initialise(*layout, kUnlockablesButton, ControllerButton::X, true, live,
                                   &CustomizeTeamMenu::onUnlockablesPressed, this);
    mState.mDelete.initialise(*layout, kDeleteButton, ControllerButton::Y, true, live,
                              &CustomizeTeamMenu::onDeletePressed, this);
    // No handler is given and no input action is bound below: onInputAction steps the
    // configuration and presses this button itself.
    mState.mTeamConfig.initialise(*layout, kTeamConfigButton, ControllerButton::ThumbStickR, false, live);
    if (input) {
        mState.mCustomize.bindInputAction(*input, "NAVPROC", owner);
        mState.mBack.bindInputAction(*input, "NAVBACK", owner);
        mState.mUnlockables.bindInputAction(*input, "NAVALTERNATE1", owner);
        mState.mDelete.bindInputAction(*input, "NAVALTERNATE2", owner);
        input->deactivateInput();
    }
    // The name is the user's own text; unescaped, markup characters in it would be read as
    // formatting.
    if (Gui::Window* bar = layout->findWindow(kPlayerBar))
        bar->setPropertyByName("CentreText", Gui::escapeMarkup(Gui::fromUtf8(owner->mName.getText())));
    showExperienceBar(layout->findWindow(kExperienceBar), owner);

    // Requested after the buttons are initialised, because onTeamsListed refreshes them. The
    // reference is kept in a member, as onNameEntered clones through the same object later.
    mTeamListing = new TeamConfigurationDbInteraction(owner, *database, *save);
    mTeamListing->requestTeams(&CustomizeTeamMenu::onTeamsListed, this);
    mCondition.mDependency = getOwner();
    // The caller receives a pointer to a member, so the condition is valid only as long as this
    // menu exists.
    condition = &mCondition;
    return Plinth::PE_OK;
}

void CustomizeTeamMenu::bindTeamPicks()
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return;
    Game::InputBinding::connect(*input, mTeamPickBindings[0], "NAVTEAMPICKLEFT", Input::kInputPressed, mOwningUser,
                                &CustomizeTeamMenu::onTeamPickLeft, this);
    Game::InputBinding::connect(*input, mTeamPickBindings[1], "NAVTEAMPICKRIGHT", Input::kInputPressed, mOwningUser,
                                &CustomizeTeamMenu::onTeamPickRight, this);
}

void CustomizeTeamMenu::onTeamsListed(const TeamConfigurationDbInteraction::Teams* teams)
{
    // A failed or empty listing leaves the carousel as it is, unbuilt if this was the first
    // answer.
    if (!teams || teams->empty())
        return;
    TeamSelectionControl& carousel = mState.mCarousel;
    // A later listing is merged into the carousel already built; only the first one builds it,
    // from the layout's window.
    if (carousel.isBuilt()) {
        carousel.mergeTeams(*teams);
    } else {
        carousel.mEntity = entityOf(*this);
        carousel.build(layoutOf(*this, kLayoutName), kCarouselWindow, *teams, 0, kCentreTeam, true, mConnections);
        // The check keeps the handler from being connected twice, which would refresh the buttons
        // twice for one signal.
        if (!mConnections.isConnected(&CustomizeTeamMenu::onTeamKey, this))
            mConnections.add(carousel.mTeamKey.connect(&CustomizeTeamMenu::onTeamKey, this));
    }
    mState.refreshButtons();
}

// onInputAction only queues a scroll, so the centre can still be the old team when it refreshes
// the buttons. This refresh follows the carousel's own signal.
void CustomizeTeamMenu::onTeamKey(TeamKey) { mState.refreshButtons(); }

// Input.

void CustomizeTeamMenu::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    TeamSelectionControl& carousel = mState.mCarousel;
    switch (direction) {
    case NavigationDirection::Left:
        carousel.queueScrollLeft();
        break;
    case NavigationDirection::Right:
        carousel.queueScrollRight();
        break;
    case NavigationDirection::AlternateLeft:
    case NavigationDirection::AlternateRight:
        // The press makes the button react to the stick. The step below does not depend on it and
        // is asked for even when the button is disabled.
        if (isEnabled(mState.mTeamConfig))
            mState.mTeamConfig.press(false);
        carousel.selectAdjacentConfiguration(direction == NavigationDirection::AlternateLeft ? -1 : 1);
        break;
    default:
        break;
    }
    mState.refreshButtons();
}

void CustomizeTeamMenu::onTeamPickLeft(const Input::DeviceEvent* event)
{
    // onInputAction does not use the user, so a null one from a missing event is harmless.
    onInputAction(NavigationDirection::Left, event ? event->mUser : nullptr);
}

void CustomizeTeamMenu::onTeamPickRight(const Input::DeviceEvent* event)
{
    onInputAction(NavigationDirection::Right, event ? event->mUser : nullptr);
}

bool CustomizeTeamMenu::readCentre()
{
    const TeamSelectionControl::Item* item = mState.mCarousel.centreItem();
    const TeamSelectionControl::Configuration* configuration = mState.mCarousel.centreConfiguration();
    if (!item || !configuration)
        return false;
    // Copied by value, so the choice stays the same while a dialog is open or a query runs,
    // whatever the carousel does meanwhile. Without a centre the previous choice is kept and false
    // is returned.
    mChosenTeamID = item->mTeamID;
    mChosenConfiguration = *configuration;
    return true;
}

void CustomizeTeamMenu::setInputActive(bool active)
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return;
    if (active)
        input->activateInput();
    else
        input->deactivateInput();
}

// The dialog gives the input back when it closes.
void CustomizeTeamMenu::showMessage(const char* message)
{
    showNamedDialog<ConfirmationDialog>(message, &CustomizeTeamMenu::onMessageClosed, this, mOwningUser,
                                        entityOf(*this), true);
}

// Customise: the "new" entry names a clone of the team's built-in configuration, a custom one
// goes to the team screen.

void CustomizeTeamMenu::onCustomizePressed(const ButtonEvent*)
{
    if (!readCentre())
        return;
    if (mChosenConfiguration.mID != 0) {
        customizeConfiguration(mChosenConfiguration.mOwner, mChosenConfiguration.mID, mChosenTeamID);
        return;
    }
    // Removes the name typed last time. The buffer is a member because the dialog fills it after
    // this function has returned; it has 17 units for a limit of 16, which leaves one for the
    // terminator.
    std::fill(std::begin(mNameBuffer), std::end(mNameBuffer), u'\0');
    showNamedDialog<SteamKeyboardEntryDialog>(&CustomizeTeamMenu::onNameEntered, this, mOwningUser, entityOf(*this),
                                              kNamePrompt, u"", mNameBuffer, kNameLength);
}

void CustomizeTeamMenu::onNameEntered(Application::OSKResult result)
{
    if (!result.mAccepted)
        return;
    std::string name;
    Plinth::utf16ToUtf8(mNameBuffer, name);
    // The centre is read again here rather than taken from mChosenTeamID, so the name is checked
    // against, and cloned for, the same team.
    const TeamSelectionControl::Item* item = mState.mCarousel.centreItem();
    if (!item)
        return;
    std::string message;
    // The name is not null here, so a refusal has always filled in the message that is shown.
    if (!checkTeamConfigurationName(item->mConfigurations, name.c_str(), message)) {
        showMessage(message.c_str());
        return;
    }
    if (!mTeamListing)
        return;
    setInputActive(false);
    // A built-in configuration's ID is its team's.
    mTeamListing->cloneConfiguration(item->mTeamID, name.c_str(), &CustomizeTeamMenu::onCloneDone, this);
}

void CustomizeTeamMenu::onCloneDone(const CloneResult* clone)
{
    if (!clone || !clone->mSuccess) {
        showMessage(kCloneFailedText);
        return;
    }
    TeamSelectionControl& carousel = mState.mCarousel;
    // Looked up by the team ID in the answer, not by the centre, so the new entry joins the team
    // it was cloned from.
    const auto item = std::find_if(carousel.mTeams.begin(), carousel.mTeams.end(),
                                   [clone](const TeamSelectionControl::Item& team) { return team.mTeamID == clone->mTeamID; });
    if (item != carousel.mTeams.end())
        TeamSelectionControl::addConfiguration(item->mConfigurations, {clone->mNewTeamConfigurationID, clone->mName, 0});
    carousel.refreshCentreLabels();
    mState.refreshButtons();
    // On success the input stays off, as the team screen takes over; if that fails to open, the
    // user needs it back here.
    if (customizeConfiguration(0, clone->mNewTeamConfigurationID, clone->mTeamID) != Plinth::PE_OK)
        setInputActive(true);
}

Plinth::PResult CustomizeTeamMenu::customizeConfiguration(uint32_t userIndex, int32_t configurationID, int32_t teamID)
{
    MatchTeamRef team(new MatchTeam());
    team->setTeam(userIndex, configurationID, teamID);
    const CustomizeTeamInfoRef data(new CustomizeTeamInfo(team, userIndex, configurationID, teamID));
    // Shared before the team screen is opened, so the data is already in place when that screen
    // starts.
    setSharedMenuData(data);
    return openTeamAdvancementMyTeam(this, data);
}

// Delete.

void CustomizeTeamMenu::onDeletePressed(const ButtonEvent*)
{
    if (!readCentre())
        return;
    if (mChosenConfiguration.mID == 0) {
        // A disabled button has sounded the refusal itself.
        if (isEnabled(mState.mDelete))
            playInterfaceSound(kRefusedSound);
        return;
    }
    showNamedDialog<ConfirmationDialog>(kDeleteQuestion, &CustomizeTeamMenu::onDeleteAnswered, this, mOwningUser,
                                        entityOf(*this));
}

void CustomizeTeamMenu::onDeleteAnswered(bool yes)
{
    Game::DbComponent* database = componentOf<Game::DbComponent>(*this);
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    if (!yes || !database || !save)
        return;
    setInputActive(false);
    // Deletes the configuration stored when Delete was pressed, the one the question was about.
    database->query(*save, deleteConfigurationQuery(mChosenConfiguration.mID), &CustomizeTeamMenu::onDeleted, this);
}

void CustomizeTeamMenu::onDeleted(const Game::DbQueryResult* result)
{
    // A season's join on the configuration refuses the deletion.
    if (!result || result->mResult != Plinth::PE_OK) {
        showMessage(kDeleteRefusedText);
        return;
    }
    // The entry leaves the carousel only after the database has confirmed the deletion. The
    // buttons are refreshed next, since the centre now shows another entry.
    mState.mCarousel.removeConfiguration(mChosenConfiguration.mID);
    mState.refreshButtons();
    // When the request is accepted, onDeleteSaved switches the input on; when it is refused that
    // callback can't be relied on, so it is done here.
    if (requestSaveAndNotify(mSaveConnection, &CustomizeTeamMenu::onDeleteSaved, this) != Plinth::PE_OK)
        setInputActive(true);
}

void CustomizeTeamMenu::onDeleteSaved(bool)
{
    mSaveConnection.reset();
    setInputActive(true);
}

// Unlockables and Back.

void CustomizeTeamMenu::onUnlockablesPressed(const ButtonEvent* event)
{
    // Prefers the user who pressed the button and falls back to the owner when the event is
    // missing or names nobody.
    openModifiersOverview(this, event && event->mUser ? event->mUser : mOwningUser);
}

void CustomizeTeamMenu::onBackPressed(const ButtonEvent*) { goBack(*this); }

Plinth::PResult CustomizeTeamMenu::runOwnBackSteps(bool& closeNow)
{
    // With a return entity closeNow is left as the caller set it. Without one it is cleared, and
    // the move to the title takes the place of the close.
    if (mReturnEntity)
        return Plinth::PE_OK;
    closeNow = false;
    return returnToTitleScreen(this);
}

Plinth::PResult openCustomizeTeam(StateMachineMenu* caller, Input::InputOwner* owner, Plinth::PEntity* returnEntity)
{
    // The lambda passes setUp's result back to openScreen, so a missing owner, database, save or
    // layout is reported there.
    return openScreen<CustomizeTeamMenu>(caller, CustomizeTeamMenu::kEntityName,
                                         [owner, returnEntity](CustomizeTeamMenu& screen, ActivationCondition*& condition) {
                                             return screen.setUp(owner, returnEntity, condition);
                                         });
}

} // namespace Vornak::dov
