#pragma once
// The game started on a stadium level with frame capture, for tests that look at what it draws:
// the captured frames, the level's camera as the stadium's description places it, and the capture
// loop itself.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/PCamera.h"
#include "game/application/tests/GameProcess.h"

namespace Harvo::Testing {

constexpr int32_t kCaptureWidth = 1280;
constexpr int32_t kCaptureHeight = 720;

// A 24-bit bitmap as the screenshot writes it: rows bottom first, blue, green, red.
struct Frame {
    int32_t width = 0;
    int32_t height = 0;
    std::string bytes;

    bool read(const std::string& path);
    int32_t rowBytes() const { return (width * 3 + 3) & ~3; }
    // Red, green and blue of the pixel (x, y), y counted from the top; a point outside takes the
    // nearest edge pixel.
    Vectormath::Scalar::Aos::Vector3 pixelAt(int32_t x, int32_t y) const;
    // The same averaged over the 5 x 5 pixels around (x, y).
    Vectormath::Scalar::Aos::Vector3 colourAt(int32_t x, int32_t y) const;
};

// The files of "-videocapture FOLDER" by clip: every press of V that starts capturing opens the
// next clip ("Clip_NN_Frame_NNNN.bmp", the frame numbers running on across clips). A clip whose
// files are all missing stays empty.
std::vector<std::vector<std::string>> listCaptureClips(const std::string& folder);

// The game started with `arguments` and "-videocapture" into a folder of its own, played until it
// quits by itself (its script's Quit) and must end with 0; `readClips` sees the clips' files
// (listCaptureClips) before the folder goes, and `report` receives what the game wrote.
void runToItsQuit(const std::string& arguments, const std::vector<std::string>& environment,
                  const std::function<void(const std::vector<std::vector<std::string>>&)>& readClips,
                  std::string& report);

// A script's wait of that many 1/20 s frames (a multiple of 4, at least 8), after its first 4 frames
// in 0.2 s steps, then 1/20 s again: the same time in fewer frames. The first frames keep a press
// just made as long as it was.
inline std::string quarterFramesWait(int32_t frames)
{
    const std::string steps = std::to_string((frames - 4) / 4);
    return "Frames(4)\nTimestep(0.2)\nFrames(" + steps + ")\nTimestep(0.05)\n";
}

// A part of the captured frame in fractions of its width and height: left, top, right, bottom.
struct FrameRegion {
    float x0, y0, x1, y1;
};

// Where a window of a layout file under media/harvo/gui lands in the captured frame: the window at
// `path` ("Root/Child/..."), each "Area" placed within its parent's, the root's within `within` (the
// whole frame, or where the layout is drawn on a mesh). False when the layout has no window at that
// path.
bool readLayoutRegion(const std::string& layout, const std::string& path, FrameRegion& region,
                      const FrameRegion& within = {0.0f, 0.0f, 1.0f, 1.0f});

// The share of the region's pixels whose red, green and blue pass.
float regionShare(const Frame& frame, const FrameRegion& region, bool (*passes)(const Vectormath::Scalar::Aos::Vector3&));

// The game started at the resolution (720p unless told) on its start level with the replay
// script's text, "-videocapture" and any further `switches`, in the environment given, run to its
// end or for `patience_ms`: the first frame of every clip in clip order; `report` says how the game
// went when it did not start or end well, and is empty otherwise.
std::vector<Frame> runScriptedCapture(const std::string& scriptText, const std::vector<std::string>& environment,
                                      std::string& report, uint32_t patience_ms = kPatience_ms,
                                      const char* resolution = "720p", const std::string& switches = "");

// The average colour of a region, for failure messages.
Vectormath::Scalar::Aos::Vector3 meanColour(const Frame& frame, const FrameRegion& region);

// Writes the frame into the build folder under the name and says where, so that a look at it can
// follow a failure.
void keepFrame(const Frame& frame, const std::string& name);

// The largest of the channels' differences between two colours.
float largestDifference(const Vectormath::Scalar::Aos::Vector3& a, const Vectormath::Scalar::Aos::Vector3& b);

// "(r, g, b)" of a colour, for failure messages.
std::string describeColour(const Vectormath::Scalar::Aos::Vector3& colour);

// The three numbers of a description's sequence.
Vectormath::Scalar::Aos::Vector3 readVector(const YAML::Node& node);

// A venue's colour grade as the lookup volumes' description gives it (media/harvo/maps/
// colorcorrection/Grades.yaml): per channel, the lift raises black, the gamma bends the midtones and
// the saturation scales the distance from the luma.
struct ColourGrade {
    float lift[3] = {0.0f, 0.0f, 0.0f};
    float gamma[3] = {1.0f, 1.0f, 1.0f};
    float saturation[3] = {1.0f, 1.0f, 1.0f};

    // The grade of the volume named "harvo/media/maps/colorcorrection/<venue>.lut"; false without one.
    bool read(const std::string& venue);
    // A colour (0 to 255 a channel) as the grade maps it.
    Vectormath::Scalar::Aos::Vector3 apply(const Vectormath::Scalar::Aos::Vector3& colour) const;
};

// The level's camera as its description places it: at `position`, looking at `target` down its -z
// with +y toward the world's +z, with the captured frame's aspect.
struct DescribedCamera {
    Plinth::PCameraPerspective camera;
    Plinth::PWorldMatrix placement;

    // From the first node of the level that holds a camera.
    bool read(const YAML::Node& level);
    // At `position` looking at `target`, a vertical field of view in degrees.
    void place(const Vectormath::Scalar::Aos::Vector3& position, const Vectormath::Scalar::Aos::Vector3& target,
               float fovDegrees, float nearPlane, float farPlane);
    // The pixel (x from the left, y from the top) where a point lands.
    void project(const Vectormath::Scalar::Aos::Vector3& point, int32_t& x, int32_t& y) const;
};

// What a frame must show: the check answers what is still wrong, "" once the frame is right.
using FrameCheck = std::function<std::string(const Frame&)>;

// Who starts the capture: the harness presses V until frames come; or the game's replay script,
// whose first line is "Keypress(Key_V)". A sequence that must not miss a page starts it by script:
// on a slow machine a frame can take longer than the harness waits for growth, and a press meant
// to restart a lost capture would stop a running one.
enum class CaptureStart { PressingV, ByScript };

// Starts the game with the arguments (the level among them) and capture into a folder of its own,
// in the environment given besides its own TEMP, starts the capture as `start` says, and hands each
// finished frame, once and in order, to the first check not yet passed; a frame that passes is
// kept in `frames`. True once every check has passed; false, with the last answer and the game's
// report, when the game gave up first or `patience_ms` went by. The game is closed either way and
// must end with 0; `report` receives what it wrote. Frames are deleted once read, so a long
// capture takes little disk.
bool captureFrameSequence(const std::string& arguments, const std::vector<std::string>& environment,
                          const std::vector<FrameCheck>& checks, std::vector<Frame>& frames, std::string& failure,
                          std::string* report = nullptr, uint32_t patience_ms = kPatience_ms,
                          CaptureStart start = CaptureStart::PressingV);

// The sequence of one check: true, with that frame, once a frame is right; false with the last
// frame checked.
bool captureStadiumFrame(const std::string& arguments, const std::function<std::string(const Frame&)>& check,
                         Frame& frame, std::string& failure, std::string* report = nullptr);

} // namespace Harvo::Testing
