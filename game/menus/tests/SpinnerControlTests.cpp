// The spinner: its arrows reach the owner's handlers, the pointer's enter and leave of the whole
// control, and a second set-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "game/gui/Animation.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/SpinnerControl.h"

namespace Vornak::dov {
namespace {

using Testing::clickAt;
using Testing::pointerAt;
using Testing::window;

// The spinner spans x 100-400 at y 100-140; its arrows are the first and last 40 pixels.
const std::string kSpinner =
    window("MenuTests/Panel", "Spin", "{{0,100},{0,100},{0,400},{0,140}}",
           window("MenuTests/Button", "__auto_LeftArrow", "{{0,0},{0,0},{0,40},{0,40}}") +
               window("MenuTests/Button", "__auto_RightArrow", "{{0,260},{0,0},{0,300},{0,40}}")) +
    window("MenuTests/Panel", "OneArmed", "{{0,100},{0,300},{0,400},{0,340}}",
           window("MenuTests/Button", "__auto_RightArrow", "{{0,260},{0,0},{0,300},{0,40}}"));

// Records what reaches the handlers, in order. A click without a user is recorded as "left nobody"
// or "right nobody", so comparing the steps also checks that the event carried one.
struct Owner {
    void onLeft(const ButtonEvent* event) { steps.push_back(event->mUser ? "left" : "left nobody"); }
    void onRight(const ButtonEvent* event) { steps.push_back(event->mUser ? "right" : "right nobody"); }
    void onHover(const SpinnerControl::HoverEvent* event)
    {
        hovers.push_back(event->mSpinner);
        hovered.push_back(event->mHovered);
    }

    std::vector<std::string> steps;
    std::vector<const SpinnerControl*> hovers;
    std::vector<bool> hovered;
    // Declared last and so destroyed first, before the vectors that the handlers write to.
    Event::ConnectionManager connections;
};

class SpinnerControlTest : public ::testing::Test {
protected:
    using Lines = std::vector<std::string>;

    SpinnerControlTest()
    {
        // The pointer is parked outside the spinner before anything is connected, so the first
        // move onto it is a real enter.
        pointerAt(1000.0f, 700.0f);
        EXPECT_EQ(setUp(), 0);
        // The hover handler is connected here and not in setUp(), so calling setUp() again cannot
        // double it from the test's side.
        mOwner.connections.add(mSpinner.mHover.connect(&Owner::onHover, &mOwner));
    }
    int32_t setUp()
    {
        return mSpinner.initialise(mMenu.layout(), "Menu/Spin", mOwner.connections, &Owner::onLeft, &Owner::onRight,
                                   &mOwner);
    }

    Testing::MenuTestHost mHost;
    Input::InputOwner& mUser = mHost.addUser(0);
    Testing::MenuLayout mMenu{kSpinner};
    SpinnerControl mSpinner;
    // Declared after the spinner, so the owner's connections are destroyed while the spinner and
    // its hover event still exist.
    Owner mOwner;
};

TEST_F(SpinnerControlTest, EachArrowReachesItsHandlerAndTheSpinnerLeavesTheAnimationsToItsOwner)
{
    // The left arrow covers x 100-140 and the right one 360-400. The last click, at 250, falls
    // between them and must add no step.
    clickAt(120.0f, 120.0f);
    clickAt(380.0f, 120.0f);
    clickAt(380.0f, 120.0f);
    clickAt(250.0f, 120.0f);
    EXPECT_EQ(mOwner.steps, Lines({"left", "right", "right"}));
    ASSERT_NE(mSpinner.mLeftAnimation, nullptr);
    ASSERT_NE(mSpinner.mRightAnimation, nullptr);
    EXPECT_FLOAT_EQ(mSpinner.mLeftAnimation->getSpeed(), 1.0f / 0.15f);
    // The animations exist after set-up, but four clicks have neither started them nor made a
    // sound.
    EXPECT_FALSE(mSpinner.mLeftAnimation->isRunning());
    EXPECT_FALSE(mSpinner.mRightAnimation->isRunning());
    EXPECT_TRUE(mHost.takeSounds().empty());
}

TEST_F(SpinnerControlTest, EnteringAndLeavingTheSpinnerRaiseOneHoverEachWithItsAddress)
{
    pointerAt(250.0f, 120.0f);
    // This move stays inside the control, so it raises nothing; only the first move in and the
    // last one out, to y 500, do.
    pointerAt(260.0f, 125.0f);
    pointerAt(250.0f, 500.0f);
    EXPECT_EQ(mOwner.hovers, std::vector<const SpinnerControl*>({&mSpinner, &mSpinner}));
    EXPECT_EQ(mOwner.hovered, std::vector<bool>({true, false}));
}

TEST_F(SpinnerControlTest, ASecondSetUpAddsNoConnection)
{
    const uint32_t connections = mOwner.connections.getCount();
    EXPECT_EQ(setUp(), 0);
    EXPECT_EQ(mOwner.connections.getCount(), connections);
    clickAt(120.0f, 120.0f);
    // A doubled connection would give "left" twice for this one click.
    EXPECT_EQ(mOwner.steps, Lines({"left"}));
    pointerAt(250.0f, 120.0f);
    EXPECT_EQ(mOwner.hovered, std::vector<bool>({true}));
}

TEST_F(SpinnerControlTest, AMissingArrowIsReportedAndTheOtherStillSteps)
{
    // The sink is in place before set-up, which is when the missing window is reported.
    Gui::Testing::ErrorSink errors;
    Owner owner;
    SpinnerControl oneArmed;
    // Set-up still returns 0 with one arrow missing; the error line and the null animation are the
    // only signs of it.
    EXPECT_EQ(oneArmed.initialise(mMenu.layout(), "Menu/OneArmed", owner.connections, &Owner::onLeft, &Owner::onRight,
                                  &owner),
              0);
    EXPECT_EQ(errors.count("Window Menu/OneArmed/__auto_LeftArrow could not be found"), 1u);
    EXPECT_EQ(oneArmed.mLeftAnimation, nullptr);
    // This control lies at y 300-340, clear of the fixture's spinner at y 100-140, and has an
    // owner of its own, so the step can only come from it.
    clickAt(380.0f, 320.0f);
    EXPECT_EQ(owner.steps, Lines({"right"}));
}

} // namespace
} // namespace Vornak::dov
