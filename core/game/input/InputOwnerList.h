#pragma once
// The local users of the world, kept in step with the connected pads: a pad that appears gets a
// user, the user gets a name (one name request at a time) and joins; a pad that goes makes its
// user leave, and the record waits for the pad to come back. Exactly one user carries the
// platform's signed-in account: the keyboard-and-mouse user when keyboard and mouse count as a
// player of their own, else the user of pad 0, who stays on the keyboard until pad 0 has been
// connected (and leaves when it is unplugged).
#include <cstdint>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "base/Vector.h"
#include "engine/core/containers/PString.h"
#include "engine/core/threads/PMutex.h"
#include "game/input/InputOwner.h"
#include "game/input/DeviceEvent.h"

namespace Vornak::Game {
class NameProvider;
} // namespace Vornak::Game

namespace Vornak::Input {

class InputPlatform;

// What findUser compares the key with.
enum class UserKey : uint32_t {
    PlatformUserId = 0,
    PlatformUserSlot = 1,
    PadIndex = 2,
};

class InputOwnerList {
public:
    using Users = Vornak::Vector<InputOwner*>;

    // Pad devices are read from the platform; names come from the provider, when there is one.
    explicit InputOwnerList(const InputPlatform& platform, Game::NameProvider* nameProvider = nullptr);
    // Frees every user record.
    ~InputOwnerList();
    InputOwnerList(const InputOwnerList&) = delete;
    InputOwnerList& operator=(const InputOwnerList&) = delete;

    void setKeyboardMouseSeparate(bool separate) { mKeyboardMouseSeparate = separate; }
    void setNameProvider(Game::NameProvider* provider) { mNameProvider = provider; }
    // Makes the pad connections of `source` mark the pads as changed.
    void listenToPadConnections(Event::ImmediateSource<const PadConnectionEvent*>& source);

    // A new user for the pad (or InputOwner::kKeyboardAndMouse), started on its sign-in.
    // PE_OUT_OF_MEMORY leaves the users as they were.
    Plinth::PResult addUser(int32_t padIndex);
    // Users whose pad came back sign in again, users whose pad went leave, new pads get users.
    Plinth::PResult refreshPads();
    // One step of the user's sign-in: new users wait for a name, named users join.
    Plinth::PResult advanceSignIn(InputOwner& user);
    // Once per frame: refreshes when the pads may have changed; while nobody has joined, says so
    // every frame.
    Plinth::PResult update();

    // Given to every later user without asking the provider, and at once to users waiting for a
    // name; null clears it. PE_OUT_OF_MEMORY when the text cannot be copied.
    Plinth::PResult setDefaultName(const char* name);
    // The provider's answer: kept by the provider, and given to users waiting for a name.
    Plinth::PResult provideName(Game::NameProvider& provider, const char* name);
    void setUserName(InputOwner& user, const char* name);
    // Leaving without the notification: the user is no longer joined, and one waiting for a name
    // is new again, so that he asks once more when he comes back; a named user stays named.
    void leave(InputOwner& user);
    // Leaving, then the left notification of the user's kind.
    Plinth::PResult notifyUserDisconnected(InputOwner& user);

    // The ids a user of that pad gets: both 0 for the account's user, else both -1.
    void getUserInfo(int32_t padIndex, int32_t& platformUserId, int32_t& platformUserSlot) const;
    // The first joined user whose field of that kind equals the key; null when none.
    InputOwner* findUser(int32_t key, UserKey kind) const;
    // The first user for index 0; null for any other index.
    InputOwner* getLocalUser(uint32_t platformUserIndex) const;
    // Appends every joined user; PE_OUT_OF_MEMORY when the output cannot grow.
    Plinth::PResult getActiveLocalUsers(Users& out) const;
    // Appends every named user.
    Plinth::PResult getNamedUsers(Users& out) const;
    // Appends every user of kind 1 in user order. A user the output cannot grow to hold is left
    // out (never written past the output's end): one error report for them all, and PE_OUT_OF_MEMORY.
    Plinth::PResult getGroupUsers(Users& out) const;
    // The first named user in user order; null when none is.
    InputOwner* findNamedLocalUser() const;
    // The first user of the array whose pad index is the key.
    static InputOwner* findByKey(const Users& users, int32_t padIndex);
    // The first of the mapping's users, joined or not.
    InputOwner* findByKey(int32_t padIndex) const { return findByKey(mUsers, padIndex); }

    uint32_t getUserCount() const { return mUsers.getCount(); }
    InputOwner* getUser(uint32_t index) const { return mUsers[index]; }
    // True while a user other than `except` waits for a name: only one is asked at a time.
    bool isWaitingForName(const InputOwner* except) const;

    // Kind 0 or 1 of the user.
    Event::ImmediateSource<InputOwner*>& getJoinedSource(uint8_t kind) { return mJoined[kind & 1]; }
    Event::ImmediateSource<InputOwner*>& getLeftSource(uint8_t kind) { return mLeft[kind & 1]; }
    // Raised with true after an update that leaves nobody joined.
    Event::ImmediateSource<bool>& getNobodyJoinedSource() { return mNobodyJoined; }

private:
    void onPadConnection(const PadConnectionEvent* event);
    void markDevicesChanged();
    bool takeDevicesChanged();
    bool isPadConnected(int32_t padIndex) const;
    bool isPresent(const InputOwner& user) const;
    void nameWaitingUsers(const char* name);
    bool isAccountPad(int32_t padIndex) const;

    Users mUsers;
    Event::ImmediateSource<InputOwner*> mJoined[2];
    Event::ImmediateSource<InputOwner*> mLeft[2];
    Event::ImmediateSource<bool> mNobodyJoined;
    Plinth::PMutex mLock;
    bool mDevicesChanged = false;
    bool mKeyboardMouseSeparate = false;
    // Bit n: pad n has been connected at a refresh.
    uint32_t mPadsSeenConnected = 0;
    const InputPlatform& mPlatform;
    Game::NameProvider* mNameProvider;
    Plinth::PString mDefaultName;
    Event::ConnectionHandle mPadConnection;
};

} // namespace Vornak::Input
