/*
 * Tracks the local players and brings each from a connected pad to a named, joined user. Pad
 * events only set a flag under mLock; update takes the flag and lets refreshPads compare users
 * with pads, signing in those present and letting go of those absent. Sign-in runs from New
 * through WaitingForName to Named, and reaching Named raises the joined event. A user's record
 * stays in the list until the destructor, so a player who comes back gets the same one.
 */
#include "game/input/InputOwnerList.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/input/InputPlatform.h"
#include "game/input/NameProvider.h"

namespace Vornak::Input {

using Plinth::PResult;

namespace {

bool hasText(const char* text) { return text && *text; }

} // namespace

InputOwnerList::InputOwnerList(const InputPlatform& platform, Game::NameProvider* nameProvider)
    : mPlatform(platform), mNameProvider(nameProvider)
{
    mLock.initialise();
}

InputOwnerList::~InputOwnerList()
{
    // Disconnected first, so that no pad event reaches the list while its users are being deleted.
    mPadConnection.reset();
    for (uint32_t index = 0; index < mUsers.getCount(); ++index)
        delete mUsers[index];
    mUsers.clear();
}

void InputOwnerList::listenToPadConnections(Event::ImmediateSource<const PadConnectionEvent*>& source)
{
    mPadConnection = source.connect(&InputOwnerList::onPadConnection, this);
}

// The event itself is not read: the next update looks at every pad again.
void InputOwnerList::onPadConnection(const PadConnectionEvent*) { markDevicesChanged(); }

void InputOwnerList::markDevicesChanged()
{
    Plinth::PMutexLock lock(mLock);
    mDevicesChanged = true;
}

bool InputOwnerList::takeDevicesChanged()
{
    // Read and cleared under one lock, so a change marked while the refresh runs is kept for the
    // next update.
    Plinth::PMutexLock lock(mLock);
    const bool changed = mDevicesChanged;
    mDevicesChanged = false;
    return changed;
}

bool InputOwnerList::isAccountPad(int32_t padIndex) const
{
    // With a separate keyboard and mouse, index -1 carries the account and pad 0 does not;
    // otherwise pad 0 carries it. getUserInfo turns this into id and slot 0 for that user and -1
    // for the others.
    return mKeyboardMouseSeparate ? padIndex == InputOwner::kKeyboardAndMouse : padIndex == 0;
}

void InputOwnerList::getUserInfo(int32_t padIndex, int32_t& platformUserId, int32_t& platformUserSlot) const
{
    platformUserId = platformUserSlot = isAccountPad(padIndex) ? 0 : InputOwner::kNoPlatformAccount;
}

PResult InputOwnerList::addUser(int32_t padIndex)
{
    InputOwner* user = new InputOwner;
    if (!user)
        return Plinth::PE_OUT_OF_MEMORY;
    user->mPadIndex = padIndex;
    getUserInfo(padIndex, user->mPlatformUserId, user->mPlatformUserSlot);
    // Once added, the user belongs to the list; until then a failure has to delete it here.
    if (mUsers.add(user) != Plinth::PE_OK) {
        delete user;
        return Plinth::PE_OUT_OF_MEMORY;
    }
    if (const PResult result = advanceSignIn(*user); result != Plinth::PE_OK)
        return result;
    markDevicesChanged();
    return Plinth::PE_OK;
}

bool InputOwnerList::isWaitingForName(const InputOwner* except) const
{
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        if (mUsers[index] != except && mUsers[index]->mState == InputOwner::SignIn::WaitingForName)
            return true;
    }
    return false;
}

PResult InputOwnerList::advanceSignIn(InputOwner& user)
{
    switch (user.mState) {
    case InputOwner::SignIn::New:
        // With a default name the user passes through all the states within this call: setUserName
        // makes him Named and calls back in here, which joins him.
        if (hasText(mDefaultName.getText())) {
            user.mState = InputOwner::SignIn::WaitingForName;
            setUserName(user, mDefaultName.getText());
        } else if (!isWaitingForName(&user)) {
            // One name request at a time: a later user stays new until a refresh finds nobody waiting.
            user.mState = InputOwner::SignIn::WaitingForName;
            // The state is already WaitingForName at this point, because nameWaitingUsers names
            // only users in that state, even if the answer comes during the request. Without a
            // provider the user waits for setDefaultName or provideName.
            if (mNameProvider)
                mNameProvider->requestName(user);
        }
        break;
    case InputOwner::SignIn::Named:
        user.mJoined = true;
        getJoinedSource(user.mKind).raise(&user);
        break;
    case InputOwner::SignIn::WaitingForName:
        break;
    }
    return Plinth::PE_OK;
}

void InputOwnerList::setUserName(InputOwner& user, const char* name)
{
    // A copy that memory cannot hold keeps the old name; the sign-in goes on regardless.
    user.mName.set(name);
    user.mState = InputOwner::SignIn::Named;
    advanceSignIn(user);
}

void InputOwnerList::leave(InputOwner& user)
{
    user.mJoined = false;
    // An unanswered request is forgotten, so the user asks again on return. A Named user keeps
    // state and name and rejoins without a new request.
    if (user.mState == InputOwner::SignIn::WaitingForName)
        user.mState = InputOwner::SignIn::New;
}

PResult InputOwnerList::notifyUserDisconnected(InputOwner& user)
{
    // Done before the event, so handlers already find the user not joined and findUser no longer
    // returns him. A user who was still waiting for a name gets the left event as well.
    leave(user);
    getLeftSource(user.mKind).raise(&user);
    return Plinth::PE_OK;
}

bool InputOwnerList::isPadConnected(int32_t padIndex) const
{
    // The range is checked first, so the keyboard's -1 is never cast to a pad slot.
    return padIndex >= 0 && uint32_t(padIndex) < InputPlatform::kPadSlotCount &&
           mPlatform.hasPadDevice(uint32_t(padIndex)) && mPlatform.isPadConnected(uint32_t(padIndex));
}

bool InputOwnerList::isPresent(const InputOwner& user) const
{
    if (isPadConnected(user.mPadIndex))
        return true;
    // The account's user plays on the keyboard until his pad has been seen connected; once it
    // has, unplugging it makes him leave like any other player.
    const bool padSeen = user.mPadIndex >= 0 && (mPadsSeenConnected >> user.mPadIndex & 1u) != 0;
    // The account user of pad 0 is present before that pad was ever plugged in, and absent once it
    // was seen and then pulled. A keyboard user with the account has no pad bit and stays present;
    // a user without the account is present only while his pad is connected.
    return user.mPlatformUserSlot >= 0 && !padSeen;
}

PResult InputOwnerList::refreshPads()
{
    for (uint32_t pad = 0; pad < InputPlatform::kPadSlotCount; ++pad) {
        // Bits are only added here: pad 2 sets value 4, which stays set after the pad is
        // unplugged, as isPresent needs.
        if (isPadConnected(int32_t(pad)))
            mPadsSeenConnected |= 1u << pad;
    }
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        InputOwner& user = *mUsers[index];
        // Waiting for a name counts as engaged, so a pending request is not started twice and is
        // dropped when the pad goes. A user who is New or has left is tried again at each refresh
        // while present.
        const bool engaged = user.mJoined || user.mState == InputOwner::SignIn::WaitingForName;
        const bool present = isPresent(user);
        if (!engaged && present) {
            advanceSignIn(user);
        } else if (engaged && !present) {
            notifyUserDisconnected(user);
        }
    }
    for (uint32_t pad = 0; pad < InputPlatform::kPadSlotCount && mPlatform.hasPadDevice(pad); ++pad) {
        // The search covers users who have left, so plugging a pad back in does not create a
        // second user for it.
        if (mPlatform.isPadConnected(pad) && !findByKey(mUsers, int32_t(pad))) {
            if (const PResult result = addUser(int32_t(pad)); result != Plinth::PE_OK)
                return result;
        }
    }
    return Plinth::PE_OK;
}

PResult InputOwnerList::update()
{
    // Runs on every update, ahead of the early return, since a name can arrive without any device
    // change.
    if (mNameProvider)
        mNameProvider->update();
    if (!takeDevicesChanged())
        return Plinth::PE_OK;
    if (const PResult result = refreshPads(); result != Plinth::PE_OK)
        return result;
    // One joined user is enough to stop the repeated refreshes; after that only a marked change
    // brings the next one.
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        if (mUsers[index]->mJoined)
            return Plinth::PE_OK;
    }
    mNobodyJoined.raise(true);
    // Asked again next frame, until somebody joins.
    markDevicesChanged();
    return Plinth::PE_OK;
}

void InputOwnerList::nameWaitingUsers(const char* name)
{
    // A null or empty name leaves the waiting users waiting.
    if (!hasText(name))
        return;
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        if (mUsers[index]->mState == InputOwner::SignIn::WaitingForName)
            setUserName(*mUsers[index], name);
    }
}

PResult InputOwnerList::setDefaultName(const char* name)
{
    if (mDefaultName.set(name) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    // The stored default also serves users added later, while provideName reaches only those
    // waiting now.
    nameWaitingUsers(name);
    return Plinth::PE_OK;
}

PResult InputOwnerList::provideName(Game::NameProvider& provider, const char* name)
{
    if (provider.setName(name) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    nameWaitingUsers(name);
    return Plinth::PE_OK;
}

InputOwner* InputOwnerList::findUser(int32_t key, UserKey kind) const
{
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        InputOwner* user = mUsers[index];
        const int32_t field = kind == UserKey::PlatformUserId     ? user->mPlatformUserId
                              : kind == UserKey::PlatformUserSlot ? user->mPlatformUserSlot
                                                                  : user->mPadIndex;
        // Only joined users match. Key -1 with a platform kind finds the first joined user without
        // the account, not nobody.
        if (user->mJoined && field == key)
            return user;
    }
    return nullptr;
}

InputOwner* InputOwnerList::getLocalUser(uint32_t platformUserIndex) const
{
    // Index 0 gives the first user added, joined or not; any other index gives null.
    return platformUserIndex == 0 && mUsers.getCount() ? mUsers[0] : nullptr;
}

PResult InputOwnerList::getActiveLocalUsers(Users& out) const
{
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        // Users are appended to what the caller's list already holds, and those added before a
        // failure stay in it.
        if (mUsers[index]->mJoined && out.add(mUsers[index]) != Plinth::PE_OK)
            return Plinth::PE_OUT_OF_MEMORY;
    }
    return Plinth::PE_OK;
}

PResult InputOwnerList::getNamedUsers(Users& out) const
{
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        // Named outlasts leaving, so users who are no longer joined are included;
        // findNamedLocalUser can return one too.
        if (mUsers[index]->mState == InputOwner::SignIn::Named && out.add(mUsers[index]) != Plinth::PE_OK)
            return Plinth::PE_OUT_OF_MEMORY;
    }
    return Plinth::PE_OK;
}

PResult InputOwnerList::getGroupUsers(Users& out) const
{
    uint32_t skipped = 0;
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        // A failed add does not end the loop: with three group users and one failure, two are in
        // the list and the report says 1.
        if (mUsers[index]->mKind != 0 && out.add(mUsers[index]) != Plinth::PE_OK)
            ++skipped;
    }
    if (skipped == 0)
        return Plinth::PE_OK;
    Plinth::PError::report(Plinth::PChannel::Error, "getGroupUsers: no room for %u of the group's users \n", skipped);
    return Plinth::PE_OUT_OF_MEMORY;
}

InputOwner* InputOwnerList::findNamedLocalUser() const
{
    for (uint32_t index = 0; index < mUsers.getCount(); ++index) {
        if (mUsers[index]->mState == InputOwner::SignIn::Named)
            return mUsers[index];
    }
    return nullptr;
}

InputOwner* InputOwnerList::findByKey(const Users& users, int32_t padIndex)
{
    for (uint32_t index = 0; index < users.getCount(); ++index) {
        if (users[index]->mPadIndex == padIndex)
            return users[index];
    }
    return nullptr;
}

} // namespace Vornak::Input
