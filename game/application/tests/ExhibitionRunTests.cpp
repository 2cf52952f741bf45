// The exhibition set-up in the game, reached from the main menu by a replay script at 1/20 s a
// step, and on to the starting line-up: the teams page with a player seated at home, captured
// before and after he marks ready, then the line-up his Ready and the set-up page's Start open.
// The home side's centre logo shows in its colour, and the seat's "READY" is drawn faint until the
// player is ready and bright after; the line-up names nine batters a row each, row 1 under the
// selection box, the positions panel in the lower right, the selected batter's portrait on his
// card and the diagram's markers on its field; at 1920 x 1080 the line-up spreads the same way.
// Regions are fractions of the frame, as the pages' layouts give them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using Plinth::Testing::TemporaryFolder;
using Vectormath::Scalar::Aos::Vector3;

// The home side's first centre team (logo 10): a brown disc.
bool isHomeLogoBrown(const Vector3& c)
{
    return c.getX() > 65 && c.getX() < 125 && c.getY() > 30 && c.getY() < 75 && c.getZ() < 50 &&
           c.getX() > c.getY() + 20;
}
bool isWhite(const Vector3& c) { return c.getX() > 200 && c.getY() > 200 && c.getZ() > 200; }
// A row's glyphs: white, or cream on the selection box.
bool isGlyph(const Vector3& c) { return c.getX() > 200 && c.getY() > 180 && c.getZ() > 110; }
bool isSelectionGold(const Vector3& c)
{
    return c.getX() > 100 && c.getX() < 180 && c.getY() > 75 && c.getZ() < 80 && c.getX() > c.getZ() + 60;
}
// The positions panel's dark green.
bool isPanelGreen(const Vector3& c) { return c.getY() > c.getX() + 20 && c.getY() > c.getZ() + 15 && c.getY() < 140; }
// A portrait's player, where the card's background and the portrait's backdrop are blue.
bool isNotBlue(const Vector3& c) { return c.getZ() < c.getX() + 10; }
// The current position's gold marker.
bool isMarkerGold(const Vector3& c) { return c.getX() > 180 && c.getY() > 120 && c.getZ() < 90; }

// The middle slot of the home carousel, and the ready mark of the home side's first seat.
constexpr FrameRegion kHomeLogo{0.74f, 0.2f, 0.8f, 0.36f};
constexpr FrameRegion kHomeReady{0.83f, 0.505f, 0.93f, 0.54f};
constexpr FrameRegion kAwayReady{0.29f, 0.505f, 0.39f, 0.54f};
// The line-up's positions panel in the lower right, left of its markers and below its labels.
constexpr FrameRegion kPositionsPanel{0.43f, 0.8f, 0.48f, 0.89f};

// The line-up's batting rows: 40 pixels apart from row 1's middle at 118, the text from the slot
// number to the position; the box's clear stretch between name and position.
constexpr float kFirstRowMiddle = 118.0f / kCaptureHeight;
constexpr float kRowPitch = 40.0f / kCaptureHeight;
constexpr float kTextHalfHeight = 9.0f / kCaptureHeight;
constexpr float kGapHalfHeight = 4.0f / kCaptureHeight;
constexpr float kRowsLeft = 0.03f;
constexpr float kRowsRight = 0.39f;
constexpr float kBoxStretchLeft = 0.27f;
constexpr float kBoxStretchRight = 0.32f;

constexpr const char* kLineupLayout = "PreGameLineup.layout";

// The selected batter's card shows his portrait: the middle of its picture is the player, not the
// card's blue. The positions diagram's markers stand on its field, none cut by the panel's top.
void expectPortraitAndDiagram(const Frame& lineup)
{
    FrameRegion card{}, panel{}, field{};
    ASSERT_TRUE(readLayoutRegion(kLineupLayout, "PreGameLineUp/Content/SelectedPlayer1/Card", card));
    ASSERT_TRUE(readLayoutRegion(kLineupLayout, "PreGameLineUp/Content/BasesHUD", panel));
    ASSERT_TRUE(readLayoutRegion(kLineupLayout, "PreGameLineUp/Content/BasesHUD/Diamond", field));
    const float width = card.x1 - card.x0, height = card.y1 - card.y0;
    const FrameRegion figure{card.x0 + 0.35f * width, card.y0 + 0.2f * height, card.x0 + 0.65f * width,
                             card.y0 + 0.65f * height};
    EXPECT_GT(regionShare(lineup, figure, isNotBlue), 0.2f) << describeColour(meanColour(lineup, figure));
    EXPECT_GT(regionShare(lineup, field, isMarkerGold), 0.005f);
    const FrameRegion panelTop{panel.x0, panel.y0, panel.x1, panel.y0 + 0.004f};
    EXPECT_EQ(regionShare(lineup, panelTop, isMarkerGold), 0.0f);
}

float rowMiddle(int32_t row) { return kFirstRowMiddle + kRowPitch * float(row - 1); }
FrameRegion rowText(int32_t row)
{
    return {kRowsLeft, rowMiddle(row) - kTextHalfHeight, kRowsRight, rowMiddle(row) + kTextHalfHeight};
}
// Halfway to the next row, clear of descenders.
FrameRegion gapBelow(int32_t row)
{
    const float middle = rowMiddle(row) + kRowPitch / 2;
    return {kRowsLeft, middle - kGapHalfHeight, kRowsRight, middle + kGapHalfHeight};
}
FrameRegion boxStretch(int32_t row)
{
    const FrameRegion text = rowText(row);
    return {kBoxStretchLeft, text.y0, kBoxStretchRight, text.y1};
}

// Title, main menu, Exhibition; right from the box to the home side, shot (0); Ready, shot (1);
// Ready again to the set-up page, Start, shot (2) once the line-ups are read.
constexpr const char* kExhibitionScript = "Timestep(0.05)\n"
                                          "Frames(560)\n"
                                          "Keypress(Key_Enter)\nFrames(40)\n"
                                          "Keypress(Key_Enter)\nFrames(80)\n"
                                          "Keypress(Key_Right)\nFrames(20)\n"
                                          "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                          "Keypress(Key_Enter)\nFrames(20)\n"
                                          "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                          "Keypress(Key_Enter)\nFrames(60)\n"
                                          "Keypress(Key_Enter)\nFrames(120)\n"
                                          "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                          "Quit\n";

// One run of the game serves every check.
class ExhibitionRun : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        TemporaryFolder temp;
        std::string report;
        sShots = runScriptedCapture(kExhibitionScript, {"TEMP=" + temp.path(), "HARVO_CLIENT_ACCOUNT=Tester"}, report);
        sReport = report;
    }
    static void TearDownTestSuite() { sShots.clear(); }

    void SetUp() override
    {
        EXPECT_EQ(sReport, "");
        ASSERT_EQ(sShots.size(), 3u) << sReport;
    }

    static std::vector<Frame> sShots;
    static std::string sReport;
};

std::vector<Frame> ExhibitionRun::sShots;
std::string ExhibitionRun::sReport;

TEST_F(ExhibitionRun, APlayerSeatedAtHomeShowsTheHomeLogoAndHisReadyMarkLightsWhenReady)
{
    keepFrame(sShots[1], "ExhibitionTeamsReady.bmp");
    for (size_t shot : {0, 1})
        EXPECT_GT(regionShare(sShots[shot], kHomeLogo, isHomeLogoBrown), 0.25f);
    // Faint while not ready, bright once ready; the empty away seat shows no mark at all.
    EXPECT_LT(regionShare(sShots[0], kHomeReady, isWhite), 0.01f);
    EXPECT_GT(regionShare(sShots[1], kHomeReady, isWhite), 0.05f);
    EXPECT_LT(regionShare(sShots[1], kAwayReady, isWhite), 0.01f);
}

TEST_F(ExhibitionRun, TheStartingLineupNamesNineBattersWithTheSelectionBoxOverTheFirst)
{
    const Frame& lineup = sShots[2];
    keepFrame(lineup, "StartingLineup.bmp");
    for (int32_t row = 1; row <= 9; ++row) {
        EXPECT_GT(regionShare(lineup, rowText(row), isGlyph), 0.05f) << "row " << row;
        // Nothing is written between one row and the next.
        EXPECT_LT(regionShare(lineup, gapBelow(row), isGlyph), 0.005f) << "below row " << row;
    }
    EXPECT_GT(regionShare(lineup, boxStretch(1), isSelectionGold), 0.9f);
    for (int32_t row = 2; row <= 9; ++row)
        EXPECT_LT(regionShare(lineup, boxStretch(row), isSelectionGold), 0.05f) << "row " << row;
    EXPECT_GT(regionShare(lineup, kPositionsPanel, isPanelGreen), 0.8f) << describeColour(meanColour(lineup, kPositionsPanel));
    expectPortraitAndDiagram(lineup);
}

// The same road at 1920 x 1080 opens the line-up over the whole screen, its panels where they are
// at 720p.
TEST(ExhibitionRunFullHd, TheStartingLineupSpreadsOverTheWholeScreen)
{
    TemporaryFolder temp;
    std::string report;
    const std::vector<Frame> shots = runScriptedCapture(
        kExhibitionScript, {"TEMP=" + temp.path(), "HARVO_CLIENT_ACCOUNT=Tester"}, report, kPatience_ms, "1080p");
    EXPECT_EQ(report, "");
    ASSERT_EQ(shots.size(), 3u) << report;
    const Frame& lineup = shots[2];
    keepFrame(lineup, "StartingLineup1080.bmp");
    EXPECT_EQ(lineup.width, 1920);
    EXPECT_EQ(lineup.height, 1080);
    EXPECT_GT(regionShare(lineup, boxStretch(1), isSelectionGold), 0.9f) << describeColour(meanColour(lineup, boxStretch(1)));
    EXPECT_GT(regionShare(lineup, kPositionsPanel, isPanelGreen), 0.8f) << describeColour(meanColour(lineup, kPositionsPanel));
    expectPortraitAndDiagram(lineup);
}

} // namespace
} // namespace Harvo::Testing
