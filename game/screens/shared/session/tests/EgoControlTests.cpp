// The ego control: its set-up in both styles, the discipline highlight and its step, the arrows'
// side, when "NAVUD" is bound and what holding it does, hovering and clicking; the pair of a side
// with its co-op prompt, and the account-score display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "base/TimedParam.h"
#include "engine/core/world/PCluster.h"
#include "game/SimulationComponent.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/NavigateableMenu.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/shared/AccountScoreDisplay.h"
#include "game/screens/shared/session/EgoControl.h"
#include "game/screens/shared/session/EgoControlPair.h"
#include "game/screens/shared/session/EgoModeButton.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/season/teams/MatchTeam.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {
namespace {

using Testing::egoControlWindow;

constexpr float kFrame_s = 1.0f / 60.0f;

// Pads 0 and 1 joined in an input test world whose users the host lists (the keyboard is pad 0's
// user's); controls left (arrows on the left), right and plain, 400 x 100 pixels each; an input
// component on the world's router and a component whose timers pace the adjustment.
class EgoControlTest : public ::testing::Test {
protected:
    // The pads join first: user() finds a pad's user in the world, so the host's list is made from
    // users who are already there.
    EgoControlTest()
    {
        mWorld.joinPads({0, 1});
        mHost.mListedUsers = {user(0), user(1)};
        mInput.setRouter(&mWorld.router());
        mTimers.attachLogic(mCluster, nullptr);
    }
    Input::InputOwner* user(int32_t pad) const { return mWorld.userOfPad(pad); }
    // Input, then the timers, as the game steps them.
    void frames(int count)
    {
        // An input frame may start an adjustment, whose timer is then made before the same frame's
        // tick. With the tick first, the frame counts the tests rely on could shift.
        for (int frame = 0; frame < count; ++frame) {
            mWorld.frame();
            mTimers.tickTimers(kFrame_s);
        }
    }
    // Down for one frame and up for one, so the next press of the same button starts from a
    // released state. Each call plays two frames.
    void press(uint32_t pad, const char* button)
    {
        mWorld.mDevices.pressPadButton(pad, button);
        frames(1);
        mWorld.mDevices.pressPadButton(pad, button, 0.0f);
        frames(1);
    }
    void setUp(EgoControl& control, const char* name, EgoLabelStyle style = EgoLabelStyle::Disciplines)
    {
        control.setUp(mMenu.layout(), name, EgoLabelMode::Full, style, mConnections);
    }
    // Set up, editable, showing the slot.
    void setUpEditable(EgoControl& control, const char* name, UserSlot& slot,
                       EgoLabelStyle style = EgoLabelStyle::Disciplines)
    {
        // The slot comes last, so that the control takes it with its windows, input and editable
        // flag already in place.
        setUp(control, name, style);
        control.setInput(&mInput, &mTimers, EgoControl::kEditable);
        control.setSlot(&slot);
    }
    CEGUI::Window* cegui(const std::string& name) { return mMenu.cegui(name.c_str()); }
    std::string subLabelProperty(const char* control, uint32_t discipline, const char* property)
    {
        return cegui(std::string(control) + "/" + EgoControl::disciplineSuffix(discipline))
            ->getProperty(property)
            .c_str();
    }
    bool disciplineArrowsShown(const char* control, uint32_t discipline)
    {
        const std::string label = std::string(control) + "/" + EgoControl::disciplineSuffix(discipline);
        // One answer serves for the pair: the down arrow is expected to match the up arrow, and a
        // mismatch is reported under the label's name without ending the test.
        const bool up = cegui(label + "/__auto_uparrow")->isVisible();
        EXPECT_EQ(cegui(label + "/__auto_downarrow")->isVisible(), up) << label;
        return up;
    }
    bool singleArrowsShown(const char* control)
    {
        const bool up = cegui(std::string(control) + "/__auto_uparrow")->isVisible();
        EXPECT_EQ(cegui(std::string(control) + "/__auto_downarrow")->isVisible(), up) << control;
        return up;
    }
    UserSlot slotOf(int32_t pad, Egos egos) const { return UserSlot{slotUserWord(user(pad)), egos}; }

    Testing::MenuTestHost mHost;
    Input::Testing::InputTestWorld mWorld;
    // Declared before the layout, so the looks exist when its windows are made and are still there
    // when they go.
    Testing::EgoControlLooks mLooks;
    // Left and Right share a column, 100 to 500 across, at heights 100 to 200 and 300 to 400. The
    // tests that move the pointer or click rely on these numbers.
    Testing::MenuLayout mMenu{egoControlWindow("Left", "{{0,100},{0,100},{0,500},{0,200}}", "Left") +
                              egoControlWindow("Right", "{{0,100},{0,300},{0,500},{0,400}}", "Right") +
                              egoControlWindow("Plain", "{{0,600},{0,100},{0,1000},{0,200}}", "Left", false) +
                              Testing::window("MenuTests/Button", "Mode", "{{0,600},{0,300},{0,800},{0,340}}",
                                              Testing::window("MenuTests/Panel", "__auto_buttonimage",
                                                              "{{0,0},{0,0},{0,40},{0,40}}"))};
    Game::InputComponent mInput;
    Plinth::PCluster mCluster;
    Game::SimulationComponent mTimers;
    Event::ConnectionManager mConnections;
};

TEST_F(EgoControlTest, ThePlainStyleBuildsNoDisciplinesAndNeverSplits)
{
    // The look's sub-labels are there; a plain label hides them, their arrows with them.
    Testing::MenuLayout withSubLabels{egoControlWindow("Ego", "{{0,100},{0,500},{0,500},{0,600}}"), "Other"};
    EgoControl control;
    control.setUp(withSubLabels.layout(), "Other/Ego", EgoLabelMode::Full, EgoLabelStyle::Plain, mConnections);
    // Four different egos split an editable label of the disciplines style; here they must not.
    UserSlot slot = slotOf(0, {10, 20, 30, 40});
    control.setInput(&mInput, &mTimers, EgoControl::kEditable);
    control.setSlot(&slot);
    control.alignArrows();
    EXPECT_FALSE(control.mSplitMode);
    for (const EgoControl::RoleControl& role : control.mDisciplineLabels)
        EXPECT_EQ(role.mLabel, nullptr);
    for (const char* part : {"__auto_battingEgo", "__auto_baserunningEgo", "__auto_pitchingEgo", "__auto_fieldingEgo"})
        EXPECT_FALSE(withSubLabels.cegui((std::string("Other/Ego/") + part).c_str())->isVisible()) << part;
    EXPECT_EQ(std::string(withSubLabels.cegui("Other/Ego")->getProperty("EgoValue").c_str()), "ego 10");
    // Editable and bound, the single arrows show.
    EXPECT_TRUE(control.mNavigationBound);
    EXPECT_TRUE(withSubLabels.cegui("Other/Ego/__auto_uparrow")->isVisible());
}

TEST_F(EgoControlTest, AnEditableControlStartsOnTheDisciplineBesideItsArrows)
{
    // The arrows' side picks the start: discipline 0 for arrows on the left, and 3, the last, for
    // arrows on the right.
    const struct {
        const char* control;
        uint32_t first;
    } cases[] = {{"Menu/Left", 0}, {"Menu/Right", 3}};
    for (const auto& c : cases) {
        EgoControl control;
        UserSlot slot = slotOf(0, {10, 20, 30, 40});
        setUpEditable(control, c.control, slot);
        ASSERT_TRUE(control.mSplitMode) << c.control;
        EXPECT_EQ(control.mSelectedDiscipline, c.first) << c.control;
        // Exactly one sub-label stands out, larger and with arrows; the loop checks that the other
        // three are small and bare too.
        for (uint32_t discipline = 0; discipline < EgoControl::kDisciplineCount; ++discipline) {
            const bool selected = discipline == c.first;
            EXPECT_EQ(disciplineArrowsShown(c.control, discipline), selected) << c.control << discipline;
            EXPECT_EQ(subLabelProperty(c.control, discipline, "Font"),
                      selected ? "DadizIzero_Small" : "DadizIzero_Tiny_Tight")
                << c.control << discipline;
            EXPECT_EQ(subLabelProperty(c.control, discipline, "ImageScale"), selected ? "1" : "0.75")
                << c.control << discipline;
        }
        // Split, the single value's arrows stay hidden though the control is bound.
        EXPECT_TRUE(control.mNavigationBound);
        EXPECT_FALSE(singleArrowsShown(c.control));
    }
}

TEST_F(EgoControlTest, AReadOnlyControlKeepsItsSubLabelsWholeAndIgnoresSelection)
{
    EgoControl control;
    setUp(control, "Menu/Left");
    UserSlot slot = slotOf(0, {10, 20, 30, 40});
    control.setSlot(&slot);
    // setInput is not called in this test, so the control is not editable and asking for
    // discipline 2 leaves the selection at 0.
    control.selectDiscipline(2);
    EXPECT_EQ(control.mSelectedDiscipline, 0u);
    for (uint32_t discipline = 0; discipline < EgoControl::kDisciplineCount; ++discipline) {
        EXPECT_EQ(subLabelProperty("Menu/Left", discipline, "ImageScale"), "1") << discipline;
        EXPECT_EQ(subLabelProperty("Menu/Left", discipline, "Font"), "DadizIzero_Tiny_Tight") << discipline;
        EXPECT_FALSE(disciplineArrowsShown("Menu/Left", discipline)) << discipline;
    }
    EXPECT_FALSE(control.mNavigationBound);
    // Hovering a sub-label selects nothing either.
    Testing::pointerAt(350.0f, 180.0f);
    // At 350 across, the pointer is in the third quarter of the control, 300 to 400, which on an
    // editable control selects discipline 2.
    EXPECT_EQ(control.mSelectedDiscipline, 0u);
}

TEST_F(EgoControlTest, HoveringASubLabelSelectsItsDiscipline)
{
    EgoControl control;
    UserSlot slot = slotOf(0, {10, 20, 30, 40});
    setUpEditable(control, "Menu/Left", slot);
    // The third quarter of the lower half, clear of its arrows.
    Testing::pointerAt(330.0f, 180.0f);
    // 330 is 230 into a width of 400. Quarters are 100 wide, so it falls in the third, index 2,
    // and the arrows leave discipline 0 for it.
    EXPECT_EQ(control.mSelectedDiscipline, 2u);
    EXPECT_TRUE(disciplineArrowsShown("Menu/Left", 2));
    EXPECT_FALSE(disciplineArrowsShown("Menu/Left", 0));
}

TEST_F(EgoControlTest, NavigationIsBoundOnlyForAnEditableControlWithAJoinedUserAndAnInput)
{
    const struct {
        const char* name;
        bool editable;
        bool withSlot;
        int32_t pad;
        bool withInput;
        bool bound;
    } cases[] = {
        {"everything", true, true, 0, true, true},
        {"read-only", false, true, 0, true, false},
        {"no slot", true, false, 0, true, false},
        {"a user who is not joined", true, true, 5, true, false},
        {"no input", true, true, 0, false, false},
    };
    // One control throughout: each input replaces the bindings of the one before.
    EgoControl control;
    for (const auto& c : cases) {
        setUp(control, "Menu/Left");
        // A word is the pad plus 2 here: 2 names pad 0's user, and 7 would name pad 5's, who has
        // not joined, so the lookup finds nobody.
        UserSlot slot{uint32_t(c.pad + 2), {40, 40, 40, 40}};
        control.setInput(c.withInput ? &mInput : nullptr, &mTimers, c.editable ? EgoControl::kEditable : 0);
        control.setSlot(c.withSlot ? &slot : nullptr);
        EXPECT_EQ(control.mNavigationBound, c.bound) << c.name;
        // The four egos are equal, so the label is not split and its single arrows follow the
        // binding.
        EXPECT_EQ(singleArrowsShown("Menu/Left"), c.bound) << c.name;
        // Holding up moves the ego only when bound.
        mWorld.mDevices.pressKey("Key_Up");
        frames(1);
        mWorld.mDevices.pressKey("Key_Up", false);
        frames(1);
        EXPECT_EQ(slot.mEgos[0], c.bound ? 41u : 40u) << c.name;
        // The control outlives this slot and keeps a pointer to it, so the slot is taken away
        // before the loop body ends.
        control.setSlot(nullptr);
    }
}

TEST_F(EgoControlTest, HoldingTheAxisMovesTheChosenEgosForTheSlotsUserOnly)
{
    EgoControl control;
    UserSlot slot = slotOf(0, {50, 50, 50, 50});
    setUpEditable(control, "Menu/Left", slot);
    // Equal egos keep the label whole, so a step moves the four of them together.
    ASSERT_FALSE(control.mSplitMode);

    // Another user's stick does nothing.
    mWorld.mDevices.pressPadButton(1, "Button_Up");
    // A heard press would step the ego at once, so two frames are enough to show that this one was
    // not heard.
    frames(2);
    mWorld.mDevices.pressPadButton(1, "Button_Up", 0.0f);
    frames(1);
    EXPECT_EQ(slot.mEgos, (Egos{50, 50, 50, 50}));
    EXPECT_TRUE(mHost.takeSounds().empty());

    // Up: at once, and then once a quarter second; the up arrow lit.
    mWorld.mDevices.pressKey("Key_Up");
    frames(1);
    EXPECT_EQ(slot.mEgos, (Egos{51, 51, 51, 51}));
    EXPECT_EQ(std::string(cegui("Menu/Left/__auto_uparrow")->getProperty("ImageColours").c_str()), "ffffaaaa");
    EXPECT_EQ(std::string(cegui("Menu/Left/__auto_downarrow")->getProperty("ImageColours").c_str()), "ffffffff");
    EXPECT_EQ(std::string(cegui("Menu/Left")->getProperty("EgoValue").c_str()), "ego 51");
    // With the frame of the push this makes 16, and the timer skips the first: 15 ticks are a
    // quarter second, one step from 51 to 52.
    frames(15);
    EXPECT_EQ(slot.mEgos, (Egos{52, 52, 52, 52}));
    EXPECT_EQ(egoSettingsFor(slot.mUser), slot.mEgos);
    mWorld.mDevices.pressKey("Key_Up", false);
    // Two quarter seconds pass after the release; a timer still running would have moved the egos
    // past 52.
    frames(30);
    EXPECT_EQ(slot.mEgos, (Egos{52, 52, 52, 52}));
    EXPECT_FALSE(control.mAdjuster.isAdjusting());
    EXPECT_EQ(std::string(cegui("Menu/Left/__auto_uparrow")->getProperty("ImageColours").c_str()), "ffffffff");
    EXPECT_EQ(mHost.takeSounds(), (std::vector<int32_t>{42, 42}));

    // Split, only the selected discipline moves, and its arrows light.
    slot.mEgos = {50, 60, 70, 80};
    // The egos were written straight into the slot, so the slot is set again for the control to
    // see that they differ and split.
    control.setSlot(&slot);
    control.selectDiscipline(1);
    mWorld.mDevices.pressKey("Key_Down");
    frames(1);
    mWorld.mDevices.pressKey("Key_Down", false);
    frames(1);
    EXPECT_EQ(slot.mEgos, (Egos{50, 59, 70, 80}));
    EXPECT_EQ(mHost.takeSounds(), std::vector<int32_t>{43});
}

// The pause menu's focus moves on up and down, so its control steps on the sideways axis: the keys
// of the other axis leave the ego alone.
TEST_F(EgoControlTest, AControlOnTheSidewaysAxisStepsOnItAlone)
{
    EgoControl control;
    UserSlot slot = slotOf(0, {15, 15, 15, 15});
    setUpEditable(control, "Menu/Left", slot, EgoLabelStyle::Plain);
    // Changed after the set-up is complete, so the control has to move a binding that already
    // exists.
    control.setAxisAction(EgoControl::kSidewaysAxis);
    ASSERT_TRUE(control.mNavigationBound);
    const struct {
        const char* key;
        uint32_t ego;
    } taps[] = {{"Key_Down", 15}, {"Key_Down", 15}, {"Key_Up", 15}, {"Key_Right", 16}, {"Key_Left", 15},
                {"Key_Left", 14}};
    // Each tap lasts one frame, too short for the timer's first step, so it moves the ego by one
    // or not at all: right takes 15 to 16, then left twice leaves 14.
    for (const auto& tap : taps) {
        mWorld.mDevices.pressKey(tap.key);
        frames(1);
        mWorld.mDevices.pressKey(tap.key, false);
        frames(1);
        EXPECT_EQ(slot.mEgos, (Egos{tap.ego, tap.ego, tap.ego, tap.ego})) << tap.key;
    }
    // Back on the default axis, up and down step it again.
    control.setAxisAction(EgoControl::kUpDownAxis);
    mWorld.mDevices.pressKey("Key_Up");
    frames(1);
    mWorld.mDevices.pressKey("Key_Up", false);
    frames(1);
    EXPECT_EQ(slot.mEgos[0], 15u);
}

TEST_F(EgoControlTest, AnAxisAtRestDrivesNoArrowAndAReleaseEndsTheAdjustment)
{
    EgoControl control;
    UserSlot slot = slotOf(0, {50, 50, 50, 50});
    setUpEditable(control, "Menu/Left", slot);
    const Input::DeviceEvent rest{0.0f, user(0)};
    // The events are given to the buttons directly, without the input world. A value of 0 is a
    // report from the axis, not a push, so neither button may start the adjuster.
    for (RepeatingInputImageButton* button : {&control.mUpButton, &control.mDownButton})
        button->onAxisValue(&rest);
    EXPECT_FALSE(control.mAdjuster.isAdjusting());
    const Input::DeviceEvent up{1.0f, user(0)};
    // The control's arrows share one adjuster: what the third sub-label's up arrow starts, the
    // fourth's down arrow ends on release.
    control.mDisciplineLabels[2].mUpButton.onAxisValue(&up);
    EXPECT_TRUE(control.mAdjuster.isAdjusting());
    control.mDisciplineLabels[3].mDownButton.onAxisReleased(&rest);
    EXPECT_FALSE(control.mAdjuster.isAdjusting());
}

TEST_F(EgoControlTest, TheArrowsGlowAtHalfTheRadiusAndAClickIsTold)
{
    EgoControl control;
    setUp(control, "Menu/Left");
    for (RepeatingInputImageButton* arrow : {&control.mUpButton, &control.mDisciplineLabels[3].mDownButton}) {
        ASSERT_NE(arrow->mGlowRadius, nullptr);
        // The null renderer's display is 1280 pixels wide.
        EXPECT_FLOAT_EQ(arrow->mGlowRadius->mOffset, 3.5f);
        EXPECT_FLOAT_EQ(arrow->mGlowRadius->mAmplitude, 1.4f);
    }
    std::vector<const EgoControl*> clicked;
    struct Listener {
        void onClicked(const EgoControlClickedEvent* event)
        {
            controls->push_back(event->mControl);
            EXPECT_NE(event->mUser, nullptr);
        }
        std::vector<const EgoControl*>* controls;
    } listener{&clicked};
    const Event::ConnectionHandle connection = control.mClicked.connect(&Listener::onClicked, &listener);
    // 200,120 lies in the upper half of Left, away from the sub-labels in the lower half.
    Testing::clickAt(200.0f, 120.0f);
    EXPECT_EQ(clicked, std::vector<const EgoControl*>{&control});
}

TEST_F(EgoControlTest, ADisciplineStepStopsAtTheEndsByTheArrowsSide)
{
    // The end beside the arrows refuses the step and returns false, which leaves the direction to
    // the caller; the far end takes it and stays. For Left, 0 going left is refused, and 3 going
    // right is taken but remains 3. Right is the mirror: 3 going right is refused, and 0 going
    // left is taken and remains 0.
    const struct {
        const char* control;
        uint32_t from;
        NavigationDirection direction;
        bool taken;
        uint32_t to;
    } cases[] = {
        {"Menu/Left", 0, NavigationDirection::Left, false, 0},
        {"Menu/Left", 3, NavigationDirection::Right, true, 3},
        {"Menu/Left", 1, NavigationDirection::Right, true, 2},
        {"Menu/Left", 2, NavigationDirection::Left, true, 1},
        {"Menu/Right", 3, NavigationDirection::Right, false, 3},
        {"Menu/Right", 0, NavigationDirection::Left, true, 0},
        {"Menu/Right", 3, NavigationDirection::Left, true, 2},
    };
    for (const auto& c : cases) {
        EgoControl control;
        UserSlot slot = slotOf(0, {10, 20, 30, 40});
        setUpEditable(control, c.control, slot);
        control.selectDiscipline(c.from);
        EXPECT_EQ(control.stepDiscipline(c.direction), c.taken) << c.control << c.from;
        EXPECT_EQ(control.mSelectedDiscipline, c.to) << c.control << c.from;
    }
}

// The pair of one side: pads 0 and 1 as its humans as the case asks.
class EgoControlPairTest : public EgoControlTest {
protected:
    // Keeps the users in the order they were told, so a test can check who asked and how often.
    struct Heard {
        void onJoin(Input::InputOwner* user) { joined.push_back(user); }
        void onLeave(Input::InputOwner* user) { left.push_back(user); }
        std::vector<Input::InputOwner*> joined;
        std::vector<Input::InputOwner*> left;
    };

    EgoControlPairTest()
    {
        // Only the first slot gets a user; the second stays empty until a case fills it. The
        // connections are made once, before any set-up, and must survive the set-ups that follow.
        mSide->mSlots[0] = slotOf(0, {20, 20, 20, 20});
        mPair.setAssignment(mSide.get());
        mJoin = mPair.mJoinRequested.connect(&Heard::onJoin, &mHeard);
        mLeave = mPair.mLeaveRequested.connect(&Heard::onLeave, &mHeard);
    }
    // Both pads press join and leave.
    void pressAll()
    {
        // Each pad tries both buttons, whichever the prompt offers, so a button that should do
        // nothing is pressed as well.
        for (uint32_t pad : {0u, 1u}) {
            press(pad, "Button_Cross");
            press(pad, "Button_Circle");
        }
    }

    MatchTeamRef mSide{new MatchTeam()};
    EgoControlPair mPair;
    Heard mHeard;
    Event::ConnectionHandle mJoin;
    Event::ConnectionHandle mLeave;
};

TEST_F(EgoControlPairTest, TheSetUpGivesEachHumanItsControl)
{
    mPair.setUp(mMenu.layout(), "Menu/Left", "Menu/Right", EgoLabelMode::Full, EgoLabelStyle::Disciplines,
                mConnections);
    // The controls point into the side's own slots rather than at copies, so an adjustment changes
    // the record.
    EXPECT_EQ(mPair.mControls[0].mSlot, &mSide->mSlots[0]);
    EXPECT_EQ(mPair.mControls[1].mSlot, nullptr);
    EXPECT_EQ(std::string(cegui("Menu/Right")->getProperty("CentreText").c_str()), "join");
    EXPECT_EQ(mPair.getAssignment().get(), mSide.get());
    // One reference is the fixture's and the other the pair's; a set-up that took and kept another
    // would show here.
    EXPECT_EQ(mSide->mReferenceCount, 2);
}

TEST_F(EgoControlPairTest, TheCoopPromptMatchesTheSidesHumansAndWaitsToBeMadeLive)
{
    const struct {
        const char* name;
        bool secondHuman;
        uint32_t flags;
        std::vector<int32_t> joiningPads;
        std::vector<int32_t> leavingPads;
    } cases[] = {
        {"one human: anyone may join", false, EgoControlPair::kCoopPrompt, {0, 1}, {}},
        {"two: the second may leave", true, EgoControlPair::kCoopPrompt, {}, {1}},
        {"no prompt", false, 0, {}, {}},
        {"no prompt with two", true, 0, {}, {}},
    };
    const auto users = [this](const std::vector<int32_t>& pads) {
        std::vector<Input::InputOwner*> named;
        for (int32_t pad : pads)
            named.push_back(user(pad));
        return named;
    };
    for (const auto& c : cases) {
        // The same pair goes through the cases, so the slot is written both ways: a default one
        // removes the human the case before left.
        mSide->mSlots[1] = c.secondHuman ? slotOf(1, {30, 30, 30, 30}) : UserSlot{};
        mPair.setUp(mMenu.layout(), "Menu/Left", "Menu/Right", EgoLabelMode::Full, EgoLabelStyle::Disciplines,
                    mConnections);
        // Editable in every case, so the flags of the case decide the prompt alone and not the
        // binding of the controls.
        mPair.attach(mInput, &mTimers, c.flags | EgoControl::kEditable);
        pressAll();
        // attach leaves the prompt suspended: presses before setCoopPromptLive must reach nobody.
        EXPECT_TRUE(mHeard.joined.empty() && mHeard.left.empty()) << c.name << ": suspended";
        mPair.setCoopPromptLive(true);
        pressAll();
        // With one human, pads 0 and 1 each ask to join once. With two, pad 1 asks to leave, while
        // pad 0's presses and pad 1's join button do nothing.
        EXPECT_EQ(mHeard.joined, users(c.joiningPads)) << c.name;
        EXPECT_EQ(mHeard.left, users(c.leavingPads)) << c.name;
        mHeard = Heard{};
        // The controls are bound either way.
        EXPECT_TRUE(mPair.mControls[0].mNavigationBound) << c.name;
        EXPECT_EQ(mPair.mControls[1].mNavigationBound, c.secondHuman) << c.name;
        // Takes away the prompt and the controls' navigation together; the next case sets up and
        // attaches again.
        mPair.clearBinding();
        EXPECT_FALSE(mPair.mControls[0].mNavigationBound) << c.name;
        pressAll();
        EXPECT_TRUE(mHeard.joined.empty() && mHeard.left.empty()) << c.name << ": cleared";
    }
}

class EgoModeButtonTest : public EgoControlTest {
protected:
    // The split control of the slot, its modes begun from the slot's egos.
    void begin(Egos egos)
    {
        // The egos go in before the control gets the slot, as their difference is what makes it
        // split.
        mSlot.mEgos = egos;
        setUpEditable(mControl, "Menu/Left", mSlot);
        mButton.initialise(mMenu.layout(), "Menu/Mode", mConnections, mControl);
        // The egos handed over here are what a second switch gives back if no change of the single
        // ego was noted.
        mButton.begin(egos);
    }

    // slotOf needs pad 0's user, whom the base fixture's constructor has joined by the time this
    // member is made. Declared before the control, the slot outlives the control's pointer to it.
    UserSlot mSlot = slotOf(0, {});
    EgoControl mControl;
    EgoModeButton mButton;
};

TEST_F(EgoModeButtonTest, EachModeGivesBackItsEgosUnlessTheSingleEgoChanged)
{
    // From 50, 90, 90, 90 the first switch gives four times 50. A second one returns the old four,
    // unless a change was noted: then the single ego, here 60, goes to each.
    const struct {
        const char* name;
        Egos egos;
        // While single, the single ego becomes this (0: unchanged), noted as a change or not.
        uint32_t singleEgo;
        bool noted;
        Egos single;
        Egos back;
    } cases[] = {
        {"switched twice", {50, 90, 90, 90}, 0, false, {50, 50, 50, 50}, {50, 90, 90, 90}},
        {"a change carried over", {50, 90, 90, 90}, 60, true, {50, 50, 50, 50}, {60, 60, 60, 60}},
        {"a change not noted", {50, 90, 90, 90}, 60, false, {50, 50, 50, 50}, {50, 90, 90, 90}},
    };
    for (const auto& c : cases) {
        begin(c.egos);
        ASSERT_TRUE(mControl.mSplitMode) << c.name;
        mButton.switchMode();
        EXPECT_FALSE(mControl.mSplitMode) << c.name;
        EXPECT_EQ(mSlot.mEgos, c.single) << c.name;
        if (c.singleEgo != 0)
            mSlot.mEgos = {c.singleEgo, c.singleEgo, c.singleEgo, c.singleEgo};
        // Writing the slot is not enough: the button has to be told of a change, as the third case
        // shows by getting 50, 90, 90, 90 back.
        if (c.noted)
            mButton.noteEgoChanged();
        mButton.switchMode();
        // Split even when the four are equal at 60: the mode was asked for, whereas a slot merely
        // set with equal egos shows whole.
        EXPECT_TRUE(mControl.mSplitMode) << c.name;
        EXPECT_EQ(mSlot.mEgos, c.back) << c.name;
        // The player's remembered egos follow, and the split label shows them.
        EXPECT_EQ(egoSettingsFor(mSlot.mUser), c.back) << c.name;
        EXPECT_EQ(std::string(cegui("Menu/Left/__auto_fieldingEgo")->getText().c_str()), std::to_string(c.back[3]))
            << c.name;
    }
}

TEST_F(EgoModeButtonTest, TheOwnersAlternateActionPushesTheXPrompt)
{
    begin({10, 20, 30, 40});
    EXPECT_EQ(std::string(cegui("Menu/Mode")->getProperty("ButtonImage").c_str()), "Xbox360ControllerWidgets/ButtonX");
    ASSERT_EQ(mButton.bindInput(mInput, user(0)), Plinth::PE_OK);
    // A second binding must replace the first. If both stayed, one press would switch twice and
    // leave the control split.
    ASSERT_EQ(mButton.bindInput(mInput, user(0)), Plinth::PE_OK);
    // Another user's press does nothing; the owner's switches once, with the prompt's sound.
    press(1, "Button_Square");
    EXPECT_TRUE(mControl.mSplitMode);
    mWorld.mDevices.pressKey("Key_X");
    frames(1);
    mWorld.mDevices.pressKey("Key_X", false);
    frames(1);
    EXPECT_FALSE(mControl.mSplitMode);
    EXPECT_EQ(mSlot.mEgos, (Egos{10, 10, 10, 10}));
    EXPECT_EQ(mHost.takeSounds(), std::vector<int32_t>{1});
    // Single, the control's own arrows show and the sub-labels with theirs are hidden.
    EXPECT_TRUE(singleArrowsShown("Menu/Left"));
    EXPECT_FALSE(cegui("Menu/Left/__auto_battingEgo")->isVisible());
}

TEST(AccountScoreDisplay, ABindShowsEmptyNamesAndNoScoresUntilTheScoresArrive)
{
    Testing::MenuTestHost host;
    Testing::MenuLayout menu{Testing::window("MenuTests/Panel", "TopName", "{{0,0},{0,0},{0,100},{0,20}}") +
                             Testing::window("MenuTests/Panel", "TopScore", "{{0,0},{0,20},{0,100},{0,40}}") +
                             Testing::window("MenuTests/Panel", "UserName", "{{0,0},{0,40},{0,100},{0,60}}") +
                             Testing::window("MenuTests/Panel", "UserScore", "{{0,0},{0,60},{0,100},{0,80}}")};
    const char* names[] = {"Menu/TopName", "Menu/TopScore", "Menu/UserName", "Menu/UserScore"};
    // Old text in each window makes a write by bind visible, and so too a window that bind leaves
    // alone.
    for (const char* name : names)
        menu.cegui(name)->setText("stale");
    AccountScoreDisplay display;
    // No window is given for the user's score: bind has to accept the null, and the window left
    // out keeps its old text.
    display.bind(menu.layout().getWindow(names[0]), menu.layout().getWindow(names[1]),
                 menu.layout().getWindow(names[2]), nullptr, 0, "Season - Single game - Starpoints");
    EXPECT_EQ(menu.cegui(names[0])->getText(), "");
    EXPECT_EQ(menu.cegui(names[1])->getText(), "0");
    EXPECT_EQ(menu.cegui(names[2])->getText(), "");
    EXPECT_EQ(menu.cegui(names[3])->getText(), "stale");
    EXPECT_EQ(display.mBoardName, "Season - Single game - Starpoints");
}

} // namespace
} // namespace Vornak::dov
