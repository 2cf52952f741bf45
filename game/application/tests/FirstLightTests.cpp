// The game draws a stadium end to end: started on a stadium level with frame capture, the frames it
// writes show the application's clear colour above the stands, and outfield grass and infield dirt
// where the level's camera, as the stadium's description places it, projects them.
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using namespace Vectormath::Scalar::Aos;

// The studio's clear colour, 0.6 grey.
constexpr uint8_t kClearGrey = 153;

bool isClearColour(const Vector3& c)
{
    return std::fabs(c.getX() - kClearGrey) < 2 && std::fabs(c.getY() - kClearGrey) < 2 &&
           std::fabs(c.getZ() - kClearGrey) < 2;
}
// Lighting and texture change the shade, not which channel leads.
bool isGrass(const Vector3& c) { return c.getY() > c.getX() + 15 && c.getY() > c.getZ() + 15; }
bool isDirt(const Vector3& c) { return c.getX() > c.getY() + 10 && c.getY() > c.getZ() + 5; }

// What one captured frame shows, or why it is not yet the stadium.
std::string checkFrame(const Frame& frame, const DescribedCamera& described)
{
    std::string failures;
    auto expect = [&](const char* what, bool (*test)(const Vector3&), int32_t x, int32_t y) {
        const Vector3 c = frame.colourAt(x, y);
        if (!test(c))
            failures += std::string(what) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                        describeColour(c) + "; ";
    };
    for (const int32_t x : {kCaptureWidth / 4, kCaptureWidth / 2, 3 * kCaptureWidth / 4})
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

TEST(FirstLight, AStadiumLevelShowsItsSkyGrassAndDirtWhereItsCameraPutsThem)
{
    DescribedCamera described;
    ASSERT_TRUE(described.read(YAML::LoadFile(HARVO_MEDIA_SOURCE "/harvo/Stadium03.plv.yaml")["level"]));
    Frame frame;
    std::string failure;
    // Ungraded: the sky is checked against the clear colour itself.
    EXPECT_TRUE(captureStadiumFrame("-level harvo/media/Stadium03.plv.qz -noposteffects",
                                    [&](const Frame& captured) { return checkFrame(captured, described); }, frame,
                                    failure))
        << failure;
}

} // namespace
} // namespace Harvo::Testing
