#pragma once
// The friends lists of the local users, one per user: asked of the network interface's friends
// service when a user has none, kept until that user's sign-in state changes, and handed to the
// cache's listeners when ready.
#include <cstdint>
#include <vector>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "application/network/NetworkRecords.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Application::Network {

class NetworkInterfaceBase;

class FriendCache;

class FriendCacheEntry {
public:
    uint32_t mUserIndex = 0;
    std::vector<uint64_t> mFriends;
    // The negative error of a failed request, else 0.
    int32_t mError = 0;

    uint32_t getFriendCount() const { return uint32_t(mFriends.size()); }
    // A listener that keeps the entry past its notification takes a reference.
    void addReference() { ++mReferences; }
    // Frees the entry with its last reference.
    void dropReference();

private:
    uint32_t mReferences = 1;
};

class FriendCache : public Event::ImmediateSource<const FriendCacheEntry*> {
public:
    using CacheEntry = FriendCacheEntry;

    FriendCache() = default;
    ~FriendCache() override;
    FriendCache(const FriendCache&) = delete;
    FriendCache& operator=(const FriendCache&) = delete;

    // A cached user's list is raised at once, inside this call; otherwise it is asked for.
    void requestFriends(NetworkInterfaceBase& network, uint32_t userIndex);
    const CacheEntry* findEntry(uint32_t userIndex) const;

private:
    void onFriendResult(const FriendResult* result);
    void onUserChanged(Input::InputOwner* actor);

    std::vector<uint32_t> mPendingIds;
    Event::ConnectionHandle mResultConnection;
    Event::ConnectionHandle mActorConnection;
    std::vector<CacheEntry*> mEntries;
};

} // namespace Vornak::Application::Network
