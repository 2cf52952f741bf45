#pragma once
// What the menus ask of the running game: the world's audio service, which plays the interface
// sounds by effect-bank index; the local users, of whom a pointer click speaks for one, with their
// joining and leaving and the claim a menu puts on them; the keyboard and pad buttons; the
// display-resized and loading-screen-unloaded events; the input layers that modal overlays push;
// the cluster whose timed parameters the application steps; and the save database's load, reads
// and save. The application answers unless another host is installed (tests install their own).
// Main thread only.
#include <cstdint>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/input/InputOwner.h"
#include "game/input/InputOwnerList.h"
#include "game/input/InputLayerStack.h"
#include "game/world/World.h"

namespace Plinth {
class PCluster;
class PEntity;
} // namespace Plinth
namespace Vornak::Game {
class DbDescriptor;
class WorldAudio;
} // namespace Vornak::Game

namespace Vornak::dov {

// A claimed user's kind is 1, so the loss and the return of its pad raise ControllerLost and
// ControllerRestored instead of the user's leaving and joining.
inline constexpr uint8_t kMenuClaimedKind = 1;

inline bool isMenuClaimed(const Input::InputOwner& user) { return user.mKind == kMenuClaimedKind; }
inline void setMenuClaimed(Input::InputOwner& user, bool claimed) { user.mKind = claimed ? kMenuClaimedKind : 0; }

// What happened to a local user. Added and Removed: it joined or left outside any claim.
enum class LocalUserChange : uint8_t {
    Added = 0,
    Removed = 1,
    ControllerLost = 2,
    ControllerRestored = 3,
};

// The mapping's notification of that change: a claimed user's (kind 1) pair for its controller.
Event::ImmediateSource<Input::InputOwner*>& localUserSource(Input::InputOwnerList& users, LocalUserChange change);

class MenuHost {
public:
    virtual ~MenuHost() = default;
    // Null: the menus are silent.
    virtual Game::WorldAudio* getAudio() = 0;
    // Appends the joined local users in the mapping's order.
    virtual void getActiveUsers(Input::InputOwnerList::Users& out) = 0;
    // Appends every local user the game keeps, joined or waiting for its pad, in the mapping's
    // order.
    virtual void getLocalUsers(Input::InputOwnerList::Users& out) = 0;
    // Null without an application.
    virtual Event::ImmediateSource<Input::InputOwner*>* getLocalUserSource(LocalUserChange change) = 0;
    // The engine's key numbering (28 up), keyboards 0 to 6; false for anything else.
    virtual bool isKeyHeld(int32_t keyCode, uint32_t keyboard) = 0;
    // Pad buttons 11 to 27 (12 is A, 13 B, 14 Y) on input devices 0 to 17; false for anything else.
    virtual bool isPadButtonDown(int32_t button, uint32_t device) = 0;
    // Whether the user (the click user for null) plays on the keyboard and mouse: their own player,
    // or the account's user while his pad is not connected.
    virtual bool isKeyboardUser(const Input::InputOwner* user) = 0;
    // Raised with true after the display was resized; null without an application.
    virtual Event::ImmediateSource<bool>* getDisplayResizedSource() = 0;
    // Null without an application.
    virtual Event::ImmediateSource<Game::World::LoadingScreenUnloadedEventArgs*>* getLoadingScreenUnloadedSource() = 0;
    // Null without an application or when the game keeps none.
    virtual Game::InputLayerStack* getInputLayers() = 0;
    // Null without an application.
    virtual Plinth::PCluster* getObjectCluster() = 0;
    // A screen that needs the save database asks the game for it under the tag (the save overlay
    // shows the load); nothing without an application.
    virtual void requestSaveDataLoad(uint32_t tag) = 0;
    // The save database uploaded, the save overlay showing meanwhile: the request's result (0 when
    // queued); PE_UNSUPPORTED without an application or a save.
    virtual Plinth::PResult requestDatabaseSave() = 0;
    // Raised with true after each successful save, with false for one given up; null without one.
    virtual Event::ImmediateSource<bool>* getSaveFinishedSource() = 0;
    // The save database the screens read, once it has loaded; null before or without an application.
    virtual const Game::DbDescriptor* getSaveDatabase() = 0;
};

MenuHost& getMenuHost();
// Null puts the application's host back.
void installMenuHost(MenuHost* host);

// A modal layer of the kind for the entity from the host's input layers, unless `layer` holds
// one; nothing without input layers.
void holdInputLayer(Game::InputLayerHandle& layer, const Plinth::PEntity* owner, int32_t kind);
// The layer, when held, goes back to the host's input layers and is forgotten.
void releaseInputLayer(Game::InputLayerHandle& layer);

// The interface sound of that effect-bank index through the host's audio service.
void playInterfaceSound(int32_t index);

// A menu's save: `handler` on `owner` hears through `connection` how each save ends, then the host
// saves. A refused request is returned and leaves the connection empty.
template <class Owner>
Plinth::PResult requestSaveAndNotify(Event::ConnectionHandle& connection, void (Owner::*handler)(bool), Owner* owner)
{
    MenuHost& host = getMenuHost();
    Event::ImmediateSource<bool>* finished = host.getSaveFinishedSource();
    connection = finished ? finished->connect(handler, owner) : Event::ConnectionHandle();
    const Plinth::PResult result = host.requestDatabaseSave();
    if (result != Plinth::PE_OK)
        connection.reset();
    return result;
}

// The user a pointer click (or a hover) speaks for: the user of pad 0, else the keyboard-and-mouse
// user, else the first active one; null only when nobody is active.
Input::InputOwner* findClickUser(const Input::InputOwnerList::Users& activeUsers);
Input::InputOwner* getClickUser();
// The host's joined users.
Input::InputOwnerList::Users getActiveLocalUsers();

} // namespace Vornak::dov
