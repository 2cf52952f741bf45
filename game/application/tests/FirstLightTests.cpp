// The game draws a stadium end to end: started on a stadium level with frame capture, the frames it
// writes show the application's clear colour above the stands, and outfield grass and infield dirt
// where the level's camera, as the stadium's description places it, projects them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/PCamera.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/GameProcess.h"

namespace Harvo::Testing {
namespace {

using namespace Vectormath::Scalar::Aos;
using Plinth::Testing::TemporaryFolder;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr uint8_t kKeyV = 0x56;
// The studio's clear colour, 0.6 grey.
constexpr uint8_t kClearGrey = 153;

// A 24-bit bitmap as the screenshot writes it: rows bottom first, blue, green, red.
struct Frame {
    int32_t width = 0;
    int32_t height = 0;
    std::string bytes;

    bool read(const std::string& path)
    {
        bytes = Plinth::Testing::readWholeFile(path);
        if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0)
            return false;
        std::memcpy(&width, bytes.data() + 18, 4);
        std::memcpy(&height, bytes.data() + 22, 4);
        return width > 0 && height > 0 && bytes.size() >= 54 + size_t(rowBytes()) * size_t(height);
    }
    int32_t rowBytes() const { return (width * 3 + 3) & ~3; }
    // Red, green, blue averaged over the 5 x 5 pixels around (x, y), y counted from the top.
    Vector3 colourAt(int32_t x, int32_t y) const
    {
        Vector3 sum(0, 0, 0);
        for (int32_t dy = -2; dy <= 2; ++dy) {
            for (int32_t dx = -2; dx <= 2; ++dx) {
                const int32_t row = height - 1 - std::clamp(y + dy, 0, height - 1);
                const int32_t column = std::clamp(x + dx, 0, width - 1);
                const auto* pixel = reinterpret_cast<const uint8_t*>(bytes.data()) + 54 + row * rowBytes() + column * 3;
                sum += Vector3(pixel[2], pixel[1], pixel[0]);
            }
        }
        return sum / 25.0f;
    }
};

bool isClearColour(const Vector3& c)
{
    return std::fabs(c.getX() - kClearGrey) < 2 && std::fabs(c.getY() - kClearGrey) < 2 &&
           std::fabs(c.getZ() - kClearGrey) < 2;
}
// Lighting and texture change the shade, not which channel leads.
bool isGrass(const Vector3& c) { return c.getY() > c.getX() + 15 && c.getY() > c.getZ() + 15; }
bool isDirt(const Vector3& c) { return c.getX() > c.getY() + 10 && c.getY() > c.getZ() + 5; }

// The level's camera as its description places it: at `position`, looking at `target` down its -z
// with +y toward the world's +z, with the viewport's aspect.
struct DescribedCamera {
    Plinth::PCameraPerspective camera;
    Plinth::PWorldMatrix placement;

    bool read(const std::string& descriptionPath)
    {
        const YAML::Node level = YAML::LoadFile(descriptionPath)["level"];
        for (const YAML::Node& node : level["nodes"]) {
            if (!node["camera"])
                continue;
            const Vector3 eye(node["position"][0].as<float>(), node["position"][1].as<float>(),
                              node["position"][2].as<float>());
            const Vector3 at(node["target"][0].as<float>(), node["target"][1].as<float>(),
                             node["target"][2].as<float>());
            const Vector3 back = normalize(eye - at);
            const Vector3 side = normalize(cross(Vector3(0, 0, 1), back));
            const Vector3 up = cross(back, side);
            placement.setMatrix(Matrix4(Vector4(side, 0), Vector4(up, 0), Vector4(back, 0), Vector4(eye, 1)));
            camera.m_localToWorldMatrix = &placement;
            camera.m_FOV = node["camera"]["fov"].as<float>() * 3.14159265f / 180.0f;
            camera.m_nearPlane = node["camera"]["near"].as<float>();
            camera.m_farPlane = node["camera"]["far"].as<float>();
            camera.m_aspect = float(kWidth) / float(kHeight);
            camera.updateProjection();
            Plinth::prepareCameraView(camera);
            return true;
        }
        return false;
    }
    // The pixel (x from the left, y from the top) where a point of the ground lands.
    void project(const Vector3& point, int32_t& x, int32_t& y) const
    {
        const Vector4 clip = camera.m_viewProjectionMatrix * Vector4(point, 1);
        x = int32_t((clip.getX() / clip.getW() + 1.0f) * 0.5f * kWidth);
        y = int32_t((1.0f - clip.getY() / clip.getW()) * 0.5f * kHeight);
    }
};

// What one captured frame shows, or why it is not yet the stadium.
std::string checkFrame(const Frame& frame, const DescribedCamera& described)
{
    if (frame.width != kWidth || frame.height != kHeight)
        return "a frame of " + std::to_string(frame.width) + " x " + std::to_string(frame.height);
    std::string failures;
    auto expect = [&](const char* what, bool (*test)(const Vector3&), int32_t x, int32_t y) {
        const Vector3 c = frame.colourAt(x, y);
        if (!test(c))
            failures += std::string(what) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") is (" +
                        std::to_string(int(c.getX())) + ", " + std::to_string(int(c.getY())) + ", " +
                        std::to_string(int(c.getZ())) + "); ";
    };
    for (const int32_t x : {kWidth / 4, kWidth / 2, 3 * kWidth / 4})
        expect("the sky", isClearColour, x, 8);
    // Along the diagonal from home plate: dirt past second base inside the infield's arc, and the
    // outfield grass well short of the centre-field fence.
    int32_t x = 0;
    int32_t y = 0;
    described.project(Vector3(30.4f, 30.4f, 0.0f), x, y);
    expect("the infield dirt", isDirt, x, y);
    described.project(Vector3(53.0f, 53.0f, 0.0f), x, y);
    expect("the outfield grass", isGrass, x, y);
    described.project(Vector3(10.0f, 45.0f, 0.0f), x, y);
    expect("the left-field grass", isGrass, x, y);
    return failures;
}

std::string captureName(const std::string& folder, int32_t frame)
{
    char name[64];
    std::snprintf(name, sizeof name, "/Clip_00_Frame_%04d.bmp", frame);
    return folder + name;
}

TEST(FirstLight, AStadiumLevelShowsItsSkyGrassAndDirtWhereItsCameraPutsThem)
{
    DescribedCamera described;
    ASSERT_TRUE(described.read(HARVO_MEDIA_SOURCE "/harvo/Stadium03.plv.yaml"));
    TemporaryFolder temp;
    TemporaryFolder captures;
    std::string folder = captures.path();
    folder.pop_back();

    GameProcess game("-resolution=720p -level harvo/media/Stadium03.plv.qz -videocapture " + folder,
                     {"TEMP=" + temp.path()});
    ASSERT_TRUE(game.started());
    GameWindow window;
    ASSERT_TRUE(game.waitForWindow(window)) << game.report();
    // Capturing runs from a press of V on, every other frame; the level loads meanwhile. A press the
    // game's input does not see yet is lost, so V is held half a second every two seconds while no
    // new frame is written. Each press the game sees toggles capturing: on a slow machine a second
    // press can land before the first frame is on disk and stop it again, so a capture that stops
    // growing is pressed on once more.
    using Clock = std::chrono::steady_clock;
    Clock::time_point pressed = Clock::now() - std::chrono::seconds(2);
    Clock::time_point grew = pressed;
    int32_t seen = 0;
    bool held = false;
    std::string last = "no frame was captured";
    const bool shown = game.waitFor([&] {
        int32_t written = 0;
        while (Plinth::Testing::fileSize(captureName(folder, written)) >= 0)
            ++written;
        if (written > seen) {
            seen = written;
            grew = Clock::now();
        }
        const Clock::duration since = Clock::now() - pressed;
        if (held && since >= std::chrono::milliseconds(500)) {
            game.sendKey(window, kKeyV, false);
            held = false;
        } else if (!held && since >= std::chrono::seconds(2) && Clock::now() - grew >= std::chrono::seconds(2)) {
            game.sendKey(window, kKeyV, true);
            held = true;
            pressed = Clock::now();
        }
        // The newest file may still be being written.
        Frame frame;
        if (written < 2 || !frame.read(captureName(folder, written - 2)))
            return false;
        last = checkFrame(frame, described);
        return last.empty();
    });
    if (held)
        game.sendKey(window, kKeyV, false);
    game.close(window);
    EXPECT_TRUE(shown) << last << "\n" << game.report();
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
}

} // namespace
} // namespace Harvo::Testing
