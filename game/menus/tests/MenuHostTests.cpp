// The user a pointer click speaks for, and the host the menus reach the game through.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "game/input/Actor.h"
#include "game/menus/MenuHost.h"
#include "game/menus/testsupport/MenuTestHost.h"

namespace Vornak::dov {
namespace {

using Game::Actor;

TEST(ClickUser, PadZeroElseTheKeyboardAndMouseElseTheFirstActiveUser)
{
    constexpr int32_t kKb = Actor::kKeyboardAndMouse;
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
        std::vector<std::unique_ptr<Actor>> actors;
        Game::ActorMapping::Users users;
        for (const int32_t pad : c.pads) {
            actors.push_back(std::make_unique<Actor>());
            actors.back()->mPadIndex = pad;
            users.add(actors.back().get());
        }
        const Actor* expected = c.expected < 0 ? nullptr : actors[size_t(c.expected)].get();
        EXPECT_EQ(findClickUser(users), expected) << "case with " << c.pads.size() << " users, expected "
                                                  << c.expected;
    }
}

TEST(ClickUser, OnlyJoinedUsersOfTheHostCount)
{
    Testing::MenuTestHost host;
    EXPECT_EQ(getClickUser(), nullptr);
    Actor& keyboard = host.addUser(Actor::kKeyboardAndMouse);
    Actor& padZero = host.addUser(0);
    EXPECT_EQ(getClickUser(), &padZero);
    padZero.mJoined = false;
    EXPECT_EQ(getClickUser(), &keyboard);
}

TEST(MenuHost, InterfaceSoundsGoToTheInstalledHostAndTheApplicationsIsSilentWithoutOne)
{
    {
        Testing::MenuTestHost host;
        EXPECT_EQ(&getMenuHost(), &host);
        playInterfaceSound(14);
        playInterfaceSound(0);
        EXPECT_EQ(host.takeSounds(), (std::vector<int32_t>{14, 0}));
    }
    // No application runs in this program: its host answers with nothing, and nothing breaks.
    MenuHost& application = getMenuHost();
    EXPECT_EQ(application.getAudio(), nullptr);
    EXPECT_EQ(application.getDisplayResizedSource(), nullptr);
    EXPECT_EQ(application.getObjectCluster(), nullptr);
    EXPECT_FALSE(application.isKeyHeld(80, 0));
    playInterfaceSound(1);
    EXPECT_EQ(getClickUser(), nullptr);
}

} // namespace
} // namespace Vornak::dov
