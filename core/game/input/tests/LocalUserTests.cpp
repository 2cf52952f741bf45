/*
 * Checks how local users are created, named, joined and dropped as pads come and go. Most tests
 * plug pads, run frames and read a UserListener whose lines show which notifications came and in
 * what order; a user is named first and joins afterwards. Names come from a default, from a
 * requester that the test answers itself, or from the account signed in to the Steam client. The
 * last tests call the lookups, the disconnection notice and the group query directly, on users
 * whose fields they set by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FailingAllocations.h"
#include "game/input/NameProvider.h"
#include "game/testsupport/InputTestWorld.h"
#include "platform/client/ISteamFriends.h"

using namespace Vornak;
using Vornak::Input::InputOwner;
using Vornak::Input::UserKey;
using Vornak::Input::Testing::InputTestWorld;
using Lines = std::vector<std::string>;

namespace {

std::string describe(const InputOwner* user)
{
    // A user without a name has a null text, which std::string can't take, so it is shown as "-".
    return "pad" + std::to_string(user->mPadIndex) + " " + (user->mName.getText() ? user->mName.getText() : "-");
}

// One list serves the three kinds of notification, so the expected lines also fix their order,
// such as "left" before the first "nobody".
class UserListener {
public:
    void onJoined(InputOwner* user) { mLines.push_back("joined " + describe(user)); }
    void onLeft(InputOwner* user) { mLines.push_back("left " + describe(user)); }
    void onNobodyJoined(bool) { mLines.push_back("nobody"); }

    Lines take() { return std::exchange(mLines, {}); }

    Lines mLines;
};

// Notes who was asked and never answers, so the user stays waiting until the test supplies the
// name.
class Requester final : public Game::UserNameRequester {
public:
    void requestUserName(InputOwner& user) override { mAsked.push_back(user.mPadIndex); }

    std::vector<int32_t> mAsked;
};

class LocalUsers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These are the sources of kind 0. A test whose user has kind 1 connects that source
        // itself.
        mConnections.push_back(mWorld.mUsers.getJoinedSource(0).connect(&UserListener::onJoined, &mListener));
        mConnections.push_back(mWorld.mUsers.getLeftSource(0).connect(&UserListener::onLeft, &mListener));
        mConnections.push_back(mWorld.mUsers.getNobodyJoinedSource().connect(&UserListener::onNobodyJoined, &mListener));
    }

    // Destroyed from the bottom up: the connections go before the listener they call and the world
    // that holds their sources.
    InputTestWorld mWorld;
    UserListener mListener;
    std::vector<Event::ConnectionHandle> mConnections;
};

TEST(LocalUserAccount, GoesToPadZeroOrToTheKeyboardAndMouseWhenThatIsAPlayerOfItsOwn)
{
    struct Case {
        bool mSeparate;
        int32_t mPad;
        int32_t mExpectedIds;
    };
    constexpr Case cases[] = {
        {false, 0, 0}, {false, 1, -1}, {false, 3, -1}, {false, InputOwner::kKeyboardAndMouse, -1},
        {true, 0, -1}, {true, 2, -1},  {true, InputOwner::kKeyboardAndMouse, 0},
    };
    for (const Case& c : cases) {
        InputTestWorld world;
        world.mUsers.setKeyboardMouseSeparate(c.mSeparate);
        // 7 is neither 0 nor -1, so the checks also show that getUserInfo writes both outputs for
        // a pad without the account.
        int32_t id = 7;
        int32_t slot = 7;
        world.mUsers.getUserInfo(c.mPad, id, slot);
        EXPECT_EQ(id, c.mExpectedIds) << c.mSeparate << " " << c.mPad;
        EXPECT_EQ(slot, c.mExpectedIds) << c.mSeparate << " " << c.mPad;
        // A user takes the ids when he is added, so the keyboard setting has to be made before
        // this call.
        ASSERT_EQ(world.mUsers.addUser(c.mPad), Plinth::PE_OK);
        const InputOwner* user = world.mUsers.getUser(0);
        EXPECT_EQ(user->mPlatformUserId, c.mExpectedIds);
        EXPECT_EQ(user->mPlatformUserSlot, c.mExpectedIds);
        EXPECT_EQ(user->mPadIndex, c.mPad);
    }
}

TEST_F(LocalUsers, FollowPadsAsTheyComeAndGoKeepingTheirRecords)
{
    // With a default name, a new user is named and joins without a provider being asked.
    ASSERT_EQ(mWorld.mUsers.setDefaultName("Player"), Plinth::PE_OK);
    mWorld.plugPad(2);
    mWorld.frame();
    ASSERT_EQ(mWorld.mUsers.getUserCount(), 1u);
    InputOwner* user = mWorld.mUsers.getUser(0);
    EXPECT_EQ(mListener.take(), (Lines{"joined pad2 Player"}));
    EXPECT_EQ(mWorld.mUsers.findUser(2, UserKey::PadIndex), user);
    // Pad 2 is not the account's, so its user carries -1. That value can be searched for like any
    // other, while id 0 finds nobody.
    EXPECT_EQ(mWorld.mUsers.findUser(-1, UserKey::PlatformUserId), user);
    EXPECT_EQ(mWorld.mUsers.findUser(0, UserKey::PlatformUserId), nullptr);

    // Nobody left: said every frame until somebody joins.
    mWorld.plugPad(2, false);
    mWorld.frame();
    mWorld.frame();
    mWorld.frame();
    // Three frames without a joined user give three "nobody" lines, the first of them right after
    // the departure.
    EXPECT_EQ(mListener.take(), (Lines{"left pad2 Player", "nobody", "nobody", "nobody"}));
    EXPECT_FALSE(user->mJoined);
    // The record is still in the list, but a user who has left is no longer found by his pad.
    EXPECT_EQ(mWorld.mUsers.findUser(2, UserKey::PadIndex), nullptr);

    mWorld.plugPad(2);
    mWorld.frame();
    mWorld.frame();
    EXPECT_EQ(mListener.take(), (Lines{"joined pad2 Player"}));
    // The returning pad gets its old record back: the count stays at 1 and the pointer is the
    // same, so pointers to a user survive his absence.
    EXPECT_EQ(mWorld.mUsers.getUserCount(), 1u);
    EXPECT_EQ(mWorld.mUsers.getUser(0), user);
    Input::InputOwnerList::Users active;
    ASSERT_EQ(mWorld.mUsers.getActiveLocalUsers(active), Plinth::PE_OK);
    ASSERT_EQ(active.getCount(), 1u);
    EXPECT_EQ(active[0], user);
}

TEST_F(LocalUsers, TheAccountUserStaysOnTheKeyboardUntilHisPadIsConnectedAndLeavesWhenItIsUnplugged)
{
    // Kind 1 reports to the same listener as kind 0, so a departure sent to both sources would
    // show up as two lines.
    const Event::ConnectionHandle lost = mWorld.mUsers.getLeftSource(1).connect(&UserListener::onLeft, &mListener);
    ASSERT_EQ(mWorld.mUsers.setDefaultName("Player"), Plinth::PE_OK);
    // Pad 0's device is there but has never been connected: the account's user plays on the
    // keyboard and stays.
    ASSERT_EQ(mWorld.mUsers.addUser(0), Plinth::PE_OK);
    mWorld.frame();
    mWorld.frame();
    EXPECT_EQ(mListener.take(), (Lines{"joined pad0 Player"}));
    InputOwner* user = mWorld.mUsers.getUser(0);
    EXPECT_TRUE(user->mJoined);

    // His pad is plugged in, then unplugged: he leaves through his kind's notification, once,
    // and comes back with the pad.
    mWorld.plugPad(0);
    mWorld.frame();
    // Changed while he is joined: the kind he has at the moment of leaving selects the source that
    // reports it.
    user->mKind = 1;
    mWorld.plugPad(0, false);
    mWorld.frame();
    mWorld.frame();
    // He leaves in the first frame only; both frames end without a joined user.
    EXPECT_EQ(mListener.take(), (Lines{"left pad0 Player", "nobody", "nobody"}));
    EXPECT_FALSE(user->mJoined);
    mWorld.plugPad(0);
    mWorld.frame();
    EXPECT_TRUE(user->mJoined);
    EXPECT_EQ(mWorld.mUsers.getUserCount(), 1u);
}

TEST_F(LocalUsers, AskForOneNameAtATime)
{
    Requester requester;
    Game::NameProvider provider(mWorld.mUsers, requester);
    mWorld.mUsers.setNameProvider(&provider);
    mWorld.plugPad(0);
    mWorld.plugPad(1);
    mWorld.frame();
    mWorld.frame();
    ASSERT_EQ(mWorld.mUsers.getUserCount(), 2u);
    InputOwner* first = mWorld.mUsers.getUser(0);
    InputOwner* second = mWorld.mUsers.getUser(1);
    // Two users need a name and two frames have passed, yet only pad 0's was asked for. The second
    // user stays New while the first waits, and neither has joined.
    EXPECT_EQ(requester.mAsked, (std::vector<int32_t>{0}));
    EXPECT_EQ(first->mState, InputOwner::SignIn::WaitingForName);
    EXPECT_EQ(second->mState, InputOwner::SignIn::New);
    EXPECT_EQ(mListener.take(), (Lines{"nobody", "nobody"}));

    // The platform's answer names the waiting user; the other one takes the provider's name at
    // the next refresh without asking again.
    ASSERT_EQ(mWorld.mUsers.provideName(provider, "Ana"), Plinth::PE_OK);
    EXPECT_EQ(mListener.take(), (Lines{"joined pad0 Ana"}));
    mWorld.frame();
    mWorld.frame();
    EXPECT_EQ(mListener.take(), (Lines{"joined pad1 Ana"}));
    EXPECT_EQ(requester.mAsked, (std::vector<int32_t>{0}));
    Input::InputOwnerList::Users named;
    ASSERT_EQ(mWorld.mUsers.getNamedUsers(named), Plinth::PE_OK);
    EXPECT_EQ(named.getCount(), 2u);
    EXPECT_EQ(mWorld.mUsers.getLocalUser(0), first);
    // Null although two users are named, so the argument is not a position in the list of users.
    EXPECT_EQ(mWorld.mUsers.getLocalUser(1), nullptr);
}

// Without a requester of its own, the provider names users after the client's signed-in account.
TEST_F(LocalUsers, UsersWaitForTheClientToSignInAndTakeTheAccountsName)
{
    constexpr uint64_t kAccount = 76561190000000001ull;
    ISteamUser& client = *SteamUser();
    // The client is shared by the whole process, so the test puts it into a known state first.
    client.signOut();
    EXPECT_FALSE(client.BLoggedOn());
    EXPECT_FALSE(client.GetSteamID().IsValid());
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(CSteamID(kAccount)), "");

    Game::NameProvider provider(mWorld.mUsers);
    mWorld.mUsers.setNameProvider(&provider);
    mWorld.plugPad(0);
    mWorld.frame();
    mWorld.frame();
    // Nobody is signed in, so two frames leave the user waiting, and he does not count as joined.
    EXPECT_EQ(mWorld.mUsers.getUser(0)->mState, InputOwner::SignIn::WaitingForName);
    EXPECT_EQ(mListener.take(), (Lines{"nobody", "nobody"}));

    client.signIn(kAccount, "Ana");
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(CSteamID(kAccount)), "Ana");
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(CSteamID(kAccount + 1)), "");
    // The waiting user picks up the account's name during a frame, without a call from the test.
    mWorld.frame();
    EXPECT_EQ(mListener.take(), (Lines{"joined pad0 Ana"}));

    // The provider keeps the name: a later user is named at once, also after the account leaves.
    client.signOut();
    mWorld.plugPad(1);
    mWorld.frame();
    mWorld.frame();
    EXPECT_EQ(mListener.take(), (Lines{"joined pad1 Ana"}));
}

} // namespace

namespace {

TEST(LocalUserLookups, TheNamedUserIsTheFirstInStateNamedAndIdsFollowTheirKind)
{
    InputTestWorld world;
    EXPECT_EQ(world.mUsers.findNamedLocalUser(), nullptr);
    for (const int32_t pad : {0, 1, 2})
        ASSERT_EQ(world.mUsers.addUser(pad), Plinth::PE_OK);
    const InputOwner::SignIn states[] = {InputOwner::SignIn::WaitingForName, InputOwner::SignIn::Named, InputOwner::SignIn::Named};
    for (uint32_t index = 0; index < 3; ++index)
        world.mUsers.getUser(index)->mState = states[index];
    // User 0 comes earlier in the list but is still waiting, so the search passes him by; users 1
    // and 2 are both named and the first of them wins.
    EXPECT_EQ(world.mUsers.findNamedLocalUser(), world.mUsers.getUser(1));

    InputOwner user;
    user.mPadIndex = 3;
    user.mPlatformUserSlot = 7;
    user.mPlatformUserId = 9;
    // Kind 0 gives the pad index, 1 the platform slot and 2 the platform id. Kind 3 and a negative
    // kind, which the loop's last step stands for, give -1.
    const int32_t expected[] = {3, 7, 9, -1, -1};
    for (int32_t kind = 0; kind < 5; ++kind)
        EXPECT_EQ(user.getId(kind == 4 ? -1 : kind), expected[kind]) << kind;
    EXPECT_TRUE(user.isInactive());
    user.mJoined = true;
    EXPECT_FALSE(user.isInactive());
}

TEST(LocalUserLookups, ADisconnectionReportsTheUserToHisKindAndANameRequestStartsAgain)
{
    struct Case {
        const char* name;
        uint8_t kind;
        InputOwner::SignIn before;
        InputOwner::SignIn after;
    };
    // A pending name request is dropped on disconnection, so WaitingForName goes back to New and
    // the name can be asked for again. A user already named keeps his state.
    const Case cases[] = {
        {"named, kind 0", 0, InputOwner::SignIn::Named, InputOwner::SignIn::Named},
        {"waiting for a name, kind 1", 1, InputOwner::SignIn::WaitingForName, InputOwner::SignIn::New},
        {"new, kind 1", 1, InputOwner::SignIn::New, InputOwner::SignIn::New},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputTestWorld world;
        UserListener listeners[2];
        const Event::ConnectionHandle left[] = {
            world.mUsers.getLeftSource(0).connect(&UserListener::onLeft, &listeners[0]),
            world.mUsers.getLeftSource(1).connect(&UserListener::onLeft, &listeners[1])};
        // This user is not in the world's list; the notification works on the object it is given.
        InputOwner user;
        user.mPadIndex = 2;
        user.mKind = c.kind;
        user.mJoined = true;
        user.mState = c.before;
        EXPECT_EQ(world.mUsers.notifyUserDisconnected(user), Plinth::PE_OK);
        EXPECT_FALSE(user.mJoined);
        EXPECT_EQ(user.mState, c.after);
        EXPECT_EQ(listeners[c.kind].take(), Lines{"left pad2 -"});
        EXPECT_EQ(listeners[1 - c.kind].take(), Lines{});
    }
}

TEST(LocalUserLookups, TheGroupIsTheKindOneUsersInOrderAndThoseTheOutputCannotHoldAreSkippedWithOneReport)
{
    InputTestWorld world;
    Input::InputOwnerList::Users group;
    // Without users of the group the output stays as it was.
    InputOwner outsider;
    // The outsider is put in first, which shows that the query appends to the output and does not
    // clear it.
    ASSERT_EQ(group.add(&outsider), Plinth::PE_OK);
    EXPECT_EQ(world.mUsers.getGroupUsers(group), Plinth::PE_OK);
    EXPECT_EQ(group.getCount(), 1u);

    for (const int32_t pad : {0, 1, 2, 3})
        ASSERT_EQ(world.mUsers.addUser(pad), Plinth::PE_OK);
    for (const uint32_t index : {1u, 3u})
        world.mUsers.getUser(index)->mKind = 1;
    EXPECT_EQ(world.mUsers.getGroupUsers(group), Plinth::PE_OK);
    // The outsider and the two users of kind 1, in list order.
    ASSERT_EQ(group.getCount(), 3u);
    EXPECT_EQ(group[1], world.mUsers.getUser(1));
    EXPECT_EQ(group[2], world.mUsers.getUser(3));

    // Nine users of the group, and the output's eight slots hold three: five fit, four are skipped.
    for (int32_t pad = 4; pad < 11; ++pad) {
        ASSERT_EQ(world.mUsers.addUser(pad), Plinth::PE_OK);
        world.mUsers.getUser(world.mUsers.getUserCount() - 1)->mKind = 1;
    }
    // The numbers below rest on this capacity: three slots are taken, so 8 - 3 = 5 of the nine
    // users fit and 9 - 5 = 4 don't.
    ASSERT_EQ(group.getCapacity(), 8u);
    Plinth::Testing::CapturingSink sink;
    {
        // Keeps the output from growing past its eight slots, which a normal allocation would
        // allow.
        Plinth::Testing::FailingAllocations failing;
        EXPECT_EQ(world.mUsers.getGroupUsers(group), Plinth::PE_OUT_OF_MEMORY);
    }
    ASSERT_EQ(group.getCount(), 8u);
    // Indices of the users expected after the outsider. 1 and 3 come twice because the second
    // query appends them again without looking for duplicates; 7 to 10 are the four skipped.
    const uint32_t expected[] = {1, 3, 1, 3, 4, 5, 6};
    for (uint32_t index = 0; index < 7; ++index)
        EXPECT_EQ(group[index + 1], world.mUsers.getUser(expected[index])) << index;
    // The query goes on after the first user it can't store and reports the total once, not once
    // for each user.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_TRUE(sink.has(Plinth::PChannel::Error, "getGroupUsers: no room for 4 of the group's users \n"));
}

} // namespace
