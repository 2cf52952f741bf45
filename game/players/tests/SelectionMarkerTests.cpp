// The ring under the player a human controls: its colour by the user (the keyboard's blue, a pad's
// light, drawn channels for a pad that is gone) and its dim companion, how the selections show and
// hide it, and how it follows the player with its band pulsing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/GlobalRandomState.h"
#include "engine/scene/PNode.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateTeams.h"
#include "game/players/SelectionMarker.h"
#include "game/players/testsupport/PlayerMatchWorld.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

constexpr uint32_t kHome = 0;
constexpr uint32_t kKeyboardUser = 1;

void expectColour(const Vector4& actual, const Vector4& expected, const std::string& what)
{
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(actual[channel], expected[channel], 1e-5f) << what << " channel " << channel;
}

// A fifth of the saturation, the hue and lightness kept: for full colours of lightness 0.5 the
// channels close in on 0.5 from 0.4 to 0.6.
TEST(SelectionMarkerColour, TheDimColourKeepsHueLightnessAndAlphaWithAFifthOfTheSaturation)
{
    struct Case {
        const char* what;
        Vector4 colour;
        Vector4 dim;
    };
    const Case cases[] = {
        {"blue", {0, 0, 1, 1}, {0.4f, 0.4f, 0.6f, 1}},
        {"yellow", {1, 1, 0, 0.5f}, {0.6f, 0.6f, 0.4f, 0.5f}},
        {"dark red", {0.5f, 0, 0, 1}, {0.3f, 0.2f, 0.2f, 1}},
        {"grey", {0.3f, 0.3f, 0.3f, 1}, {0.3f, 0.3f, 0.3f, 1}},
    };
    for (const Case& c : cases)
        expectColour(scaleSaturation(c.colour, SelectionMarker::kDimSaturation), c.dim, c.what);
}

class SelectionRing : public Testing::PlayerMatchWorld {
protected:
    // The rings' fallback colours draw from the shared random state: the test leaves it as it was.
    void TearDown() override
    {
        Vornak::resetGlobalRandomState(mRandomCounter);
        PlayerMatchWorld::TearDown();
    }
    const uint32_t mRandomCounter = Vornak::getGlobalRandomState().mCounter;
    void setOwner(UserRole role, uint32_t user) { mRoot->getTeams().mSlots[uint32_t(role)].mUser = user; }
    BaseballPlayerSim& shortstop() const { return fielder(kHome, 6); }
    // The ring's place and size as its node sets them.
    Matrix4 ring(const BaseballPlayerSim& player) const
    {
        return player.selectionMarker().getNode()->getLocalMatrix().toMatrix4();
    }
};

// The fielding owner's colour: the keyboard user's blue, the light of a pad user's pad, or three
// channels of the shared random state (blue, green, red) for a pad user whose pad is not connected.
TEST_F(SelectionRing, TheRingTakesTheColourOfTheUserWhoseFielderItIs)
{
    attachLocalInput();
    mInput.join(2);
    advance(1);
    struct Case {
        const char* what;
        uint32_t user;
        Vector4 colour;
        Vector4 dim;
    };
    const Case cases[] = {
        {"the keyboard user", kKeyboardUser, {0, 0, 1, 1}, {0.4f, 0.4f, 0.6f, 1}},
        {"pad 2's user", 4, {0, 1, 0, 1}, {0.4f, 0.6f, 0.4f, 1}},
        {"pad 3's user, his pad unplugged", 5, {0.050638679f, 0.44449982f, 0.12771167f, 1},
         scaleSaturation({0.050638679f, 0.44449982f, 0.12771167f, 1}, 0.2f)},
    };
    for (const Case& c : cases) {
        Vornak::resetGlobalRandomState(0);
        setOwner(UserRole::Fielding, c.user);
        post(FielderSelected(&shortstop(), true));
        const SelectionMarker& marker = shortstop().selectionMarker();
        EXPECT_TRUE(marker.isShown()) << c.what;
        expectColour(marker.getColour(), c.colour, c.what);
        expectColour(marker.getDimColour(), c.dim, c.what);
        post(FielderSelected(&shortstop(), false));
        EXPECT_FALSE(marker.isShown()) << c.what;
    }
}

// A fielder's ring is bright while the human steers and dim while he does not; a runner's ring
// shows at its full colour; a selection of another player leaves it alone.
TEST_F(SelectionRing, TheFieldersRingIsBrightWhileHisHumanSteers)
{
    setOwner(UserRole::Fielding, kKeyboardUser);
    setOwner(UserRole::Baserunning, kKeyboardUser);
    const SelectionMarker& marker = shortstop().selectionMarker();
    for (const bool steering : {false, true}) {
        mRoot->getControls().mHumanSteering = steering;
        post(FielderSelected(&shortstop(), true));
        EXPECT_EQ(marker.isBright(), steering);
        expectColour(marker.getShownColour(), steering ? Vector4(0, 0, 1, 1) : Vector4(0.4f, 0.4f, 0.6f, 1),
                     steering ? "steered" : "not steered");
        EXPECT_FLOAT_EQ(marker.getSize(), 2.5f);
        EXPECT_FLOAT_EQ(marker.getHeight(), 0.06f);
    }
    shortstop().setSelectionMarkerBright(false);
    expectColour(marker.getShownColour(), Vector4(0.4f, 0.4f, 0.6f, 1), "dimmed");
    post(FielderSelected(&fielder(kHome, 5), true));
    EXPECT_TRUE(marker.isShown());
    post(FielderSelected(&shortstop(), false));
    post(RunnerSelected(&shortstop(), true));
    EXPECT_TRUE(marker.isShown());
    EXPECT_TRUE(marker.isBright());
    post(PlayEnding());
    EXPECT_FALSE(marker.isShown());
}

// The ring stands at the player's feet raised by its height, 2.5 times the size it was shown with;
// its band's half width is 0.02 sin(5 t) + 0.075 about the middle radius 0.35, from t = 0 at its
// start (its step joins the player's frames from the frame after). Hidden, it no longer follows
// the player.
TEST_F(SelectionRing, TheRingFollowsThePlayerAndItsBandPulses)
{
    setOwner(UserRole::Fielding, kKeyboardUser);
    BaseballPlayerSim& player = shortstop();
    player.warpTo(Vector2(20.0f, 15.0f), Vector2(1.0f, 0.0f));
    post(FielderSelected(&player, true));
    const SelectionMarker& marker = player.selectionMarker();
    expectColour(marker.getRadii(), Vector4(0.275f, 0.35f, 0.425f, 0.0f), "at the start");
    uint32_t played = 0;
    for (const uint32_t frames : {1u, 12u, 30u}) {
        advance(frames);
        played += frames;
        const float half = 0.02f * std::sin(5.0f * float(played - 1) * kFrame_s) + 0.075f;
        const std::string what = std::to_string(played) + " frames";
        expectColour(marker.getRadii(), Vector4(0.35f - half, 0.35f, 0.35f + half, 0.0f), what);
        const Vector3 feet = player.getPosition();
        const Matrix4 placed = ring(player);
        EXPECT_NEAR(placed.getTranslation().getX(), feet.getX(), 1e-5f) << what;
        EXPECT_NEAR(placed.getTranslation().getY(), feet.getY(), 1e-5f) << what;
        EXPECT_NEAR(placed.getTranslation().getZ(), feet.getZ() + 0.06f, 1e-5f) << what;
        EXPECT_NEAR((placed * Vector3(1, 0, 0)).getX(), 2.5f, 1e-5f) << what;
    }
    post(FielderSelected(&player, false));
    const Vector3 left = ring(player).getTranslation();
    player.warpTo(Vector2(30.0f, 5.0f), Vector2(1.0f, 0.0f));
    advance(2);
    EXPECT_EQ(ring(player).getTranslation().getX(), left.getX());
    // Shown again, it starts over at once where the player stands now.
    post(FielderSelected(&player, true));
    expectColour(marker.getRadii(), Vector4(0.275f, 0.35f, 0.425f, 0.0f), "started again");
    EXPECT_NEAR(ring(player).getTranslation().getX(), player.getPosition().getX(), 1e-5f);
}

} // namespace
} // namespace Vornak::dov
