// The pitcher's, batter's and fielder's cards over the test HUD's windows, filled from the live
// match state: pressure and moods for a full count's first three balls, the cards' bars and names,
// the mug shots through the portraits' seam, the pitcher's role and stamina, the batter's place,
// and the fielder's card kept in when he is picked again before it slides out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gui/Animation.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/hud/panels/HudPlayerPanels.h"
#include "game/hud/panels/tests/HudPanelsFixture.h"

namespace Vornak::dov {
namespace {

constexpr const char* kPitcherCard = "InGameHUD/Pitcher";
constexpr const char* kBatterCard = "InGameHUD/Batter/BatterSkills";
constexpr const char* kFielderCard = "InGameHUD/Fielder";
constexpr const char* kPitcherMood = "InGameHUD/Pitcher/PitcherImage/Clipper/Mugshot/state";
constexpr const char* kBatterMood = "InGameHUD/Batter/BatterImage/Clipper/Mugshot/state";

class PlayerPanelsTest : public Testing::HudPanelsTest {
protected:
    // The home side fields in the top half: its pitcher; the away side's first batter is up.
    void SetUp() override
    {
        HudPanelsTest::SetUp();
        mPitcher = &addPlayer(home(), 11, kPitcherPosition, 9, 0.6f, 0.1f, "Mound");
        mBatter = &addPlayer(away(), 21, 6, 1, 0.6f, 0.9f, "Plate");
    }

    LineupEntry* mPitcher = nullptr;
    LineupEntry* mBatter = nullptr;
};

TEST_F(PlayerPanelsTest, ThreeBallsPutThePitcherUnderPressureAndTheMoodsFollowAfterTheIntro)
{
    HudPlayerPanels panels(context());
    situation().mBalls = 3;
    const struct {
        const char* what;
        uint32_t runners;
        const char* pitcherPressure;
        const char* batterPressure;
        const char* pitcherMood;
        const char* batterMood;
        std::vector<int32_t> sounds;
    } cases[] = {
        // A tied first inning: 0.35; the pitcher 0.65 with the count, the batter no bonus.
        {"bases empty", 0, "high", "low", "worried", "", {}},
        // Three runners add 0.35: the pitcher at 1.0 panics, the batter at 0.7 is confident.
        {"bases loaded", 3, "extreme", "high", "panicked", "confident", {178}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        situation().mRunnerCount = c.runners;
        panels.onPlayStarted(PlayStarted());
        EXPECT_EQ(propertyOf(kPitcherCard, "PressureAmount"), c.pitcherPressure);
        EXPECT_EQ(propertyOf(kBatterCard, "PressureAmount"), c.batterPressure);
        EXPECT_EQ(textOf(kPitcherMood), "");
        EXPECT_EQ(textOf(kBatterMood), "");
        panels.showPitcherMood();
        panels.showBatterMood();
        EXPECT_EQ(textOf(kPitcherMood), c.pitcherMood);
        EXPECT_EQ(textOf(kBatterMood), c.batterMood);
        EXPECT_EQ(sounds(), c.sounds);
    }
    // A substitution that waits for the next play changes nothing; one that applies now empties
    // the moods.
    panels.onSubstitutionMade(SubstitutionMade(0, 0, SubstitutionChange{}, false));
    EXPECT_EQ(textOf(kPitcherMood), "panicked");
    panels.onSubstitutionMade(SubstitutionMade(0, 0, SubstitutionChange{}, true));
    EXPECT_EQ(textOf(kPitcherMood), "");
}

TEST_F(PlayerPanelsTest, TheCardsShowTheSkillsOfTheirKindTheNamesAsWrittenAndTheAtBatsDetails)
{
    HudPlayerPanels panels(context());
    EXPECT_FALSE(isShown(kPitcherCard));
    // The pitcher's junk has dropped under half its base, his accuracy a little.
    mPitcher->mSkills.mCurrentSkills[uint32_t(Skill::Junk)] = 0.2f;
    mPitcher->mSkills.mCurrentSkills[uint32_t(Skill::Accuracy)] = 0.5f;
    mPitcher->mSkills.mCurrentSkills[uint32_t(Skill::Velocity)] = 0.0f;
    mPitcher->mSkills.mBaseSkills[uint32_t(Skill::Velocity)] = 0.0f;
    mPitcher->mSkills.mFatigue = 0.25f;
    mPitcher->mSecondaryPositionID = 2;
    mBatter->mLastName = "[b]Plate";
    panels.onPlayStarted(PlayStarted());

    EXPECT_TRUE(isShown(kPitcherCard));
    EXPECT_TRUE(isShown(kBatterCard));
    const struct {
        const char* property;
        const char* value;
    } pitcherCard[] = {
        {"DynLabel1", "Velocity"},       {"DynLabel2", "Junk"},        {"DynLabel3", "Accuracy"},
        {"DynBarAmount1", "0.035"},      {"DynBarAmount2", "0.2"},     {"DynBarAmount3", "0.5"},
        {"DynBarBaseAmount2", "0.6"},    {"DynBarBaseAmountVisible1", "False"},
        {"DynBarBaseAmountVisible2", "True"}, {"DynBarBaseAmountVisible3", "True"},
        {"MojoAmount", "0.1"},
    };
    for (const auto& expected : pitcherCard)
        EXPECT_EQ(propertyOf(kPitcherCard, expected.property), expected.value) << expected.property;
    Gui::Window& card = windowOf(kPitcherCard);
    EXPECT_TRUE(card.getAnimation("SkillBar2ColorPulseRed")->isRunning());
    EXPECT_FALSE(card.getAnimation("SkillBar3ColorPulseRed")->isRunning());
    EXPECT_TRUE(card.getAnimation("MojoColorPulseRed")->isRunning());
    EXPECT_EQ(propertyOf(kBatterCard, "DynLabel1"), "power");
    EXPECT_EQ(propertyOf(kBatterCard, "MojoBallColor"), "FFFFFFFF");
    EXPECT_FALSE(windowOf(kBatterCard).getAnimation("MojoColorPulseRed")->isRunning());

    EXPECT_EQ(textOf("InGameHUD/Pitcher/NameBG/Name"), "Ed Mound");
    EXPECT_EQ(textOf("InGameHUD/Batter/BatterSkills/NameBG/Name"), "Ed \\[b]Plate");
    EXPECT_EQ(textOf("InGameHUD/Pitcher/NameBG/role"), "RP");
    EXPECT_EQ(propertyOf("InGameHUD/Pitcher/StaminaBar", "Skill"), "0.75");
    EXPECT_EQ(textOf("InGameHUD/Batter/BatterSkills/NameBG/position"), "1 / ");

    panels.onPlayEnding(PlayEnding());
    EXPECT_TRUE(isShown(kPitcherCard));
    panels.onAtBatEnding(AtBatEnding());
    EXPECT_FALSE(isShown(kPitcherCard));
    EXPECT_FALSE(isShown(kBatterCard));
    EXPECT_FALSE(isShown("InGameHUD/Pitcher/NameBG/Name"));
}

TEST(PlayerPanelTexts, APinchHitterInThePitchersPlaceAndThePitchersRoles)
{
    Lineup lineup;
    LineupEntry batter;
    batter.mBattingOrder = 9;
    batter.mPosition = kPitcherPosition;
    batter.mPrimaryPositionID = 4;
    EXPECT_EQ(batterPositionText(batter, lineup), "9 / PH");
    // A pitcher batting in his own place shows his own position.
    batter.mPrimaryPositionID = kPitcherPosition;
    EXPECT_EQ(batterPositionText(batter, lineup), "9 / " + lineup.getPositionAbbreviation(kPitcherPosition));
    const char* roles[] = {"", "SP", "RP", "CP", ""};
    for (int32_t role = 0; role <= 4; ++role)
        EXPECT_STREQ(pitcherRoleText(role), roles[role]) << role;
}

TEST_F(PlayerPanelsTest, TheAtBatCardsHoldBothSidesPortraitsAndShowOnlyAnImageTheyHave)
{
    HudPlayerPanels panels(context());
    panels.onPlayStarted(PlayStarted());
    // Each side's portraits are held under its own key; none are drawn here, so no image shows.
    EXPECT_EQ(panels.getMugShots().getHandle(0).mKey, MugShotKey::forSide(home(), 0));
    EXPECT_EQ(panels.getMugShots().getHandle(1).mKey, MugShotKey::forSide(away(), 1));
    EXPECT_FALSE(isShown("InGameHUD/Pitcher/PitcherImage"));
    EXPECT_FALSE(isShown("InGameHUD/Batter/BatterImage"));

    const MugShotImage image{"MugShots_0_4_1", "set:MugShots_0_4_1 image:11"};
    EXPECT_EQ(panels.mPitcher.fill(*mPitcher, CardKind::Pitcher, &image, 0.0f), Plinth::PE_OK);
    EXPECT_TRUE(isShown("InGameHUD/Pitcher/PitcherImage"));
    EXPECT_EQ(propertyOf("InGameHUD/Pitcher/PitcherImage/Clipper/Mugshot", "Image"), "MugShots_0_4_1/11");
}

TEST_F(PlayerPanelsTest, AFielderPickedAgainBeforeHisCardSlidesOutKeepsItIn)
{
    HudPlayerPanels panels(context());
    Gui::AnimationStoryInstance& slideIn = *story("FielderSlideInLeft");
    Gui::AnimationStoryInstance& slideOut = *story("FielderSlideOutLeft");
    LineupEntry& fielder = addPlayer(home(), 15, 8, 3, 0.7f, 0.5f, "Field");

    panels.showFielder(&fielder, true);
    EXPECT_TRUE(isShown(kFielderCard));
    EXPECT_TRUE(slideIn.isActive());
    EXPECT_EQ(textOf("InGameHUD/Fielder/NameBG/Name"), "Ed Field");
    EXPECT_EQ(propertyOf(kFielderCard, "DynLabel3"), "arm");
    EXPECT_EQ(propertyOf(kFielderCard, "PressureAmount"), "low");

    panels.showFielder(&fielder, false);
    frames(60);
    panels.showFielder(&fielder, true);
    frames(60);
    EXPECT_FALSE(slideOut.isActive());

    panels.showFielder(&fielder, false);
    frames(89);
    EXPECT_FALSE(slideOut.isActive());
    frames(2);
    EXPECT_TRUE(slideOut.isActive());

    panels.onPlayEnding(PlayEnding());
    EXPECT_FALSE(isShown(kFielderCard));
}

} // namespace
} // namespace Vornak::dov
