/*
 * Answers a friends request from the cache or queues it with the network, and raises the list to
 * listeners in either case. A miss records the request's id, and only a result with a recorded id
 * is turned into an entry. Entries are reference counted: the cache holds one reference and gives
 * it up when the user changes or the cache is destroyed.
 */
#include "application/network/FriendCache.h"

#include <algorithm>

#include "application/network/NetworkInterfaceWin32.h"
#include "game/input/InputOwner.h"

namespace Vornak::Application::Network {

void FriendCacheEntry::dropReference()
{
    // The count starts at 1 for the creator, and a caller must not touch the entry after dropping
    // its own reference.
    if (--mReferences == 0)
        delete this;
}

FriendCache::~FriendCache()
{
    for (CacheEntry* entry : mEntries)
        entry->dropReference();
}

void FriendCache::requestFriends(NetworkInterfaceBase& network, uint32_t userIndex)
{
    if (const CacheEntry* entry = findEntry(userIndex)) {
        raise(entry);
        return;
    }
    // The handlers are connected before the request is queued, so they are in place for its
    // result.
    mResultConnection = network.getFriendSource().connect(&FriendCache::onFriendResult, this);
    mActorConnection = network.getUserActorSource().connect(&FriendCache::onUserChanged, this);
    // The cast is unchecked, so the network passed in must really be a NetworkInterfaceWin32.
    mPendingIds.push_back(static_cast<NetworkInterfaceWin32&>(network).queueFriendsRequest(userIndex));
}

const FriendCache::CacheEntry* FriendCache::findEntry(uint32_t userIndex) const
{
    for (const CacheEntry* entry : mEntries) {
        if (entry->mUserIndex == userIndex)
            return entry;
    }
    return nullptr;
}

void FriendCache::onFriendResult(const FriendResult* result)
{
    const auto pending = std::find(mPendingIds.begin(), mPendingIds.end(), result->mCommand.mRequestId);
    // The source also carries results this cache did not ask for, which are ignored.
    if (pending == mPendingIds.end())
        return;
    mPendingIds.erase(pending);
    // Two requests made before the first answer queue two ids; the second answer is dropped here,
    // keeping one entry per user.
    if (findEntry(result->mCommand.mUserIndex))
        return;
    auto* entry = new CacheEntry;
    entry->mUserIndex = result->mCommand.mUserIndex;
    // Only negative errors are kept: a signed-out user's failure caches an empty list.
    if (result->mHeader.mError < 0)
        entry->mError = result->mHeader.mError;
    else
        entry->mFriends = result->mUserIds;
    mEntries.push_back(entry);
    raise(entry);
}

void FriendCache::onUserChanged(Input::InputOwner* actor)
{
    // A null actor or a negative platform id counts as user 0.
    const uint32_t userIndex = actor && actor->mPlatformUserId >= 0 ? uint32_t(actor->mPlatformUserId) : 0;
    for (auto entry = mEntries.begin(); entry != mEntries.end(); ++entry) {
        if ((*entry)->mUserIndex == userIndex) {
            CacheEntry* removed = *entry;
            // The entry leaves the list before its reference goes, so the list never holds a freed
            // pointer.
            mEntries.erase(entry);
            removed->dropReference();
            return;
        }
    }
}

} // namespace Vornak::Application::Network
