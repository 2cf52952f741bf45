// The batting, pitching and throwing read-outs over the test HUD's windows: the swing's timing
// label, the power number of two swings and after contact, the pitch's speed, the computer
// batter's reading, the aim game's grade, the pitching help as the stick crosses between two
// pitches, and the throw meter from a weak throw to a strong one.
#include <gtest/gtest.h>

#include <CEGUI/ColourRect.h>
#include <CEGUI/PropertyHelper.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/gui/Animation.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/hud/panels/HudBattingReadouts.h"
#include "game/hud/panels/HudPitchReadout.h"
#include "game/hud/panels/HudPitchingHelp.h"
#include "game/hud/panels/HudThrowMeter.h"
#include "game/hud/panels/tests/HudPanelsFixture.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/presentation/CrowdCounters.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector4;

constexpr const char* kTiming = "InGameHUD/TimingResponse";
constexpr const char* kPower = "InGameHUD/BattingPower";
constexpr const char* kResponse = "InGameHUD/AIPitchingResponse";

// The tilt of the first draw after the presentation's counter was reset (it hashes 256 first).
float firstTilt() { return crowdFraction(counterHash(256)) * 18.0f + 5.0f; }

// Reads the colour back through the window's property text and keeps the top left corner, which is
// enough for a label drawn in one colour. A label with a gradient would need its other corners
// checked too.
CEGUI::Colour textColourOf(Gui::Window& window)
{
    CEGUI::String value;
    return CEGUI::PropertyHelper<CEGUI::ColourRect>::fromString(window.getProperty(value, "TextColours")).d_top_left;
}

class ReadoutsTest : public Testing::HudPanelsTest {};

TEST_F(ReadoutsTest, AnOffStrikeShowsItsTimingOnItsSideAndAFoulOrAnOnTimeSwingShowsNothing)
{
    HudSwingTiming timing(context());
    // A null text marks a row whose strike must be ignored; its sound and animation are then not
    // compared. The second row has strike kind 1 to show that a kind other than a foul still gets
    // its label.
    const struct {
        const char* what;
        TimingCategory timing;
        int32_t kind;
        HudSide side;
        const char* text;
        int32_t sound;
        const char* animation;
    } cases[] = {
        {"very early, left", TimingCategory::VeryEarly, 0, HudSide::Left, "VERY EARLY!", 166, "ShowTimingLabelLeft"},
        {"early, right", TimingCategory::Early, 1, HudSide::Right, "EARLY", 165, "ShowTimingLabelRight"},
        {"late, left", TimingCategory::Late, 0, HudSide::Left, "LATE", 165, "ShowTimingLabelLeft"},
        {"very late, right", TimingCategory::VeryLate, 0, HudSide::Right, "VERY LATE!", 165, "ShowTimingLabelRight"},
        {"on time", TimingCategory::OnTime, 0, HudSide::Left, nullptr, -1, nullptr},
        {"a foul", TimingCategory::VeryEarly, kFoulStrikeKind, HudSide::Left, nullptr, -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The marker text tells an untouched label from one that was written again.
        windowOf(kTiming).setText("before");
        // Both animations are stopped first, so one found running below was started by this row's
        // strike and not left over from an earlier one.
        for (const char* name : {"ShowTimingLabelLeft", "ShowTimingLabelRight"})
            windowOf(kTiming).getAnimation(name)->stop();
        // Both counters go back to their start for each row. The expected tilt is that of the
        // first draw, so without the reset the second shown label would already use another
        // number.
        resetGlobalRandomState();
        resetCrowdCounters();
        // The strike event carries no timing; the label takes it from the controls, which must
        // therefore be set before the event is sent.
        mRoot->getControls().mTimingCategory = c.timing;
        timing.onStrikeRuled(StrikeRuled(1, c.kind), c.side);
        if (!c.text) {
            EXPECT_EQ(textOf(kTiming), "before");
            EXPECT_TRUE(sounds().empty());
            // The counter still at its starting value shows that an ignored strike returns before
            // it draws a tilt.
            EXPECT_EQ(getCrowdSharedCounter().mValue, 256u);
            continue;
        }
        EXPECT_EQ(textOf(kTiming), c.text);
        EXPECT_EQ(sounds(), std::vector<int32_t>{c.sound});
        // The tilt lies between 5 and 23 and its sign depends on the side: a drawn fraction of 0.5
        // gives 0.5 x 18 + 5 = 14 on the left and -14 on the right.
        EXPECT_NEAR(tiltOf(kTiming), c.side == HudSide::Right ? -firstTilt() : firstTilt(), 1e-3f);
        // The tilt is the presentation's: the game's counter is left as it was.
        EXPECT_EQ(getGlobalRandomState().mCounter, 0u);
        Gui::Animation* shown = windowOf(kTiming).getAnimation(c.animation);
        EXPECT_TRUE(shown->isRunning());
        EXPECT_NEAR(shown->getSpeed(), 1.0f / HudSwingTiming::kShown_s, 1e-4f);
    }
}

TEST_F(ReadoutsTest, ASecondWeakerSwingTurnsRedAndAPowerSwingsContactTellsItsPower)
{
    HudPowerLabel power(context());
    EXPECT_FALSE(isShown(kPower));
    // The computer bats: nothing.
    power.onShowBattingPower(ShowBattingPower(0.5f, Point3(0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(isShown(kPower));

    // A user in the batting slot is what makes the label answer at all; the same event was ignored
    // above while the slot had none.
    teams().mSlots[uint32_t(UserRole::Batting)].mUser = 2;
    mRoot->getControls().mSwingKind = 2;
    // The power rises within one swing, from 0.3 to 0.6, so the label stays green and shows the
    // latest value.
    power.onShowBattingPower(ShowBattingPower(0.3f, Point3(0.0f, 0.0f, 0.0f)));
    power.onShowBattingPower(ShowBattingPower(0.6f, Point3(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(isShown(kPower));
    // The number fits a scale that ends at 99 with the fraction dropped: 0.6 x 99 = 59.4 reads 59,
    // and 0.25 x 99 = 24.75 reads 24 below.
    EXPECT_EQ(textOf(kPower), "59");
    CEGUI::Colour shown = textColourOf(windowOf(kPower));
    // Green stays full while red and blue fall with the power: 1 - 0.6 = 0.4. A weak swing is thus
    // nearly white and a strong one clearly green.
    EXPECT_NEAR(shown.getRed(), 0.4f, 0.01f);
    EXPECT_NEAR(shown.getGreen(), 1.0f, 0.01f);
    EXPECT_NEAR(shown.getBlue(), 0.4f, 0.01f);
    EXPECT_TRUE(windowOf(kPower).getAnimation("DelayFadeOutPowerMeter")->isRunning());

    // The second swing starts below the first's last number.
    power.onShowBattingPower(ShowBattingPower(0.25f, Point3(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(textOf(kPower), "24");
    shown = textColourOf(windowOf(kPower));
    // Now red is the full channel and the other two are 1 - 0.25 = 0.75, the same fade as before
    // turned to red.
    EXPECT_NEAR(shown.getRed(), 1.0f, 0.01f);
    EXPECT_NEAR(shown.getGreen(), 0.75f, 0.01f);
    EXPECT_NEAR(shown.getBlue(), 0.75f, 0.01f);

    // A contact swing shows no power number.
    mRoot->getControls().mSwingKind = 1;
    power.onShowBattingPower(ShowBattingPower(0.9f, Point3(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(textOf(kPower), "24");
    // Contact adds nothing either, because the swing kind is looked at again when the ball is hit.
    power.onBallHit(BallHit(false), HudSide::Left);
    EXPECT_EQ(textOf(kPower), "24");

    mRoot->getControls().mSwingKind = 2;
    // The hit event has no power of its own, so the label must remember the one from this event:
    // 0.97 x 99 = 96.03 reads 96.
    power.onShowBattingPower(ShowBattingPower(0.97f, Point3(0.0f, 0.0f, 0.0f)));
    power.onBallHit(BallHit(false), HudSide::Right);
    EXPECT_EQ(textOf(kPower), "power: 96");
    // The delayed fade must be stopped at contact, or it would go on changing the label while the
    // side's animation shows the result.
    EXPECT_FALSE(windowOf(kPower).getAnimation("DelayFadeOutPowerMeter")->isRunning());
    EXPECT_TRUE(windowOf(kPower).getAnimation("ShowTimingLabelRight")->isRunning());
    // This is the first look at the sounds in the test, so it also proves that the numbers shown
    // during the swings were silent.
    EXPECT_EQ(sounds(), std::vector<int32_t>{167});
}

TEST_F(ReadoutsTest, ThePitchSpeedIsShownInMilesPerHourOnTheSidesStoryExceptAfterAFoul)
{
    HudPitchReadout readout(context());
    EXPECT_FLOAT_EQ(windowOf("InGameHUD/PitchSpeedInfo").alpha(), 0.0f);
    // Speeds are in metres per second and the text is rounded: 40 x 2.237 = 89.5 before closer
    // rounding of the factor gives 89.48, so 89, and 44.7 gives 99.99, so 100. One mark is
    // expected at 90 and two at 100.
    const struct {
        float speed;
        const char* text;
    } cases[] = {{40.0f, "89 MPH"}, {40.3f, "90 MPH!"}, {44.7f, "100 MPH!!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Along z, with a fourth component the speed leaves out.
        readout.onBallPitched(BallPitched(Vector4(0.0f, 0.0f, -c.speed, 5.0f)));
        // The pitch event only stores the speed; the ruling that follows brings it on screen, so
        // the two must come in this order.
        readout.onBallRuled(BallRuled(1), HudSide::Right);
        EXPECT_EQ(textOf("InGameHUD/PitchSpeedInfo/Text"), c.text);
    }
    EXPECT_TRUE(story("PitchSpeedDisplayRight")->isActive());
    EXPECT_FALSE(story("PitchSpeedDisplayLeft")->isActive());

    // This pitch moves along x, so a speed taken from z alone would read 0 here.
    readout.onBallPitched(BallPitched(Vector4(30.0f, 0.0f, 0.0f, 0.0f)));
    // A foul leaves the previous pitch's text standing and starts no story.
    readout.onStrikeRuled(StrikeRuled(2, kFoulStrikeKind), HudSide::Left);
    EXPECT_EQ(textOf("InGameHUD/PitchSpeedInfo/Text"), "100 MPH!!");
    EXPECT_FALSE(story("PitchSpeedDisplayLeft")->isActive());
    // The same pitch can still be shown after the foul, since the foul did not discard the stored
    // speed: 30 x 2.237 = 67.1.
    readout.onStrikeRuled(StrikeRuled(2, 0), HudSide::Left);
    EXPECT_EQ(textOf("InGameHUD/PitchSpeedInfo/Text"), "67 MPH");
    EXPECT_TRUE(story("PitchSpeedDisplayLeft")->isActive());
}

TEST_F(ReadoutsTest, TheComputerBattersReadingNamesWhatHeReadTiltedTowardsHisSide)
{
    HudPitchReadout readout(context());
    // The result selects what is named: 1 nothing, 2 the pitch type from the stick, 3 the place
    // from the ball's location. The same location, 0.4 across, is inside or outside depending on
    // the batter's side, and when both offsets are equal, as at -0.3 and -0.3, the height wins.
    const struct {
        const char* what;
        int32_t result;
        float stick[2];
        float location[2];
        bool batterSide;
        const char* text;
        const char* details;
        int32_t sound;
    } cases[] = {
        {"fooled", 1, {0.0f, 1.0f}, {0.0f, 0.0f}, true, "fooled!", "", 187},
        {"the type read", 2, {0.0f, 1.0f}, {0.0f, 0.0f}, false, "anticipated!", "4 Seam Fastball", 188},
        {"a plain pitch read", 2, {0.0f, 0.0f}, {0.0f, 0.0f}, true, "anticipated!", "meatball", 188},
        {"the middle", 3, {0.0f, 0.0f}, {0.1f, -0.2f}, true, "anticipated!", "down the middle", 188},
        {"inside", 3, {0.0f, 0.0f}, {0.4f, 0.1f}, true, "anticipated!", "inside", 188},
        {"outside", 3, {0.0f, 0.0f}, {0.4f, 0.1f}, false, "anticipated!", "outside", 188},
        {"on the diagonal", 3, {0.0f, 0.0f}, {-0.3f, -0.3f}, true, "anticipated!", "low", 188},
        {"high", 3, {0.0f, 0.0f}, {0.1f, 0.5f}, false, "anticipated!", "high", 188},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The tilt is compared with the first draw, so the counters must start afresh for each
        // row.
        resetGlobalRandomState();
        resetCrowdCounters();
        GameStateControls& controls = mRoot->getControls();
        controls.mPitchDirection[0] = c.stick[0];
        controls.mPitchDirection[1] = c.stick[1];
        mRoot->getBall().mPitchLocation[0] = c.location[0];
        mRoot->getBall().mPitchLocation[1] = c.location[1];
        teams().mBattingHandFlag = c.batterSide;
        // The old text proves that a fooled batter's row really clears the details instead of
        // leaving them alone.
        windowOf("InGameHUD/AIPitchingResponse/Details").setText("stale");
        readout.onAIBatterAnticipationDetermined(AIBatterAnticipationDetermined(c.result));
        EXPECT_EQ(textOf(kResponse), c.text);
        EXPECT_EQ(textOf("InGameHUD/AIPitchingResponse/Details"), c.details);
        EXPECT_EQ(sounds(), std::vector<int32_t>{c.sound});
        EXPECT_FLOAT_EQ(windowOf(kResponse).alpha(), 1.0f);
        // The sign is the reverse of the swing label's: here the side that uses the right-hand
        // animation tilts by a positive angle.
        EXPECT_NEAR(tiltOf(kResponse), c.batterSide ? firstTilt() : -firstTilt(), 1e-3f);
        EXPECT_TRUE(windowOf(kResponse)
                        .getAnimation(c.batterSide ? "ShowAIPitchingResponseLabelRight" : "ShowAIPitchingResponseLabelLeft")
                        ->isRunning());
    }
    // A result of 0 must leave the text as it is and play nothing.
    windowOf(kResponse).setText("unchanged");
    readout.onAIBatterAnticipationDetermined(AIBatterAnticipationDetermined(0));
    EXPECT_EQ(textOf(kResponse), "unchanged");
    EXPECT_TRUE(sounds().empty());
}

TEST_F(ReadoutsTest, TheAimGamesGradeIsColouredFromRedThroughWhiteToGreenWithTheGradesSound)
{
    HudPitchReadout readout(context());
    // At 0.5 both channels are full. Above it red falls, 2 x (1 - 0.95) = 0.1; below it green
    // falls, 2 x 0.25 = 0.5. Grade 4 has no word but keeps the space before its number, and of the
    // grades listed the first and the last have a sound.
    const struct {
        float accuracy;
        int32_t grade;
        const char* text;
        float red, green;
        std::vector<int32_t> sounds;
    } cases[] = {
        {0.95f, 1, "great: 94", 0.1f, 1.0f, {172}},
        {0.5f, 2, "good: 49", 1.0f, 1.0f, {}},
        {0.25f, 4, " 24", 1.0f, 0.5f, {}},
        {0.0f, 5, "missed: 0", 1.0f, 0.0f, {173}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        readout.onPitchingMinigameComplete(PitchingMinigameComplete(c.accuracy, c.grade, Point3(0.0f, 0.0f, 0.0f)));
        EXPECT_EQ(textOf("InGameHUD/PitchingPower"), c.text);
        const CEGUI::Colour colour = textColourOf(windowOf("InGameHUD/PitchingPower"));
        EXPECT_NEAR(colour.getRed(), c.red, 0.01f);
        EXPECT_NEAR(colour.getGreen(), c.green, 0.01f);
        EXPECT_EQ(sounds(), c.sounds);
        EXPECT_TRUE(isShown("InGameHUD/PitchingPower"));
    }
}

class PitchingHelpTest : public Testing::HudPanelsTest {
protected:
    // Puts the stick at full length in a direction counted from the positive x axis towards
    // positive y, so 90 degrees is (0, 1). It cannot express a stick at rest.
    void aimAt(float degrees)
    {
        const float radians = degrees * 3.14159265f / 180.0f;
        mRoot->getControls().mPitchDirection[0] = std::cos(radians);
        mRoot->getControls().mPitchDirection[1] = std::sin(radians);
    }
};

TEST_F(PitchingHelpTest, TheHelpFollowsTheStickAcrossTheBoundaryBetweenTwoPitches)
{
    HudPitchingHelp help(context());
    // The computer pitches: no help.
    help.onPlayStarted(PlayStarted(), HudSide::Right);
    EXPECT_FALSE(isShown("InGameHUD/PitchingHelp"));

    Testing::HudPanelsTest::addPlayer(home(), 7, kPitcherPosition, 9, 0.5f, 0.5f, "Arm");
    // With a user in the pitching slot the same event now brings the help up.
    teams().mSlots[uint32_t(UserRole::Pitching)].mUser = 2;
    help.onPlayStarted(PlayStarted(), HudSide::Right);
    // The frame update joins the timers with the frame.
    frames(1);
    EXPECT_TRUE(isShown("InGameHUD/PitchingHelp"));
    EXPECT_TRUE(help.mVisible);
    // Before a pitch is picked the pitches are dimmed, here checked on number 3.
    EXPECT_FLOAT_EQ(windowOf("InGameHUD/PitchingHelp/3").alpha(), HudPitchingHelp::kDimAlpha);

    // Just short of the boundary between the slider (0 degrees) and the cut fastball (45).
    aimAt(22.0f);
    frames(1);
    EXPECT_EQ(textOf("InGameHUD/PitchingHelp/Description"), "Slider");
    // (36.5 + 9 x 0.5) x 0.9 m/s.
    EXPECT_EQ(textOf("InGameHUD/PitchingHelp/Speed"), "83 mph");
    // The window numbers follow the angle in steps of 45 degrees, so pitch 0 reaches up to 22.5
    // degrees: 22 still lights 0, and 23 lights 1.
    EXPECT_FLOAT_EQ(windowOf("InGameHUD/PitchingHelp/0").alpha(), 1.0f);
    EXPECT_FLOAT_EQ(windowOf("InGameHUD/PitchingHelp/1").alpha(), HudPitchingHelp::kDimAlpha);
    EXPECT_EQ(sounds(), std::vector<int32_t>{169});
    // A further frame with the stick unmoved must be silent; the sound belongs to a change of
    // pitch, not to being on one.
    frames(1);
    EXPECT_TRUE(sounds().empty());

    aimAt(23.0f);
    frames(1);
    EXPECT_EQ(textOf("InGameHUD/PitchingHelp/Description"), "Cut Fastball");
    EXPECT_EQ(textOf("InGameHUD/PitchingHelp/Speed"), "87 mph");
    EXPECT_FLOAT_EQ(windowOf("InGameHUD/PitchingHelp/1").alpha(), 1.0f);
    // The pitch that was left has to be dimmed again, or two would stay lit.
    EXPECT_FLOAT_EQ(windowOf("InGameHUD/PitchingHelp/0").alpha(), HudPitchingHelp::kDimAlpha);
    EXPECT_EQ(sounds(), std::vector<int32_t>{169});
    EXPECT_EQ(help.mSelectedPitch, 1);

    // Past the last sector the slider comes round again.
    aimAt(350.0f);
    frames(1);
    EXPECT_EQ(textOf("InGameHUD/PitchingHelp/Description"), "Slider");
    EXPECT_FLOAT_EQ(windowOf("InGameHUD/PitchingHelp/0").alpha(), 1.0f);

    // The stick at rest: a plain pitch.
    aimAt(0.0f);
    // The call above left the stick at (1, 0), so clearing x gives (0, 0), which must not be taken
    // for the slider at 0 degrees.
    mRoot->getControls().mPitchDirection[0] = 0.0f;
    frames(1);
    EXPECT_EQ(textOf("InGameHUD/PitchingHelp/Description"), "Meatball");

    // Once the ball is away the help stops following the stick: 90 degrees would otherwise pick
    // another pitch and replace the text on the next frame.
    help.onBallPitched(BallPitched());
    EXPECT_FALSE(help.mVisible);
    aimAt(90.0f);
    frames(1);
    EXPECT_EQ(textOf("InGameHUD/PitchingHelp/Description"), "Meatball");
}

TEST_F(PitchingHelpTest, OnTheLeftThePanelStandsFurtherLeftAndAVersusGameLightsEveryPitch)
{
    HudPitchingHelp help(context());
    teams().mSlots[uint32_t(UserRole::Pitching)].mUser = 2;
    // A different user on each team makes this a versus game.
    home().mSlots[0].mUser = 2;
    away().mSlots[0].mUser = 3;
    // The resting place is read before the first event, because that event moves the panel.
    const float base = windowOf("InGameHUD/PitchingHelp").getBaseArea().d_min.d_x.d_scale;
    help.onPlayStarted(PlayStarted(), HudSide::Left);
    CEGUI::UVector2 position;
    EXPECT_NEAR(windowOf("InGameHUD/PitchingHelp").getPosition(position).d_x.d_scale,
                base - HudPitchingHelp::kLeftShift, 1e-5f);
    EXPECT_FLOAT_EQ(windowOf("InGameHUD/PitchingHelp/3").alpha(), 1.0f);
    // The shift is taken from the resting place and not from where the panel stands, so going back
    // to the right restores it exactly and repeated plays do not let it drift.
    help.onPlayStarted(PlayStarted(), HudSide::Right);
    EXPECT_NEAR(windowOf("InGameHUD/PitchingHelp").getPosition(position).d_x.d_scale, base, 1e-5f);
    frames(1);

    // Once the delivery starts the batter sees nothing lit.
    aimAt(90.0f);
    // The phase changes before the frame runs, so this frame already has to hide the choice: 90
    // degrees points at pitch 2, yet its window is dimmed and no name is given.
    mRoot->getControls().mPitchPhase = PitchPhase::Delivering;
    frames(1);
    EXPECT_EQ(textOf("InGameHUD/PitchingHelp/Description"), "");
    EXPECT_FLOAT_EQ(windowOf("InGameHUD/PitchingHelp/2").alpha(), HudPitchingHelp::kDimAlpha);
}

TEST_F(ReadoutsTest, TheThrowMeterGrowsFromRedToYellowAsTheThrowGetsStrong)
{
    HudThrowMeter meter(context());
    EXPECT_FLOAT_EQ(windowOf("InGameHUD/ThrowMeterContainer").alpha(), 0.0f);
    struct Shade {
        uint32_t top;
        uint32_t bottom;
    };
    const Shade red{0xFFda2021, 0xFF4c0c0c};
    const Shade yellow{0xFFfcf20d, 0xFFda9f00};
    // The colour is red up to 0.4 and yellow from 0.8; at 0.6 the top red channel is halfway
    // between 0xda and 0xfc, which is 0xeb. The last row goes past full power and must be held at
    // 99 and full width. Targets 6 and 12 have no label.
    const struct {
        float power;
        int32_t target;
        const char* amount;
        const char* label;
        Shade shade;
        float width;
    } cases[] = {
        {0.4f, 1, "39", "1B", red, 0.4f},
        // Halfway up the curve (s = 0.5): each channel halfway between red and yellow.
        {0.6f, 6, "59", "", {0xFFeb8917, 0xFF935506}, 0.6f},
        {0.8f, 9, "79", "CO-H", yellow, 0.8f},
        {1.0f, 11, "99", "R-H", yellow, 1.0f},
        {1.3f, 12, "99", "", yellow, 1.0f},
    };
    // Compares three channels and leaves alpha out. The tolerance is a little over one step of
    // 255, which allows for a midpoint such as 85.5 being rounded either way.
    const auto expectColour = [](const CEGUI::Colour& shown, uint32_t expected) {
        const CEGUI::Colour wanted(expected);
        EXPECT_NEAR(shown.getRed(), wanted.getRed(), 0.005f);
        EXPECT_NEAR(shown.getGreen(), wanted.getGreen(), 0.005f);
        EXPECT_NEAR(shown.getBlue(), wanted.getBlue(), 0.005f);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.power);
        meter.onShowThrowPower(ShowThrowPower(c.power, c.target));
        EXPECT_EQ(textOf("InGameHUD/ThrowMeterContainer/Meter/ThrowAmount"), c.amount);
        EXPECT_EQ(textOf("InGameHUD/ThrowMeterContainer/YellowCircle/Label"), c.label);
        // The meter is made of two halves, and both must get the same colours and width, or it
        // would look lopsided.
        for (const char* half : {"InGameHUD/ThrowMeterContainer/Meter/ContainerR/ThrowMeter",
                                 "InGameHUD/ThrowMeterContainer/Meter/ContainerL/ThrowMeter"}) {
            SCOPED_TRACE(half);
            const CEGUI::ColourRect colours = CEGUI::PropertyHelper<CEGUI::ColourRect>::fromString(
                CEGUI::String(propertyOf(half, "BackgroundColours").c_str()));
            expectColour(colours.d_top_left, c.shade.top);
            expectColour(colours.d_top_right, c.shade.top);
            expectColour(colours.d_bottom_left, c.shade.bottom);
            expectColour(colours.d_bottom_right, c.shade.bottom);
            CEGUI::URect area;
            EXPECT_FLOAT_EQ(windowOf(half).getArea(area).getWidth().d_scale, c.width);
        }
        // While the meter is up its state is the power, held to 1; another value, kHidden, marks
        // it as down.
        EXPECT_FLOAT_EQ(meter.mState, std::fmin(c.power, 1.0f));
    }
    // The show story plays at the first event only.
    Gui::AnimationStoryInstance& show = *story("ThrowMeterShow");
    EXPECT_TRUE(show.isActive());
    // Stopping the story by hand makes a second start visible: had the next event played it again,
    // it would be active.
    show.stop();
    meter.onShowThrowPower(ShowThrowPower(0.5f, 2));
    EXPECT_FALSE(show.isActive());

    meter.onHideThrowPower(HideThrowPower());
    // Going back to the hidden state is what lets the next throw play the show story again, as the
    // last check confirms.
    EXPECT_FLOAT_EQ(meter.mState, HudThrowMeter::kHidden);
    EXPECT_TRUE(story("ThrowMeterHide")->isActive());
    meter.onShowThrowPower(ShowThrowPower(0.5f, 2));
    EXPECT_TRUE(show.isActive());
}

} // namespace
} // namespace Vornak::dov
