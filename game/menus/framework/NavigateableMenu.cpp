/*
 * Turns two analogue sticks into menu directions that repeat while held, and keeps track of which
 * users may steer the menu. Stick events reach one of two handlers, which reduce them to a
 * direction, start a repeating tick and report to onInputAction; a release, a pause, suspended
 * input or deactivation ends the repeat with a final None. Ownership is a claim mark on the user
 * objects themselves, shared by all menus, with mInputOwners as this menu's own record.
 * Deactivation stores the claims in that record and activation puts them back, so another menu may
 * change the marks in between.
 */
#include "game/menus/framework/NavigateableMenu.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/input/InputBinding.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sNavigateableMenuClass,
                        Plinth::PCompiledClassDescriptor<NavigateableMenu, UISimulationLogic,
                                                         Plinth::PClassDescriptorAbstract>("NavigateableMenu"));

namespace {

using Handler = NavigateableMenu::NavigationHandler;

// The sector of a stick outside the dead zone, on the primary stick's codes.
NavigationDirection classify(float x, float y)
{
    // An eighth of a turn, half the width of a sector. All four borders are shifted by the same
    // tolerance, which keeps exact diagonals away from a border. With a small positive tolerance
    // (1, 1) is Up, (1, -1) Right, (-1, -1) Down and (-1, 1) Left.
    constexpr float kQuarter = std::numbers::pi_v<float> / 4.0f;
    constexpr float kTolerance = NavigateableMenu::kSectorTolerance;
    const float angle = std::atan2(y, x);
    if (angle >= kQuarter - kTolerance && angle < 3.0f * kQuarter - kTolerance)
        return NavigationDirection::Up;
    if (angle >= -3.0f * kQuarter - kTolerance && angle < -kQuarter - kTolerance)
        return NavigationDirection::Down;
    if (angle >= -kQuarter - kTolerance && angle < kQuarter - kTolerance)
        return NavigationDirection::Right;
    // Left lies across the jump of atan2 from pi to -pi, so it would need two ranges; it is what
    // remains after the other three.
    return NavigationDirection::Left;
}

// The actions of one stick and which handler of the menu hears them.
struct StickBinding {
    const char* mXAction;
    const char* mYAction;
    uint32_t mKind;
    void (Handler::*mHandler)(const Input::DeviceEvent2d*);
    bool mAlternate;
};

// Each stick needs both rows on the same handler object: the held row starts the repeat, the
// released row ends it.
constexpr StickBinding kStickBindings[] = {
    {"NAVLR", "NAVUD", Input::kInputHeld, &Handler::onDirection, false},
    {"NAVLR", "NAVUD", Input::kInputReleased, &Handler::onRelease, false},
    {"NAVLR_ALT", "NAVUD_ALT", Input::kInputHeld, &Handler::onDirection, true},
    {"NAVLR_ALT", "NAVUD_ALT", Input::kInputReleased, &Handler::onRelease, true},
};

} // namespace

void Handler::onDirection(const Input::DeviceEvent2d* event)
{
    // The first user to push the stick holds it: events of others are ignored until stop clears
    // the holder, so two players cannot pull the selection to and fro.
    if (mHolder && mHolder != event->mUser)
        return;
    // Inside the dead zone nothing changes, not even a repeat that is already running: that one
    // ends by the release event or by stop.
    if (std::sqrt(event->mX * event->mX + event->mY * event->mY) < kDeadZone)
        return;
    NavigationDirection direction = classify(event->mX, event->mY);
    // The alternate stick's codes lie 4 above the primary ones, so a menu can tell the sticks
    // apart by the direction alone.
    if (mAlternate)
        direction = NavigationDirection(int32_t(direction) + 4);
    // A stick held the same way sends event after event; just the first acts, and the timer sets
    // the pace from there.
    if (direction == mDirection)
        return;
    // Has to come before the assignments, since it clears direction and holder and removes the old
    // tick. On a change from Up to Right the menu hears Up, None, Right.
    stop();
    mDirection = direction;
    mHolder = event->mUser;
    if (Game::SimulationComponent* owner = mMenu.getOwner())
        owner->connectRepeating(kRepeatPeriod_s, &Handler::onRepeat, this, false);
    playDirectionSound();
    // Called last, when direction, holder and tick are all in place, so a menu that cancels the
    // navigation from its handler leaves nothing running.
    mMenu.onInputAction(mDirection, mHolder);
}

void Handler::onRepeat(float)
{
    playDirectionSound();
    mMenu.onInputAction(mDirection, mHolder);
}

void Handler::onRelease(const Input::DeviceEvent2d* event)
{
    // A release by a user who does not hold the stick must not end the holder's repeat.
    if (event->mUser == mHolder)
        stop();
}

void Handler::stop()
{
    mDirection = NavigationDirection::None;
    // Taken first: the menu may cancel the navigation again from its handler.
    Input::InputOwner* holder = std::exchange(mHolder, nullptr);
    if (Game::SimulationComponent* owner = mMenu.getOwner())
        owner->disconnectTick(&Handler::onRepeat, this);
    // None is sent only if somebody held the stick, so calling stop on an idle handler is silent
    // and it can be called at any time.
    if (holder)
        mMenu.onInputAction(NavigationDirection::None, holder);
}

// Only the primary stick's Up and Down have a sound; left, right and the alternate stick's shifted
// codes match neither case.
void Handler::playDirectionSound() const
{
    if (!mPlaySounds)
        return;
    if (mDirection == NavigationDirection::Up)
        playInterfaceSound(kUpSound);
    else if (mDirection == NavigationDirection::Down)
        playInterfaceSound(kDownSound);
}

void NavigateableMenu::initialise() { connectInputHandlers(); }

void NavigateableMenu::pause() { cancelNavigationRepeat(); }

void NavigateableMenu::onInputSuspended() { cancelNavigationRepeat(); }

void NavigateableMenu::activate()
{
    setLocalUserConnectionsLive(true);
    if (!mRestrictedToOwners)
        return;
    // All active users lose their claim first, so a mark set by another menu in the meantime does
    // not survive beside this menu's own owners.
    Input::InputOwnerList::Users users = getActiveLocalUsers();
    for (uint32_t index = 0; index < users.getCount(); ++index)
        setMenuClaimed(*users[index], false);
    for (uint32_t index = 0; index < mInputOwners.getCount(); ++index)
        setMenuClaimed(*mInputOwners[index], true);
}

void NavigateableMenu::deactivate()
{
    setLocalUserConnectionsLive(false);
    // The list is rebuilt from the marks rather than trusted as it was, because claims may have
    // changed while the menu was up. The marks themselves stay set. With users A and B active and
    // B claimed, the list becomes just B, and the next activate claims B again.
    if (mRestrictedToOwners) {
        Input::InputOwnerList::Users users = getActiveLocalUsers();
        mInputOwners.clear();
        for (uint32_t index = 0; index < users.getCount(); ++index) {
            if (isMenuClaimed(*users[index]))
                mInputOwners.add(users[index]);
        }
    }
    cancelNavigationRepeat();
}

void NavigateableMenu::onLocalUserAdded(Input::InputOwner*) {}

void NavigateableMenu::onLocalUserRemoved(Input::InputOwner*) {}

void NavigateableMenu::onDisplayResized(bool) {}

void NavigateableMenu::connectInputHandlers()
{
    MenuHost& host = getMenuHost();
    if (Event::ImmediateSource<Input::InputOwner*>* added = host.getLocalUserSource(LocalUserChange::Added))
        mLocalUserAddedConnection = added->connect(&NavigateableMenu::onLocalUserAdded, this);
    if (Event::ImmediateSource<Input::InputOwner*>* removed = host.getLocalUserSource(LocalUserChange::Removed))
        mLocalUserRemovedConnection = removed->connect(&NavigateableMenu::onLocalUserRemoved, this);
    if (Event::ImmediateSource<bool>* resized = host.getDisplayResizedSource())
        mDisplayResizedConnection = resized->connect(&NavigateableMenu::onDisplayResized, this);
}

// The connections are suspended, not dropped, so an inactive menu hears no joins or leaves and
// needs no new connect on its return. The display-resized connection is left out and goes on
// reporting to an inactive menu.
void NavigateableMenu::setLocalUserConnectionsLive(bool live)
{
    for (Event::ConnectionHandle* connection : {&mLocalUserAddedConnection, &mLocalUserRemovedConnection}) {
        if (!*connection)
            continue;
        if (live)
            (*connection)->resume();
        else
            (*connection)->suspend();
    }
}

// A null user is how bindNavigationForAllUsers asks for bindings that are not tied to one user.
// The first failure ends the loop, and the rows connected before it are not undone here.
Plinth::PResult NavigateableMenu::bindSticks(Input::InputOwner* user)
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return Plinth::PE_NOT_FOUND;
    for (const StickBinding& binding : kStickBindings) {
        // The handler objects are members of the menu and the bindings point at them, so the menu
        // must not be moved or destroyed while its input component can still call them.
        NavigationHandler& handler = binding.mAlternate ? mAlternateNavigation : mPrimaryNavigation;
        // The input component keeps the binding.
        Event::ConnectionHandle connection;
        if (const Plinth::PResult result =
                Game::InputBinding::connect2d(*input, connection, binding.mXAction, binding.mYAction, binding.mKind,
                                              user, binding.mHandler, &handler))
            return result;
    }
    return Plinth::PE_OK;
}

Plinth::PResult NavigateableMenu::bindNavigation(Input::InputOwner* user, InputOwnerMode mode)
{
    if (const Plinth::PResult result = bindSticks(user))
        return result;
    if (mode == InputOwnerMode::Open) {
        mRestrictedToOwners = false;
        return Plinth::PE_OK;
    }
    // For the other modes the old claims go first, both marks and record, so that the given user
    // can end up as the sole owner. Without a user, or in a mode other than Claimed, the menu
    // stays restricted with an empty record.
    releaseInputOwners();
    mInputOwners.clear();
    if (mode == InputOwnerMode::Claimed && user)
        setInputOwner(*user, true);
    return Plinth::PE_OK;
}

Plinth::PResult NavigateableMenu::bindNavigationForAllUsers(InputOwnerMode mode)
{
    if (const Plinth::PResult result = bindSticks(nullptr))
        return result;
    if (mode == InputOwnerMode::Open) {
        mRestrictedToOwners = false;
        return Plinth::PE_OK;
    }
    mRestrictedToOwners = true;
    mInputOwners.clear();
    const bool claim = mode == InputOwnerMode::Claimed;
    Input::InputOwnerList::Users users = getActiveLocalUsers();
    for (uint32_t index = 0; index < users.getCount(); ++index) {
        // Writes the mark either way: a mode that does not claim also removes marks left from
        // before. Users who join later are not covered by this pass.
        setMenuClaimed(*users[index], claim);
        if (claim)
            mInputOwners.add(users[index]);
    }
    return Plinth::PE_OK;
}

void NavigateableMenu::releaseInputOwners()
{
    // Clears the marks of the active users but leaves mInputOwners as it is; bindNavigation
    // empties that list itself right after the call.
    mRestrictedToOwners = true;
    Input::InputOwnerList::Users users = getActiveLocalUsers();
    for (uint32_t index = 0; index < users.getCount(); ++index)
        setMenuClaimed(*users[index], false);
}

void NavigateableMenu::setInputOwner(Input::InputOwner& user, bool claim)
{
    uint32_t index = 0;
    // Ends at the count when the user is not in the list, which keeps a repeated claim from adding
    // him twice and a repeated release from removing someone else.
    while (index < mInputOwners.getCount() && mInputOwners[index] != &user)
        ++index;
    const bool present = index < mInputOwners.getCount();
    if (claim) {
        mRestrictedToOwners = true;
        setMenuClaimed(user, true);
        if (!present)
            mInputOwners.add(&user);
        return;
    }
    setMenuClaimed(user, false);
    if (!present)
        return;
    // Closes the gap and keeps the order of the rest: removing B from A, B, C copies C over B, and
    // removeLast then drops the second C.
    for (; index + 1 < mInputOwners.getCount(); ++index)
        mInputOwners[index] = mInputOwners[index + 1];
    mInputOwners.removeLast();
}

// Stops both sticks, since each handler has its own holder and tick. The menu receives one None
// for each stick that was held, and none if both were idle.
void NavigateableMenu::cancelNavigationRepeat()
{
    mPrimaryNavigation.stop();
    mAlternateNavigation.stop();
}

} // namespace Vornak::dov
