// The controller-disconnected overlay over the input test world: pads that go and come back for
// users a menu has claimed, the grace period, the panels' places, the claim's end, a fade to another
// level, and the watching paused and resumed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <CEGUI/Window.h>

#include "game/gui/Window.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/screens/shared/session/ControllerDisconnectedOverlay.h"

namespace Vornak::dov {
namespace {

using Testing::kWhole;
using Testing::MenuEntity;
using Testing::playFrames;
using Testing::win;

// Markup for the four user panels. They all start at 0,0, so any other place a test reads was set
// by the overlay.
std::string panels()
{
    std::string markup;
    for (int panel = 1; panel <= 4; ++panel) {
        const std::string name = "EgoControl" + std::to_string(panel);
        markup += win("DefaultWindow", name.c_str(), "{{0,0},{0,0},{0.2,0},{0.2,0}}",
                      win("DefaultWindow", "Name", kWhole.c_str()));
    }
    return markup;
}

// The overlay looks its windows up by name, so a window renamed here would no longer be found.
const std::string kDisconnectedLayout = Testing::layoutFile(win(
    "DefaultWindow", "ControllerDisconnected", kWhole.c_str(),
    win("DefaultWindow", "Darkening", kWhole.c_str(),
        win("DefaultWindow", "Frame", kWhole.c_str(),
            win("DefaultWindow", "Title", kWhole.c_str()) +
                win("DefaultWindow", "GradientRectangle", kWhole.c_str(),
                    win("DefaultWindow", "Prompt", kWhole.c_str())) +
                panels() + win("MenuTests/Button", "SignInButton", kWhole.c_str()) +
                win("MenuTests/Button", "MainMenuButton", kWhole.c_str())))));
const std::string kNoUsersLayout = Testing::layoutFile(
    win("DefaultWindow", "NoUsersPresent", kWhole.c_str(),
        win("DefaultWindow", "Darkening", kWhole.c_str(),
            win("DefaultWindow", "Frame", kWhole.c_str(), win("MenuTests/Button", "PlayButton", kWhole.c_str())))));

// 0.3 s and a frame.
constexpr int kGraceFrames = 19;

// The overlay watching pads 1 to 3 (pad 0's user, the account's, never leaves), whose users a menu
// has claimed, from the first loading screen's end.
struct OverlayRig {
    // The claims are set before the loading screen's end is raised, so the watching starts with
    // the three users already taking part. The members are complete by the time this body runs:
    // world, then entity, then overlay.
    OverlayRig()
    {
        overlayEntity.start(overlay);
        world.input.joinPads({3});
        for (const int32_t pad : {1, 2, 3})
            setMenuClaimed(*world.user(pad), true);
        // Index 0 is pad 1's user and index 2 is pad 3's.
        users = {world.user(1), world.user(2), world.user(3)};
        Game::World::LoadingScreenUnloadedEventArgs unloaded{0};
        world.host.mLoadingScreenUnloaded.raise(&unloaded);
    }
    // Steps the overlay's entity alone; another entity a test makes is not in the list.
    void frames(int count) { playFrames(count, {&overlayEntity}); }
    bool isOpen() { return overlayEntity.activateable().isActive() && layout()->isVisible(); }
    Gui::Layout* layout() { return overlayEntity.layout("ControllerDisconnected"); }
    Gui::Window* panel(int number)
    {
        return layout()->getWindowFormatted(ControllerDisconnectedOverlay::kPanelWindowFormat, number);
    }
    // The panels shown, by number, with their places.
    std::vector<std::string> shownPanels()
    {
        std::vector<std::string> shown;
        for (int number = 1; number <= 4; ++number) {
            Gui::Window* window = panel(number);
            if (!window->getWindow()->isVisible())
                continue;
            CEGUI::UVector2 position;
            window->getPosition(position);
            const Gui::Window* name =
                layout()->getWindowFormatted(ControllerDisconnectedOverlay::kNameWindowFormat, number);
            char text[96];
            // %g prints six significant digits, so a float place such as 0.288 reads as 0.288 and
            // not with its rounding tail.
            std::snprintf(text, sizeof text, "%d at %g %g: %s", number, double(position.d_x.d_scale),
                          double(position.d_y.d_scale), name->getText());
            shown.push_back(text);
        }
        return shown;
    }
    void lose(int32_t pad) { world.unplug(uint32_t(pad)); }
    // Plugs the pad in and steps the input world, not the overlay's entity. What a test sees right
    // after this has come about without a frame of the overlay's.
    void restore(int32_t pad)
    {
        world.input.plugPad(uint32_t(pad));
        world.input.frame();
        world.input.frame();
    }

    // Declared first so that it is destroyed last: the entity and the overlay go before the world
    // they use.
    Testing::DialogWorld world;
    MenuEntity overlayEntity{"ControllerDisconnectedOverlay",
                             {{"ControllerDisconnected.layout", kDisconnectedLayout},
                              {"NoUsersPresent.layout", kNoUsersLayout}}};
    ControllerDisconnectedOverlay overlay;
    std::vector<Input::InputOwner*> users;
};

TEST(ControllerDisconnectedOverlay, OneLostPadShowsItsPanelAfterTheGraceAndItsReturnClosesTheOverlay)
{
    OverlayRig rig;
    rig.lose(1);
    // 17 frames are still inside the grace of 18; two more make 19 and pass it.
    rig.frames(kGraceFrames - 2);
    EXPECT_FALSE(rig.isOpen());
    rig.frames(2);
    ASSERT_TRUE(rig.isOpen());
    EXPECT_EQ(rig.shownPanels(), std::vector<std::string>{"1 at 0.404167 0.288: Player"});
    // The test sets no egos for this user, yet the slot comes filled, with 15 for each.
    EXPECT_EQ(rig.overlay.getSlot(0).mEgos, (Egos{15, 15, 15, 15}));
    EXPECT_EQ(std::string(rig.layout()->getWindow(ControllerDisconnectedOverlay::kTitleWindow)->getText()),
              "controller disconnected!");
    EXPECT_EQ(std::string(rig.layout()->getWindow(ControllerDisconnectedOverlay::kPromptWindow)->getText()),
              "Please reconnect controller to continue the game");
    EXPECT_FALSE(rig.overlayEntity.layout("NoUsersPresent")->isVisible());
    EXPECT_EQ(rig.world.host.mLayers.calls, std::vector<std::string>{"open 2"});
    EXPECT_EQ(rig.world.host.mLayers.owners, std::vector<const Plinth::PEntity*>{&rig.overlayEntity.entity()});

    rig.restore(1);
    // No overlay frame has been played since the pad came back: the return itself closes it.
    EXPECT_FALSE(rig.isOpen());
    EXPECT_TRUE(rig.shownPanels().empty());
    EXPECT_EQ(rig.world.host.mLayers.calls, (std::vector<std::string>{"open 2", "close 41"}));
}

TEST(ControllerDisconnectedOverlay, APadBackWithinTheGraceNeverOpensTheOverlay)
{
    OverlayRig rig;
    rig.lose(2);
    // 5 frames of the 18 have passed when the pad returns. The 60 that follow would bring out a
    // grace that was still running.
    rig.frames(5);
    rig.restore(2);
    rig.frames(60);
    EXPECT_FALSE(rig.isOpen());
    EXPECT_TRUE(rig.world.host.mLayers.calls.empty());
}

TEST(ControllerDisconnectedOverlay, FurtherLossesShowAtOnceAndThePanelsMoveToTheirPlacesForTwoAndMore)
{
    OverlayRig rig;
    rig.lose(2);
    rig.frames(kGraceFrames);
    // The overlay is up already, so this loss has no grace: its panel is there before another
    // frame is played.
    rig.lose(1);
    // Panels are numbered by the order of loss, not by pad: pad 2 has panel 1 and pad 1 has panel
    // 2.
    EXPECT_EQ(rig.shownPanels(),
              (std::vector<std::string>{"1 at 0.216667 0.312: Player", "2 at 0.595833 0.32: Player"}));
    rig.lose(3);
    EXPECT_EQ(rig.shownPanels(), (std::vector<std::string>{"1 at 0.216667 0.180029: Player",
                                                           "2 at 0.595833 0.187856: Player",
                                                           "3 at 0.216666 0.432001: Player"}));
    // The first panel's user is back: the others keep their panels, placed for two.
    rig.restore(2);
    // Slots count from 0 and panels from 1, so slots 1 and 2 are panels 2 and 3. Panel 2 now takes
    // 0.216667 0.312, where panel 1 was while two were up.
    EXPECT_EQ(rig.overlay.getVisibleSlots(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(rig.shownPanels(),
              (std::vector<std::string>{"2 at 0.216667 0.312: Player", "3 at 0.595833 0.32: Player"}));
    EXPECT_EQ(rig.world.host.mLayers.calls, std::vector<std::string>{"open 2"});
}

TEST(ControllerDisconnectedOverlay, AUserWhoNoLongerTakesPartIsDroppedByTheNextPoll)
{
    OverlayRig rig;
    rig.lose(1);
    rig.frames(kGraceFrames);
    ASSERT_TRUE(rig.isOpen());
    // The pad stays unplugged; only the claim ends, and the next frame must notice it.
    setMenuClaimed(*rig.users[0], false);
    rig.frames(1);
    EXPECT_FALSE(rig.isOpen());
    EXPECT_FALSE(rig.overlay.holdsInputLayer());
}

TEST(ControllerDisconnectedOverlay, ALossDuringAFadeToAnotherLevelIsIgnored)
{
    OverlayRig rig;
    MenuEntity blackEntity("BlackScreenTransition",
                           {{"BlackTransition.layout", Testing::layoutFile(Testing::window("BlackTransition"))}});
    BlackScreenTransition transition;
    blackEntity.start(transition);
    // The fade begins before the loss, and its entity is not among those stepped by the frames
    // that follow.
    transition.fadeToLevel("harvo/media/FrontEnd.plv.qz", "harvo/media/GameEntryLoadingScreen.plv.qz", 0.5f);
    rig.lose(1);
    rig.frames(kGraceFrames);
    EXPECT_FALSE(rig.isOpen());
}

TEST(ControllerDisconnectedOverlay, NothingIsWatchedBeforeTheFirstLoadingScreenEnds)
{
    // OverlayRig would raise the loading screen's end in its constructor, so the parts are put
    // together by hand here and that event is left out.
    Testing::DialogWorld world;
    MenuEntity entity{"ControllerDisconnectedOverlay",
                      {{"ControllerDisconnected.layout", kDisconnectedLayout},
                       {"NoUsersPresent.layout", kNoUsersLayout}}};
    ControllerDisconnectedOverlay overlay;
    entity.start(overlay);
    setMenuClaimed(*world.user(1), true);
    world.unplug(1);
    // The full grace passes, so an empty list is not merely a loss still waiting.
    playFrames(kGraceFrames, {&entity});
    EXPECT_TRUE(overlay.getShownUsers().empty());
    EXPECT_FALSE(entity.layout("ControllerDisconnected")->isVisible());
}

TEST(ControllerDisconnectedOverlay, WhileTheWatchingPausesLossesWaitAndShowWhenItResumes)
{
    OverlayRig rig;
    rig.overlay.resumeWatching(false);
    rig.lose(1);
    rig.frames(kGraceFrames);
    EXPECT_FALSE(rig.isOpen());
    // The pad is still away. Its loss was not thrown away by the pause, and a full grace after the
    // resume is enough to show it.
    rig.overlay.resumeWatching(true);
    rig.frames(kGraceFrames);
    EXPECT_TRUE(rig.isOpen());
    EXPECT_EQ(rig.overlay.getShownUsers(), std::vector<Input::InputOwner*>{rig.users[0]});
}

} // namespace
} // namespace Vornak::dov
