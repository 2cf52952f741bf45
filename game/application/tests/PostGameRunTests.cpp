// The post-game pages of the quick debug game, its play hurried along at 60 steps a frame (the
// same 1/60 s steps; only fewer frames are drawn) and its pages at one step a frame: the game is
// the headless one of the same counter and innings, the result page shows the winner's logo, then
// Next shows the line score and Next again the batting box score, whose tables hold one row of
// glyphs per player line and the totals. The replay script starts the capture at its first frame,
// so that no page is missed however slowly frames come, and presses Next every 0.7 s once the last
// out is made: earlier it would skip the match's scenes, and the game would not be the same. From
// then on the steps last 1/20 s: the closing scenes and the pages take the same time in a third of
// the frames.
// Regions are fractions of the 1280 x 720 frame, as the pages' layouts give them.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using Vectormath::Scalar::Aos::Vector3;

constexpr const char* kArguments = "-matchlevel Stadium01 -seed 0 -fixedstep -stepsperframe 60 -script=";
// The keyboard's player, whom the pages answer in a computer game.
constexpr const char* kAccount = "HARVO_CLIENT_ACCOUNT=Tester";
constexpr int32_t kNextPresses = 100;
// Frames of 1/20 s.
constexpr int32_t kFramesBetweenPresses = 14;
// The last out comes after some 36,000 steps of play, 600 frames; the closing scenes that follow
// are one step a frame.
constexpr int32_t kFramesBeforeTheLastOut = 700;
// The two-inning game from counter 0 as the headless whole-game test plays it, reported at its end.
constexpr const char* kHeadlessGame[] = {"Line score: away 0 2 / home 0 1", "Decisions: W away #19, L home #1"};
// The level, the save and two innings on a busy machine.
constexpr uint32_t kGamePatience_ms = 15u * 60u * 1000u;

// The logos of the home team 1 and the away team 2, as the TeamLogos imageset draws them.
constexpr float kHomeLogo[] = {191, 26, 31};
constexpr float kAwayLogo[] = {26, 51, 140};

bool near(const Vector3& c, const float (&colour)[3], float tolerance = 35)
{
    return std::abs(c.getX() - colour[0]) < tolerance && std::abs(c.getY() - colour[1]) < tolerance &&
           std::abs(c.getZ() - colour[2]) < tolerance;
}
// The result page's solid panel in its own colour (the layout's 101810), which the stadium no
// longer shows through; while the page fades in it is still a blend with the dimmed stadium.
constexpr float kResultPanel[] = {16, 24, 16};
constexpr float kResultPanelTolerance = 6;

bool isHomeLogo(const Vector3& c) { return near(c, kHomeLogo); }
bool isResultPanel(const Vector3& c) { return near(c, kResultPanel, kResultPanelTolerance); }
bool isAwayLogo(const Vector3& c) { return near(c, kAwayLogo); }
// The boards' dark green panel.
bool isBoardGreen(const Vector3& c)
{
    return c.getY() > c.getX() + 12 && c.getY() > c.getZ() + 12 && c.getY() < 70 && c.getX() < 40;
}

bool isWhiteGlyph(const Vector3& c) { return c.getX() > 190 && c.getY() > 190 && c.getZ() > 190; }
// The totals' figures.
bool isGoldGlyph(const Vector3& c)
{
    return c.getX() > 150 && c.getY() > 110 && c.getZ() < 90 && c.getX() > c.getZ() + 80;
}
// A scrollbar's thumb.
bool isThumbGrey(const Vector3& c)
{
    return c.getX() > 110 && c.getX() < 170 && c.getZ() > c.getX() + 10 && c.getZ() < 190;
}

// The result page's logo, inside its disc; the line score's board.
constexpr FrameRegion kResultLogo{0.46f, 0.4f, 0.54f, 0.52f};
// A strip of the result page's panel left of the logo: a red wall in the match's camera can fill
// the logo's region too. Under the logo, where the big screen stood behind the panel, the panel
// shows nothing of the stadium.
constexpr FrameRegion kResultPanelStrip{0.22f, 0.3f, 0.4f, 0.6f};
constexpr FrameRegion kUnderTheResultLogo{0.4f, 0.58f, 0.54f, 0.67f};
constexpr FrameRegion kLineScoreBoard{0.1f, 0.3f, 0.9f, 0.55f};

// The batting tables, away left: the names' column, the figures' columns and the strip where a
// vertical scrollbar would stand; rows 21 pixels apart from the first's middle at 133, under the
// header, twelve rows at most on the page: the figures are drawn large enough that the table
// reaches down the page.
struct BattingTable {
    float namesLeft, namesRight, figuresRight, scrollbarLeft, scrollbarRight;
};
constexpr BattingTable kBattingTables[] = {{0.043f, 0.219f, 0.484f, 0.482f, 0.49f},
                                           {0.512f, 0.688f, 0.953f, 0.95f, 0.962f}};
constexpr float kFirstRowMiddle = 133.0f / kCaptureHeight;
constexpr float kRowPitch = 21.0f / kCaptureHeight;
constexpr float kRowHalfHeight = 6.0f / kCaptureHeight;
constexpr int32_t kMostRows = 12;

float rowShare(const Frame& frame, float left, float right, int32_t row, bool (*passes)(const Vector3&))
{
    const float middle = kFirstRowMiddle + kRowPitch * float(row);
    return regionShare(frame, {left, middle - kRowHalfHeight, right, middle + kRowHalfHeight}, passes);
}

// "" when each table names its players a row each, down to a row of gold totals, with nothing
// written under them and no scrollbar: the table shows all its lines.
std::string checkBattingTables(const Frame& frame)
{
    for (const BattingTable& table : kBattingTables) {
        int32_t totals = -1;
        for (int32_t row = 0; row < kMostRows && totals < 0; ++row) {
            if (rowShare(frame, table.namesRight, table.figuresRight, row, isGoldGlyph) > 0.02f)
                totals = row;
            else if (rowShare(frame, table.namesLeft, table.namesRight, row, isWhiteGlyph) < 0.03f)
                return "row " + std::to_string(row + 1) + " shows no name";
        }
        // Nine batters at least before the totals.
        if (totals < 9)
            return "no totals under nine named rows";
        for (int32_t row = totals + 1; row < kMostRows; ++row)
            if (rowShare(frame, table.namesLeft, table.figuresRight, row, isWhiteGlyph) > 0.005f)
                return "a row written under the totals";
        const float top = kFirstRowMiddle - kRowPitch;
        const float bottom = kFirstRowMiddle + kRowPitch * float(totals + 1);
        if (regionShare(frame, {table.scrollbarLeft, top, table.scrollbarRight, bottom}, isThumbGrey) > 0.05f)
            return "the table scrolls";
    }
    return "";
}

TEST(PostGameRun, TheResultShowsTheWinnersLogoAndTheBattingBoxScoreARowPerLine)
{
    bool homeLogoShown = false;
    const auto result = [&](const Frame& frame) -> std::string {
        if (regionShare(frame, kResultPanelStrip, isResultPanel) < 0.8f)
            return "no result page";
        const float home = regionShare(frame, kResultLogo, isHomeLogo);
        const float away = regionShare(frame, kResultLogo, isAwayLogo);
        if (home < 0.3f && away < 0.3f)
            return "no team's logo on the result page";
        homeLogoShown = home > away;
        return regionShare(frame, kUnderTheResultLogo, isResultPanel) > 0.99f ? "" : "the stadium shows through the panel";
    };
    const auto lineScore = [](const Frame& frame) -> std::string {
        return regionShare(frame, kLineScoreBoard, isBoardGreen) > 0.6f ? "" : "no line score";
    };
    Plinth::Testing::TemporaryFolder scripts;
    const std::string script = scripts / "next.txt";
    std::string presses = "Keypress(Key_V)\nFrames(" + std::to_string(kFramesBeforeTheLastOut) + ")\nTimestep(0.05)\n";
    for (int32_t press = 0; press < kNextPresses; ++press)
        presses += "Frames(" + std::to_string(kFramesBetweenPresses) + ")\nKeypress(Key_Enter)\n";
    Plinth::Testing::writeWholeFile(script, presses);
    std::vector<Frame> shots;
    std::string failure;
    std::string report;
    const bool shown = captureFrameSequence(kArguments + script, {kAccount}, {result, lineScore, checkBattingTables},
                                            shots, failure, &report, kGamePatience_ms, CaptureStart::ByScript);
    static const char* const kNames[] = {"PostGameResult.bmp", "PostGameLineScore.bmp", "PostGameBatting.bmp"};
    for (size_t shot = 0; shot < shots.size(); ++shot)
        keepFrame(shots[shot], kNames[shot]);
    ASSERT_TRUE(shown) << failure;
    for (const char* line : kHeadlessGame)
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    // The pitcher of the win names the winner ("Decisions: W away #19, L home #1").
    const bool homeWon = report.find("W home #") != std::string::npos;
    EXPECT_NE(homeWon, report.find("W away #") != std::string::npos) << report;
    EXPECT_EQ(homeLogoShown, homeWon) << report;
}

} // namespace
} // namespace Harvo::Testing
