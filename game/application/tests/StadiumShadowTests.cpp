// The stadium's sun casts the flag pole's shadow end to end: started on a stadium level, the frame
// shows the pole's flag, the ground where the flag's shadow falls (found from the described flag,
// its place and the sun's direction) clearly darker than the same grass lit beside it, and the lit
// ground as a frame with shadows off draws it. Both frames are kept beside the test program.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using namespace Vectormath::Scalar::Aos;

// A channel in shadow keeps at most this much of the same ground in light.
constexpr float kMostInShadow = 0.7f;
// The lit ground of both frames agrees within this many levels per channel.
constexpr float kLitTolerance = 2.0f;

bool isFlagRed(const Vector3& c) { return c.getX() > c.getY() + 40 && c.getX() > c.getZ() + 40; }
float darkest(const Vector3& c) { return std::min({c.getX(), c.getY(), c.getZ()}); }
float largestDifference(const Vector3& a, const Vector3& b)
{
    return std::max({std::fabs(a.getX() - b.getX()), std::fabs(a.getY() - b.getY()), std::fabs(a.getZ() - b.getZ())});
}

// What the level and the flag's mesh describe: where the camera looks from, which way the sun
// shines, and the flag's box where its pole stands.
struct ShadowScene {
    DescribedCamera camera;
    Vector3 towardsSun{0, 0, 1};
    Vector3 flagMinimum{0, 0, 0};
    Vector3 flagMaximum{0, 0, 0};

    bool read(const std::string& levelPath, const std::string& meshPath)
    {
        const YAML::Node level = YAML::LoadFile(levelPath)["level"];
        Vector3 pole(0, 0, 0);
        for (const YAML::Node& node : level["nodes"]) {
            if (node["light"] && node["light"]["shadow"])
                towardsSun = normalize(readVector(node["position"]) - readVector(node["target"]));
            if (node["casts_shadow"] && node["casts_shadow"].as<bool>())
                pole = readVector(node["position"]);
        }
        // The flag is the mesh's second segment.
        const YAML::Node vertices = YAML::LoadFile(meshPath)["mesh"]["segments"][1]["vertices"];
        for (size_t i = 0; i < vertices.size(); ++i) {
            const Vector3 corner = pole + readVector(vertices[i]);
            for (int axis = 0; axis < 3; ++axis) {
                flagMinimum[axis] = i ? std::min(flagMinimum[axis], corner[axis]) : corner[axis];
                flagMaximum[axis] = i ? std::max(flagMaximum[axis], corner[axis]) : corner[axis];
            }
        }
        return camera.read(level) && vertices.size() > 0 && towardsSun.getZ() > 0.1f;
    }
    // A point of the flag's middle plane at fractions of its width (along y) and height.
    Vector3 onFlag(float across, float up) const
    {
        return Vector3(0.5f * (flagMinimum.getX() + flagMaximum.getX()),
                       flagMinimum.getY() + across * (flagMaximum.getY() - flagMinimum.getY()),
                       flagMinimum.getZ() + up * (flagMaximum.getZ() - flagMinimum.getZ()));
    }
    // Where the sun's ray through a point meets the ground.
    Vector3 onGround(const Vector3& point) const
    {
        return point - towardsSun * (point.getZ() / towardsSun.getZ());
    }
    Vector3 colourAt(const Frame& frame, const Vector3& point) const
    {
        int32_t x = 0;
        int32_t y = 0;
        camera.project(point, x, y);
        return frame.colourAt(x, y);
    }
};

// Ground in the flag's shadow, each with ground in light beside it: the same heights of a flag
// reaching a third of its width further on.
struct GroundPair {
    Vector3 shaded;
    Vector3 lit;
};

std::vector<GroundPair> groundPairs(const ShadowScene& scene)
{
    std::vector<GroundPair> pairs;
    for (const float across : {0.3f, 0.5f, 0.7f}) {
        for (const float up : {0.4f, 0.6f})
            pairs.push_back({scene.onGround(scene.onFlag(across, up)), scene.onGround(scene.onFlag(across + 1.0f, up))});
    }
    return pairs;
}

std::string checkFlag(const Frame& frame, const ShadowScene& scene)
{
    const Vector3 flag = scene.colourAt(frame, scene.onFlag(0.5f, 0.5f));
    return isFlagRed(flag) ? "" : "the flag is " + describeColour(flag) + "; ";
}

std::string checkShadow(const Frame& frame, const ShadowScene& scene)
{
    std::string failures = checkFlag(frame, scene);
    for (const GroundPair& pair : groundPairs(scene)) {
        const Vector3 shaded = scene.colourAt(frame, pair.shaded);
        const Vector3 lit = scene.colourAt(frame, pair.lit);
        for (int channel = 0; channel < 3; ++channel) {
            if (shaded[channel] > kMostInShadow * lit[channel]) {
                failures += "the shadow is " + describeColour(shaded) + " beside " + describeColour(lit) + "; ";
                break;
            }
        }
    }
    return failures;
}

TEST(StadiumShadow, TheFlagsShadowDarkensTheGrassBehindItAndLeavesTheLitGroundAsWithoutShadows)
{
    ShadowScene scene;
    ASSERT_TRUE(scene.read(HARVO_MEDIA_SOURCE "/harvo/Stadium01.plv.yaml", HARVO_MEDIA_SOURCE "/harvo/meshes/FlagPole.yaml"));
    // Ungraded: the shadow's darkening is measured on the scene's own colours.
    const std::string level = "-level harvo/media/Stadium01.plv.qz -noposteffects";

    Frame shadowed;
    std::string failure;
    ASSERT_TRUE(captureStadiumFrame(level, [&](const Frame& frame) { return checkShadow(frame, scene); }, shadowed,
                                    failure))
        << failure;
    keepFrame(shadowed, "StadiumShadow.bmp");

    Frame plain;
    ASSERT_TRUE(captureStadiumFrame(level + " -noshadows", [&](const Frame& frame) { return checkFlag(frame, scene); },
                                    plain, failure))
        << failure;
    keepFrame(plain, "StadiumWithoutShadows.bmp");

    // The ground beside the shadow, and the infield and outfield, lie in light in both frames.
    std::vector<Vector3> lit = {Vector3(30.4f, 30.4f, 0), Vector3(53, 53, 0), Vector3(10, 45, 0)};
    for (const GroundPair& pair : groundPairs(scene)) {
        lit.push_back(pair.lit);
        // Without shadows, the shaded ground is lit like the ground beside it.
        const Vector3 unshaded = scene.colourAt(plain, pair.shaded);
        const Vector3 beside = scene.colourAt(plain, pair.lit);
        EXPECT_GT(darkest(unshaded), kMostInShadow * darkest(beside))
            << describeColour(unshaded) << " beside " << describeColour(beside);
    }
    for (const Vector3& point : lit) {
        const Vector3 withShadows = scene.colourAt(shadowed, point);
        const Vector3 without = scene.colourAt(plain, point);
        EXPECT_LE(largestDifference(withShadows, without), kLitTolerance)
            << describeColour(withShadows) << " against " << describeColour(without);
    }
}

} // namespace
} // namespace Harvo::Testing
