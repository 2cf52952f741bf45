/*
 * Checks friends requests on their way from the friend cache through the network interface and
 * back. Two records are kept side by side: the results of the interface in mLog and the entries
 * the cache raises in mEntries. A test makes its request through the cache, runs frames with
 * processCommandBuffers and compares the two. The cases cover repeated requests, a change of
 * account and a signed-out user; the last test reads user names and the local id instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "application/network/testsupport/NetworkTestFixture.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::Application::Network::Testing {
namespace {

class NetworkFriends : public NetworkFixture {
protected:
    void SetUp() override
    {
        NetworkFixture::SetUp();
        initialise({});
        mCacheConnection = mNetwork.getFriendCache().connect(&NetworkFriends::onEntry, this);
    }
    // Copies the entry, so the record stays valid when the cache later drops or replaces its own.
    void onEntry(const FriendCacheEntry* entry) { mEntries.push_back(*entry); }

    Event::ConnectionHandle mCacheConnection;
    std::vector<FriendCacheEntry> mEntries;
    ResultLog<FriendResult> mLog{mNetwork.getFriendSource()};
};

// Nothing is cached when the two requests are made, so both become commands and bring a result
// each, but the cache raises its entry once.
TEST_F(NetworkFriends, TwoRequestsBeforeAnyAnswerCacheOneListAndNotifyOnce)
{
    FriendCache& cache = mNetwork.getFriendCache();
    cache.requestFriends(mNetwork, 0);
    cache.requestFriends(mNetwork, 0);
    mNetwork.processCommandBuffers();
    mNetwork.processCommandBuffers();
    ASSERT_EQ(mLog.mResults.size(), 2u);
    EXPECT_EQ(mLog.mResults[0].mHeader.mEventCode, EventCode::kFriendsFetched);
    EXPECT_EQ(mLog.mResults[0].mUserIds, (std::vector<uint64_t>{8, 9, 10, 11}));
    ASSERT_EQ(mEntries.size(), 1u);
    EXPECT_EQ(mEntries[0].mFriends, (std::vector<uint64_t>{8, 9, 10, 11}));
    // A cached list is raised inside the call.
    cache.requestFriends(mNetwork, 0);
    EXPECT_EQ(mEntries.size(), 2u);
}

TEST_F(NetworkFriends, ASignInChangeOfTheAccountsUserDropsHisCachedList)
{
    Input::Testing::InputTestWorld world;
    world.joinPads({0});
    ASSERT_NE(world.userOfPad(0), nullptr);
    mNetwork.setUserActors(&world.mUsers);
    std::vector<Input::InputOwner*> changed;
    struct Listener {
        void onUser(Input::InputOwner* actor) { changed->push_back(actor); }
        std::vector<Input::InputOwner*>* changed;
    } listener{&changed};
    // Declared after the listener and the vector it fills, so it is destroyed before them.
    const Event::ConnectionHandle connection = mNetwork.getUserActorSource().connect(&Listener::onUser, &listener);

    FriendCache& cache = mNetwork.getFriendCache();
    SteamUser()->signIn(12, "Loner");
    cache.requestFriends(mNetwork, 0);
    mNetwork.processCommandBuffers();
    ASSERT_EQ(mEntries.size(), 1u);
    // A user without friends has an empty list, fetched with success.
    EXPECT_TRUE(mEntries[0].mFriends.empty());
    EXPECT_EQ(mLog.mResults[0].mHeader.mEventCode, EventCode::kFriendsFetched);
    mNetwork.processCommandBuffers();
    // The frames run as Loner reported no change; the one after the next sign-in does.
    EXPECT_TRUE(changed.empty());

    SteamUser()->signIn(7, "Tester");
    mNetwork.processCommandBuffers();
    EXPECT_EQ(changed, (std::vector<Input::InputOwner*>{world.userOfPad(0)}));
    // With the entry gone, the next request has to ask the platform again. Otherwise it would
    // raise Loner's empty list for Tester.
    EXPECT_EQ(cache.findEntry(0), nullptr);
    cache.requestFriends(mNetwork, 0);
    mNetwork.processCommandBuffers();
    // The world is local to this test and dies before the fixture's network, which must not keep a
    // pointer to its users.
    mNetwork.setUserActors(nullptr);
    ASSERT_EQ(mEntries.size(), 2u);
    EXPECT_EQ(mEntries[1].mFriends, (std::vector<uint64_t>{8, 9, 10, 11}));
}

// The failure is in the interface's result; the cache still raises an entry, with error 0 and an
// empty list.
TEST_F(NetworkFriends, ASignedOutUserGetsAFailureWithHisStatus)
{
    SteamUser()->signOut();
    mNetwork.getFriendCache().requestFriends(mNetwork, 0);
    mNetwork.processCommandBuffers();
    ASSERT_EQ(mLog.mResults.size(), 1u);
    EXPECT_EQ(mLog.mResults[0].mHeader.mEventCode, EventCode::kFriendsFailed);
    EXPECT_EQ(mLog.mResults[0].mHeader.mOnlineStatus, NetworkInterfaceBase::kNoConnection);
    ASSERT_EQ(mEntries.size(), 1u);
    EXPECT_EQ(mEntries[0].mError, 0);
    EXPECT_TRUE(mEntries[0].mFriends.empty());
}

TEST_F(NetworkFriends, NamesAreCutAtTheLastWholeCharacterThatFits)
{
    // 79 ASCII bytes and a two-byte character: the character does not fit whole.
    const std::string longName = std::string(79, 'a') + "\xC3\xA9" + "b";
    SteamUser()->signIn(7, longName.c_str());
    char name[NetworkInterfaceWin32::kNameRecordSize];
    // Filled with a byte other than zero, so the string ends only where the call itself writes the
    // terminator.
    std::memset(name, 'x', sizeof name);
    mNetwork.getLocalUserName(name);
    EXPECT_EQ(std::string(name), std::string(79, 'a'));
    // Uses the same buffer again: the 79 letters are still in it, so the shorter name also needs a
    // terminator of its own.
    mNetwork.getUserName(9, name);
    EXPECT_STREQ(name, "Third");
    uint64_t id = 0;
    EXPECT_EQ(mNetwork.getLocalUserId(id), 0);
    EXPECT_EQ(id, 7u);
}

} // namespace
} // namespace Vornak::Application::Network::Testing
