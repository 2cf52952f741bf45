/*
 * Turns controller losses into an on-screen wait and ends it again. A loss goes from
 * onControllerLost() through showForUser() to addUser(), which takes the input layer, gives the
 * user a panel slot and opens the layout; removeUser() undoes this and closes after the last user.
 * mUsers decides whether the overlay is up, mSlots says who has which panel, and updateSlots()
 * rebuilds mVisibleSlots from mSlots. The restored and added links are resumed by open(), while
 * the lost link follows resumeWatching().
 */
#include "game/screens/shared/session/ControllerDisconnectedOverlay.h"

#include <algorithm>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputOwner.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

// The connections and lists are the object's own: made by the constructor only.
PLINTH_CLASS_DESCRIPTOR(sControllerDisconnectedOverlayClass,
                        Plinth::PCompiledClassDescriptor<ControllerDisconnectedOverlay, UISimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "ControllerDisconnectedOverlay"));

namespace {

// Fractions of the parent's width and height; placePanels() passes them as the scale part of a
// UDim with no pixel offset.
struct PanelPlace {
    float mX;
    float mY;
};

// Where the panels go, relative to the frame, by how many are occupied: one, two, more.
constexpr PanelPlace kOnePanel[] = {{0.404167f, 0.288f}};
constexpr PanelPlace kTwoPanels[] = {{0.216667f, 0.312f}, {0.595833f, 0.32f}};
// Indexed by slot, not by order of arrival: upper left, upper right, lower left, lower right.
constexpr PanelPlace kFourPanels[] = {
    {0.216667f, 0.180029f}, {0.595833f, 0.187856f}, {0.216666f, 0.432001f}, {0.595833f, 0.432001f}};

void suspendLink(Event::ConnectionHandle& connection)
{
    if (connection)
        connection->suspend();
}

void resumeLink(Event::ConnectionHandle& connection)
{
    if (connection)
        connection->resume();
}

// A fade through black to another level (the way back to the front end) is running.
bool isLeavingLevel()
{
    const BlackScreenTransition* transition = findBlackScreenTransition();
    const Game::ActivateableComponent* activateable =
        transition ? componentOf<Game::ActivateableComponent>(*transition) : nullptr;
    // The fade must also be on its level context; an active one with another current context does
    // not count as leaving.
    return activateable && activateable->isActive() && transition->mCurrentContext == &transition->mLevelContext;
}

} // namespace

// Slots count from 0 but the window names count from 1, so slot 0 is EgoControl1 and slot 3 is
// EgoControl4. Null without the layout, which is why callers test the result.
Gui::Window* ControllerDisconnectedOverlay::panelWindow(uint32_t slot) const
{
    return mDisconnectedLayout ? mDisconnectedLayout->getWindowFormatted(kPanelWindowFormat, int(slot + 1)) : nullptr;
}

Gui::Window* ControllerDisconnectedOverlay::nameWindow(uint32_t slot) const
{
    return mDisconnectedLayout ? mDisconnectedLayout->getWindowFormatted(kNameWindowFormat, int(slot + 1)) : nullptr;
}

void ControllerDisconnectedOverlay::initialise()
{
    mDisconnectedLayout = layoutOf(*this, kDisconnectedLayoutName);
    mNoUsersLayout = layoutOf(*this, kNoUsersLayoutName);
    for (Gui::Layout* layout : {mDisconnectedLayout, mNoUsersLayout}) {
        if (layout) {
            layout->setAlwaysOnTop(true);
            layout->hide();
        }
    }
    for (uint32_t slot = 0; slot < kPanelCount; ++slot) {
        if (Gui::Window* name = nameWindow(slot))
            name->setText("");
        if (Gui::Window* panel = panelWindow(slot))
            panel->hide();
    }
    // Display only: the clicks' subscriptions go with this manager.
    Event::ConnectionManager displayOnly;
    if (mDisconnectedLayout) {
        mSignInButton.initialise(*mDisconnectedLayout, kSignInWindow, ControllerButton::Y, true, displayOnly);
        mMainMenuButton.initialise(*mDisconnectedLayout, kMainMenuWindow, ControllerButton::B, true, displayOnly);
    }
    if (mNoUsersLayout)
        mPlayButton.initialise(*mNoUsersLayout, kPlayWindow, ControllerButton::A, true, displayOnly);
    for (const ButtonControl* hidden : {&mSignInButton, &mMainMenuButton}) {
        if (hidden->mWindow)
            hidden->mWindow->hide();
    }
    // Nothing is watched yet. Without this source the three user connections are never made,
    // because its handler makes them.
    if (Event::ImmediateSource<Game::World::LoadingScreenUnloadedEventArgs*>* unloaded =
            getMenuHost().getLoadingScreenUnloadedSource())
        mLoadingScreenConnection = unloaded->connect(&ControllerDisconnectedOverlay::onLoadingScreenUnloaded, this);
}

void ControllerDisconnectedOverlay::release() { releaseInputLayer(mInputLayer); }

// Touches only the poll and the layouts. The shown users, their slots and the input layer are
// given up through removeUser() and close().
void ControllerDisconnectedOverlay::deactivate()
{
    if (Game::SimulationComponent* component = getOwner())
        component->disconnectTick(&ControllerDisconnectedOverlay::pollUsers, this);
    for (Gui::Layout* layout : {mDisconnectedLayout, mNoUsersLayout}) {
        if (layout)
            layout->hide();
    }
}

void ControllerDisconnectedOverlay::onLoadingScreenUnloaded(Game::World::LoadingScreenUnloadedEventArgs*)
{
    // Once: the first loading screen's end starts the watching.
    mLoadingScreenConnection.reset();
    MenuHost& host = getMenuHost();
    if (Event::ImmediateSource<Input::InputOwner*>* lost = host.getLocalUserSource(LocalUserChange::ControllerLost))
        mControllerLostConnection = lost->connect(&ControllerDisconnectedOverlay::onControllerLost, this);
    if (Event::ImmediateSource<Input::InputOwner*>* restored = host.getLocalUserSource(LocalUserChange::ControllerRestored))
        mControllerRestoredConnection =
            restored->connect(&ControllerDisconnectedOverlay::onControllerRestored, this);
    if (Event::ImmediateSource<Input::InputOwner*>* added = host.getLocalUserSource(LocalUserChange::Added))
        mUserAddedConnection = added->connect(&ControllerDisconnectedOverlay::onLocalUserAdded, this);
    // Joins matter only while the overlay is up, so this link sleeps until open() resumes it.
    suspendLink(mUserAddedConnection);
    // Last, because it looks for controllers already missing, and showing those relies on the
    // connections made above.
    resumeWatching(true);
}

// Pausing suspends only the loss events: users already shown are still polled and still dropped
// when their controller returns. A controller lost during the pause is found by the scan on
// resuming.
void ControllerDisconnectedOverlay::resumeWatching(bool on)
{
    if (!on) {
        suspendLink(mControllerLostConnection);
        return;
    }
    resumeLink(mControllerLostConnection);
    Input::InputOwnerList::Users users;
    getMenuHost().getLocalUsers(users);
    for (uint32_t index = 0; index < users.getCount(); ++index) {
        // Goes through the event handler so that the level check and the grace apply here too.
        if (isMenuClaimed(*users[index]) && users[index]->isInactive())
            onControllerLost(users[index]);
    }
}

void ControllerDisconnectedOverlay::onControllerLost(Input::InputOwner* user)
{
    if (user && !isLeavingLevel())
        showForUser(*user);
}

// mUsers tells whether the overlay is already up. If it is, the user joins at once; otherwise the
// user is queued and a grace timer is started for showPending().
void ControllerDisconnectedOverlay::showForUser(Input::InputOwner& user)
{
    if (!mUsers.empty()) {
        addUser(user);
        return;
    }
    mPendingUsers.push_back(&user);
    if (Game::SimulationComponent* component = getOwner())
        component->connectOnce(kGracePeriod_s, &ControllerDisconnectedOverlay::showPending, this, false);
}

// Takes one entry per call, oldest first. Every entry waits the same 0.3 s, so the order of loss
// is also the order in which the graces end.
void ControllerDisconnectedOverlay::showPending(float)
{
    if (mPendingUsers.empty())
        return;
    Input::InputOwner* user = mPendingUsers.front();
    mPendingUsers.erase(mPendingUsers.begin());
    // A controller back within the grace never shows.
    if (user->isInactive())
        addUser(*user);
}

// Runs for the first user and for each later one. A user reported twice is listed once in mUsers
// and, through updateSlots(), holds one slot. The panel is filled and placed before open() shows
// the layout.
void ControllerDisconnectedOverlay::addUser(Input::InputOwner& user)
{
    holdInputLayer(mInputLayer, entityOf(*this), kInputLayerKind);
    if (std::find(mUsers.begin(), mUsers.end(), &user) == mUsers.end())
        mUsers.push_back(&user);
    updateSlots(user, true);
    open();
}

void ControllerDisconnectedOverlay::open()
{
    if (mDisconnectedLayout) {
        if (Gui::Window* title = mDisconnectedLayout->getWindow(kTitleWindow))
            title->setText(kTitle);
        if (Gui::Window* prompt = mDisconnectedLayout->getWindow(kPromptWindow))
            prompt->setText(kPrompt);
    }
    resumeLink(mControllerRestoredConnection);
    resumeLink(mUserAddedConnection);
    if (mNoUsersLayout)
        mNoUsersLayout->hide();
    if (mDisconnectedLayout) {
        mDisconnectedLayout->moveToFront();
        mDisconnectedLayout->show();
    }
    if (Game::SimulationComponent* component = getOwner()) {
        // open() runs for each added user, so the previous poll is taken off before a new one is
        // connected.
        component->disconnectTick(&ControllerDisconnectedOverlay::pollUsers, this);
        component->connectRepeating(0.0f, &ControllerDisconnectedOverlay::pollUsers, this, false);
    }
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->activate();
}

// Finds the slot by user pointer, fills or frees it, then places the panels again. Adding a user
// who has a slot, or removing one who has none, changes no slot. Freed slots are not closed up:
// with slots 0, 1 and 2 taken, removing the user of slot 1 leaves mVisibleSlots as 0 and 2, and
// the next user gets slot 1.
void ControllerDisconnectedOverlay::updateSlots(Input::InputOwner& user, bool add)
{
    PanelSlot* held = std::find_if(std::begin(mSlots), std::end(mSlots),
                                   [&user](const PanelSlot& slot) { return slot.mUser == &user; });
    if (add && held == std::end(mSlots)) {
        PanelSlot* free = std::find_if(std::begin(mSlots), std::end(mSlots),
                                       [](const PanelSlot& slot) { return slot.mUser == nullptr; });
        // Beyond four players nobody gets a panel; they still keep the overlay open.
        if (free != std::end(mSlots)) {
            *free = PanelSlot{&user};
            const uint32_t slot = uint32_t(free - mSlots);
            if (Gui::Window* panel = panelWindow(slot))
                panel->show();
            if (Gui::Window* name = nameWindow(slot))
                name->setText(user.mName.getText() ? user.mName.getText() : "");
        }
    } else if (!add && held != std::end(mSlots)) {
        held->mUser = nullptr;
        const uint32_t slot = uint32_t(held - mSlots);
        if (Gui::Window* panel = panelWindow(slot))
            panel->hide();
        if (Gui::Window* name = nameWindow(slot))
            name->setText("");
    }
    mVisibleSlots.clear();
    for (uint32_t slot = 0; slot < kPanelCount; ++slot) {
        if (mSlots[slot].mUser)
            mVisibleSlots.push_back(slot);
    }
    placePanels();
}

// With one or two occupied slots the place follows the order in mVisibleSlots: slots 1 and 3 take
// the left and the right place of kTwoPanels. Otherwise each slot has its fixed place, hidden
// panels included, so slots 0, 2 and 3 leave the upper right place vacant.
void ControllerDisconnectedOverlay::placePanels()
{
    auto place = [this](uint32_t slot, const PanelPlace& at) {
        if (Gui::Window* panel = panelWindow(slot))
            panel->setPosition(CEGUI::UVector2(CEGUI::UDim(at.mX, 0.0f), CEGUI::UDim(at.mY, 0.0f)));
    };
    const size_t occupied = mVisibleSlots.size();
    if (occupied == 1 || occupied == 2) {
        const PanelPlace* places = occupied == 1 ? kOnePanel : kTwoPanels;
        for (size_t index = 0; index < occupied; ++index)
            place(mVisibleSlots[index], places[index]);
        return;
    }
    for (uint32_t slot = 0; slot < kPanelCount; ++slot)
        place(slot, kFourPanels[slot]);
}

void ControllerDisconnectedOverlay::pollUsers(float)
{
    // A copy, because removeUser() erases from mUsers and would invalidate the iteration.
    const std::vector<Input::InputOwner*> shown = mUsers;
    for (Input::InputOwner* user : shown) {
        // No longer taking part: nobody waits for this controller.
        if (!isMenuClaimed(*user))
            removeUser(*user);
    }
}

void ControllerDisconnectedOverlay::onControllerRestored(Input::InputOwner* user)
{
    if (user)
        removeUser(*user);
}

// A user who is not listed is accepted: erasing then changes nothing, and close() still follows if
// the list is empty.
void ControllerDisconnectedOverlay::removeUser(Input::InputOwner& user)
{
    mUsers.erase(std::remove(mUsers.begin(), mUsers.end(), &user), mUsers.end());
    updateSlots(user, false);
    if (mUsers.empty()) {
        suspendLink(mControllerRestoredConnection);
        close();
    }
}

// A joining user ends only their own wait; others shown keep the overlay open.
void ControllerDisconnectedOverlay::onLocalUserAdded(Input::InputOwner* user)
{
    if (!mUsers.empty()) {
        if (user)
            removeUser(*user);
        return;
    }
    close();
}

void ControllerDisconnectedOverlay::close()
{
    suspendLink(mUserAddedConnection);
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->deactivate();
    releaseInputLayer(mInputLayer);
}

} // namespace Vornak::dov
