// The selected players' panels on a layout of the screen's panel windows: the stats panel's
// properties for entries and masks, the warning for where a player stands, the pitcher summary,
// the diagram's markers, and the slide out played once.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/lineup/LineupEdits.h"
#include "game/screens/shared/LineupPanels.h"
#include "game/screens/testsupport/LineupFixture.h"

namespace Vornak::dov {
namespace {

using Testing::panel;
using Testing::plain;
using Testing::propertyOf;

// The path must follow the nesting that panelsLayout writes, PreGameLineUp, Content,
// SelectedPlayer1, Stats; rename a window there and the stats panel is no longer found under it.
constexpr const char* kPanel = "PreGameLineUp/Content/SelectedPlayer1/Stats";
// A square of 100 pixels at the parent's corner: the scale parts are 0, so the parent's size plays
// no part.
constexpr const char* kArea = "{{0,0},{0,0},{0,100},{0,100}}";

// The bars of the test look by default, or of the game's looks.
std::string panelsLayout(const std::string& barType = "LineupTests/Panel",
                         const std::string& meterType = "LineupTests/Panel", const std::string& diamondArea = "")
{
    // Runs as a side effect of making the text. The text is a constructor argument of PanelsRig,
    // so the scheme is loaded before the rig's entity receives the layout.
    Testing::loadLineupTestsScheme();
    // The stamina bar is 200 pixels wide, the length the drawn-width test measures against.
    const std::string pitcherInfo =
        panel("PitcherInfoBox", kArea,
              plain("PitcherContainer", kArea,
                    Testing::window(meterType, "StaminaBar", std::string("{{0,0},{0,0},{0,200},{0,10}}")) +
                        panel("PitchCount", kArea) + panel("Rotation", kArea) +
                        panel("Bats", kArea) + panel("Throws", kArea)));
    // With no area given the Diamond window is left out altogether, which is the case of a panel
    // without a field picture.
    const std::string diamond = diamondArea.empty() ? "" : panel("Diamond", diamondArea);
    const std::string bases = panel("BasesHUD", kArea,
                                    diamond + panel("PositionActual", kArea) + panel("PositionPrimary", kArea) +
                                        panel("PositionSecondary", kArea) + panel("ThrowsLabel", kArea) +
                                        panel("BatsLabel", kArea));
    return Testing::layoutFile(plain(
        "PreGameLineUp", "{{0,0},{0,0},{0,1280},{0,720}}",
        plain("Content", "{{0,0},{0,0},{1,0},{1,0}}",
              plain("SelectedPlayer1", kArea, Testing::statsPanel("Stats", barType)) + pitcherInfo + bases)));
}

// The entity is declared first and so destroyed last: the stats panel holds pointers to windows of
// the entity's layout and must go before it.
struct PanelsRig {
    explicit PanelsRig(std::string layoutText = panelsLayout())
        : entity{"PreGameLineupMenu", {{"PreGameLineup.layout", std::move(layoutText)}}}
    {
        // The bench follows the nine batters, so Kerr is entry 9, Lamb 10 and Moss 11. The first
        // number is the primary position. The second is the secondary position for a fielder,
        // while for a pitcher it tells the role: 1 makes Moss a starter, 2 makes Kerr a reliever.
        Testing::fillLineup(lineup, {Testing::benchPlayer(1, 2, "Kerr"), Testing::benchPlayer(6, 4, "Lamb"),
                                     Testing::benchPlayer(1, 1, "Moss")});
        stats.build(layout(), kPanel);
    }
    Gui::Layout& layout() { return *entity.layout("PreGameLineup.layout"); }
    std::string property(const char* name) { return propertyOf(stats.mPanel, name); }
    // Folds visibility and text into one value, so a text left over in a hidden window cannot pass
    // for a shown warning.
    std::string warning()
    {
        Gui::Window* window = stats.mPositionWarning;
        return window->getWindow()->isVisible() ? window->getText() : "(hidden)";
    }

    Testing::MenuEntity entity;
    Lineup lineup;
    PlayerStatsPanel stats;
};

TEST(PlayerStatsPanel, TheBarsAndTheStressLineFollowTheEntryAndTheMask)
{
    PanelsRig rig;
    ASSERT_NE(rig.stats.mPanel, nullptr);
    ASSERT_NE(rig.stats.mBars[8], nullptr);
    EXPECT_EQ(rig.warning(), "(hidden)");
    // The mask's bits 1 to 256 are the nine bars in order and 512 is the stress line. So 967 = 512
    // + 256 + 128 + 64 + 7 shows the first three bars, the last three and the stress line, while
    // 455 is the same without the line. The stress word is set even where the line stays hidden. A
    // current level of 0 comes out as 0.035, the lowest level, and the baseline shows once current
    // and base differ by more than the tolerance: 0.40005 against 0.4 does not.
    const struct {
        const char* what;
        uint32_t mask;
        float stress;
        float current, base;
        const char* visible;  // Mojo .. Accuracy
        const char* stressVisible;
        const char* stressWord;
        const char* level;
        const char* baselineVisible;
    } cases[] = {
        {"a batter before the match", 63, 0.0f, 0.5f, 0.5f, "111111000", "0", "low", "0.5", "False"},
        {"a pitcher in the field", 967, 0.7f, 0.3f, 0.6f, "111000111", "1", "high", "0.3", "True"},
        {"a tired batter at bat", 575, 0.95f, 0.0f, 0.4f, "111111000", "1", "extreme", "0.035", "True"},
        {"within the tolerance", 455, 0.5f, 0.40005f, 0.4f, "111000111", "0", "medium", "0.40005", "False"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, so that filling the skills leaves the roster alone and each case starts from the
        // same entry.
        LineupEntry entry = *findByBattingOrder(rig.lineup, 1);
        entry.mSkills.mCurrentSkills.fill(c.current);
        entry.mSkills.mBaseSkills.fill(c.base);
        ASSERT_EQ(rig.stats.showAttributes(entry, c.mask, c.stress), Plinth::PE_OK);
        std::string visible;
        for (uint32_t i = 0; i < kAttributeCount; ++i) {
            const AttributeBar& bar = kAttributeBars[i];
            visible += rig.property(bar.mVisible);
            // The bar and its label show only where the mask has the bar.
            const bool shown = rig.property(bar.mVisible) == "1";
            EXPECT_EQ(rig.stats.mBars[i]->getWindow()->isVisible(), shown) << bar.mName;
            ASSERT_NE(rig.stats.mBarLabels[i], nullptr) << bar.mName;
            EXPECT_EQ(rig.stats.mBarLabels[i]->getWindow()->isVisible(), shown) << bar.mName;
            // Compared as numbers because the properties are text, and the same value can be
            // spelled with more or fewer decimals.
            EXPECT_NEAR(std::stof(rig.property(bar.mLevel)), std::stof(c.level), 1e-6) << bar.mName;
            EXPECT_NEAR(std::stof(rig.property(bar.mBaseline)), c.base, 1e-6) << bar.mName;
            EXPECT_EQ(rig.property(bar.mBaselineVisible), c.baselineVisible) << bar.mName;
            // Colours are alpha first: the bar of bit 1 has a fully transparent preview, the
            // others an opaque green one.
            EXPECT_EQ(rig.property(bar.mPreviewColours), bar.mBit == 1 ? "00000000" : "FF00FF00") << bar.mName;
        }
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(rig.property("StressVisible"), c.stressVisible);
        EXPECT_EQ(rig.property("StressDescription"), c.stressWord);
    }
    // A bar of another bit changes nothing.
    rig.stats.setBar(1024, true, 0.9f, 0.9f);
    EXPECT_EQ(rig.property("MojoVisible"), "1");
}

// With the game's looks each bar fills its 200 pixels to its level, the lowest level kept, and the
// stamina meter to the pitcher's stamina.
TEST(PlayerStatsPanel, TheGamesBarsDrawTheLengthOfTheirLevels)
{
    // The looks have to be there before the rig builds a layout with windows of these types.
    Testing::loadGameLooks({"Harvo/SkillBar", "Harvo/MeterBar"});
    PanelsRig rig(panelsLayout("Harvo/SkillBar", "Harvo/MeterBar"));
    ASSERT_NE(rig.stats.mBars[kAttributeCount - 1], nullptr);
    LineupEntry entry = *findByBattingOrder(rig.lineup, 1);
    const float levels[kAttributeCount] = {0.25f, 1.0f, 0.0f, 0.5f, 0.75f, 0.1f, 0.9f, 0.6f, 0.3f};
    // Goes through each bar's own skill index, so level i belongs to bar i whatever order the
    // skills are stored in.
    for (uint32_t i = 0; i < kAttributeCount; ++i)
        entry.mSkills.mCurrentSkills[kAttributeBars[i].mSkill] = levels[i];
    // 0x3FF sets all ten bits, the nine bars and the stress line, so no bar is left hidden.
    ASSERT_EQ(rig.stats.showAttributes(entry, 0x3FF, 0.0f), Plinth::PE_OK);
    for (uint32_t i = 0; i < kAttributeCount; ++i) {
        // The third level, 0, is raised to 0.035 and so draws 7 of the 200 pixels; 0.25 draws 50.
        const float drawn = levels[i] < PlayerStatsPanel::kLowestLevel ? PlayerStatsPanel::kLowestLevel : levels[i];
        EXPECT_NEAR(Testing::drawnWidth(rig.stats.mBars[i]), 200.0f * drawn, 0.01f) << kAttributeBars[i].mName;
    }
    PitcherInfoControl info;
    info.build(rig.layout(), nullptr, nullptr);
    LineupEntry pitcher = rig.lineup.getEntries()[9];
    pitcher.mSkills.mFatigue = 0.25f;
    info.showPitcher(pitcher, rig.lineup);
    ASSERT_NE(info.mStamina, nullptr);
    // Stamina is what fatigue leaves: 1 - 0.25 = 0.75, and 0.75 of 200 pixels is 150.
    EXPECT_NEAR(Testing::drawnWidth(info.mStamina), 150.0f, 0.01f);
}

TEST(PlayerStatsPanel, TheWarningSaysWhereThePlayerStandsAgainstHisPlaces)
{
    PanelsRig rig;
    // These are copies, and the table below holds references to them, so they must outlive the
    // loop. The shortstop's copy also serves at the end as the record of his skills before the
    // previews.
    const LineupEntry shortstop = *findByBattingOrder(rig.lineup, 2);
    const LineupEntry starter = *findByBattingOrder(rig.lineup, 3);
    const LineupEntry reliever = rig.lineup.getEntries()[9];
    const LineupEntry benchStarter = rig.lineup.getEntries()[11];
    // Before the match the starter on the mound passes without a warning and the reliever is named
    // as one; in game it is the other way round. Fielders are judged by position number alone: 6
    // is the shortstop's primary, 4 his secondary, and 8 or the mound is neither.
    const struct {
        const char* what;
        const LineupEntry& entry;
        int32_t position;
        bool preGame, benchPreview;
        const char* warning;
    } cases[] = {
        {"at his primary position", shortstop, 6, true, false, "(hidden)"},
        {"at his secondary position", shortstop, 4, true, false, "Secondary Position"},
        {"anywhere else", shortstop, 8, true, false, "Out of Position"},
        {"a batter on the mound", shortstop, 1, true, false, "Out of Position"},
        {"the starter starting", starter, 1, true, false, "(hidden)"},
        {"a starter from the bench in game", benchStarter, 1, false, true, "Starting Pitcher"},
        {"a reliever from the bench in game", reliever, 1, false, true, "(hidden)"},
        {"a reliever previewed from the bench before the match", reliever, 1, true, true, "Relief Pitcher"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The mask and the stress stay fixed, so a changed warning can come from just the entry,
        // the position and the two flags.
        ASSERT_EQ(rig.stats.showPlayer(c.entry, 63, c.position, c.preGame, c.benchPreview, 0.0f), Plinth::PE_OK);
        EXPECT_EQ(rig.warning(), c.warning);
    }
    // The role labels on orange, the misplacement on red.
    ASSERT_EQ(rig.stats.showPlayer(shortstop, 63, 4, true, false, 0.0f), Plinth::PE_OK);
    EXPECT_EQ(propertyOf(rig.stats.mPositionWarning, "TextColours"),
              "tl:FFE07000 tr:FFE07000 bl:FFE07000 br:FFE07000");
    ASSERT_EQ(rig.stats.showPlayer(shortstop, 63, 8, true, false, 0.0f), Plinth::PE_OK);
    EXPECT_EQ(propertyOf(rig.stats.mPositionWarning, "TextColours"),
              "tl:FFE00000 tr:FFE00000 bl:FFE00000 br:FFE00000");
    // The preview leaves the roster's skills as they were.
    const LineupEntry& held = *findByBattingOrder(rig.lineup, 2);
    EXPECT_EQ(held.mSkills.mCurrentSkills, shortstop.mSkills.mCurrentSkills);
}

TEST(PitcherInfoControl, APitchersCountsStaminaRotationAndHands)
{
    PanelsRig rig;
    PitcherInfoControl info;
    // Null stands for no slide stories; the panel still starts hidden and is shown by showPitcher.
    info.build(rig.layout(), nullptr, nullptr);
    EXPECT_FALSE(info.mPanel.isShown());
    LineupEntry pitcher = rig.lineup.getEntries()[9];
    pitcher.mPitchesLastGame = 84;
    pitcher.mPitchesGameBefore = 20;
    pitcher.mSkills.mFatigue = 0.25f;
    pitcher.mBats = 2;
    pitcher.mThrows = 0;
    info.showPitcher(pitcher, rig.lineup);
    EXPECT_TRUE(info.mPanel.isShown());
    EXPECT_STREQ(info.mPitchCount->getText(), "84, 20 pitches");
    EXPECT_EQ(propertyOf(info.mStamina, "Skill"), "0.750000");
    // Entry 9 is Kerr, a reliever, and his rotation reads as a dash.
    EXPECT_STREQ(info.mRotation->getText(), "-");
    EXPECT_STREQ(info.mBats->getText(), "s");
    EXPECT_STREQ(info.mThrows->getText(), "l");
    // A batter is no pitcher: nothing changes.
    info.showPitcher(*findByBattingOrder(rig.lineup, 1), rig.lineup);
    EXPECT_STREQ(info.mPitchCount->getText(), "84, 20 pitches");

    // The value 2, a switch hitter, has a letter for batting but none for throwing; values outside
    // 0 to 2 give an empty text.
    const struct {
        int32_t hand;
        bool bats;
        const char* text;
    } hands[] = {{0, true, "l"}, {1, true, "r"}, {2, true, "s"}, {2, false, ""}, {3, true, ""}, {-1, false, ""}};
    for (const auto& c : hands)
        EXPECT_STREQ(handText(c.hand, c.bats), c.text) << c.hand << c.bats;
}

TEST(PositionsControl, TheMarkersStandOnTheDiagramLabelledWithTheirPositions)
{
    PanelsRig rig;
    PositionsControl positions;
    positions.build(rig.layout(), nullptr, nullptr);
    positions.showPositions(*findByBattingOrder(rig.lineup, 2), rig.lineup, 4);
    CEGUI::UVector2 at;
    positions.mCurrent->getPosition(at);
    EXPECT_FLOAT_EQ(at.d_x.d_scale, 0.1407f);
    // The current marker is raised by 0.06, as y grows downwards. Here he plays his secondary
    // position, 4, so without the lift both markers would stand on one point.
    EXPECT_FLOAT_EQ(at.d_y.d_scale, -0.1232f - 0.06f);
    positions.mPrimary->getPosition(at);
    EXPECT_FLOAT_EQ(at.d_x.d_scale, -0.1407f);
    EXPECT_EQ(propertyOf(positions.mPrimary, "Label"), "SS");
    EXPECT_EQ(propertyOf(positions.mSecondary, "Label"), "2B");
    // Position 0, or one off the diagram, is its centre.
    for (const int32_t position : {0, 10, -1}) {
        const PositionsControl::Point point = PositionsControl::positionPoint(position);
        EXPECT_EQ(point.mX, 0.0f);
        EXPECT_EQ(point.mY, 0.0f);
    }
}

// With a field picture in the panel the points are the picture's: from its centre, in its size.
TEST(PositionsControl, TheMarkersStandOnTheFieldPictureWhereThePanelHasOne)
{
    // The picture spans 0.6 to 0.9 across and 0.1 to 0.9 down: a size of 0.3 by 0.8 around the
    // centre (0.75, 0.5).
    PanelsRig rig(panelsLayout("LineupTests/Panel", "LineupTests/Panel", "{{0.6,0},{0.1,0},{0.9,0},{0.9,0}}"));
    PositionsControl positions;
    positions.build(rig.layout(), nullptr, nullptr);
    // Centre field, his primary position, and right field, his secondary one.
    LineupEntry fielder = *findByBattingOrder(rig.lineup, 2);
    fielder.mPrimaryPositionID = 8;
    fielder.mSecondaryPositionID = 9;
    positions.showPositions(fielder, rig.lineup, 8);
    // Marker positions count from the panel's centre, so the picture's centre is (0.75 - 0.5, 0.5
    // - 0.5) = (0.25, 0). A point is scaled by the picture's size and added to that: right field
    // lands at x = 0.25 + 0.3 * 0.3104 = 0.3431 and y = 0.8 * -0.208 = -0.1664. The lift of the
    // current marker is scaled too, to 0.048.
    const struct {
        Gui::Window* marker;
        float x, y;
    } expected[] = {{positions.mCurrent, 0.25f, 0.8f * (-0.4045f - 0.06f)},
                    {positions.mPrimary, 0.25f, 0.8f * -0.4045f},
                    {positions.mSecondary, 0.25f + 0.3f * 0.3104f, 0.8f * -0.208f}};
    for (const auto& c : expected) {
        CEGUI::UVector2 at;
        c.marker->getPosition(at);
        EXPECT_NEAR(at.d_x.d_scale, c.x, 1e-5f) << c.marker->getName();
        EXPECT_NEAR(at.d_y.d_scale, c.y, 1e-5f) << c.marker->getName();
        EXPECT_EQ(at.d_x.d_offset, 0.0f);
    }
    EXPECT_EQ(propertyOf(positions.mPrimary, "Label"), "CF");
    EXPECT_EQ(propertyOf(positions.mSecondary, "Label"), "RF");
}

TEST(SlidingPanel, HidingSlidesOutOnceAndASecondHidePlaysNothing)
{
    PanelsRig rig;
    Gui::AnimationStoryInstance& in = rig.entity.addTimedStory("In", "PreGameLineUp/Content/BasesHUD", 0.5f);
    Gui::AnimationStoryInstance& out = rig.entity.addTimedStory("Out", "PreGameLineUp/Content/BasesHUD", 0.5f);
    in.setLayout(&rig.layout());
    out.setLayout(&rig.layout());
    PositionsControl positions;
    positions.build(rig.layout(), &in, &out);
    CEGUI::Window* root = positions.mPanel.mRoot->getWindow();
    EXPECT_FALSE(root->isVisible());

    positions.showPositions(*findByBattingOrder(rig.lineup, 1), rig.lineup, 8);
    EXPECT_TRUE(in.isActive());
    EXPECT_TRUE(root->isVisible());
    // The forty frames have to outlast the half-second story, or the checks that it has ended
    // would fail.
    Testing::playFrames(40, {&rig.entity});
    // Shown again: no second slide in.
    positions.mPanel.show();
    EXPECT_FALSE(in.isActive());

    // Hiding starts the slide but keeps the root visible until the story ends; hidden at once, the
    // panel would vanish without its slide being seen.
    positions.mPanel.hide();
    EXPECT_TRUE(out.isActive());
    EXPECT_TRUE(root->isVisible());
    Testing::playFrames(40, {&rig.entity});
    EXPECT_FALSE(out.isActive());
    EXPECT_FALSE(root->isVisible());
    // The panel already counts as hidden, so the out story must not start again.
    positions.mPanel.hide();
    EXPECT_FALSE(out.isActive());
}

} // namespace
} // namespace Vornak::dov
