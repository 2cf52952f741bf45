// The controls display in the strike zone's plane over a headless match: where its elements stand,
// how the swing target and the reticle glow, how the ball spins, which groups show through a play,
// and the seven sets at a play's and a cinematic's start.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/SimulationClock.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/scene/PNode.h"
#include "game/match/ball/Strikezone.h"
#include "game/match/controls/BattingPitchingControls.h"
#include "game/match/flight/PitchPrediction.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/tests/GameStateFixture.h"
#include "game/presentation/MusicFade.h"

namespace Vornak::dov {
namespace {

using Controls = BattingPitchingControls;
using Group = Controls::Group;
using Element = Controls::Element;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFrame_s = 1.0f / 60.0f;
constexpr uint32_t kHuman = 1;
constexpr uint32_t kOtherHuman = 2;

// A host without a world whose GUI the test shows or hides.
class ControlsHost final : public MatchHost {
public:
    Game::World* getGameWorld() override { return nullptr; }
    Input::InputService* getInputService() override { return nullptr; }
    const Plinth::PCameraProjection* getActiveCamera() const override { return nullptr; }
    void setActiveCamera(Plinth::PCameraProjection*) override {}
    Audio::AudioSystem* getAudioSystem() override { return nullptr; }
    MusicFade& getMusicFade() override { return mMusic; }
    bool isGuiShown() const override { return mGuiShown; }

    MusicFade mMusic;
    bool mGuiShown = true;
};

void expectNear(const Vector3& actual, const Vector3& expected, const std::string& what)
{
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], 1e-5f) << what << " axis " << axis;
}

class BattingPitchingControlsTest : public Testing::GameStateTest {
protected:
    void registerMore() override
    {
        registerAndInitialise(
            {&Plinth::getClassDescriptorFor<Controls>(), &Plinth::getClassDescriptorFor<Plinth::PScene::PNode>()});
    }
    void SetUp() override
    {
        GameStateTest::SetUp();
        setMatchHost(&mHost);
        SimulationClock::instance().setTimeStep(kFrame_s);
        startRoot();
        mDisplayComponent.mLogicClassDescName.set("BattingPitchingControls");
        mDisplayComponent.attachLogic(mCluster, &mQueue);
        ASSERT_EQ(mComponent.addChild(mDisplayComponent), Plinth::PE_OK);
        mDisplay = static_cast<Controls*>(mDisplayComponent.getLogic());
        ASSERT_NE(mDisplay, nullptr);
        mDisplay->loadResources();
        mDisplayComponent.tryInitialise();
        mComponent.subscribe(&BattingPitchingControlsTest::onShowBattingPower, this);
    }
    void TearDown() override
    {
        mDisplay->release();
        mDisplayComponent.release(mCluster);
        setMatchHost(nullptr);
        SimulationClock::instance().setTimeStep(SimulationClock::kDefaultTimeStep_s);
        GameStateTest::TearDown();
    }

    // Who holds the pitching and the batting role (0: the computer).
    void seat(uint32_t pitcher, uint32_t batter)
    {
        teams().mSlots[uint32_t(UserRole::Pitching)].mUser = pitcher;
        teams().mSlots[uint32_t(UserRole::Batting)].mUser = batter;
    }
    // Delivered, and the timers the display started join its list.
    template <class E>
    void postToDisplay(const E& event)
    {
        post(event);
        mDisplayComponent.tickTimers(0.0f);
    }
    void startPlay() { postToDisplay(PlayStarting()); }
    // Frames of 1/60 s; the play clock runs with the root's.
    void advance(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i) {
            mDisplayComponent.tickTimers(kFrame_s);
            frame(kFrame_s);
        }
    }
    GameStateControls& controls() { return mRoot->getControls(); }
    Matrix4 local(Element element) const { return mDisplay->getElementNode(element)->getLocalMatrix().toMatrix4(); }
    // The groups shown, by their numbers: "0 5" for the frame and the ball.
    std::string shownGroups() const
    {
        std::string shown;
        for (uint32_t group = 0; group < Controls::kGroupCount; ++group) {
            if (mDisplay->isGroupShown(Group(group)))
                shown += (shown.empty() ? "" : " ") + std::to_string(group);
        }
        return shown;
    }
    void onShowBattingPower(ShowBattingPower event) { mPowers.push_back(event); }

    ControlsHost mHost;
    Game::SimulationComponent mDisplayComponent;
    Controls* mDisplay = nullptr;
    std::vector<ShowBattingPower> mPowers;
};

TEST_F(BattingPitchingControlsTest, TheTreeStandsOnTheStrikeZoneAndEveryGroupIsHiddenUntilAPlayStarts)
{
    const Matrix4 zone = getStrikeZoneTransform();
    const Matrix4 root = mDisplay->getRootNode()->getLocalMatrix().toMatrix4();
    for (int column = 0; column < 4; ++column)
        expectNear(root.getCol(column).getXYZ(), zone.getCol(column).getXYZ(), "root column " + std::to_string(column));
    // Frame corners and the ball hang on the root, everything else on the targets node.
    for (uint32_t element = 0; element < Controls::kElementCount; ++element) {
        const bool onRoot = element < 4 || Element(element) == Element::Ball;
        EXPECT_EQ(mDisplay->getElementNode(Element(element))->getParent(),
                  onRoot ? mDisplay->getRootNode() : mDisplay->getTargetsNode())
            << element;
    }
    EXPECT_EQ(mDisplay->getTargetsNode()->getParent(), mDisplay->getRootNode());
    EXPECT_EQ(shownGroups(), "");
}

// Corner i turns by i quarter turns and stands 0.15 beyond the zone's corner; a human aiming
// against the computer sees them larger.
TEST_F(BattingPitchingControlsTest, TheFrameCornersStandBeyondTheZoneAndGrowForTheAimGame)
{
    struct Case {
        uint32_t pitcher;
        uint32_t batter;
        float scale;
    };
    const float signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (const Case& c : {Case{0, 0, 1.2f}, Case{kHuman, 0, 1.6f}, Case{kHuman, kOtherHuman, 1.2f},
                          Case{0, kHuman, 1.2f}}) {
        seat(c.pitcher, c.batter);
        startPlay();
        for (uint32_t corner = 0; corner < 4; ++corner) {
            const Matrix4 m = local(Element(corner));
            const std::string what = "corner " + std::to_string(corner) + " pitcher " + std::to_string(c.pitcher);
            const float angle = float(corner) * kPi / 2.0f;
            expectNear(m.getTranslation(), Vector3(signs[corner][0] * 0.54f, signs[corner][1] * 0.35f, 0.0f), what);
            expectNear(m * Vector3(1, 0, 0), Vector3(std::cos(angle), std::sin(angle), 0.0f) * c.scale, what);
            expectNear(m * Vector3(0, 0, 1), Vector3(0, 0, c.scale), what);
        }
    }
}

// The target glows with the square of the power above 0.011, and a human batter's charge is shown
// with the swing point in the field; a contact swing shows no power. Once the contact is judged the
// target stays where it was.
TEST_F(BattingPitchingControlsTest, TheSwingTargetGlowsWithItsPowerAndShowsAHumanBattersCharge)
{
    struct Case {
        const char* what;
        uint32_t batter;
        BatterPhase phase;
        uint32_t kind;
        float power;
        float glow;
        bool posted;
    };
    const Case cases[] = {
        {"at the threshold", kHuman, BatterPhase::Loading, 0, 0.011f, 0.0f, false},
        {"just above it", kHuman, BatterPhase::Loading, 0, 0.012f, 0.000144f, true},
        {"a power swing", kHuman, BatterPhase::Swung, 2, 0.8f, 0.64f, true},
        {"a contact swing", kHuman, BatterPhase::Swung, 1, 0.8f, 0.64f, false},
        {"the computer's batter", 0, BatterPhase::Loading, 0, 1.0f, 1.0f, false},
    };
    seat(0, kHuman);
    startPlay();
    for (const Case& c : cases) {
        seat(0, c.batter);
        mPowers.clear();
        controls().mSwingTarget[0] = 0.3f;
        controls().mSwingTarget[1] = -0.2f;
        controls().mBatterPhase = c.phase;
        controls().mSwingKind = c.kind;
        controls().mSwingQuality = c.power;
        advance(1);
        EXPECT_NEAR(mDisplay->getSwingGlow(), c.glow, 1e-7f) << c.what;
        expectNear(local(Element::SwingTarget).getTranslation(), Vector3(0.3f, -0.2f, -0.02f), c.what);
        ASSERT_EQ(mPowers.size(), c.posted ? 1u : 0u) << c.what;
        if (c.posted) {
            EXPECT_FLOAT_EQ(mPowers[0].power, c.power) << c.what;
            const Point3 expected = getStrikeZoneTransform() * Point3(0.3f, -0.2f, 0.0f);
            expectNear(Vector3(mPowers[0].location), Vector3(expected), c.what);
        }
    }
    for (const BatterPhase judged : {BatterPhase::ContactEvaluated, BatterPhase::AtBatOver}) {
        mPowers.clear();
        controls().mBatterPhase = judged;
        controls().mSwingTarget[0] = -0.5f;
        controls().mSwingQuality = 0.5f;
        advance(1);
        expectNear(local(Element::SwingTarget).getTranslation(), Vector3(0.3f, -0.2f, -0.02f), "judged");
        EXPECT_NEAR(mDisplay->getSwingGlow(), 1.0f, 1e-7f);
        EXPECT_TRUE(mPowers.empty());
    }
}

// While the aim game runs the reticle sits on the aim game's target, its arrows close in on the
// cursor as the aim focuses, and the centre glows with the aim's accuracy.
TEST_F(BattingPitchingControlsTest, TheReticleArrowsCloseInOnTheCursorAsTheAimFocuses)
{
    struct Case {
        float focus;
        float centreScale;
        float arrowScale;
        float radius;
    };
    seat(kHuman, 0);
    startPlay();
    controls().mPitchPhase = PitchPhase::Delivering;
    PitchingInput& aim = controls().mPitchingInput;
    aim.mMinigameTarget[0] = 0.1f;
    aim.mMinigameTarget[1] = 0.2f;
    aim.mMinigameAim[0] = -0.3f;
    aim.mMinigameAim[1] = 0.4f;
    for (const Case& c : {Case{0.0f, 2.0f, 2.0f, 0.5f}, Case{0.5f, 1.75f, 1.5f, 0.25f}, Case{1.0f, 1.5f, 1.0f, 0.0f}}) {
        aim.mMinigameProgress = c.focus;
        aim.mMinigameAccuracy = c.focus * 0.8f;
        advance(1);
        const std::string what = "focus " + std::to_string(c.focus);
        EXPECT_EQ(shownGroups(), "0 3 5") << what;
        EXPECT_FLOAT_EQ(mDisplay->getReticleGlow(), c.focus * 0.8f) << what;
        const Matrix4 centre = local(Element::ReticleCentre);
        expectNear(centre.getTranslation(), Vector3(0.1f, 0.2f, 0.02f), what);
        const float diagonal = c.centreScale / std::sqrt(2.0f);
        expectNear(centre * Vector3(1, 0, 0), Vector3(diagonal, diagonal, 0), what);
        for (uint32_t j = 0; j < 4; ++j) {
            const float angle = (float(j) + 0.5f) * kPi / 2.0f;
            const Matrix4 arrow = local(Element(uint32_t(Element::ReticleArrow0) + j));
            expectNear(arrow.getTranslation(),
                       Vector3(-0.3f + c.radius * std::cos(angle), 0.4f + c.radius * std::sin(angle), -0.04f), what);
            expectNear(arrow * Vector3(1, 0, 0), Vector3(std::cos(angle), std::sin(angle), 0) * c.arrowScale, what);
        }
    }
    // Without the aim game there is no reticle.
    for (const PitchPhase phase : {PitchPhase::Set, PitchPhase::Released}) {
        controls().mPitchPhase = phase;
        advance(1);
        EXPECT_FALSE(mDisplay->isGroupShown(Group::Reticle)) << int32_t(phase);
    }
    seat(kHuman, kOtherHuman);
    controls().mPitchPhase = PitchPhase::Delivering;
    advance(1);
    EXPECT_FALSE(mDisplay->isGroupShown(Group::Reticle));
}

// Before the delivery, while the play runs, two markers lead from the pitch location towards the
// aim game's target; a short bend or a stick pointing up lays them straight up.
TEST_F(BattingPitchingControlsTest, TheBendMarkersLeadFromThePitchLocationTowardsTheBend)
{
    struct Case {
        const char* what;
        float target[2];
        float stick[2];
        // The unit direction and the bend's length.
        float direction[2];
        float length;
    };
    const Case cases[] = {
        {"a bend to the right", {0.5f, 0.1f}, {1.0f, 0.0f}, {1.0f, 0.0f}, 0.4f},
        {"a bend down and left", {-0.2f, -0.3f}, {-0.6f, -0.8f}, {-0.6f, -0.8f}, 0.5f},
        {"a bend too short", {0.11f, 0.11f}, {1.0f, 0.0f}, {0.0f, 1.0f}, 0.0141421f},
        {"the stick 20 degrees off up", {0.5f, 0.1f}, {0.34202015f, 0.9396926f}, {0.0f, 1.0f}, 0.4f},
    };
    seat(kHuman, 0);
    mRoot->getTime().mPlayOpen = true;
    startPlay();
    controls().mPitchTarget[0] = 0.1f;
    controls().mPitchTarget[1] = 0.1f;
    for (const Case& c : cases) {
        controls().mPitchingInput.mMinigameTarget[0] = c.target[0];
        controls().mPitchingInput.mMinigameTarget[1] = c.target[1];
        controls().mPitchDirection[0] = c.stick[0];
        controls().mPitchDirection[1] = c.stick[1];
        advance(1);
        EXPECT_TRUE(mDisplay->isGroupShown(Group::PitchBend)) << c.what;
        const Vector3 direction(c.direction[0], c.direction[1], 0.0f);
        for (uint32_t k = 0; k < 2; ++k) {
            const float distance = float(k + 1) * 0.5f * (c.length / 2.0f) + 0.15f + 0.1f * float(k);
            const Matrix4 marker = local(Element(uint32_t(Element::PitchBend0) + k));
            expectNear(marker.getTranslation(), Vector3(0.1f, 0.1f, -0.17f) + direction * distance, c.what);
            // Its +x points back at the pitch location, three times as long; its y one and a half.
            expectNear(marker * Vector3(1, 0, 0), direction * -3.0f, c.what);
            expectNear(marker * Vector3(0, 1, 0), Vector3(c.direction[1], -c.direction[0], 0.0f) * 1.5f, c.what);
        }
    }
    struct Hidden {
        const char* what;
        PitchPhase phase;
        bool open;
        uint32_t batter;
    };
    for (const Hidden& h : {Hidden{"delivering", PitchPhase::Delivering, true, 0},
                            Hidden{"released", PitchPhase::Released, true, 0}, Hidden{"no play", PitchPhase::Set, false, 0},
                            Hidden{"a human batter", PitchPhase::Set, true, kOtherHuman}}) {
        controls().mPitchPhase = h.phase;
        mRoot->getTime().mPlayOpen = h.open;
        seat(kHuman, h.batter);
        advance(1);
        EXPECT_FALSE(mDisplay->isGroupShown(Group::PitchBend)) << h.what;
    }
}

// The ball at the pitch location turns its x axis onto (-rise, side) of the pitch's shape (the
// side negated for a left-hander) and spins about it at ten times that vector's length.
TEST_F(BattingPitchingControlsTest, TheBallSpinsAboutThePitchShapeAtTenTimesItsStrength)
{
    struct Case {
        const char* what;
        bool leftHander;
        float stick[2];
        // The spin vector, (-rise, side).
        float spin[2];
    };
    const Case cases[] = {
        // The plain pitch: rise 0.9, no side; a half turn about z, 9 radians a second.
        {"no stick", false, {0.0f, 0.0f}, {-0.9f, 0.0f}},
        {"a slider", false, {1.0f, 0.0f}, {0.2f, 1.0f}},
        // The stick's x is mirrored: a screwball's (0.5, -0.8), its side negated again.
        {"a left-hander's slider", true, {1.0f, 0.0f}, {-0.5f, 0.8f}},
    };
    seat(kHuman, 0);
    startPlay();
    controls().mPitchTarget[0] = -0.2f;
    controls().mPitchTarget[1] = 0.3f;
    for (const Case& c : cases) {
        teams().mPitchingHandFlag = c.leftHander;
        controls().mPitchDirection[0] = c.stick[0];
        controls().mPitchDirection[1] = c.stick[1];
        advance(1);
        const float before = mDisplay->getSpinAngle();
        advance(30);
        const Vector3 spin(c.spin[0], c.spin[1], 0.0f);
        const float rate = length(spin);
        const float turned = std::fmod(before + 30.0f * kFrame_s * 10.0f * rate, 2.0f * kPi);
        EXPECT_NEAR(mDisplay->getSpinAngle(), turned, 1e-4f) << c.what;
        const Matrix4 ball = local(Element::Ball);
        expectNear(ball.getTranslation(), Vector3(-0.2f, 0.3f, 0.0f), c.what);
        const Vector3 axis = spin / rate;
        expectNear(ball * Vector3(1, 0, 0), axis, c.what);
        // The spin turns the aligned z axis about the spin axis by the spin angle.
        const float angle = mDisplay->getSpinAngle();
        expectNear(ball * Vector3(0, 0, 1),
                   Vector3(0, 0, 1) * std::cos(angle) + cross(axis, Vector3(0, 0, 1)) * std::sin(angle), c.what);
    }
    // A forkball pushed nine tenths of the way has neither rise nor side: the ball stands still.
    teams().mPitchingHandFlag = false;
    controls().mPitchDirection[0] = 0.0f;
    controls().mPitchDirection[1] = -0.9f;
    const float still = mDisplay->getSpinAngle();
    advance(10);
    EXPECT_EQ(mDisplay->getSpinAngle(), still);
    expectNear(local(Element::Ball) * Vector3(1, 0, 0), Vector3(1, 0, 0), "still");
}

// A human batter against the computer: the frame at the start, the swing target once he steps in,
// the frame gone as the pitch starts, the pitch target 0.26 s before the crossing, everything 0.1 s
// after it. A human pitcher against the computer sees the ball and the bend instead, never the
// pitch target; the targets rise while the batter squares to bunt.
TEST_F(BattingPitchingControlsTest, TheGroupsFollowThePlay)
{
    seat(0, kHuman);
    startPlay();
    EXPECT_EQ(shownGroups(), "0");
    post(BatterSteppedIn());
    EXPECT_EQ(shownGroups(), "0 1");
    post(BatterSteppedOut());
    EXPECT_EQ(shownGroups(), "0");
    post(BatterSteppedIn());
    post(PitchStarted(1.3f));
    EXPECT_EQ(shownGroups(), "1");
    PitchPrediction prediction;
    prediction.plateX = 0.2f;
    prediction.plateY = -0.1f;
    prediction.plateTime = mRoot->getTime().mPlayTime_s + 0.5f;
    postToDisplay(PitchPredictionAvailable(&prediction));
    expectNear(local(Element::PitchTarget).getTranslation(), Vector3(0.2f, -0.1f, 0.0f), "pitch target");
    advance(14);
    EXPECT_EQ(shownGroups(), "1");
    advance(1);
    EXPECT_EQ(shownGroups(), "1 2");
    advance(20);
    EXPECT_EQ(shownGroups(), "1 2");
    advance(2);
    EXPECT_EQ(shownGroups(), "");

    for (const BatterPhase phase : {BatterPhase::BuntSquared, BatterPhase::BuntMissed, BatterPhase::AtBatOver}) {
        controls().mBatterPhase = phase;
        advance(1);
        const bool bunting = phase != BatterPhase::AtBatOver;
        expectNear(mDisplay->getTargetsNode()->getLocalMatrix().toMatrix4().getTranslation(),
                   Vector3(0, 0, bunting ? 0.45f : 0.0f), "bunt");
    }

    seat(kHuman, 0);
    mRoot->getTime().mPlayOpen = true;
    startPlay();
    EXPECT_EQ(shownGroups(), "0 4 5");
    post(PitchStarted(1.3f));
    controls().mPitchPhase = PitchPhase::Delivering;
    advance(1);
    EXPECT_EQ(shownGroups(), "3");
    // A prediction that arrives late (0.2 s before the crossing) would show at once; the human's
    // aim game shows none.
    prediction.plateTime = mRoot->getTime().mPlayTime_s + 0.2f;
    postToDisplay(PitchPredictionAvailable(&prediction));
    advance(1);
    EXPECT_EQ(shownGroups(), "3");
    post(PlayEnding());
    EXPECT_EQ(shownGroups(), "");

    seat(0, kHuman);
    startPlay();
    prediction.plateTime = mRoot->getTime().mPlayTime_s + 0.2f;
    postToDisplay(PitchPredictionAvailable(&prediction));
    advance(1);
    EXPECT_EQ(shownGroups(), "0 2");
    mDisplay->deactivate();
    EXPECT_EQ(shownGroups(), "");
}

// A play's start shows the frame (set 0) with the GUI and, for a human pitcher, the ball and the
// seventh set, which nothing allows; sets 1 to 3 go, set 4 is left to the per-frame update.
TEST_F(BattingPitchingControlsTest, APlayStartSetsTheSevenSetsByTheGuiAndTheHumanPitcher)
{
    struct Case {
        bool gui;
        uint32_t pitcher;
        uint32_t batter;
        const char* shown;
    };
    const Case cases[] = {
        {false, 0, 0, ""},       {false, kHuman, 0, ""},        {false, kHuman, kOtherHuman, ""},
        {true, 0, 0, "0"},       {true, kHuman, 0, "0 5"},      {true, kHuman, kOtherHuman, "0 5"},
        {true, 0, kHuman, "0"},
    };
    EXPECT_EQ(Controls::kAdditionalSetAllowed, false);
    for (const Case& c : cases) {
        mHost.mGuiShown = c.gui;
        seat(c.pitcher, c.batter);
        post(CinematicStarting());
        post(BatterSteppedIn());
        startPlay();
        EXPECT_EQ(shownGroups(), c.shown) << c.gui << " " << c.pitcher << " " << c.batter;
    }
    // A cinematic takes the bend markers (set 4) too, and a play's start leaves them off unless the
    // per-frame update finds the aim game's play running.
    mHost.mGuiShown = true;
    seat(kHuman, 0);
    mRoot->getTime().mPlayOpen = true;
    startPlay();
    EXPECT_EQ(shownGroups(), "0 4 5");
    post(CinematicStarting());
    EXPECT_EQ(shownGroups(), "");
    mRoot->getTime().mPlayOpen = false;
    startPlay();
    EXPECT_EQ(shownGroups(), "0 5");
}

} // namespace
} // namespace Vornak::dov
