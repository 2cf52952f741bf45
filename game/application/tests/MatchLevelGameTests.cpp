// The quick debug game played by the game process at a stadium entered from the command line: its
// captures are the frames of the steps asked for, and they show the match being played.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/MatchLevelGame.h"
#include "game/application/tests/GameProcess.h"
#include "game/application/tests/KeyboardAndMouseOnTheirOwn.h"
#include "game/application/tests/StadiumCapture.h"
#include "game/characters/appearance/BodyMaterials.h"
#include "game/match/ball/Strikezone.h"
#include "game/match/setup/MatchSetup.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {
namespace {

using Harvo::Testing::describeColour;
using Harvo::Testing::DescribedCamera;
using Harvo::Testing::Frame;
using Harvo::Testing::FrameRegion;
using Harvo::Testing::GameProcess;
using Harvo::Testing::GameWindow;
using Harvo::Testing::keepFrame;
using Harvo::Testing::largestDifference;
using Harvo::Testing::KeyboardAndMouseOnTheirOwn;
using Plinth::Testing::TemporaryFolder;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

// The level, the save and the set-up before the game starts, and the steps after, on a busy machine.
constexpr uint32_t kGameStartPatience_ms = 20u * 60u * 1000u;
// Many steps a frame reach the captured steps in fewer drawn frames; a captured step ends its frame.
// A run that captures its first frames steps one at a time: the game starts within a frame.
constexpr const char* kHurried = "-stepsperframe 60 ";

std::string stepFile(const std::string& folder, uint32_t step)
{
    char name[32];
    std::snprintf(name, sizeof name, "/Step_%04u.bmp", step);
    return folder + name;
}

// Plays the Stadium01 debug game from counter 0 with one step a frame and reads the frames of the
// steps (ascending) into `frames`; the game ends with 0 when closed. `extra` are further options.
// The frames are ungraded unless `postEffects` says otherwise: most checks read the colours the scene
// and the HUD draw. With `awaited`, the game is closed once its report holds that text.
void captureSteps(const std::string& extra, const std::vector<uint32_t>& steps, std::vector<Frame>& frames,
                  std::string* report = nullptr, const char* awaited = nullptr,
                  const std::string& postEffects = "-noposteffects")
{
    TemporaryFolder temp;
    TemporaryFolder captures;
    std::string folder = captures.path();
    folder.pop_back();
    std::string list;
    for (uint32_t step : steps)
        list += (list.empty() ? "" : ",") + std::to_string(step);
    GameProcess game("-resolution=720p -matchlevel Stadium01 -seed 0 -fixedstep " + postEffects + " " + extra +
                         " -capture " + folder + " " + list,
                     {"TEMP=" + temp.path()});
    GameWindow window;
    ASSERT_TRUE(game.started() && game.waitForWindow(window)) << game.report();
    // A file is whole once its frame reads back; the last step's comes last.
    EXPECT_TRUE(game.waitFor(
        [&] {
            game.activate(window);
            return Frame().read(stepFile(folder, steps.back()));
        },
        kGameStartPatience_ms))
        << game.report();
    frames.assign(steps.size(), Frame());
    for (size_t i = 0; i < steps.size(); ++i) {
        ASSERT_TRUE(frames[i].read(stepFile(folder, steps[i]))) << steps[i];
        EXPECT_EQ(frames[i].width, Harvo::Testing::kCaptureWidth) << steps[i];
        EXPECT_EQ(frames[i].height, Harvo::Testing::kCaptureHeight) << steps[i];
    }
    if (awaited) {
        EXPECT_TRUE(game.waitFor([&] { return game.report().find(awaited) != std::string::npos; },
                                 kGameStartPatience_ms))
            << game.report();
    }
    if (report)
        *report = game.report();
    game.close(window);
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
}

// The computer's game with the crowd, hurried along, as several checks read it: the opening shot,
// then the HUD's steps (the first pitch, the second batter, the new inning, the home side's first
// ball and two runners on). One game process serves them all, run by the first check that asks.
constexpr uint32_t kOpeningShot = 60;
constexpr uint32_t kFirstPitch = 1198;
const std::vector<uint32_t> kCrowdedSteps = {kOpeningShot, kFirstPitch, 1800, 4550, 6090, 14070};

const std::vector<Frame>& crowdedGame()
{
    static const std::vector<Frame> frames = [] {
        std::vector<Frame> captured;
        captureSteps(kHurried, kCrowdedSteps, captured);
        return captured;
    }();
    return frames;
}

// A colour with its brightness taken out: a shaded uniform keeps its hue.
Vector3 chromaticity(const Vector3& colour)
{
    const float sum = colour.getX() + colour.getY() + colour.getZ();
    return sum > 0.0f ? colour / sum : Vector3(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f);
}

float hueDistance(const Vector3& a, const Vector3& b) { return length(chromaticity(a) - chromaticity(b)); }

// The colours a team wears: column team - 1 of the team colour map's home rows (0 to 2) or away
// rows (3 to 5), in 0 to 255.
std::vector<Vector3> uniformColours(int32_t team, bool home)
{
    const YAML::Node maps = YAML::LoadFile(HARVO_MEDIA_SOURCE "/harvo/maps/indexed_material_sets.ags.yaml");
    std::vector<Vector3> colours;
    for (const YAML::Node& map : maps["colour_maps"]) {
        if (map["name"].as<std::string>() != "harvo/media/maps/indexed_material_sets.ags#CM_TeamColors")
            continue;
        const int32_t width = map["width"].as<int32_t>();
        for (int32_t row = home ? 0 : 3; row < (home ? 3 : 6); ++row)
            colours.push_back(Harvo::Testing::readVector(map["colours"][row * width + team - 1]) * 255.0f);
    }
    return colours;
}

// The pixel (x, y) of two frames of one size differs by more than 40 over its three channels.
bool pixelDiffers(const Frame& a, const Frame& b, int32_t x, int32_t y)
{
    const size_t at = 54 + size_t(a.height - 1 - y) * a.rowBytes() + size_t(x) * 3;
    int32_t difference = 0;
    for (int c = 0; c < 3; ++c)
        difference += std::abs(int32_t(uint8_t(a.bytes[at + c])) - int32_t(uint8_t(b.bytes[at + c])));
    return difference > 40;
}

int64_t differingPixels(const Frame& a, const Frame& b, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t& total)
{
    int64_t differing = 0;
    total = 0;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            differing += pixelDiffers(a, b, x, y) ? 1 : 0;
            ++total;
        }
    }
    return differing;
}

// A ball 14 m away covers about 5 x 5 pixels.
constexpr int64_t kLeastBallPixels = 6;
// How far from the drawn line between the mound and the plate a pitch may pass: it breaks, and it
// may miss the plate by a metre.
constexpr float kCorridorHalfWidth_px = 24.0f;

// Near-white pixels of `after` (every channel above 170) that were not so in `before`, within the
// corridor around the drawn line between two points of the field.
int64_t newWhitePixelsAlong(const Frame& before, const Frame& after, const DescribedCamera& view, const Vector3& from,
                            const Vector3& to)
{
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    view.project(from, ax, ay);
    view.project(to, bx, by);
    const float dx = float(bx - ax), dy = float(by - ay);
    const float length2 = dx * dx + dy * dy;
    const auto isWhite = [](const Vector3& colour) {
        return colour.getX() > 170.0f && colour.getY() > 170.0f && colour.getZ() > 170.0f;
    };
    int64_t found = 0;
    const int32_t margin = int32_t(kCorridorHalfWidth_px);
    for (int32_t y = std::min(ay, by) - margin; y <= std::max(ay, by) + margin; ++y) {
        for (int32_t x = std::min(ax, bx) - margin; x <= std::max(ax, bx) + margin; ++x) {
            const float t = std::clamp((float(x - ax) * dx + float(y - ay) * dy) / length2, 0.0f, 1.0f);
            const float ox = float(x - ax) - t * dx, oy = float(y - ay) - t * dy;
            if (ox * ox + oy * oy > kCorridorHalfWidth_px * kCorridorHalfWidth_px)
                continue;
            if (isWhite(after.pixelAt(x, y)) && !isWhite(before.pixelAt(x, y)))
                ++found;
        }
    }
    return found;
}

using Application::MatchUserEntry;
using Application::readMatchUsers;

// "-matchusers": the players it seats, and each bad entry reported and left out.
TEST(MatchUsers, EntriesNameASideAndADeviceAtMostTwoASide)
{
    struct Case {
        const char* list;
        std::vector<std::pair<uint32_t, int32_t>> users;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {"home:kbm,away:0,away:3", {{0, -1}, {1, 0}, {1, 3}}, {}},
        {"home:7", {}, {"Ignoring the -matchusers entry \"home:7\": no such pad\n"}},
        {"left:kbm,home:1", {{0, 1}}, {"Ignoring the -matchusers entry \"left:kbm\": no such side\n"}},
        {"away:0,away:1,away:2", {{1, 0}, {1, 1}}, {"Ignoring the -matchusers entry \"away:2\": the side has two players\n"}},
        {"", {}, {"Ignoring the -matchusers entry \"\": no entries\n"}},
        {"home,away:,home:12,home:kbm,", {{0, -1}},
         {"Ignoring the -matchusers entry \"home\": no such pad\n", "Ignoring the -matchusers entry \"away:\": no such pad\n",
          "Ignoring the -matchusers entry \"home:12\": no such pad\n", "Ignoring the -matchusers entry \"\": no such side\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Plinth::Testing::CapturingSink sink;
        std::vector<std::pair<uint32_t, int32_t>> users;
        for (const MatchUserEntry& user : readMatchUsers(c.list))
            users.emplace_back(user.mSide, user.mPad);
        EXPECT_EQ(users, c.users);
        std::vector<std::string> reports;
        for (const Plinth::Testing::ReportedLine& line : sink.m_lines) {
            EXPECT_EQ(line.channel, Plinth::PChannel::Warning);
            reports.push_back(line.text);
        }
        EXPECT_EQ(reports, c.reports);
    }
}

// Each player takes his side's next slot by his user's word, and the missing users are added.
TEST(MatchUsers, EachPlayerClaimsASlotOfHisSideWithTheDefaultEgos)
{
    Input::Testing::InputTestWorld input;
    input.mUsers.setKeyboardMouseSeparate(true);
    ASSERT_EQ(input.mUsers.addUser(0), Plinth::PE_OK);
    dov::resetMatchSetup();
    dov::MatchSetup& setup = dov::getMatchSetup();
    setup.mHomeTeam = dov::MatchTeamRef(new dov::MatchTeam);
    setup.mAwayTeam = dov::MatchTeamRef(new dov::MatchTeam);
    Application::seatMatchUsers({{0, Input::InputOwner::kKeyboardAndMouse}, {1, 0}, {1, 2}}, input.mUsers, setup);
    EXPECT_EQ(input.mUsers.getUserCount(), 3u);
    ASSERT_NE(input.mUsers.findByKey(Input::InputOwner::kKeyboardAndMouse), nullptr);
    EXPECT_EQ(input.mUsers.findByKey(Input::InputOwner::kKeyboardAndMouse)->mPlatformUserId, 0);
    EXPECT_EQ(setup.mHomeTeam->mSlots[0].mUser, 1u);
    EXPECT_TRUE(setup.mHomeTeam->mSlots[1].isEmpty());
    EXPECT_EQ(setup.mAwayTeam->mSlots[0].mUser, 2u);
    EXPECT_EQ(setup.mAwayTeam->mSlots[1].mUser, 4u);
    EXPECT_EQ(setup.mAwayTeam->mSlots[1].mEgos, dov::UserSlot().mEgos);
    dov::resetMatchSetup();
}

// "-capture FOLDER N,..." saves the frames of those steps from the game's start at the window's size;
// the stadium's crow finds its flights and flies them unreported. A bad "-matchusers" entry is
// reported, and the computer's game plays on. Its opening shot at one step a frame is the one the
// hurried crowded game draws at sixty: the shot's camera follows the game's time, not its frames.
TEST(MatchLevelCapture, SavesTheFramesOfTheStepsAskedForAt1280x720)
{
    std::vector<Frame> frames;
    std::string report;
    captureSteps("-matchusers left:kbm", {0, 30, kOpeningShot}, frames, &report);
    EXPECT_EQ(report.find("Crow 1 has no path"), std::string::npos) << report;
    // Every body, head and head prop of the players and the crew is there.
    EXPECT_EQ(report.find("Failed to create character mesh"), std::string::npos) << report;
    EXPECT_NE(report.find("Ignoring the -matchusers entry \"left:kbm\": no such side"), std::string::npos) << report;

    const std::vector<Frame>& hurried = crowdedGame();
    ASSERT_EQ(hurried.size(), kCrowdedSteps.size());
    ASSERT_EQ(frames.size(), 3u);
    // The field below the stands, whose crowd's poses are not compared.
    int32_t total = 0;
    const int64_t moved = differingPixels(frames[2], hurried[0], 0, 560, 1280, 720, total);
    std::printf("The opening shot's field at one and at sixty steps a frame: %lld of %d pixels differ\n",
                static_cast<long long>(moved), total);
    EXPECT_LT(moved, total / 20);
}

// From counter 0 the first pitch is thrown in the batting view (the batter bats right-handed), the
// batter hits it, and the game follows the ball. The pitcher's and the batter's torsos are nearer in
// hue to their team's uniform than to the grass or dirt behind them (the catcher is hidden in this
// view: he would crouch in front of the camera); the batter stands beside the plate, clear of the
// pitch's way. Mid-pitch a near-white ball flies in the corridor from the mound to the
// plate, where the frame before the pitch had none. The crowd fills the stands of the opening shot,
// which are plain without it.
TEST(MatchLevelCapture, TheBatteryAndTheBatterTakeTheFieldInUniformAndTheCrowdFillsTheStands)
{
    constexpr uint32_t kBeforeTheFirstPitch = kFirstPitch;
    constexpr uint32_t kMidPitch = 1215;
    constexpr uint32_t kFollowingTheHit = 1300;
    std::vector<Frame> played;
    captureSteps(std::string(kHurried) + "-nocrowd", {kOpeningShot, kBeforeTheFirstPitch, kMidPitch, kFollowingTheHit},
                 played);
    ASSERT_EQ(played.size(), 4u);
    keepFrame(played[1], "MatchBattingView.bmp");
    keepFrame(played[2], "MatchMidPitch.bmp");

    DescribedCamera view;
    view.place(Vector3(-3.35f, -2.65f, 1.9f), Vector3(14.0f, 12.0f, -0.5f), 42.0f, 1.2f, 1000.0f);
    auto colourAt = [&](const Frame& frame, const Vector3& point) {
        int32_t x = 0, y = 0;
        view.project(point, x, y);
        return frame.colourAt(x, y);
    };
    const Frame& batting = played[1];
    const std::vector<Vector3> ground = {colourAt(batting, Vector3(20.0f, 8.0f, 0.0f)),
                                         colourAt(batting, Vector3(27.0f, 2.0f, 0.0f))};
    struct Torso {
        const char* who;
        Vector3 at;
        int32_t team;
        bool home;
    };
    // The home team (1) fields first; the visitors (2) bat.
    const Torso torsos[] = {{"pitcher", {13.04f, 13.04f, 1.35f}, 1, true}, {"batter", {-0.22f, 0.92f, 1.3f}, 2, false}};
    for (const Torso& torso : torsos) {
        const Vector3 seen = colourAt(batting, torso.at);
        float uniform = 1e9f;
        for (const Vector3& colour : uniformColours(torso.team, torso.home))
            uniform = std::min(uniform, hueDistance(seen, colour));
        for (const Vector3& behind : ground)
            EXPECT_LT(uniform, hueDistance(seen, behind))
                << torso.who << ": " << describeColour(seen) << " against " << describeColour(behind);
    }

    // The ball between leaving the pitcher's hand and reaching the batter.
    EXPECT_GE(newWhitePixelsAlong(played[1], played[2], view, Vector3(11.0f, 11.0f, 1.5f), Vector3(1.5f, 1.5f, 0.8f)),
              kLeastBallPixels);

    // The view moves with the ball after the hit.
    int32_t total = 0;
    const int64_t moved = differingPixels(played[1], played[3], 0, 0, 1280, 720, total);
    EXPECT_GT(moved, total / 4);

    // The crowded game's opening, against the one without the crowd.
    const std::vector<Frame>& crowded = crowdedGame();
    ASSERT_EQ(crowded.size(), kCrowdedSteps.size());
    keepFrame(crowded[0], "MatchOpeningShot.bmp");
    // The stands behind the infield, and the field below them, which the crowd leaves as it is.
    const int64_t stands = differingPixels(crowded[0], played[0], 420, 230, 860, 290, total);
    EXPECT_GT(stands, total / 3);
    const int64_t field = differingPixels(crowded[0], played[0], 0, 560, 1280, 720, total);
    EXPECT_LT(field, total / 20);
}

// The text of the report's line that starts with `label`, or "" without one.
std::string reportLine(const std::string& report, const char* label)
{
    const size_t at = report.find(label);
    return at == std::string::npos ? std::string() : report.substr(at, report.find('\n', at) - at);
}

// A pixel rectangle of the captured frame: left and top inside, right and bottom outside.
struct PixelBox {
    int32_t x0, y0, x1, y1;
    bool contains(int32_t x, int32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Where the air around a placed emitter lands in the view: the box 6 m either side of its node and
// from 10 m under it to 12 m over it, which holds the steam's rise and the motes' column, clipped
// to the frame.
PixelBox emitterBox(const DescribedCamera& view, const Vector3& node)
{
    constexpr int32_t kFar = std::numeric_limits<int32_t>::max();
    PixelBox box{kFar, kFar, -kFar, -kFar};
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 offset((corner & 1) ? 6.0f : -6.0f, (corner & 2) ? 6.0f : -6.0f, (corner & 4) ? 12.0f : -10.0f);
        int32_t x = 0, y = 0;
        view.project(node + offset, x, y);
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
    }
    return {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, Harvo::Testing::kCaptureWidth),
            std::min(box.y1, Harvo::Testing::kCaptureHeight)};
}

// The stadium's steam vents and light towers: its emitters are drawn where the broadcast shots
// project them, and nowhere else. The same game is captured with and without "-noemitters" in the
// first batter's view, before the first pitch and while it flies. In each frame the region of every
// emitter whose node is in view differs between the runs, the rest of the frame matches, and both
// games end with the same line score: the particles draw nothing from the match's random numbers.
TEST(MatchLevelCapture, ThePlacedEmittersDrawWhereTheyProjectAndLeaveTheGameAsItWas)
{
    constexpr uint32_t kBeforeTheFirstPitch = 1198;
    constexpr uint32_t kMidPitch = 1215;
    std::vector<std::pair<std::string, Vector3>> nodes;
    const YAML::Node level = YAML::LoadFile(HARVO_MEDIA_SOURCE "/harvo/Stadium01.plv.yaml")["level"];
    for (const YAML::Node& node : level["nodes"]) {
        if (node["emitter"])
            nodes.emplace_back(node["name"].as<std::string>(), Harvo::Testing::readVector(node["position"]));
    }
    ASSERT_EQ(nodes.size(), 4u);

    const std::string options = std::string(kHurried) + "-nocrowd";
    std::vector<Frame> drawn, left;
    std::string drawnReport, leftReport;
    captureSteps(options, {kBeforeTheFirstPitch, kMidPitch}, drawn, &drawnReport, "Line score:");
    captureSteps(options + " -noemitters", {kBeforeTheFirstPitch, kMidPitch}, left, &leftReport, "Line score:");
    ASSERT_EQ(drawn.size(), 2u);
    ASSERT_EQ(left.size(), 2u);
    for (size_t shot = 0; shot < 2; ++shot) {
        keepFrame(drawn[shot], "MatchEmitters" + std::to_string(shot) + ".bmp");
        keepFrame(left[shot], "MatchNoEmitters" + std::to_string(shot) + ".bmp");
    }

    const std::string lineScore = reportLine(drawnReport, "Line score:");
    EXPECT_FALSE(lineScore.empty());
    EXPECT_EQ(reportLine(leftReport, "Line score:"), lineScore);

    // The batting view's pose, as the frame tests of the first pitch place it.
    DescribedCamera view;
    view.place(Vector3(-3.35f, -2.65f, 1.9f), Vector3(14.0f, 12.0f, -0.5f), 42.0f, 1.2f, 1000.0f);
    for (size_t shot = 0; shot < 2; ++shot) {
        SCOPED_TRACE(shot == 0 ? "before the first pitch" : "mid-pitch");
        std::vector<PixelBox> boxes;
        size_t inView = 0;
        for (const auto& [name, node] : nodes) {
            const PixelBox box = emitterBox(view, node);
            boxes.push_back(box);
            int32_t x = 0, y = 0;
            view.project(node, x, y);
            if (!PixelBox{0, 0, Harvo::Testing::kCaptureWidth, Harvo::Testing::kCaptureHeight}.contains(x, y))
                continue;
            ++inView;
            int32_t total = 0;
            EXPECT_GE(differingPixels(drawn[shot], left[shot], box.x0, box.y0, box.x1, box.y1, total), 20)
                << name << " at (" << x << ", " << y << ")";
        }
        EXPECT_GE(inView, 2u);
        int64_t elsewhere = 0;
        for (int32_t y = 0; y < Harvo::Testing::kCaptureHeight; ++y) {
            for (int32_t x = 0; x < Harvo::Testing::kCaptureWidth; ++x) {
                const bool inABox =
                    std::any_of(boxes.begin(), boxes.end(), [&](const PixelBox& box) { return box.contains(x, y); });
                elsewhere += !inABox && pixelDiffers(drawn[shot], left[shot], x, y) ? 1 : 0;
            }
        }
        EXPECT_LT(elsewhere, 200);
    }
}

// A control's colour as the controls scene describes it, in 0 to 255.
Vector3 controlColour(const char* material)
{
    const YAML::Node scene = YAML::LoadFile(HARVO_MEDIA_SOURCE "/harvo/gui/scenes/export/Controls/Controls.yaml");
    return Harvo::Testing::readVector(scene["shapes"]["materials"][material]["parameters"]["MaterialColour"]) * 255.0f;
}

// With the keyboard's user batting for the visitors, the batting view (shot 101) before his first
// pitch shows the controls in the strike zone's plane where the view projects them: each corner of
// the zone's frame 0.15 beyond the zone's corner (sampled where its two arms meet), and the swing
// target (its dot) at the zone's centre, where a play starts it.
TEST(MatchLevelCapture, TheBattingViewShowsTheFrameCornersAndTheSwingTargetWhereTheyStand)
{
    // Between the batter's step into the box and the computer's pitch.
    constexpr uint32_t kBatterIn = 2090;
    const KeyboardAndMouseOnTheirOwn keyboard;
    std::vector<Frame> frames;
    captureSteps(std::string(kHurried) + "-nocrowd -matchusers away:kbm", {kBatterIn}, frames);
    ASSERT_EQ(frames.size(), 1u);
    keepFrame(frames[0], "MatchControls.bmp");

    // The visitors' first batter bats right-handed.
    DescribedCamera view;
    view.place(Vector3(-3.35f, -2.65f, 1.9f), Vector3(14.0f, 12.0f, -0.5f), 42.0f, 1.2f, 1000.0f);
    const Matrix4 zone = getStrikeZoneTransform();
    auto colourAt = [&](float across, float up) {
        int32_t x = 0, y = 0;
        view.project(Vector3(zone * Point3(across, up, 0.0f)), x, y);
        return frames[0].colourAt(x, y);
    };
    const Vector3 frameColour = controlColour("frame");
    const Vector3 swingColour = controlColour("swing");
    const float signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (const auto& sign : signs) {
        // 0.02 in from the corner along both arms, which are 0.048 wide at the frame's scale.
        const Vector3 seen = colourAt(sign[0] * (0.54f - 0.02f), sign[1] * (0.35f - 0.02f));
        EXPECT_LT(length(seen - frameColour), 40.0f) << sign[0] << " " << sign[1] << ": " << describeColour(seen);
    }
    const Vector3 seen = colourAt(0.0f, 0.0f);
    EXPECT_LT(length(seen - swingColour), 40.0f) << describeColour(seen);
}

// The umpires' shirt, the second band of their outfit texture, in 0 to 255.
Vector3 umpireShirtColour()
{
    const YAML::Node maps = YAML::LoadFile(HARVO_MEDIA_SOURCE "/harvo/maps/character/CharacterMaps.yaml");
    for (const YAML::Node& texture : maps["textures"])
        if (texture["name"].as<std::string>() == kUmpireOutfitTexture)
            return Harvo::Testing::readVector(texture["colours"][1]) * 255.0f;
    ADD_FAILURE() << "no umpire outfit";
    return Vector3(0.0f);
}

// The batting view stands beside the plate umpire, who is out of its sight: with the keyboard's user
// fielding for the home team the first pitch is seen in the pitching view (shot 202), over the
// left-handed pitcher's shoulder, where the plate umpire stands behind the catcher and clear of the
// right-handed batter. His torso is nearer in hue to the crew's shirt than to the dirt, the grass or
// the stands behind him.
TEST(MatchLevelCapture, ThePlateUmpireStandsBehindTheCatcherInTheCrewsShirt)
{
    constexpr uint32_t kBatterIn = 2090;
    const KeyboardAndMouseOnTheirOwn keyboard;
    std::vector<Frame> frames;
    captureSteps(std::string(kHurried) + "-nocrowd -matchusers home:kbm", {kBatterIn}, frames);
    ASSERT_EQ(frames.size(), 1u);
    keepFrame(frames[0], "MatchPitchingView.bmp");

    const Vector3 camera(1.4f * 27.0f, 1.4f * 20.9f, 3.64f);
    const Vector3 mound(13.04f, 13.04f, 0.0f);
    DescribedCamera view;
    view.place(camera, Vector3(0.0f, 0.0f, 1.0f), 10.0f, length(camera - mound) + 6.0f, 1000.0f);
    auto colourAt = [&](const Vector3& point) {
        int32_t x = 0, y = 0;
        view.project(point, x, y);
        return frames[0].colourAt(x, y);
    };
    // His post shifted away from the right-handed batter.
    const Vector3 seen = colourAt(Vector3(-2.6f, -3.4f, 1.3f));
    const float shirt = hueDistance(seen, umpireShirtColour());
    for (const Vector3& behind : {colourAt(Vector3(1.0f, 1.0f, 0.0f)), colourAt(Vector3(6.0f, 2.0f, 0.0f)),
                                  colourAt(Vector3(-8.0f, -8.0f, 2.0f))})
        EXPECT_LT(shirt, hueDistance(seen, behind)) << describeColour(seen) << " against " << describeColour(behind);
}

// The post effects of the stadium's chain, each switch set played once from counter 0, hurried
// along, and captured at the opening shot (its camera sweeping round the stands) and the batting
// view before the first pitch. The ungraded frames are the crowded game's.
const std::vector<uint32_t> kPostEffectSteps = {kOpeningShot, kFirstPitch};

const std::vector<Frame>& postEffectGame(const std::string& postEffects)
{
    static std::map<std::string, std::vector<Frame>> games;
    const auto [game, added] = games.try_emplace(postEffects);
    if (added)
        captureSteps(kHurried, kPostEffectSteps, game->second, nullptr, nullptr, postEffects);
    return game->second;
}

float lumaOf(const Vector3& c) { return (0.299f * c.getX() + 0.587f * c.getY() + 0.114f * c.getZ()) / 255.0f; }

// The channels' differences between two colours, summed.
float summedDifference(const Vector3& a, const Vector3& b)
{
    return std::fabs(a.getX() - b.getX()) + std::fabs(a.getY() - b.getY()) + std::fabs(a.getZ() - b.getZ());
}

// The mean difference, summed over the channels, between each pixel of the box and its right-hand
// neighbour, and with `downwards` its neighbour below too: how much the picture changes locally.
float neighbourDifference(const Frame& frame, const PixelBox& box, bool downwards)
{
    float sum = 0.0f;
    int32_t count = 0;
    for (int32_t y = box.y0; y < box.y1; ++y) {
        for (int32_t x = box.x0; x < box.x1; ++x) {
            const Vector3 at = frame.pixelAt(x, y);
            sum += summedDifference(at, frame.pixelAt(x + 1, y));
            if (downwards)
                sum += summedDifference(at, frame.pixelAt(x, y + 1));
            ++count;
        }
    }
    return count ? sum / float(count) : 0.0f;
}

// The rows where the batting view's foul lines cross the columns left of the batter and right of
// home plate, clear of the HUD's panels: each column's brightest pixel in the ungraded frame.
std::vector<std::pair<int32_t, int32_t>> foulLineCentres(const Frame& plain)
{
    struct Span {
        int32_t x0, x1, y0, y1;
    };
    std::vector<std::pair<int32_t, int32_t>> centres;
    for (const Span& span : {Span{20, 300, 330, 545}, Span{710, 900, 500, 700}}) {
        for (int32_t x = span.x0; x < span.x1; ++x) {
            int32_t brightest = span.y0;
            for (int32_t y = span.y0; y < span.y1; ++y) {
                if (lumaOf(plain.pixelAt(x, y)) > lumaOf(plain.pixelAt(x, brightest)))
                    brightest = y;
            }
            centres.emplace_back(x, brightest);
        }
    }
    return centres;
}

// Pixels within 15 rows of the lines' centres whose luma lies strictly between the dirt's and the
// chalk's, as a smoothed edge leaves them.
int32_t intermediateAlongLines(const Frame& frame, const std::vector<std::pair<int32_t, int32_t>>& centres)
{
    int32_t count = 0;
    for (const auto& [x, centre] : centres) {
        for (int32_t y = centre - 15; y <= centre + 15; ++y) {
            const float luma = lumaOf(frame.pixelAt(x, y));
            count += luma > 0.62f && luma < 0.82f;
        }
    }
    return count;
}

// The mean channel value of the pixels `near` to `far` rows above and below the lines' centres.
float besideLines(const Frame& frame, const std::vector<std::pair<int32_t, int32_t>>& centres, int32_t near,
                  int32_t far)
{
    float sum = 0.0f;
    int32_t count = 0;
    for (const auto& [x, centre] : centres) {
        for (int32_t d = near; d < far; ++d) {
            for (const int32_t y : {centre - d, centre + d}) {
                const Vector3 c = frame.pixelAt(x, y);
                sum += (c.getX() + c.getY() + c.getZ()) / 3.0f;
                ++count;
            }
        }
    }
    return sum / float(count);
}

// The level's chain against the ungraded frame and against itself with one effect switched:
// - graded: flat sky, grass and the outfield wall take the venue's grade of their ungraded colour,
//   and the grey sky stays grey;
// - motion blur, during the opening shot's sweep: the stands at the frame's sides (beside the
//   line-up panels) change less from pixel to pixel along the sweep;
// - depth of field: those far stands lose most of their local contrast, while the batter and the
//   pitcher at the focus keep theirs;
// - FXAA alone: the foul lines' hard steps gain intermediate values;
// - glow alone: the dirt beside the lines brightens, and the field farther off hardly.
TEST(MatchLevelCapture, ThePostEffectsGradeBlurSmoothAndGlowTheStadiumsFrames)
{
    const std::vector<Frame>& plain = crowdedGame();
    const std::vector<Frame>& chain = postEffectGame("");
    const std::vector<Frame>& motionBlur = postEffectGame("-posteffects PMotionBlur:on");
    const std::vector<Frame>& depthOfField = postEffectGame("-posteffects PDepthOfField:on");
    const std::vector<Frame>& fxaa = postEffectGame("-posteffects ColorCorrection:off,PGlow:off");
    const std::vector<Frame>& glow = postEffectGame("-posteffects ColorCorrection:off,PFXAA:off");
    for (const std::vector<Frame>* frames : {&chain, &motionBlur, &depthOfField, &fxaa, &glow})
        ASSERT_EQ(frames->size(), kPostEffectSteps.size());
    ASSERT_GE(plain.size(), 2u);
    const Frame& plainBatting = plain[1];
    keepFrame(chain[1], "PostEffectsBattingView.bmp");

    {
        SCOPED_TRACE("graded");
        Harvo::Testing::ColourGrade grade;
        ASSERT_TRUE(grade.read("Stadium01"));
        const struct {
            const char* what;
            int32_t x, y;
        } looks[] = {{"sky", 640, 200}, {"infield grass", 200, 360}, {"outfield grass", 800, 420},
                     {"outfield wall", 640, 262}, {"right field grass", 1100, 300}};
        for (const auto& look : looks) {
            const Vector3 ungraded = plainBatting.colourAt(look.x, look.y);
            const Vector3 expected = grade.apply(ungraded);
            const Vector3 graded = chain[1].colourAt(look.x, look.y);
            EXPECT_LE(largestDifference(graded, expected), 4.0f)
                << look.what << ": " << describeColour(graded) << " for " << describeColour(expected) << " from "
                << describeColour(ungraded);
        }
        // The grade warms the grey sky: red above blue, yet no channel far from the others.
        const Vector3 sky = chain[1].colourAt(640, 200);
        EXPECT_GT(sky.getX(), sky.getZ() + 4.0f) << describeColour(sky);
        const float brightest = std::max({sky.getX(), sky.getY(), sky.getZ()});
        EXPECT_LT(brightest - std::min({sky.getX(), sky.getY(), sky.getZ()}), 0.1f * brightest) << describeColour(sky);
    }
    const PixelBox farStands[] = {{0, 130, 45, 300}, {1235, 130, 1280, 300}};
    for (const PixelBox& stands : farStands) {
        SCOPED_TRACE(testing::Message() << "stands from x " << stands.x0);
        const float still = neighbourDifference(chain[0], stands, false);
        EXPECT_LT(neighbourDifference(motionBlur[0], stands, false), 0.6f * still) << still;
        const float sharp = neighbourDifference(chain[0], stands, true);
        EXPECT_LT(neighbourDifference(depthOfField[0], stands, true), 0.5f * sharp) << sharp;
    }
    const PixelBox atTheFocus[] = {{470, 260, 560, 630}, {560, 255, 600, 330}};
    for (const PixelBox& player : atTheFocus) {
        SCOPED_TRACE(testing::Message() << "player from x " << player.x0);
        const float sharp = neighbourDifference(chain[1], player, true);
        EXPECT_GT(neighbourDifference(depthOfField[1], player, true), 0.75f * sharp) << sharp;
    }
    const std::vector<std::pair<int32_t, int32_t>> lines = foulLineCentres(plainBatting);
    {
        SCOPED_TRACE("FXAA");
        const int32_t hard = intermediateAlongLines(plainBatting, lines);
        const int32_t smoothed = intermediateAlongLines(fxaa[1], lines);
        EXPECT_GT(smoothed, int32_t(lines.size()) / 2) << hard;
        EXPECT_LT(hard * 5, smoothed);
    }
    {
        SCOPED_TRACE("glow");
        const float beside = besideLines(glow[1], lines, 6, 12) - besideLines(plainBatting, lines, 6, 12);
        const float farther = besideLines(glow[1], lines, 40, 60) - besideLines(plainBatting, lines, 40, 60);
        EXPECT_GT(beside, 5.0f);
        EXPECT_LT(farther, 4.0f);
        EXPECT_LT(farther, beside / 2.0f);
    }
}


bool isBright(const Vector3& c)
{
    return c.getX() > 170.0f && c.getY() > 170.0f && c.getZ() > 170.0f;
}

// The batter card's name band, gold from its top to its foot.
bool isCardGold(const Vector3& c)
{
    return c.getX() > 140.0f && c.getY() > 80.0f && c.getY() < 200.0f && c.getZ() < 90.0f && c.getX() > c.getY();
}

// The line score's runs, a warm yellow.
bool isRunsYellow(const Vector3& c)
{
    return c.getX() > 200.0f && c.getY() > 150.0f && c.getZ() < 120.0f;
}

// A runner's icon on the baserunning diamond, a light grey.
bool isRunnerGrey(const Vector3& c)
{
    const float least = std::min({c.getX(), c.getY(), c.getZ()});
    const float most = std::max({c.getX(), c.getY(), c.getZ()});
    return least >= 200.0f && most <= 235.0f && most - least < 10.0f;
}

// Anything drawn on a player card's dark ground: where a mug shot's atlas is still its transparent
// clear, the card's ground shows through, no channel above 26.
bool isAboveCardGround(const Vector3& c)
{
    return std::max({c.getX(), c.getY(), c.getZ()}) > 36.0f;
}

// A face's skin under the portrait studio's light, not the hair, cap or helmet over it.
bool isSkin(const Vector3& c)
{
    return c.getX() > 120.0f && c.getY() > 70.0f && c.getX() > c.getY() + 15.0f && c.getY() > c.getZ() &&
           c.getX() - c.getZ() > 40.0f;
}

// The batter card's line score board, a dark green.
bool isCardGreen(const Vector3& c)
{
    return c.getY() > c.getX() + 10.0f && c.getY() > c.getZ() + 5.0f && c.getY() < 130.0f;
}

// The middle of a region, the given share of its width and height.
FrameRegion middleOf(const FrameRegion& region, float share)
{
    const float inX = (region.x1 - region.x0) * (1.0f - share) * 0.5f;
    const float inY = (region.y1 - region.y0) * (1.0f - share) * 0.5f;
    return {region.x0 + inX, region.y0 + inY, region.x1 - inX, region.y1 - inY};
}

// The part of a region given in shares of its width and height.
FrameRegion partOf(const FrameRegion& region, const FrameRegion& part)
{
    const float width = region.x1 - region.x0, height = region.y1 - region.y0;
    return {region.x0 + width * part.x0, region.y0 + height * part.y0, region.x0 + width * part.x1,
            region.y0 + height * part.y1};
}

// Where the stadium's screen lands in the batting view: the box around its mesh's corners as the
// level places the screen (its mesh's width across, its height up).
FrameRegion jumbotronScreen(const DescribedCamera& view)
{
    const YAML::Node level = YAML::LoadFile(HARVO_MEDIA_SOURCE "/harvo/Stadium01.plv.yaml")["level"];
    FrameRegion box{1.0f, 1.0f, 0.0f, 0.0f};
    for (const YAML::Node& node : level["nodes"]) {
        if (node["name"].as<std::string>() != "JumbotronScreen")
            continue;
        const Vector3 position = Harvo::Testing::readVector(node["position"]);
        const Vector3 facing = Harvo::Testing::readVector(node["target"]) - position;
        const Vector3 across = normalize(cross(facing, Vector3(0.0f, 0.0f, 1.0f)));
        const Vector3 low = Harvo::Testing::readVector(node["bounds"][0]);
        const Vector3 high = Harvo::Testing::readVector(node["bounds"][1]);
        for (float x : {low.getX(), high.getX()})
            for (float y : {low.getY(), high.getY()}) {
                int32_t px = 0, py = 0;
                view.project(position + across * x + Vector3(0.0f, 0.0f, y), px, py);
                box = {std::min(box.x0, float(px) / Harvo::Testing::kCaptureWidth),
                       std::min(box.y0, float(py) / Harvo::Testing::kCaptureHeight),
                       std::max(box.x1, float(px) / Harvo::Testing::kCaptureWidth),
                       std::max(box.y1, float(py) / Harvo::Testing::kCaptureHeight)};
            }
    }
    return box;
}

// One reading of a captured frame: the share of a window's pixels (or of its middle) that pass,
// the window placed over the whole frame or over the stadium's screen.
struct WindowReading {
    size_t frame;
    const char* layout;
    const char* path;
    float middle; // the share of the window's width and height read
    bool (*passes)(const Vector3&);
    float least, most;
    const char* what;
    bool onScreen = false;
    // The part of that middle read, in shares of its width and height.
    FrameRegion part{0.0f, 0.0f, 1.0f, 1.0f};
};

// The debug game at the stadium from counter 0, hurried along, shows the HUD, the between-play
// overlays and the jumbotron where their layouts place them: at the first pitch the score window
// holds both team names, every count light is an empty ring, the pitcher's card shows his mug shot
// with his face, and the stadium's screen shows the batter card's gold name band and green line
// score; the second batter's panel (a right-handed batter's, on the left) shows his name; the
// new-inning cinematic after the top of the first shows the visitors' runs in the line score and
// both totals; after the home side's first ball, as the next pitch is about to leave, one ball
// light is filled, with nobody on; with two runners on in the second the diamond shows their icons. The steps are those of the headless game
// from counter 0, which the drawn one plays.
TEST(HudCapture, TheHudTheOverlaysAndTheJumbotronAreOnScreen)
{
    // The crowded game's steps after its opening shot.
    const std::vector<uint32_t> steps(kCrowdedSteps.begin() + 1, kCrowdedSteps.end());
    const char* const names[] = {"HudFirstPitch.bmp", "HudNewBatter.bmp", "HudNewInning.bmp", "HudFirstBall.bmp",
                                 "HudRunnersOn.bmp"};
    const std::vector<Frame>& crowded = crowdedGame();
    ASSERT_EQ(crowded.size(), kCrowdedSteps.size());
    const std::vector<Frame> frames(crowded.begin() + 1, crowded.end());
    for (size_t i = 0; i < frames.size(); ++i)
        keepFrame(frames[i], names[i]);

    // The first batter bats right-handed.
    DescribedCamera view;
    view.place(Vector3(-3.35f, -2.65f, 1.9f), Vector3(14.0f, 12.0f, -0.5f), 42.0f, 1.2f, 1000.0f);
    const FrameRegion screen = jumbotronScreen(view);

    const char* const hud = "InGameHUD.layout";
    const char* const card = "Ads_Jumbotron_PlayerStats.layout";
    const char* const inning = "NewInningOverlay.layout";
    const char* const lights = "InGameHUD/MainContainer/CountContainer/";
    const auto light = [&](const char* name) { return std::string(lights) + name; };
    const std::string ball1 = light("Ball1"), ball2 = light("Ball2"), ball3 = light("Ball3");
    const std::string strike1 = light("Strike1"), strike2 = light("Strike2");
    const std::string out1 = light("Out1"), out2 = light("Out2");
    std::vector<WindowReading> readings = {
        {0, hud, "InGameHUD/MainContainer/ScoreWindow/AwayTeamName", 1.0f, isBright, 0.04f, 0.6f,
         "the visitors' name"},
        {0, hud, "InGameHUD/MainContainer/ScoreWindow/HomeTeamName", 1.0f, isBright, 0.04f, 0.6f,
         "the home team's name"},
        {0, hud, "InGameHUD/Pitcher/PitcherImage/Clipper/Mugshot", 1.0f, isAboveCardGround, 0.01f, 1.0f,
         "the pitcher's mug shot"},
        // His face, turned to the camera and left open by his hair and cap.
        {0, hud, "InGameHUD/Pitcher/PitcherImage/Clipper/Mugshot", 1.0f, isSkin, 0.02f, 1.0f, "the pitcher's face",
         false, {0.35f, 0.25f, 0.65f, 0.5f}},
        {0, card, "PlayerStats/Content/NameContainer", 0.8f, isCardGold, 0.5f, 1.0f, "the card's name band", true},
        {0, card, "PlayerStats/Content/ScoreBoard", 0.8f, isCardGreen, 0.5f, 1.0f, "the card's line score", true},
        {1, "NewBatterOverlay.layout", "NewBatterOverlay/BatterL/Lines/NameBG/Label", 1.0f, isBright, 0.04f, 0.6f,
         "the new batter's name"},
        {3, hud, ball1.c_str(), 0.4f, isBright, 0.7f, 1.0f, "the first ball's light, filled"},
        {3, hud, ball2.c_str(), 0.4f, isBright, 0.0f, 0.1f, "the second ball's light, empty"},
        {3, hud, "InGameHUD/Baserunning/BaseDiamond", 1.0f, isRunnerGrey, 0.0f, 0.0045f,
         "the diamond without runners"},
        // Two icons, one of a runner leading off his base, where the empty diamond reads 0.0045 at most.
        {4, hud, "InGameHUD/Baserunning/BaseDiamond", 1.0f, isRunnerGrey, 0.005f, 1.0f, "the runners' icons"},
        {2, inning, "NewInningOverlay/ScoreBoard/ScoreBoxesContainer/Away_Score_1", 1.0f, isBright, 0.03f, 0.6f,
         "the visitors' runs in the first"},
        {2, inning, "NewInningOverlay/ScoreBoard/ScoreBoxesContainer/Away_Score_2", 1.0f, isBright, 0.0f, 0.005f,
         "the second inning, not yet played"},
        {2, inning, "NewInningOverlay/ScoreBoard/ScoreBoxesContainer/Away_Total", 1.0f, isRunsYellow, 0.03f, 0.6f,
         "the visitors' total"},
        {2, inning, "NewInningOverlay/ScoreBoard/ScoreBoxesContainer/Home_Total", 1.0f, isRunsYellow, 0.03f, 0.6f,
         "the home team's total"},
    };
    // Every light is an empty ring at the first pitch: a clear middle inside a drawn ring.
    for (const std::string* name : {&ball1, &ball2, &ball3, &strike1, &strike2, &out1, &out2}) {
        readings.push_back({0, hud, name->c_str(), 0.4f, isBright, 0.0f, 0.1f, "an empty light's middle"});
        readings.push_back({0, hud, name->c_str(), 1.0f, isBright, 0.05f, 0.5f, "an empty light's ring"});
    }
    for (const WindowReading& reading : readings) {
        FrameRegion region{};
        ASSERT_TRUE(Harvo::Testing::readLayoutRegion(reading.layout, reading.path, region,
                                                     reading.onScreen ? screen : FrameRegion{0.0f, 0.0f, 1.0f, 1.0f}))
            << reading.layout << " has no window " << reading.path;
        region = partOf(middleOf(region, reading.middle), reading.part);
        const Frame& frame = frames[reading.frame];
        const float share = Harvo::Testing::regionShare(frame, region, reading.passes);
        EXPECT_TRUE(share >= reading.least && share <= reading.most)
            << reading.what << " at step " << steps[reading.frame] << " (" << names[reading.frame] << "): " << share
            << " of " << reading.path << " passes, not " << reading.least << " to " << reading.most
            << "; its mean colour is " << describeColour(Harvo::Testing::meanColour(frame, region));
    }
}

} // namespace
} // namespace Vornak::dov
