#pragma once
// The base of every menu that local users drive by stick: the two navigation sticks of the
// entity's input component become direction codes (a 0.8 dead zone, four sectors, a held
// direction repeated every 0.25 s, one holding user per stick), and the menu keeps which local
// users own it, across deactivation. Confirming, going back and the other prompt actions are
// bound by each owner to its button controls.
#include <cstdint>

#include "base/Connection.h"
#include "base/Vector.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/menus/framework/UISimulationLogic.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input
namespace Vornak::Input {
struct DeviceEvent2d;
}

namespace Vornak::dov {

// What onInputAction hears. None: the direction reported last for that user ended (the stick
// came back, turned to another direction or the navigation was cancelled). The alternate stick's
// codes are the primary's plus 4.
enum class NavigationDirection : int32_t {
    None = 0,
    Up = 1,
    Down = 2,
    Left = 3,
    Right = 4,
    AlternateUp = 5,
    AlternateDown = 6,
    AlternateLeft = 7,
    AlternateRight = 8,
};

// How bindNavigation treats the menu's owners. Open: any user drives it and claims stay as they
// are; Released: the menu is restricted to owners and nobody is claimed; Claimed: as Released,
// then the given user claims it.
enum class InputOwnerMode : int32_t {
    Open = 0,
    Released = 1,
    Claimed = 2,
};

class NavigateableMenu : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(NavigateableMenu);

    static constexpr float kDeadZone = 0.8f;
    static constexpr float kRepeatPeriod_s = 0.25f;
    // Every sector edge is moved down by this much, so that a stick exactly on a diagonal counts
    // as the sector counter-clockwise of it.
    static constexpr float kSectorTolerance = 0.0001f;
    static constexpr int32_t kUpSound = 6;
    static constexpr int32_t kDownSound = 5;

    // One stick: the direction it holds, and the user whose input set it.
    class NavigationHandler {
    public:
        NavigationHandler(NavigateableMenu& menu, bool alternate) : mMenu(menu), mAlternate(alternate) {}

        // A two-axis value of the stick. Ignored while another user holds the stick and inside
        // the dead zone; a new direction ends the held one, is reported at once and then every
        // 0.25 s while it lasts.
        void onDirection(const Input::DeviceEvent2d* event);
        // The stick is back at rest: the holder's direction ends. Another user's release is
        // ignored.
        void onRelease(const Input::DeviceEvent2d* event);
        // Ends the held direction, reporting None to its holder when there is one.
        void stop();

        NavigationDirection getDirection() const { return mDirection; }
        Input::InputOwner* getHolder() const { return mHolder; }

        bool mPlaySounds = true;

    private:
        void onRepeat(float elapsed_s);
        // Up and down of the primary stick click.
        void playDirectionSound() const;

        NavigateableMenu& mMenu;
        NavigationDirection mDirection = NavigationDirection::None;
        bool mAlternate;
        Input::InputOwner* mHolder = nullptr;
    };

    // connectInputHandlers.
    void initialise() override;
    // Both cancel the navigation repeat.
    void pause() override;
    void onInputSuspended() override;
    // The local-user notifications resume; an owner-restricted menu claims its owners again,
    // every other active user unclaimed.
    void activate() override;
    // The local-user notifications are suspended; an owner-restricted menu remembers the users
    // claimed now as its owners; the navigation repeat is cancelled.
    void deactivate() override;

    virtual void onInputAction(NavigationDirection direction, Input::InputOwner* user) = 0;
    virtual void onLocalUserAdded(Input::InputOwner* user);
    virtual void onLocalUserRemoved(Input::InputOwner* user);
    virtual void onDisplayResized(bool resized);

    // The menu hears local users join and leave, and the display resize; each replaces its
    // earlier connection.
    void connectInputHandlers();
    // The four navigation actions of the entity's input component for the user: the primary
    // stick ("NAVLR"/"NAVUD") and the alternate one ("NAVLR_ALT"/"NAVUD_ALT"), each with its
    // value and its release; then the owners as the mode says. PE_NOT_FOUND without an input
    // component; a binding's failure is returned at once.
    Plinth::PResult bindNavigation(Input::InputOwner* user, InputOwnerMode mode);
    // The same actions for every user. Released and Claimed restrict the menu to owners and
    // empty them; every active user is then unclaimed (Released) or claimed and an owner
    // (Claimed). Open lifts the restriction.
    Plinth::PResult bindNavigationForAllUsers(InputOwnerMode mode);
    // Restricts the menu to owners and unclaims every active user; the owner list stays.
    void releaseInputOwners();
    // A claim restricts the menu, claims the user and makes it an owner once; giving it up
    // unclaims the user and drops it from the owners.
    void setInputOwner(Input::InputOwner& user, bool claim);
    void cancelNavigationRepeat();

    bool isRestrictedToOwners() const { return mRestrictedToOwners; }
    const Vornak::Vector<Input::InputOwner*>& getInputOwners() const { return mInputOwners; }
    NavigationHandler& getPrimaryNavigation() { return mPrimaryNavigation; }
    NavigationHandler& getAlternateNavigation() { return mAlternateNavigation; }

private:
    Plinth::PResult bindSticks(Input::InputOwner* user);
    void setLocalUserConnectionsLive(bool live);

    Event::ConnectionHandle mLocalUserAddedConnection;
    Event::ConnectionHandle mLocalUserRemovedConnection;
    Event::ConnectionHandle mDisplayResizedConnection;
    NavigationHandler mPrimaryNavigation{*this, false};
    NavigationHandler mAlternateNavigation{*this, true};
    bool mRestrictedToOwners = false;
    Vornak::Vector<Input::InputOwner*> mInputOwners;
};

} // namespace Vornak::dov
