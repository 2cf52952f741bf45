// The user a pointer click speaks for, and the host the menus reach the game through.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "game/input/InputOwner.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"

namespace Vornak::dov {
namespace {

using Input::InputOwner;

TEST(ClickUser, PadZeroElseTheKeyboardAndMouseElseTheFirstActiveUser)
{
    constexpr int32_t kKb = InputOwner::kKeyboardAndMouse;
    // The pads stand in the order the users are added. Pad 0 wins from any place, then the
    // keyboard and mouse. With neither, the first in the list wins and not the lowest number: pads
    // 3 and 1 give pad 3.
    const struct {
        std::vector<int32_t> pads;
        // Position of the expected user in `pads`, -1 for none.
        int32_t expected;
    } cases[] = {
        {{2, 0, kKb}, 1},
        {{kKb, 0}, 1},
        {{3, kKb, 1}, 1},
        {{3, 1}, 0},
        {{kKb}, 0},
        {{}, -1},
    };
    for (const auto& c : cases) {
        // The list of users holds bare pointers, so the actors are owned here. Each has its own
        // allocation, which keeps its address valid while the vector grows.
        std::vector<std::unique_ptr<InputOwner>> actors;
        Input::InputOwnerList::Users users;
        for (const int32_t pad : c.pads) {
            actors.push_back(std::make_unique<InputOwner>());
            actors.back()->mPadIndex = pad;
            users.add(actors.back().get());
        }
        const InputOwner* expected = c.expected < 0 ? nullptr : actors[size_t(c.expected)].get();
        EXPECT_EQ(findClickUser(users), expected) << "case with " << c.pads.size() << " users, expected "
                                                  << c.expected;
    }
}

TEST(ClickUser, OnlyJoinedUsersOfTheHostCount)
{
    Testing::MenuTestHost host;
    EXPECT_EQ(getClickUser(), nullptr);
    InputOwner& keyboard = host.addUser(InputOwner::kKeyboardAndMouse);
    InputOwner& padZero = host.addUser(0);
    EXPECT_EQ(getClickUser(), &padZero);
    // The user stays in the host and only the flag changes, so the choice has to pass over users
    // that are present but not joined.
    padZero.mJoined = false;
    EXPECT_EQ(getClickUser(), &keyboard);
}

struct SaveListener {
    void onSaved(bool saved) { mHeard.push_back(saved); }
    std::vector<bool> mHeard;
};

// A menu's save hears every end of a save once the host took the request; a refused request
// leaves it deaf, and the studio's application, which keeps no save, refuses.
TEST(MenuHost, ASaveIsHeardBackOnceTheHostTookItsRequest)
{
    {
        Testing::MenuTestHost host;
        SaveListener listener;
        Event::ConnectionHandle connection;
        // The handle stands for the listener's connection to the end of a save. It outlasts the
        // first signal, so a second one is heard too, and failed saves are passed on like
        // successful ones.
        EXPECT_EQ(requestSaveAndNotify(connection, &SaveListener::onSaved, &listener), Plinth::PE_OK);
        EXPECT_EQ(host.mSaveRequests, 1);
        host.mSaveFinished.raise(true);
        host.mSaveFinished.raise(false);
        EXPECT_EQ(listener.mHeard, (std::vector<bool>{true, false}));

        host.mSaveResult = Plinth::PE_UNSUPPORTED;
        // The handle still holds the connection from the first request. A refusal ends that one as
        // well, so the signal raised below no longer reaches the listener and its count stays at
        // two.
        EXPECT_EQ(requestSaveAndNotify(connection, &SaveListener::onSaved, &listener), Plinth::PE_UNSUPPORTED);
        // The refused request is counted too: it did reach the host, and the refusal is the host's
        // answer.
        EXPECT_EQ(host.mSaveRequests, 2);
        EXPECT_FALSE(connection);
        host.mSaveFinished.raise(true);
        EXPECT_EQ(listener.mHeard.size(), 2u);
    }
    // The test host ended with the block above, so this request goes to the application instead.
    Testing::TestMenuApplication application;
    SaveListener listener;
    Event::ConnectionHandle connection;
    EXPECT_EQ(requestSaveAndNotify(connection, &SaveListener::onSaved, &listener), Plinth::PE_UNSUPPORTED);
    EXPECT_FALSE(connection);
}

TEST(MenuHost, InterfaceSoundsGoToTheInstalledHostAndTheApplicationsIsSilentWithoutOne)
{
    {
        Testing::MenuTestHost host;
        EXPECT_EQ(&getMenuHost(), &host);
        playInterfaceSound(14);
        playInterfaceSound(0);
        // Sounds arrive in the order they were played, and number 0 is passed on like any other.
        EXPECT_EQ(host.takeSounds(), (std::vector<int32_t>{14, 0}));
    }
    // No application runs in this program: its host answers with nothing, and nothing breaks.
    MenuHost& application = getMenuHost();
    EXPECT_EQ(application.getAudio(), nullptr);
    EXPECT_EQ(application.getDisplayResizedSource(), nullptr);
    EXPECT_EQ(application.getObjectCluster(), nullptr);
    EXPECT_FALSE(application.isKeyHeld(80, 0));
    EXPECT_EQ(application.getLocalUserSource(LocalUserChange::Added), nullptr);
    playInterfaceSound(1);
    EXPECT_EQ(getClickUser(), nullptr);
}

// A claimed user's pad loss and return come from the mapping's kind-1 pair, a plain user's joining
// and leaving from kind 0.
TEST(MenuHost, TheApplicationsUserChangesAreTheMappingsJoinAndLeaveSourcesOfBothKinds)
{
    Testing::TestMenuApplication application;
    Input::InputOwnerList& users = application.getLocalUsers();
    // The sources are compared by address: a menu must get the mapping's own source, since one
    // that merely looks alike would never be raised for it.
    const struct {
        LocalUserChange change;
        Event::ImmediateSource<InputOwner*>* source;
    } cases[] = {
        {LocalUserChange::Added, &users.getJoinedSource(0)},
        {LocalUserChange::Removed, &users.getLeftSource(0)},
        {LocalUserChange::ControllerLost, &users.getLeftSource(kMenuClaimedKind)},
        {LocalUserChange::ControllerRestored, &users.getJoinedSource(kMenuClaimedKind)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getMenuHost().getLocalUserSource(c.change), c.source) << int32_t(c.change);

    ASSERT_EQ(users.setDefaultName("Player"), Plinth::PE_OK);
    ASSERT_EQ(users.addUser(0), Plinth::PE_OK);
    ASSERT_EQ(users.addUser(1), Plinth::PE_OK);
    // Leaving does not remove a user. The full list below still counts two, while the active
    // users, from which a click's user is chosen, are down to one.
    users.leave(*users.getUser(0));
    Input::InputOwnerList::Users all;
    getMenuHost().getLocalUsers(all);
    ASSERT_EQ(all.getCount(), 2u);
    EXPECT_EQ(all[0], users.getUser(0));
    EXPECT_EQ(getActiveLocalUsers().getCount(), 1u);
}

} // namespace
} // namespace Vornak::dov
