/*
 * Runs the game as a process of its own, collects the numbered bitmaps its video capture writes
 * into a temporary folder, and measures colours in them. A run is either driven by a script, after
 * which the first frame of each clip is read, or watched live, with V pressed to capture and each
 * finished frame handed to the caller's checks in turn. Both find the files through the same
 * lister, which relies on frame numbers running on across clips. The remaining helpers say where
 * to look and what to expect there: a camera projecting world points to pixels, window regions
 * read from layouts, and a venue's colour grade.
 */
#include "game/application/tests/StadiumCapture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/GameProcess.h"

namespace Harvo::Testing {

using namespace Vectormath::Scalar::Aos;
using Plinth::Testing::TemporaryFolder;

namespace {

// The Windows virtual-key code of a letter is the ASCII code of its capital.
constexpr uint8_t kKeyV = 0x56;

// Clip 1 and frame 12 give "/Clip_01_Frame_0012.bmp" behind the folder, which must therefore come
// without a slash at its end.
std::string captureName(const std::string& folder, int32_t clip, int32_t frame)
{
    char name[64];
    std::snprintf(name, sizeof name, "/Clip_%02d_Frame_%04d.bmp", clip, frame);
    return folder + name;
}

// The capture's files in the order written. Every press that starts capturing opens a new clip while
// the frame numbers run on, so a capture stopped and started again goes on under the next clip.
class CapturedFiles {
public:
    explicit CapturedFiles(std::string folder) : m_folder(std::move(folder)) {}

    // Picks up the files written since the last call; returns how many there are.
    int32_t update()
    {
        // The next frame's number is the count of files found so far. It is looked for in the
        // current clip first and then in later ones: after frames 0 and 1 of clip 0, frame 2 may
        // turn up as Clip_01_Frame_0002.
        for (;;) {
            const int32_t frame = int32_t(m_paths.size());
            int32_t clip = m_clip;
            while (clip < kClipLimit && Plinth::Testing::fileSize(captureName(m_folder, clip, frame)) < 0)
                ++clip;
            if (clip == kClipLimit)
                return frame;
            // The clip moves on only once a file is found, so a fruitless search starts from the
            // same clip at the next call.
            m_clip = clip;
            m_paths.push_back(captureName(m_folder, clip, frame));
            m_clips.push_back(clip);
        }
    }

    const std::string& path(int32_t frame) const { return m_paths[size_t(frame)]; }
    int32_t clip(int32_t frame) const { return m_clips[size_t(frame)]; }

private:
    static constexpr int32_t kClipLimit = 100;
    std::string m_folder;
    int32_t m_clip = 0;
    std::vector<std::string> m_paths;
    std::vector<int32_t> m_clips;
};

} // namespace

// Accepts only a complete bitmap with a positive width and height, so a file cut short while being
// written gives false. The pixels are taken to start at byte 54, behind the 14-byte file header
// and the 40-byte information header.
bool Frame::read(const std::string& path)
{
    bytes = Plinth::Testing::readWholeFile(path);
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0)
        return false;
    // Copied byte by byte because the fields at 18 and 22 need not be aligned in the string's
    // buffer.
    std::memcpy(&width, bytes.data() + 18, 4);
    std::memcpy(&height, bytes.data() + 22, 4);
    return width > 0 && height > 0 && bytes.size() >= 54 + size_t(rowBytes()) * size_t(height);
}

Vector3 Frame::pixelAt(int32_t x, int32_t y) const
{
    // A bitmap of positive height stores its bottom row first: at a height of 720, y = 0 is row
    // 719. Coordinates outside the frame are clamped to its edge, which colourAt needs near the
    // border.
    const int32_t row = height - 1 - std::clamp(y, 0, height - 1);
    const int32_t column = std::clamp(x, 0, width - 1);
    const auto* pixel = reinterpret_cast<const uint8_t*>(bytes.data()) + 54 + row * rowBytes() + column * 3;
    // The file holds blue, green, red; the result is red, green, blue, each from 0 to 255.
    return Vector3(pixel[2], pixel[1], pixel[0]);
}

// The mean of the 5 x 5 pixels around the point, so that a single odd pixel hardly counts. At the
// border the clamped edge pixels count more than once.
Vector3 Frame::colourAt(int32_t x, int32_t y) const
{
    Vector3 sum(0, 0, 0);
    for (int32_t dy = -2; dy <= 2; ++dy) {
        for (int32_t dx = -2; dx <= 2; ++dx)
            sum += pixelAt(x + dx, y + dy);
    }
    return sum / 25.0f;
}

// The largest gap in a single channel: (10, 20, 30) against (12, 20, 25) gives 5.
float largestDifference(const Vector3& a, const Vector3& b)
{
    return std::max({std::fabs(a.getX() - b.getX()), std::fabs(a.getY() - b.getY()), std::fabs(a.getZ() - b.getZ())});
}

// Looks up the venue's entry by its full texture name. Entries without a grade are passed over,
// and when none fits the earlier values stay and the result is false.
bool ColourGrade::read(const std::string& venue)
{
    const YAML::Node volumes = YAML::LoadFile(HARVO_MEDIA_SOURCE "/harvo/maps/colorcorrection/Grades.yaml")["textures"];
    const std::string name = "harvo/media/maps/colorcorrection/" + venue + ".lut";
    for (const YAML::Node& volume : volumes) {
        const YAML::Node grade = volume["grade"];
        if (volume["name"].as<std::string>() != name || !grade)
            continue;
        for (int c = 0; c < 3; ++c) {
            lift[c] = grade["lift"][c].as<float>();
            gamma[c] = grade["gamma"][c].as<float>();
            saturation[c] = grade["saturation"][c].as<float>();
        }
        return true;
    }
    return false;
}

// Predicts the colour seen on screen for an ungraded one, both from 0 to 255. A lift of 0 with
// gamma and saturation 1 changes nothing; with a lift of 0.1 instead, black becomes 25.5.
Vector3 ColourGrade::apply(const Vector3& colour) const
{
    float graded[3];
    for (int c = 0; c < 3; ++c)
        graded[c] = std::pow(lift[c] + colour[c] / 255.0f * (1.0f - lift[c]), 1.0f / gamma[c]);
    // The luma needs all three graded channels, so it is taken before the saturation moves any of
    // them away from it or towards it.
    const float luma = 0.2126f * graded[0] + 0.7152f * graded[1] + 0.0722f * graded[2];
    Vector3 out;
    for (int c = 0; c < 3; ++c)
        out[c] = std::clamp(luma + (graded[c] - luma) * saturation[c], 0.0f, 1.0f) * 255.0f;
    return out;
}

std::vector<std::vector<std::string>> listCaptureClips(const std::string& folder)
{
    CapturedFiles files(folder);
    std::vector<std::vector<std::string>> clips;
    const int32_t count = files.update();
    for (int32_t frame = 0; frame < count; ++frame) {
        // Clip numbers never fall from one frame to the next, so this only grows the list. A clip
        // number that was skipped keeps an empty entry, and the index stays the clip's number.
        clips.resize(size_t(files.clip(frame)) + 1);
        clips[size_t(files.clip(frame))].push_back(files.path(frame));
    }
    return clips;
}

// For a run that ends by itself. If the window never shows, the assertion returns early, leaving
// report untouched and readClips uncalled.
void runToItsQuit(const std::string& arguments, const std::vector<std::string>& environment,
                  const std::function<void(const std::vector<std::vector<std::string>>&)>& readClips,
                  std::string& report)
{
    TemporaryFolder captures;
    std::string folder = captures.path();
    // captureName puts its own slash before the file name, so the path's last character is taken
    // off.
    folder.pop_back();
    GameProcess game("-resolution=720p " + arguments + " -videocapture " + folder, environment);
    GameWindow window;
    ASSERT_TRUE(game.started() && game.waitForWindow(window)) << game.report();
    // The condition never holds; the wait serves to keep the window active while the game plays.
    game.waitFor([&] {
        game.activate(window);
        return false;
    });
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
    report = game.report();
    // Called while the capture folder is still in scope, so readClips must read what it needs
    // before it returns.
    readClips(listCaptureClips(folder));
}

namespace {

// The value of an attribute within one tag's text; empty when the tag has none.
std::string attribute(const std::string& tag, const char* name)
{
    // The leading space keeps a name from matching the end of a longer one: "name" must not be
    // found in "typename".
    const std::string key = std::string(" ") + name + "=\"";
    const size_t start = tag.find(key);
    if (start == std::string::npos)
        return {};
    const size_t from = start + key.size();
    return tag.substr(from, tag.find('"', from) - from);
}

// An area "{{sx,ox},{sy,oy},{sx,ox},{sy,oy}}" placed within its parent's region of the frame.
bool placeArea(const std::string& area, const FrameRegion& parent, FrameRegion& placed)
{
    // Each pair is a share of the parent's size and an offset in pixels of the captured frame, in
    // the order left, top, right, bottom. In a parent from 0.25 to 0.75, a left scale of 0.5
    // without offset lands at 0.25 + 0.5 * 0.5 = 0.5. Text without all eight numbers leaves placed
    // as it was.
    float scale[4], offset[4];
    if (std::sscanf(area.c_str(), "{{%f,%f},{%f,%f},{%f,%f},{%f,%f}}", &scale[0], &offset[0], &scale[1], &offset[1],
                    &scale[2], &offset[2], &scale[3], &offset[3]) != 8)
        return false;
    const float width = parent.x1 - parent.x0, height = parent.y1 - parent.y0;
    placed = {parent.x0 + scale[0] * width + offset[0] / kCaptureWidth,
              parent.y0 + scale[1] * height + offset[1] / kCaptureHeight,
              parent.x0 + scale[2] * width + offset[2] / kCaptureWidth,
              parent.y0 + scale[3] * height + offset[3] / kCaptureHeight};
    return true;
}

} // namespace

// Finds a window by the names from the root down, joined with slashes as in "Root/Bar", and gives
// its region as shares of the frame. A layout that cannot be opened reads as empty text and gives
// false.
bool readLayoutRegion(const std::string& layout, const std::string& path, FrameRegion& region,
                      const FrameRegion& within)
{
    std::ifstream file(HARVO_MEDIA_SOURCE "/harvo/gui/" + layout);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The open windows from the root down: their path and region. A window's "Area" comes before
    // its children in the layouts.
    std::vector<std::pair<std::string, FrameRegion>> open;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        const std::string tag = text.substr(at, text.find('>', at) + 1 - at);
        if (tag.rfind("</Window", 0) == 0) {
            if (open.empty())
                return false;
            // The match is made at the closing tag, when the window's own area has been read.
            if (open.back().first == path) {
                region = open.back().second;
                return true;
            }
            open.pop_back();
        } else if (tag.rfind("<Window ", 0) == 0) {
            // A new window starts with its parent's whole region and keeps it if no area follows.
            const FrameRegion parent = open.empty() ? within : open.back().second;
            open.emplace_back((open.empty() ? "" : open.back().first + "/") + attribute(tag, "name"), parent);
            // A window closed within its own tag gets no closing tag, so it leaves the stack here;
            // otherwise it would become the parent of whatever follows.
            if (tag.size() > 1 && tag[tag.size() - 2] == '/')
                open.pop_back();
        } else if (tag.rfind("<Property ", 0) == 0 && attribute(tag, "name") == "Area" && !open.empty()) {
            // The window being placed is itself on top of the stack, so its parent is the entry
            // below it.
            const FrameRegion parent = open.size() > 1 ? open[open.size() - 2].second : within;
            if (!placeArea(attribute(tag, "value"), parent, open.back().second))
                return false;
        }
    }
    return false;
}

// The share of the region's pixels that pass, from 0 to 1. The right and bottom ends are left out:
// 0.25 to 0.5 of a width of 1280 covers columns 320 to 639. An empty region gives 0, as the
// divisor is at least 1.
float regionShare(const Frame& frame, const FrameRegion& region, bool (*passes)(const Vector3&))
{
    const int32_t x0 = int32_t(region.x0 * frame.width), x1 = int32_t(region.x1 * frame.width);
    const int32_t y0 = int32_t(region.y0 * frame.height), y1 = int32_t(region.y1 * frame.height);
    int32_t passed = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            passed += passes(frame.pixelAt(x, y)) ? 1 : 0;
    return float(passed) / float(std::max((x1 - x0) * (y1 - y0), 1));
}

// Covers the same pixels as regionShare does; an empty region gives black.
Vector3 meanColour(const Frame& frame, const FrameRegion& region)
{
    const int32_t x0 = int32_t(region.x0 * frame.width), x1 = int32_t(region.x1 * frame.width);
    const int32_t y0 = int32_t(region.y0 * frame.height), y1 = int32_t(region.y1 * frame.height);
    Vector3 sum(0.0f, 0.0f, 0.0f);
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            sum += frame.pixelAt(x, y);
    return sum / float(std::max((x1 - x0) * (y1 - y0), 1));
}

// Plays a script to the game's own exit and returns the first frame of each clip. The report is
// written only when something fails, so the caller's text otherwise stays as it was.
std::vector<Frame> runScriptedCapture(const std::string& scriptText, const std::vector<std::string>& environment,
                                      std::string& report, uint32_t patience_ms, const char* resolution,
                                      const std::string& switches)
{
    Plinth::Testing::TemporaryFolder scripts;
    Plinth::Testing::TemporaryFolder captures;
    const std::string script = scripts / "run.txt";
    Plinth::Testing::writeWholeFile(script, scriptText);
    std::string folder = captures.path();
    folder.pop_back();
    GameProcess game(std::string("-resolution=") + resolution + " -script=" + script + " -videocapture " + folder +
                         (switches.empty() ? "" : " " + switches),
                     environment);
    GameWindow window;
    std::vector<Frame> frames;
    if (!game.started() || !game.waitForWindow(window)) {
        report = game.report();
        return frames;
    }
    game.waitFor(
        [&] {
            game.activate(window);
            return false;
        },
        patience_ms);
    if (game.waitForExit() != 0)
        report = game.report();
    for (const std::vector<std::string>& clip : listCaptureClips(folder)) {
        Frame frame;
        // A clip that is empty or unreadable adds to the report but no frame, so the frames after
        // it move down one index. Callers should look at the report before counting on positions.
        if (!clip.empty() && frame.read(clip.front()))
            frames.push_back(std::move(frame));
        else
            report += "A clip's first frame could not be read\n" + game.report();
    }
    return frames;
}

// Writes the bytes just as they were read, so the kept file is the same bitmap; a frame that was
// never read leaves an empty file.
void keepFrame(const Frame& frame, const std::string& name)
{
    const std::string path = std::string("Z:") + HARVO_TEST_OUTPUT_FOLDER + "/" + name;
    Plinth::Testing::writeWholeFile(path, frame.bytes);
    std::printf("The captured frame is kept as %s\n", path.c_str());
}

// Fractions are cut off, not rounded: 59.9 is shown as 59.
std::string describeColour(const Vector3& c)
{
    return "(" + std::to_string(int(c.getX())) + ", " + std::to_string(int(c.getY())) + ", " +
           std::to_string(int(c.getZ())) + ")";
}

Vector3 readVector(const YAML::Node& node)
{
    return Vector3(node[0].as<float>(), node[1].as<float>(), node[2].as<float>());
}

// Takes the first node that has a camera. Without one the camera stays as it was and the result is
// false.
bool DescribedCamera::read(const YAML::Node& level)
{
    for (const YAML::Node& node : level["nodes"]) {
        if (!node["camera"])
            continue;
        place(readVector(node["position"]), readVector(node["target"]), node["camera"]["fov"].as<float>(),
              node["camera"]["near"].as<float>(), node["camera"]["far"].as<float>());
        return true;
    }
    return false;
}

void DescribedCamera::place(const Vector3& position, const Vector3& target, float fovDegrees, float nearPlane,
                            float farPlane)
{
    // The camera looks along its negative z axis, so back points from the target to the eye. From
    // (0, -10, 0) towards the origin, back is (0, -1, 0), side (1, 0, 0) and up (0, 0, 1). The
    // view must not be straight up or down, where the cross product with the vertical has no
    // length.
    const Vector3 back = normalize(position - target);
    const Vector3 side = normalize(cross(Vector3(0, 0, 1), back));
    const Vector3 up = cross(back, side);
    placement.setMatrix(Matrix4(Vector4(side, 0), Vector4(up, 0), Vector4(back, 0), Vector4(position, 1)));
    // The camera holds a pointer to placement, not a copy, so placement has to stay where it is
    // while the camera is used.
    camera.m_localToWorldMatrix = &placement;
    camera.m_FOV = fovDegrees * 3.14159265f / 180.0f;
    camera.m_nearPlane = nearPlane;
    camera.m_farPlane = farPlane;
    camera.m_aspect = float(kCaptureWidth) / float(kCaptureHeight);
    camera.updateProjection();
    Plinth::prepareCameraView(camera);
}

// Valid once place has run, and for points in front of the camera. The centre of the view gives
// half the width and half the height; y is turned over because frames count rows from the top.
// Points out of view give coordinates outside the frame.
void DescribedCamera::project(const Vector3& point, int32_t& x, int32_t& y) const
{
    const Vector4 clip = camera.m_viewProjectionMatrix * Vector4(point, 1);
    x = int32_t((clip.getX() / clip.getW() + 1.0f) * 0.5f * kCaptureWidth);
    y = int32_t((1.0f - clip.getY() / clip.getW()) * 0.5f * kCaptureHeight);
}

// Each finished frame goes to the check whose turn it is; a pass keeps the frame and moves to the
// next check, a failure only waits for a later frame. One frame thus never serves two checks. At
// least one check is required, since the first frame is handed to checks[0].
bool captureFrameSequence(const std::string& arguments, const std::vector<std::string>& environment,
                          const std::vector<FrameCheck>& checks, std::vector<Frame>& frames, std::string& failure,
                          std::string* report, uint32_t patience_ms, CaptureStart start)
{
    TemporaryFolder temp;
    TemporaryFolder captures;
    std::string folder = captures.path();
    folder.pop_back();
    frames.clear();

    std::vector<std::string> variables = environment;
    variables.push_back("TEMP=" + temp.path());
    GameProcess game("-resolution=720p " + arguments + " -videocapture " + folder, variables);
    GameWindow window;
    if (!game.started() || !game.waitForWindow(window)) {
        failure = "the game did not show its window\n" + game.report();
        return false;
    }
    // Capturing runs from a press of V on, every other frame; the level loads meanwhile. A press the
    // game's input does not see yet is lost, so V is held half a second every two seconds while no
    // new frame is written. Each press the game sees toggles capturing: on a slow machine a second
    // press can land before the first frame is on disk and stop it again, so a capture that stops
    // growing is pressed on once more.
    using Clock = std::chrono::steady_clock;
    // Set two seconds back so that the first press goes out at once.
    Clock::time_point pressed = Clock::now() - std::chrono::seconds(2);
    Clock::time_point grew = pressed;
    int32_t seen = 0;
    int32_t checked = 0;
    bool held = false;
    CapturedFiles files(folder);
    failure = "no frame was captured";
    const auto pressV = [&] {
        const Clock::duration since = Clock::now() - pressed;
        // The key goes up only on a later poll, half a second or more after it went down, which
        // gives the game time to see it held.
        if (held && since >= std::chrono::milliseconds(500)) {
            game.sendKey(window, kKeyV, false);
            held = false;
        } else if (!held && since >= std::chrono::seconds(2) && Clock::now() - grew >= std::chrono::seconds(2)) {
            game.sendKey(window, kKeyV, true);
            held = true;
            pressed = Clock::now();
        }
    };
    const bool shown = game.waitFor(
        [&] {
            const int32_t written = files.update();
            if (written > seen) {
                seen = written;
                grew = Clock::now();
            }
            if (start == CaptureStart::PressingV)
                pressV();
            // The newest file may still be being written.
            for (; checked < written - 1; ++checked) {
                Frame frame;
                // The count of checked frames has not moved on yet, so the same file is tried
                // again at the next poll.
                if (!frame.read(files.path(checked)))
                    return false;
                // Its contents are in memory now, and the lister looks only for the next frame
                // number, so deleting it disturbs nothing and keeps a long capture from filling
                // the disk.
                std::remove(files.path(checked).c_str());
                if (frame.width != kCaptureWidth || frame.height != kCaptureHeight) {
                    failure = "a frame of " + std::to_string(frame.width) + " x " + std::to_string(frame.height);
                    continue;
                }
                // The number of frames kept is also the index of the current check. An empty
                // result means a pass, and failure otherwise holds the latest reason for the
                // caller.
                failure = checks[frames.size()](frame);
                if (!failure.empty())
                    continue;
                frames.push_back(std::move(frame));
                if (frames.size() == checks.size())
                    return true;
            }
            return false;
        },
        patience_ms);
    // The wait can end between press and release, so a key still down is let go before the window
    // is closed.
    if (held)
        game.sendKey(window, kKeyV, false);
    game.close(window);
    if (!shown)
        failure += "\n" + game.report();
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
    if (report)
        *report = game.report();
    return shown;
}

// The single-check form, with no extra environment variables.
bool captureStadiumFrame(const std::string& arguments, const std::function<std::string(const Frame&)>& check,
                         Frame& frame, std::string& failure, std::string* report)
{
    // The frame last checked stays for a look after a failure.
    const auto keepAndCheck = [&](const Frame& seen) {
        frame = seen;
        return check(seen);
    };
    std::vector<Frame> frames;
    return captureFrameSequence(arguments, {}, {keepAndCheck}, frames, failure, report);
}

} // namespace Harvo::Testing
