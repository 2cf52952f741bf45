// The sticks of a navigable menu: sectors, dead zone, the repeat of a held direction at 1/60 s
// steps, one holding user per stick, the end of a held direction, the bindings on the entity's
// input component and the owner claims across deactivation.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "game/input/DeviceEvent.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/NavigateableMenu.h"
#include "game/menus/framework/NavigationForwarder.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {

// GoogleTest finds PrintTo by argument-dependent lookup, so this one stands in the enum's own
// namespace, outside the unnamed one; failures then show the number of a direction.
void PrintTo(NavigationDirection direction, std::ostream* out) { *out << "direction " << int32_t(direction); }

namespace {

using Testing::kFrame_s;
using Testing::MenuEntity;

struct Heard {
    NavigationDirection mDirection;
    const Input::InputOwner* mUser;
    // The frame of the entity's timers in which it was heard.
    int mFrame;

    bool operator==(const Heard&) const = default;
};

void PrintTo(const Heard& heard, std::ostream* out)
{
    *out << "{direction " << int32_t(heard.mDirection) << ", user " << heard.mUser << ", frame " << heard.mFrame << "}";
}

// Logs what the handlers tell the menu, stamped with mFrame. The menu does not move mFrame itself:
// the NavigationRepeat fixture does, and in tests that step no timers it stays 0.
class RecordingMenu : public NavigateableMenu {
public:
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override
    {
        mHeard.push_back({direction, user, mFrame});
    }
    std::vector<Heard> take() { return std::exchange(mHeard, {}); }

    int mFrame = 0;

private:
    std::vector<Heard> mHeard;
};

Input::DeviceEvent2d stick(float x, float y, Input::InputOwner* user) { return {x, y, user}; }

constexpr NavigationDirection kNone = NavigationDirection::None;
constexpr NavigationDirection kUp = NavigationDirection::Up;
constexpr NavigationDirection kDown = NavigationDirection::Down;
constexpr NavigationDirection kLeft = NavigationDirection::Left;
constexpr NavigationDirection kRight = NavigationDirection::Right;

// Positive y is up. A diagonal lies on the edge of two sectors: (0.9, 0.9) sits between Right and
// Up and goes to Up, (0.9, -0.9) sits between Down and Right and goes to Right. A push of exactly
// 0.8 counts and 0.79 does not; (0.5, 0.5) has a length of about 0.71 and so stays in the dead
// zone.
TEST(NavigationSectors, EdgesBelongToTheSectorCounterClockwiseOfThemAndTheDeadZoneIsBelow08)
{
    const struct {
        float x;
        float y;
        NavigationDirection expected;
    } cases[] = {
        {0.9f, 0.9f, kUp},     {0.9f, -0.9f, kRight}, {-0.9f, 0.9f, kLeft}, {-0.9f, -0.9f, kDown},
        {-1.0f, 0.0f, kLeft},  {0.0f, 1.0f, kUp},     {0.0f, -1.0f, kDown}, {1.0f, 0.0f, kRight},
        {0.79f, 0.0f, kNone},  {0.8f, 0.0f, kRight},  {0.0f, -0.8f, kDown}, {0.5f, 0.5f, kNone},
    };
    Input::InputOwner user;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        for (const bool alternate : {false, true}) {
            RecordingMenu menu;
            NavigateableMenu::NavigationHandler& handler =
                alternate ? menu.getAlternateNavigation() : menu.getPrimaryNavigation();
            const Input::DeviceEvent2d event = stick(c.x, c.y, &user);
            handler.onDirection(&event);
            if (c.expected == kNone) {
                EXPECT_TRUE(menu.take().empty());
                EXPECT_EQ(handler.getHolder(), nullptr);
                continue;
            }
            // The alternate directions follow the primary ones four places on in the enum, so one
            // table serves both sticks. getDirection answers with the shifted value.
            const auto expected = NavigationDirection(int32_t(c.expected) + (alternate ? 4 : 0));
            EXPECT_EQ(menu.take(), (std::vector<Heard>{{expected, &user, 0}}));
            EXPECT_EQ(handler.getDirection(), expected);
        }
    }
}

// Plays a stick frame by frame: push and release stand for the reports of the device, runFrames
// moves the entity's timers and the frame stamp. Starting the menu on the entity in the
// constructor is what lets the steps reach its repeat timers.
class NavigationRepeat : public ::testing::Test {
protected:
    NavigationRepeat() { mEntity.start(mMenu); }

    void push(NavigateableMenu::NavigationHandler& handler, float x, float y, Input::InputOwner& user)
    {
        const Input::DeviceEvent2d event = stick(x, y, &user);
        handler.onDirection(&event);
    }
    void release(NavigateableMenu::NavigationHandler& handler, Input::InputOwner& user)
    {
        const Input::DeviceEvent2d event = stick(0.0f, 0.0f, &user);
        handler.onRelease(&event);
    }
    // The input of a frame comes before its timers.
    void runFrames(int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            // The stamp moves on after the step, so a repeat in the sixteenth step after a push at
            // frame 0 is heard as frame 15.
            mEntity.step(kFrame_s);
            ++mMenu.mFrame;
        }
    }

    Testing::MenuTestHost mHost;
    MenuEntity mEntity{"Menu"};
    RecordingMenu mMenu;
    Input::InputOwner mFirst;
    Input::InputOwner mSecond;
};

// The first push is heard at once, and a quarter second is 15 steps of 1/60 s, giving repeats at
// 15, 30, 45 and 60. The end is heard as None for the same user. Up and Down of the primary stick
// have a sound; its Right and the alternate Up have none, marked by -1.
TEST_F(NavigationRepeat, AHeldDirectionRepeatsEveryQuarterSecondWithItsSoundUntilReleased)
{
    const struct {
        float x;
        float y;
        bool alternate;
        NavigationDirection expected;
        int sound;
    } cases[] = {
        {0.0f, 1.0f, false, kUp, NavigateableMenu::kUpSound},
        {0.0f, -1.0f, false, kDown, NavigateableMenu::kDownSound},
        {1.0f, 0.0f, false, kRight, -1},
        {0.0f, 1.0f, true, NavigationDirection::AlternateUp, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int32_t(c.expected));
        NavigateableMenu::NavigationHandler& handler =
            c.alternate ? mMenu.getAlternateNavigation() : mMenu.getPrimaryNavigation();
        mMenu.mFrame = 0;
        // This push and the first one in the loop both fall in frame 0, yet the direction is heard
        // once: the same direction reported again neither speaks nor restarts the timer.
        push(handler, c.x, c.y, mFirst);
        // Held every frame as the stick reports it: only the timer repeats.
        for (int frame = 0; frame <= 60; ++frame) {
            push(handler, c.x, c.y, mFirst);
            runFrames(1);
        }
        release(handler, mFirst);
        EXPECT_EQ(mMenu.take(), (std::vector<Heard>{{c.expected, &mFirst, 0},
                                                    {c.expected, &mFirst, 15},
                                                    {c.expected, &mFirst, 30},
                                                    {c.expected, &mFirst, 45},
                                                    {c.expected, &mFirst, 60},
                                                    {kNone, &mFirst, 61}}));
        // Five sounds: the first push and its four repeats; the None at the end has none. The
        // parentheses matter, as braces would make a list of the two numbers.
        EXPECT_EQ(mHost.takeSounds(), c.sound < 0 ? std::vector<int32_t>{} : std::vector<int32_t>(5, c.sound));
        runFrames(30);
        EXPECT_TRUE(mMenu.take().empty());
    }
}

// At frame 10 the menu hears None and then Left, in that order. The repeat counts from the turn:
// Left comes again at 25, and nothing at 15, where Up would have repeated.
TEST_F(NavigationRepeat, TurningWithoutTheCentreEndsTheDirectionAndRestartsTheRepeat)
{
    NavigateableMenu::NavigationHandler& handler = mMenu.getPrimaryNavigation();
    push(handler, 0.0f, 1.0f, mFirst);
    runFrames(10);
    push(handler, -1.0f, 0.0f, mFirst);
    runFrames(16);
    EXPECT_EQ(mMenu.take(), (std::vector<Heard>{{kUp, &mFirst, 0},
                                                {kNone, &mFirst, 10},
                                                {kLeft, &mFirst, 10},
                                                {kLeft, &mFirst, 25}}));
}

// While the first user holds the stick, the second user's push and release on it are both dropped
// and the holder stays. Once the first lets go, the second can take it with a new push. No step
// runs, so the entries differ in order and not in frame.
TEST_F(NavigationRepeat, OneUserHoldsAStickAtATimeAndOnlyItsReleaseEndsTheDirection)
{
    NavigateableMenu::NavigationHandler& handler = mMenu.getPrimaryNavigation();
    push(handler, 0.0f, 1.0f, mFirst);
    push(handler, 1.0f, 0.0f, mSecond);
    release(handler, mSecond);
    EXPECT_EQ(handler.getHolder(), &mFirst);
    // The other stick is free for the second user meanwhile.
    push(mMenu.getAlternateNavigation(), 0.0f, -1.0f, mSecond);
    release(handler, mFirst);
    push(handler, 1.0f, 0.0f, mSecond);
    EXPECT_EQ(mMenu.take(), (std::vector<Heard>{{kUp, &mFirst, 0},
                                                {NavigationDirection::AlternateDown, &mSecond, 0},
                                                {kNone, &mFirst, 0},
                                                {kRight, &mSecond, 0}}));
}

// The three causes run in turn on one menu, with no resume or activation between them, and the
// pushes of the next case are still heard. Both sticks end, the primary before the alternate, and
// the None names the user who held the stick.
TEST_F(NavigationRepeat, PauseSuspendedInputAndDeactivationEndTheHeldDirectionsForGood)
{
    using Cause = void (*)(RecordingMenu&);
    const struct {
        const char* name;
        Cause cause;
    } cases[] = {
        {"pause", [](RecordingMenu& menu) { menu.pause(); }},
        {"input suspended", [](RecordingMenu& menu) { menu.onInputSuspended(); }},
        {"deactivate", [](RecordingMenu& menu) { menu.deactivate(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mMenu.mFrame = 0;
        push(mMenu.getPrimaryNavigation(), 0.0f, 1.0f, mFirst);
        push(mMenu.getAlternateNavigation(), 0.0f, 1.0f, mSecond);
        runFrames(5);
        c.cause(mMenu);
        // These steps are stamped 5 to 44 and so cover 15 and 30, where held directions would have
        // repeated.
        runFrames(40);
        EXPECT_EQ(mMenu.take(), (std::vector<Heard>{{kUp, &mFirst, 0},
                                                    {NavigationDirection::AlternateUp, &mSecond, 0},
                                                    {kNone, &mFirst, 5},
                                                    {kNone, &mSecond, 5}}));
    }
}

// Bound through the input component to the framework's input world: the keys belong to pad 0's
// user.
TEST(NavigationBinding, TheFourActionsOfBothSticksReachTheMenuFromTheRouter)
{
    Input::Testing::InputTestWorld world;
    world.joinPads({0});
    MenuEntity entity("Menu");
    // The router has to be on the input component before bindNavigation, which otherwise answers
    // PE_NOT_INITIALISED, as the unbound menu at the end shows.
    entity.input().setRouter(&world.router());
    RecordingMenu menu;
    entity.start(menu);
    EXPECT_EQ(menu.bindNavigation(nullptr, InputOwnerMode::Open), Plinth::PE_OK);
    EXPECT_EQ(entity.input().getAggregateCount(), 4u);

    Input::InputOwner* user = world.userOfPad(0);
    const struct {
        const char* key;
        NavigationDirection expected;
    } cases[] = {{"Key_Up", kUp}, {"Key_Left", kLeft}, {"Key_C", NavigationDirection::AlternateLeft}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The key stays down for two frames and is heard once, then None on its release. The
        // entity is not stepped, so no timed repeat comes in between.
        world.frame();
        world.mDevices.pressKey(c.key);
        world.frame();
        world.frame();
        world.mDevices.pressKey(c.key, false);
        world.frame();
        EXPECT_EQ(menu.take(), (std::vector<Heard>{{c.expected, user, 0}, {kNone, user, 0}}));
    }

    MenuEntity bare("Bare");
    RecordingMenu unbound;
    bare.start(unbound);
    bare.input().setRouter(nullptr);
    EXPECT_EQ(unbound.bindNavigation(nullptr, InputOwnerMode::Open), Plinth::PE_NOT_INITIALISED);
}

// Four presses are made, two buttons on two pads, and one gets through: Button_L1 on pad 1. Pad 0
// is dropped because the binding names pad 1's user, and the other button because its binding was
// replaced. No None follows, so the release of a button is not passed on.
TEST(NavigationForwarder, AnActionsPressesReachTheMenuAsItsDirectionForItsUser)
{
    Input::Testing::InputTestWorld world;
    world.joinPads({0, 1});
    Game::InputComponent input;
    input.setRouter(&world.router());
    RecordingMenu menu;
    NavigationForwarder forwarder;
    ASSERT_EQ(forwarder.bind(input, "NAVTEAMPICKRIGHT", nullptr, menu, kUp), Plinth::PE_OK);
    // A second binding replaces the first.
    ASSERT_EQ(forwarder.bind(input, "NAVTEAMPICKLEFT", world.userOfPad(1), menu, kLeft), Plinth::PE_OK);
    for (const char* button : {"Button_R1", "Button_L1"}) {
        for (uint32_t pad : {0u, 1u}) {
            world.mDevices.pressPadButton(pad, button);
            world.frame();
            world.mDevices.pressPadButton(pad, button, 0.0f);
            world.frame();
        }
    }
    EXPECT_EQ(menu.take(), (std::vector<Heard>{{kLeft, world.userOfPad(1), 0}}));
    Game::InputComponent unrouted;
    EXPECT_EQ(forwarder.bind(unrouted, "NAVTEAMPICKLEFT", nullptr, menu, kLeft), Plinth::PE_NOT_INITIALISED);
}

// Three local users, a router and a started menu. The claim is a mark on the user itself, which
// the tests also set by hand to stand for other menus, while the owner list belongs to the menu;
// claims and owners read the two sides.
class NavigationOwners : public ::testing::Test {
protected:
    NavigationOwners()
    {
        mEntity.input().setRouter(&mInput.router());
        mEntity.start(mMenu);
    }

    std::vector<bool> claims() const
    {
        std::vector<bool> claimed;
        for (const Input::InputOwner* user : mUsers)
            claimed.push_back(isMenuClaimed(*user));
        return claimed;
    }
    std::vector<Input::InputOwner*> owners() const
    {
        const Vornak::Vector<Input::InputOwner*>& list = mMenu.getInputOwners();
        std::vector<Input::InputOwner*> copy;
        for (uint32_t index = 0; index < list.getCount(); ++index)
            copy.push_back(list[index]);
        return copy;
    }

    Testing::MenuTestHost mHost;
    // The initialiser calls mHost, so mHost has to stay declared above it.
    std::vector<Input::InputOwner*> mUsers{&mHost.addUser(0), &mHost.addUser(1), &mHost.addUser(2)};
    Input::Testing::InputTestWorld mInput;
    MenuEntity mEntity{"Menu"};
    RecordingMenu mMenu;
};

// Claimed makes the given user the sole owner and takes the claim from the others, here user 2.
// Released drops claims and owners but keeps the restriction, so nobody is an owner. Open lifts
// the restriction and leaves claims as they are, here user 0's.
TEST_F(NavigationOwners, TheModesClaimTheUserReleaseEveryoneOrLeaveTheClaims)
{
    Input::InputOwner& second = *mUsers[1];
    setMenuClaimed(*mUsers[2], true);
    EXPECT_EQ(mMenu.bindNavigation(&second, InputOwnerMode::Claimed), Plinth::PE_OK);
    EXPECT_EQ(claims(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(owners(), (std::vector<Input::InputOwner*>{&second}));
    EXPECT_TRUE(mMenu.isRestrictedToOwners());

    EXPECT_EQ(mMenu.bindNavigation(&second, InputOwnerMode::Released), Plinth::PE_OK);
    EXPECT_EQ(claims(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(owners().empty());
    EXPECT_TRUE(mMenu.isRestrictedToOwners());

    setMenuClaimed(*mUsers[0], true);
    EXPECT_EQ(mMenu.bindNavigation(&second, InputOwnerMode::Open), Plinth::PE_OK);
    EXPECT_EQ(claims(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(mMenu.isRestrictedToOwners());

    EXPECT_EQ(mMenu.bindNavigationForAllUsers(InputOwnerMode::Claimed), Plinth::PE_OK);
    EXPECT_EQ(claims(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(owners(), mUsers);
    // Taking one owner out also clears that user's claim, and the remaining owners keep their
    // order.
    mMenu.setInputOwner(second, false);
    EXPECT_EQ(claims(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(owners(), (std::vector<Input::InputOwner*>{mUsers[0], mUsers[2]}));

    EXPECT_EQ(mMenu.bindNavigationForAllUsers(InputOwnerMode::Released), Plinth::PE_OK);
    EXPECT_EQ(claims(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(owners().empty());
    EXPECT_TRUE(mMenu.isRestrictedToOwners());
    EXPECT_EQ(mMenu.bindNavigationForAllUsers(InputOwnerMode::Open), Plinth::PE_OK);
    EXPECT_FALSE(mMenu.isRestrictedToOwners());
}

// Deactivation keeps the owner list, and activation puts the claims back to match it: user 1 gets
// the claim back and user 2 loses it, giving true, true, false.
TEST_F(NavigationOwners, TheClaimsInForceAtDeactivationComeBackAtActivation)
{
    EXPECT_EQ(mMenu.bindNavigation(mUsers[0], InputOwnerMode::Claimed), Plinth::PE_OK);
    ASSERT_EQ(mEntity.activateable().activate(), Plinth::PE_OK);
    // The menu takes user 1 as a second owner, then goes.
    mMenu.setInputOwner(*mUsers[1], true);
    ASSERT_EQ(mEntity.activateable().deactivate(), Plinth::PE_OK);
    EXPECT_EQ(owners(), (std::vector<Input::InputOwner*>{mUsers[0], mUsers[1]}));
    // Meanwhile another menu takes user 2 and gives up user 1.
    setMenuClaimed(*mUsers[1], false);
    setMenuClaimed(*mUsers[2], true);
    ASSERT_EQ(mEntity.activateable().activate(), Plinth::PE_OK);
    EXPECT_EQ(claims(), (std::vector<bool>{true, true, false}));

    // Without the restriction the claims are not the menu's to keep.
    EXPECT_EQ(mMenu.bindNavigation(nullptr, InputOwnerMode::Open), Plinth::PE_OK);
    ASSERT_EQ(mEntity.activateable().deactivate(), Plinth::PE_OK);
    // After Open the marks still read true, true, false. The two changes by hand make that false,
    // true, true, and activation leaves them so.
    setMenuClaimed(*mUsers[0], false);
    setMenuClaimed(*mUsers[2], true);
    ASSERT_EQ(mEntity.activateable().activate(), Plinth::PE_OK);
    EXPECT_EQ(claims(), (std::vector<bool>{false, true, true}));
}

// The host's joins and leaves outside a claim reach the menu only while it is active.
TEST_F(NavigationOwners, LocalUsersJoiningAndLeavingReachTheMenuWhileItIsActive)
{
    // Logs the two notices by user. Three of the five raises below leave no entry: the one before
    // activation, the lost controller and the one after deactivation.
    struct UserLog final : RecordingMenu {
        void onLocalUserAdded(Input::InputOwner* user) override { mAdded.push_back(user); }
        void onLocalUserRemoved(Input::InputOwner* user) override { mRemoved.push_back(user); }
        std::vector<Input::InputOwner*> mAdded;
        std::vector<Input::InputOwner*> mRemoved;
    };
    MenuEntity entity("Listening");
    UserLog menu;
    entity.start(menu);
    mHost.raise(LocalUserChange::Added, *mUsers[0]);
    ASSERT_EQ(entity.activateable().activate(), Plinth::PE_OK);
    mHost.raise(LocalUserChange::Added, *mUsers[1]);
    mHost.raise(LocalUserChange::Removed, *mUsers[2]);
    // A claimed user's pad loss is not its leaving.
    mHost.raise(LocalUserChange::ControllerLost, *mUsers[0]);
    ASSERT_EQ(entity.activateable().deactivate(), Plinth::PE_OK);
    mHost.raise(LocalUserChange::Removed, *mUsers[1]);
    EXPECT_EQ(menu.mAdded, (std::vector<Input::InputOwner*>{mUsers[1]}));
    EXPECT_EQ(menu.mRemoved, (std::vector<Input::InputOwner*>{mUsers[2]}));
}

} // namespace
} // namespace Vornak::dov
