// The season in the game, played by the replay scripts of media/harvo/tests at 1/20 s a step and
// read back in regions of the 1280 x 720 frames, as the season layouts place their windows. From a
// fresh save: the teams page with the player's team in gold and round logos, the hub with its gold
// row, schedule rows and proceed label, the quit game stored as a loss, a presented simulation and
// the statistics. From prepared saves at the regular season's end: the start of the playoffs for a
// team that made them and for one that did not, the bracket, and the playoffs simulated to a
// champion. Each shot is kept in the build folder for a look.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/application/tests/SeasonSaves.h"
#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using Vectormath::Scalar::Aos::Vector3;

// The front end, a stadium's load and a simulated part of the season on a busy machine.
constexpr uint32_t kRunPatience_ms = 20u * 60u * 1000u;

// The player's team's gold, FFffd200.
bool isUserGold(const Vector3& c) { return c.getX() > 225 && c.getY() > 180 && c.getY() < 235 && c.getZ() < 70; }
bool isWhiteGlyph(const Vector3& c) { return c.getX() > 200 && c.getY() > 200 && c.getZ() > 200; }
// The translucent yellow over a presented team's standings row.
bool isPresentedTint(const Vector3& c)
{
    return c.getX() > 80 && c.getY() > 75 && c.getZ() < 45 && c.getX() > c.getZ() + 50;
}
// A meter's green fill.
bool isMeterGreen(const Vector3& c)
{
    return c.getY() > c.getX() + 40 && c.getY() > c.getZ() + 30 && c.getY() > 100;
}
// Team 1's red disc, plain or under the selected series' tint.
bool isTeam1Red(const Vector3& c) { return c.getX() > 170 && c.getY() < 90 && c.getZ() < 50; }
// The gold highlight over a team that won its series.
bool isHighlightGold(const Vector3& c)
{
    return c.getX() > 120 && c.getY() > 100 && c.getZ() < 50 && c.getX() < c.getY() + 60;
}
// The league's dark blue disc, where the bracket has no champion yet.
bool isLeagueBlue(const Vector3& c)
{
    return c.getZ() > 90 && c.getZ() < 150 && c.getZ() > c.getX() + 60 && c.getZ() > c.getY() + 40;
}
// Team 2's blue disc.
bool isTeam2Blue(const Vector3& c) { return c.getZ() > c.getX() + 50 && c.getZ() > c.getY() + 40; }
// A statistics grid's selected column, orange-yellow over the dark list.
bool isSelectedColumn(const Vector3& c)
{
    return c.getX() > 70 && c.getY() > 60 && c.getZ() < 50 && c.getX() > c.getZ() + 35;
}
// A statistics grid's green stripe.
bool isStripeGreen(const Vector3& c)
{
    return c.getY() > c.getX() + 20 && c.getY() > c.getZ() + 10 && c.getY() < 100;
}

// A reading of a shot: the share of a window's pixels that pass, as the layout places it.
struct WindowReading {
    size_t shot;
    const char* layout;
    const char* path;
    bool (*passes)(const Vector3&);
    float least, most;
    const char* what;
};

void expectReadings(const std::vector<Frame>& shots, const std::vector<WindowReading>& readings)
{
    for (const WindowReading& reading : readings) {
        FrameRegion region{};
        ASSERT_TRUE(readLayoutRegion(reading.layout, reading.path, region))
            << reading.layout << " has no window " << reading.path;
        ASSERT_LT(reading.shot, shots.size());
        const float share = regionShare(shots[reading.shot], region, reading.passes);
        EXPECT_TRUE(share >= reading.least && share <= reading.most)
            << reading.what << " (shot " << reading.shot << "): " << share << " of " << reading.path << " passes, not "
            << reading.least << " to " << reading.most << "; its mean colour is "
            << describeColour(meanColour(shots[reading.shot], region));
    }
}

// The pixel box of the region's pixels that pass; width over height, 0 when none passes.
float passingAspect(const Frame& frame, const FrameRegion& region, bool (*passes)(const Vector3&))
{
    int32_t left = kCaptureWidth, right = -1, top = kCaptureHeight, bottom = -1;
    for (int32_t y = int32_t(region.y0 * kCaptureHeight); y < int32_t(region.y1 * kCaptureHeight); ++y)
        for (int32_t x = int32_t(region.x0 * kCaptureWidth); x < int32_t(region.x1 * kCaptureWidth); ++x)
            if (passes(frame.pixelAt(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < left || bottom <= top ? 0.0f : float(right - left) / float(bottom - top);
}

// The mean row of the region's pixels that pass; -1 when none passes.
float passingMiddleRow(const Frame& frame, const FrameRegion& region, bool (*passes)(const Vector3&))
{
    float sum = 0.0f;
    int32_t count = 0;
    for (int32_t y = int32_t(region.y0 * kCaptureHeight); y < int32_t(region.y1 * kCaptureHeight); ++y)
        for (int32_t x = int32_t(region.x0 * kCaptureWidth); x < int32_t(region.x1 * kCaptureWidth); ++x)
            if (passes(frame.pixelAt(x, y))) {
                sum += float(y);
                ++count;
            }
    return count ? sum / float(count) : -1.0f;
}

// How many bands of pixel rows the region holds in which a fifth of the pixels or more pass (a
// row's glyphs cover the rest).
int32_t passingBands(const Frame& frame, const FrameRegion& region, bool (*passes)(const Vector3&))
{
    int32_t bands = 0;
    bool inBand = false;
    const int32_t left = int32_t(region.x0 * kCaptureWidth), right = int32_t(region.x1 * kCaptureWidth);
    for (int32_t y = int32_t(region.y0 * kCaptureHeight); y < int32_t(region.y1 * kCaptureHeight); ++y) {
        int32_t passing = 0;
        for (int32_t x = left; x < right; ++x)
            passing += passes(frame.pixelAt(x, y)) ? 1 : 0;
        const bool rowPasses = 5 * passing >= right - left;
        bands += rowPasses && !inBand ? 1 : 0;
        inBand = rowPasses;
    }
    return bands;
}

constexpr const char* kTeamsLayout = "seasonsetup/SeasonSetupTeamsMenu.layout";
constexpr const char* kHubLayout = "season/SeasonProgressMenu.layout";
constexpr const char* kTeamStatsLayout = "SeasonTeamStatsMenu.layout";

// The hub's lists' rows under their headers: 32 pixels apart, the first's middle 39 pixels below
// the list's top, in the schedule and the standings alike.
constexpr float kFirstRowOffset = 39.0f / kCaptureHeight;
constexpr float kRowPitch = 32.0f / kCaptureHeight;
constexpr float kRowHalfHeight = 12.0f / kCaptureHeight;

// Of a row, the part between the shares of the list's width.
FrameRegion rowOf(const FrameRegion& list, int32_t row, float left = 0.0f, float right = 1.0f)
{
    const float middle = list.y0 + kFirstRowOffset + kRowPitch * float(row);
    const float width = list.x1 - list.x0;
    return {list.x0 + width * left, middle - kRowHalfHeight, list.x0 + width * right, middle + kRowHalfHeight};
}

FrameRegion layoutRegion(const char* layout, const char* path)
{
    FrameRegion region{};
    EXPECT_TRUE(readLayoutRegion(layout, path, region)) << layout << " has no window " << path;
    return region;
}

// The shots of SeasonRoadRun.txt, by its echoes.
enum RoadShot : size_t {
    kCarousel,
    kTeamsPage,
    kLength,
    kHub,
    kEmptyStatistics,
    kLeagueSchedule,
    kMatch,
    kHubAfterQuit,
    kPresentations,
    kHubAfterSimulation = kPresentations + 3,
    kStatistics,
    kLeagueLeaders,
    kRoadShots
};

// One run from a fresh save serves every check of the road; it takes some twelve minutes, most of
// them in the stadium's frames and the hub's presentations: too long beside the other game runs of
// one test run, so its checks run when asked for (--gtest_also_run_disabled_tests).
class SeasonRun : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        sShots = runSeasonScript(std::nullopt, "SeasonRoadRun.txt", "SeasonRoad", sReport, kRunPatience_ms);
    }
    static void TearDownTestSuite() { sShots.clear(); }

    void SetUp() override
    {
        EXPECT_EQ(sReport, "");
        ASSERT_EQ(sShots.size(), size_t(kRoadShots)) << sReport;
    }

    static std::vector<Frame> sShots;
    static std::string sReport;
};

std::vector<Frame> SeasonRun::sShots;
std::string SeasonRun::sReport;

TEST_F(SeasonRun, DISABLED_TheTeamsPageShowsThePlayersTeamInGoldAndEveryLogoRound)
{
    std::vector<WindowReading> readings = {
        {kTeamsPage, kTeamsLayout, "SeasonSetupTeamsMenu/FirstDivision/Team1/Spinner", isUserGold, 0.01f, 1.0f,
         "the player's team's configuration in gold"}};
    const std::string others[] = {"FirstDivision/Team3", "FirstDivision/Team5", "SecondDivision/Team7",
                                  "SecondDivision/Team12"};
    std::vector<std::string> paths;
    for (const std::string& other : others)
        paths.push_back("SeasonSetupTeamsMenu/" + other + "/Spinner");
    for (const std::string& path : paths)
        readings.push_back({kTeamsPage, kTeamsLayout, path.c_str(), isUserGold, 0.0f, 0.001f, "another team in gold"});
    expectReadings(sShots, readings);
    // Team 2's disc as tall as it is wide.
    const FrameRegion logo = layoutRegion(kTeamsLayout, "SeasonSetupTeamsMenu/FirstDivision/Team2/LogoContainer");
    const float aspect = passingAspect(sShots[kTeamsPage], logo, isTeam2Blue);
    EXPECT_NEAR(aspect, 1.0f, 0.15f) << "team 2's logo is " << aspect << " times as wide as it is high";
}

TEST_F(SeasonRun, DISABLED_TheHubShowsTheScheduleTheGoldStandingsRowLevelWithItsFiguresAndTheProceedLabel)
{
    const Frame& hub = sShots[kHub];
    const FrameRegion schedule = layoutRegion(kHubLayout, "SeasonProgressMenu/Content/Schedule");
    for (int32_t row = 0; row < 12; ++row)
        EXPECT_GT(regionShare(hub, rowOf(schedule, row), isWhiteGlyph), 0.02f) << "schedule row " << row + 1;
    expectReadings(sShots, {{kHub, kHubLayout, "SeasonProgressMenu/Content/LowerBox_Container/ButtonSimulateGames",
                             isWhiteGlyph, 0.03f, 1.0f, "the proceed label's glyphs"}});
    // No row of the other division in gold (its header is gold like every list's).
    const FrameRegion otherDivision = layoutRegion(kHubLayout, "SeasonProgressMenu/Content/Division2Standings");
    for (int32_t row = 0; row < 6; ++row)
        EXPECT_LT(regionShare(hub, rowOf(otherDivision, row), isUserGold), 0.001f) << "division two's row " << row + 1;
    // The player's team heads its division before any game: its name and its figures in gold, the
    // figures on the name's line.
    const FrameRegion standings = layoutRegion(kHubLayout, "SeasonProgressMenu/Content/Division1Standings");
    const FrameRegion name = rowOf(standings, 0, 0.0f, 0.6f);
    const FrameRegion figures = rowOf(standings, 0, 0.62f, 0.95f);
    EXPECT_GT(regionShare(hub, name, isUserGold), 0.01f);
    EXPECT_GT(regionShare(hub, figures, isUserGold), 0.003f);
    EXPECT_LT(regionShare(hub, rowOf(standings, 1), isUserGold), 0.001f);
    EXPECT_NEAR(passingMiddleRow(hub, figures, isUserGold), passingMiddleRow(hub, name, isUserGold), 3.0f);
}

TEST_F(SeasonRun, DISABLED_TheQuitGameShowsAsTheUsersLossInTheScheduleAndTheStandings)
{
    const Frame& hub = sShots[kHubAfterQuit];
    const FrameRegion schedule = layoutRegion(kHubLayout, "SeasonProgressMenu/Content/Schedule");
    // The league's games: the first is the player's, its "L" and his runs in gold between the logos.
    EXPECT_GT(regionShare(hub, rowOf(schedule, 0, 0.44f, 0.66f), isUserGold), 0.003f);
    EXPECT_LT(regionShare(hub, rowOf(schedule, 1, 0.44f, 0.66f), isUserGold), 0.001f);
    const FrameRegion standings = layoutRegion(kHubLayout, "SeasonProgressMenu/Content/Division1Standings");
    EXPECT_GT(regionShare(hub, rowOf(standings, 0, 0.62f, 0.95f), isUserGold), 0.003f);
}

// The simulation waits on the database thread, so the shots may fall at any point of the games'
// presentations, the first of a game's intro among them; the first that shows a game whole (both
// logos' letters in full white) is read: the meter shows some fill, not a given share.
TEST_F(SeasonRun, DISABLED_APresentedGameShowsBothLogosOverTheScheduleWithItsTeamsTintedInTheStandings)
{
    const FrameRegion away = layoutRegion(kHubLayout, "SeasonProgressMenu/Content/Team1/TeamLogo_01");
    const FrameRegion home = layoutRegion(kHubLayout, "SeasonProgressMenu/Content/Team2/TeamLogo_01");
    size_t shot = kPresentations;
    while (shot < kHubAfterSimulation &&
           (regionShare(sShots[shot], away, isWhiteGlyph) < 0.08f || regionShare(sShots[shot], home, isWhiteGlyph) < 0.08f))
        ++shot;
    ASSERT_LT(shot, size_t(kHubAfterSimulation)) << "no shot of the simulation shows both logos of a game";
    const Frame& presented = sShots[shot];
    expectReadings(sShots, {{shot, kHubLayout, "SeasonProgressMenu/Content/ProgressBar", isMeterGreen, 0.01f, 1.0f,
                             "the presented game's meter filling"},
                            {shot, kHubLayout, "SeasonProgressMenu/Content/LowerBox_Container/ButtonSimulateGames",
                             isWhiteGlyph, 0.0f, 0.005f, "the proceed label, slid away"}});
    // Two rows of the standings tinted, the presented game's teams; the figures' part of a row,
    // where no logo or name covers the tint.
    int32_t tinted = 0;
    for (const char* list : {"SeasonProgressMenu/Content/Division1Standings", "SeasonProgressMenu/Content/Division2Standings"}) {
        const FrameRegion standings = layoutRegion(kHubLayout, list);
        for (int32_t row = 0; row < 6; ++row)
            tinted += regionShare(presented, rowOf(standings, row, 0.62f, 0.95f), isPresentedTint) > 0.5f ? 1 : 0;
    }
    EXPECT_EQ(tinted, 2);
    // Once the game's texts have run, the winner's mark is a green "W" and the loser's a red "L".
    const FrameRegion awayMark = layoutRegion(kHubLayout, "SeasonProgressMenu/Content/WinLose1");
    const FrameRegion homeMark = layoutRegion(kHubLayout, "SeasonProgressMenu/Content/WinLose2");
    const bool awayWon = regionShare(presented, awayMark, isMeterGreen) > 0.3f;
    EXPECT_GT(regionShare(presented, awayWon ? awayMark : homeMark, isMeterGreen), 0.3f) << "the winner's W";
    EXPECT_GT(regionShare(presented, awayWon ? homeMark : awayMark, isTeam1Red), 0.3f) << "the loser's L";
}

// The team's page after the quit game: a row for each of the team's players, the selected
// column ("G") orange-yellow, every second row green.
TEST_F(SeasonRun, DISABLED_TheTeamsStatisticsPageListsItsPlayersWithTheSelectedColumnAndStripes)
{
    const Frame& page = sShots[kStatistics];
    const FrameRegion names = layoutRegion(kTeamStatsLayout, "Content/RegularSeasonBatting/Names");
    const FrameRegion stats = layoutRegion(kTeamStatsLayout, "Content/RegularSeasonBatting/Stats");
    EXPECT_GT(regionShare(page, names, isWhiteGlyph), 0.02f) << "the players' names";
    EXPECT_GT(regionShare(page, stats, isWhiteGlyph), 0.005f) << "their figures";
    EXPECT_GT(regionShare(page, stats, isSelectedColumn), 0.03f) << "the selected column";
    EXPECT_GE(passingBands(page, names, isStripeGreen), 6) << "green stripes on every second row";
}

constexpr const char* kStartLayout = "season/SeasonPlayoffsStart.layout";
constexpr const char* kLeadersLayout = "SeasonLeagueStatsMenu.layout";
constexpr const char* kBracketLayout = "season/SeasonPlayoffsBrackets.layout";
constexpr const char* kStartLogo = "SeasonPlayoffsStart_Container/Content/YourTeamBox/FencedBox_Small/TeamLogosContainer/TeamLogo";
// The semi-finals' four logos, then the final's two.
constexpr const char* kBracketLogos[] = {"SeasonPlayoffsBrackets/Content/Bracket/Series1/Container/Logos/Team0",
                                         "SeasonPlayoffsBrackets/Content/Bracket/Series1/Container/Logos/Team1",
                                         "SeasonPlayoffsBrackets/Content/Bracket/Series2/Container/Logos/Team0",
                                         "SeasonPlayoffsBrackets/Content/Bracket/Series2/Container/Logos/Team1",
                                         "SeasonPlayoffsBrackets/Content/Bracket/Series0/Container/Logos/Team0",
                                         "SeasonPlayoffsBrackets/Content/Bracket/Series0/Container/Logos/Team1"};
constexpr const char* kFinalLogos[] = {kBracketLogos[4], kBracketLogos[5]};
constexpr const char* kChampionLogo = "SeasonPlayoffsBrackets/Content/Bracket/Champion/TeamLogo";

float redShare(const Vector3& c) { return c.getX() / std::max(1.0f, c.getX() + c.getY() + c.getZ()); }
// Of a region, its middle half each way.
FrameRegion middleOf(const FrameRegion& r)
{
    const float width = r.x1 - r.x0, height = r.y1 - r.y0;
    return {r.x0 + width / 4, r.y0 + height / 4, r.x1 - width / 4, r.y1 - height / 4};
}

// How many of the bracket's logos (of the first `count`) show team 1.
int32_t team1Logos(const Frame& bracket, size_t count)
{
    int32_t shown = 0;
    for (size_t logo = 0; logo < count; ++logo)
        shown += regionShare(bracket, layoutRegion(kBracketLayout, kBracketLogos[logo]), isTeam1Red) > 0.3f ? 1 : 0;
    return shown;
}

TEST(SeasonPlayoffsRun, ATeamThatWonEveryGameMadeThePlayoffsAndSeesTheBracket)
{
    std::string report;
    const std::vector<Frame> shots =
        runSeasonScript(RegularSeasonEnd::UserTeamWonEverything, "SeasonPlayoffsRun.txt", "SeasonPlayoffs", report,
                        kRunPatience_ms);
    EXPECT_EQ(report, "");
    ASSERT_EQ(shots.size(), 4u) << report;
    expectReadings(shots, {{0, kStartLayout, kStartLogo, isTeam1Red, 0.3f, 1.0f, "the player's team's logo"}});
    // Seeded into a semi-final; the final still without teams.
    EXPECT_EQ(team1Logos(shots[1], 4), 1);
    EXPECT_EQ(team1Logos(shots[1], 6), 1);
    // The bracket's statistics prompt opens the team's page, and its League Leaders prompt the leaders.
    expectReadings(shots, {{2, kTeamStatsLayout, "Content/Background/BGTOPBAR/Heading", isWhiteGlyph, 0.02f, 1.0f,
                            "the team page's heading"},
                           {3, kLeadersLayout, "SeasonLeagueStatsMenu/Background/BGTOPBAR/Title", isWhiteGlyph, 0.02f,
                            1.0f, "the leaders page's title"}});
}

TEST(SeasonPlayoffsRun, ATeamThatLostEveryGameMissedThePlayoffsWhichAreSimulatedToAChampion)
{
    std::string report;
    const std::vector<Frame> shots = runSeasonScript(RegularSeasonEnd::UserTeamLostEverything,
                                                     "SeasonMissedPlayoffsRun.txt", "SeasonMissedPlayoffs", report,
                                                     kRunPatience_ms);
    EXPECT_EQ(report, "");
    ASSERT_EQ(shots.size(), 7u) << report;
    expectReadings(shots, {{0, kStartLayout, kStartLogo, isTeam1Red, 0.3f, 1.0f, "the player's team's logo"}});
    // The bracket holds four other teams.
    EXPECT_EQ(team1Logos(shots[1], 6), 0);
    // The final's front, turned back after the champion, against the plain logos before the final
    // (shot 3): the loser's logo faded under its red cross, the winner's lit by its gold highlight.
    const FrameRegion finalLogos[] = {layoutRegion(kBracketLayout, kFinalLogos[0]),
                                      layoutRegion(kBracketLayout, kFinalLogos[1])};
    float reddening[2];
    for (size_t team = 0; team < 2; ++team)
        reddening[team] = redShare(meanColour(shots[5], middleOf(finalLogos[team]))) -
                          redShare(meanColour(shots[3], middleOf(finalLogos[team])));
    const size_t loser = reddening[0] > reddening[1] ? 0 : 1, winner = 1 - loser;
    EXPECT_GT(reddening[loser], 0.12f) << "the final's loser crossed out";
    EXPECT_LT(reddening[winner], 0.1f) << "the final's winner not crossed out";
    expectReadings(shots, {{5, kBracketLayout, kFinalLogos[winner], isHighlightGold, 0.3f, 1.0f,
                            "the final's winner highlighted"},
                           {5, kBracketLayout, kFinalLogos[loser], isHighlightGold, 0.0f, 0.05f,
                            "the final's loser not highlighted"},
                           {3, kBracketLayout, kFinalLogos[winner], isHighlightGold, 0.0f, 0.05f,
                            "no highlight before the final"}});
    // The champion's place: the league's logo until the final is won, then the champion's own.
    expectReadings(shots, {{1, kBracketLayout, kChampionLogo, isLeagueBlue, 0.3f, 1.0f, "the league's logo"},
                           {3, kBracketLayout, kChampionLogo, isLeagueBlue, 0.3f, 1.0f, "the league's logo"},
                           {4, kBracketLayout, kChampionLogo, isLeagueBlue, 0.0f, 0.05f, "no league's logo"},
                           {4, kBracketLayout, kChampionLogo, isWhiteGlyph, 0.03f, 1.0f, "the champion's logo"}});
    expectReadings(shots, {{2, kBracketLayout, "SeasonPlayoffsBrackets/Content/Simulation/SimulationInningLabel",
                            isWhiteGlyph, 0.02f, 1.0f, "a presented playoff game's inning"},
                           {2, kBracketLayout, "SeasonPlayoffsBrackets/Content/Simulation/ProgressBar", isMeterGreen,
                            0.01f, 0.99f, "a presented playoff game's meter, partly filled"},
                           {4, kBracketLayout, "SeasonPlayoffsBrackets/Content/ChampionshipResult", isWhiteGlyph, 0.02f,
                            1.0f, "the champion named"}});
    // The team's page opened from the bracket is the playoffs', without rows for a team that
    // missed them.
    EXPECT_LT(regionShare(shots[6], layoutRegion(kTeamStatsLayout, "Content/PlayoffBatting/Names"), isWhiteGlyph),
              0.005f);
}

// The set-up's heading is drawn under the team carousel: the carousel starts below it.
TEST(SeasonSetupLayout, TheTeamCarouselLeavesTheHeadingClear)
{
    constexpr const char* kSetupLayout = "seasonsetup/SeasonSetupMenu.layout";
    const FrameRegion heading = layoutRegion(kSetupLayout, "SeasonSetupMenu/Heading");
    const FrameRegion carousel = layoutRegion(kSetupLayout, "SeasonSetupMenu/Content/TeamSelectionControl");
    EXPECT_LE(heading.y1, carousel.y0);
}

} // namespace
} // namespace Harvo::Testing
