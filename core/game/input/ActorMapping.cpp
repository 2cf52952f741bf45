/*
 * Keeps the list of local players and carries each through sign-in, from new through waiting for a
 * name to named and joined. Pad events only set a flag under a lock; update() takes the flag and
 * compares the users with the platform's pads, which is where device changes turn into joined and
 * left events. Names come through setDefaultName() or provideName(), which make waiting users join
 * at once. A user who leaves stays in the list and is picked up again when his device returns.
 */
#include "game/input/ActorMapping.h"

#include "game/input/InputPlatform.h"
#include "game/input/NameProvider.h"

namespace Vornak::Game {

using Plinth::PResult;

namespace {

bool hasText(const char* text) { return text && *text; }

} // namespace

ActorMapping::ActorMapping(const Input::InputPlatform& platform, NameProvider* nameProvider)
    : mPlatform(platform), mNameProvider(nameProvider)
{
    mLock.initialise();
}

ActorMapping::~ActorMapping()
{
    // The pad connection goes first, so that no event can reach the object while its users are
    // being deleted.
    mPadConnection.reset();
    for (uint32_t index = 0; index < mUsers.getCount(); ++index)
        delete mUsers[index];
    mUsers.clear();
}

void ActorMapping::listenToPadConnections(Event::ImmediateSource<const Input::PadConnectionEvent*>& source)
{
    mPadConnection = source.connect(&ActorMapping::onPadConnection, this);
}

void ActorMapping::onPadConnection(const Input::PadConnectionEvent*) { markDevicesChanged(); }

void ActorMapping::markDevicesChanged()
{
    Plinth::PMutexLock lock(mLock);
    mDevicesChanged = true;
}

// Reads and clears in one locked step, so a change marked from another thread is either returned
// now or kept for the next call.
bool ActorMapping::takeDevicesChanged()
{
    Plinth::PMutexLock lock(mLock);
    const bool changed = mDevicesChanged;
    mDevicesChanged = false;
    return changed;
}

bool ActorMapping::isAccountPad(int32_t padIndex) const
{
    return mKeyboardAndMouseSeparate ? padIndex == Actor::kKeyboardAndMouse : padIndex == 0;
}

void ActorMapping::getUserInfo(int32_t padIndex, int32_t& platformUserId, int32_t& platformUserSlot) const
{
    platformUserId = platformUserSlot = isAccountPad(padIndex) ? 0 : Actor::kNoPlatformAccount;
}

PResult ActorMapping::addUser(int32_t padIndex)
{
    Actor* user = new Actor;
    if (!user)
        return Plinth::PE_OUT_OF_MEMORY;
    user->mPadIndex = padIndex;
    getUserInfo(padIndex, user->mPlatformUserId, user->mPlatformUserSlot);
    if (mUsers.add(user) != Plinth::PE_OK) {
        delete user;
        return Plinth::PE_OUT_OF_MEMORY;
    }
    if (const PResult result = advanceSignIn(*user); result != Plinth::PE_OK)
        return result;
    // update() has already taken the flag when refreshPads() adds a user, so this mark leads to
    // one more refresh on the next update.
    markDevicesChanged();
    return Plinth::PE_OK;
}

bool ActorMapping::isWaitingForName(const Actor* except) const
{
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        if (mUsers[index] != except && mUsers[index]->mState == Actor::SignIn::WaitingForName)
            return true;
    }
    return false;
}

// Moves a user on from his present state, perhaps by several steps: with a default name a new user
// goes through setUserName(), which calls back in here, and is joined before the outer call
// returns.
PResult ActorMapping::advanceSignIn(Actor& user)
{
    switch (user.mState) {
    case Actor::SignIn::New:
        if (hasText(mDefaultName.getText())) {
            user.mState = Actor::SignIn::WaitingForName;
            setUserName(user, mDefaultName.getText());
        } else if (!isWaitingForName(&user)) {
            // One name request at a time: a later user stays new until a refresh finds nobody waiting.
            user.mState = Actor::SignIn::WaitingForName;
            if (mNameProvider)
                mNameProvider->requestName(user);
        }
        break;
    case Actor::SignIn::Named:
        // Also the way back for a user who left with his name kept: he joins again without a new
        // request. The flag is set before the event, so handlers see him joined.
        user.mJoined = true;
        getJoinedSource(user.mKind).raise(&user);
        break;
    case Actor::SignIn::WaitingForName:
        break;
    }
    return Plinth::PE_OK;
}

void ActorMapping::setUserName(Actor& user, const char* name)
{
    // A copy that memory cannot hold keeps the old name; the sign-in goes on regardless.
    user.mName.set(name);
    user.mState = Actor::SignIn::Named;
    advanceSignIn(user);
}

// A named user keeps his state and so his name. One still waiting goes back to new, which frees
// the single name request for others and lets his own be made again later.
void ActorMapping::leave(Actor& user)
{
    user.mJoined = false;
    if (user.mState == Actor::SignIn::WaitingForName)
        user.mState = Actor::SignIn::New;
}

// Also reached for a user who was still waiting for a name, so a left event need not follow a
// joined one.
PResult ActorMapping::notifyUserDisconnected(Actor& user)
{
    leave(user);
    getLeftSource(user.mKind).raise(&user);
    return Plinth::PE_OK;
}

bool ActorMapping::isPadConnected(int32_t padIndex) const
{
    return padIndex >= 0 && uint32_t(padIndex) < Input::InputPlatform::kPadSlotCount &&
           mPlatform.hasPadDevice(uint32_t(padIndex)) && mPlatform.isPadConnected(uint32_t(padIndex));
}

bool ActorMapping::isPresent(const Actor& user) const
{
    if (isPadConnected(user.mPadIndex))
        return true;
    // The account's user plays on the keyboard until his pad has been seen connected; once it
    // has, unplugging it makes him leave like any other player.
    const bool padSeen = user.mPadIndex >= 0 && (mPadsSeenConnected >> user.mPadIndex & 1u) != 0;
    // For a user with slot 0 and pad 0: present until bit 0 of the mask is set, after that only
    // while the pad is connected.
    return user.mPlatformUserSlot >= 0 && !padSeen;
}

PResult ActorMapping::refreshPads()
{
    for (uint32_t pad = 0; pad < Input::InputPlatform::kPadSlotCount; ++pad) {
        if (isPadConnected(int32_t(pad)))
            mPadsSeenConnected |= 1u << pad;
    }
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        Actor& user = *mUsers[index];
        // A waiting user counts as engaged, so that he is not asked twice and is let go if his pad
        // goes. A new user held back by another's request is not engaged, so each refresh tries
        // him again while he is present.
        const bool engaged = user.mJoined || user.mState == Actor::SignIn::WaitingForName;
        const bool present = isPresent(user);
        if (!engaged && present) {
            advanceSignIn(user);
        } else if (engaged && !present) {
            notifyUserDisconnected(user);
        }
    }
    // Stops at the first slot without a device. The lookup ignores whether a user is joined, so a
    // returning pad finds its old record and gets no second one.
    for (uint32_t pad = 0; pad < Input::InputPlatform::kPadSlotCount && mPlatform.hasPadDevice(pad); ++pad) {
        if (mPlatform.isPadConnected(pad) && !findByKey(mUsers, int32_t(pad))) {
            if (const PResult result = addUser(int32_t(pad)); result != Plinth::PE_OK)
                return result;
        }
    }
    return Plinth::PE_OK;
}

// The provider is updated on every call, even without a device change. The flag is taken before
// the refresh, so a mark made during it lasts until the next update.
PResult ActorMapping::update()
{
    if (mNameProvider)
        mNameProvider->update();
    if (!takeDevicesChanged())
        return Plinth::PE_OK;
    if (const PResult result = refreshPads(); result != Plinth::PE_OK)
        return result;
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        if (mUsers[index]->mJoined)
            return Plinth::PE_OK;
    }
    mNobodyJoined.raise(true);
    // Asked again next frame, until somebody joins.
    markDevicesChanged();
    return Plinth::PE_OK;
}

void ActorMapping::nameWaitingUsers(const char* name)
{
    if (!hasText(name))
        return;
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        if (mUsers[index]->mState == Actor::SignIn::WaitingForName)
            setUserName(*mUsers[index], name);
    }
}

PResult ActorMapping::setDefaultName(const char* name)
{
    if (mDefaultName.set(name) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    nameWaitingUsers(name);
    return Plinth::PE_OK;
}

PResult ActorMapping::provideName(NameProvider& provider, const char* name)
{
    if (provider.setName(name) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    nameWaitingUsers(name);
    return Plinth::PE_OK;
}

// Finds only joined users, in list order. Any kind other than the two platform keys compares the
// pad index.
Actor* ActorMapping::findUser(int32_t key, UserKey kind) const
{
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        Actor* user = mUsers[index];
        const int32_t field = kind == UserKey::PlatformUserId     ? user->mPlatformUserId
                              : kind == UserKey::PlatformUserSlot ? user->mPlatformUserSlot
                                                                  : user->mPadIndex;
        if (user->mJoined && field == key)
            return user;
    }
    return nullptr;
}

Actor* ActorMapping::getLocalUser(uint32_t platformUserIndex) const
{
    return platformUserIndex == 0 && mUsers.getCount() ? mUsers[0] : nullptr;
}

PResult ActorMapping::getActiveLocalUsers(Users& out) const
{
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        if (mUsers[index]->mJoined && out.add(mUsers[index]) != Plinth::PE_OK)
            return Plinth::PE_OUT_OF_MEMORY;
    }
    return Plinth::PE_OK;
}

// Goes by the sign-in state, so users who were named and have since left are included.
PResult ActorMapping::getNamedUsers(Users& out) const
{
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        if (mUsers[index]->mState == Actor::SignIn::Named && out.add(mUsers[index]) != Plinth::PE_OK)
            return Plinth::PE_OUT_OF_MEMORY;
    }
    return Plinth::PE_OK;
}

PResult ActorMapping::getGroupUsers(Users& out) const
{
    // With 2 entries already in the list and 3 users of non-zero kind the count becomes 5, and
    // slots 2 to 4 are written.
    uint32_t count = out.getCount();
    for (uint32_t index = 0; index < mUsers.getCount(); ++index)
        count += mUsers[index]->mKind != 0 ? 1 : 0;
    // Grown once, so that a failure writes nothing.
    uint32_t at = out.getCount();
    if (out.setCount(count) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        if (mUsers[index]->mKind != 0)
            out[at++] = mUsers[index];
    }
    return Plinth::PE_OK;
}

Actor* ActorMapping::findNamedLocalUser() const
{
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        if (mUsers[index]->mState == Actor::SignIn::Named)
            return mUsers[index];
    }
    return nullptr;
}

// Unlike findUser() this also finds users who are not joined, which refreshPads() relies on.
Actor* ActorMapping::findByKey(const Users& users, int32_t padIndex)
{
    for (uint32_t index = 0; index < users.getCount(); ++index) {
        if (users[index]->mPadIndex == padIndex)
            return users[index];
    }
    return nullptr;
}

} // namespace Vornak::Game
