// Modifier networks and sprites end to end: started on the dynamic geometry test level, the frame
// shows the skinned arm's end where its elbow's turn puts it (and nothing where the unturned arm
// would end), the morphed triangle's apex half way between its two targets, and each card in the
// colour of its atlas cell. Everything expected is computed from the level's description and its
// atlas texture's, projected with the described camera. The frame is kept beside the test program.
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

// A flat colour arrives within this many levels per channel.
constexpr float kColourTolerance = 24.0f;
// How far inside its end the arm is looked at, as a share of the elbow-to-end length, and how far
// on either side of the apex the triangle is.
constexpr float kAlongArm = 0.8f;
constexpr float kBesideApex = 0.15f;

float largestDifference(const Vector3& a, const Vector3& b)
{
    return std::max({std::fabs(a.getX() - b.getX()), std::fabs(a.getY() - b.getY()), std::fabs(a.getZ() - b.getZ())});
}

const YAML::Node* findNode(const std::vector<YAML::Node>& nodes, const char* kind)
{
    for (const YAML::Node& node : nodes) {
        if (node[kind])
            return &node;
    }
    return nullptr;
}

// A point that must show, or must not show, a colour.
struct Probe {
    std::string what;
    Vector3 point;
    std::vector<Vector3> colours; // any of them
    bool shown = true;
};

// The probes of the level: the arm's turned end and the unturned one, the two sides of the blended
// apex, and every card's centre.
struct DynamicScene {
    DescribedCamera camera;
    std::vector<Probe> probes;

    bool read(const std::string& levelPath, const std::string& atlasTexturePath)
    {
        const YAML::Node level = YAML::LoadFile(levelPath)["level"];
        std::vector<YAML::Node> nodes(level["nodes"].begin(), level["nodes"].end());
        const YAML::Node* arm = findNode(nodes, "skinned");
        const YAML::Node* sheet = findNode(nodes, "morphed");
        if (!camera.read(level) || !arm || !sheet)
            return false;
        readArm(*arm);
        readSheet(*sheet);
        return readCards(level, nodes, YAML::LoadFile(atlasTexturePath)["texture"]);
    }

    // The arm turns about its elbow (the joint with a turn); its end is the middle of the vertices
    // the elbow carries furthest out. The colour is the lit arm's where it does not move.
    void readArm(const YAML::Node& node)
    {
        const YAML::Node skinned = node["skinned"];
        const Vector3 origin = readVector(node["position"]);
        uint32_t elbowIndex = 0;
        for (uint32_t j = 0; j < skinned["joints"].size(); ++j) {
            if (skinned["joints"][j]["turn"])
                elbowIndex = j;
        }
        const YAML::Node elbowNode = skinned["joints"][elbowIndex];
        const Vector3 elbow = readVector(elbowNode["position"]);
        const float turn = elbowNode["turn"].as<float>() * 3.14159265f / 180.0f;
        Vector3 end(0, 0, 0);
        float count = 0;
        float furthest = -1e30f;
        for (const YAML::Node& vertex : skinned["vertices"]) {
            if (vertex[5].as<uint32_t>() != elbowIndex)
                continue;
            const Vector3 position = readVector(vertex);
            const float reach = length(position - elbow);
            if (reach > furthest + 1e-4f) {
                furthest = reach;
                end = Vector3(0, 0, 0);
                count = 0;
            }
            if (reach > furthest - 1e-4f) {
                end = end + position;
                count += 1;
            }
        }
        end = end * (1.0f / count);
        const Vector3 out = end - elbow;
        const Vector3 turned(std::cos(turn) * out.getX() - std::sin(turn) * out.getY(),
                             std::sin(turn) * out.getX() + std::cos(turn) * out.getY(), out.getZ());
        const Vector3 shoulder = origin + readVector(skinned["joints"][0]["position"]);
        const Vector3 upperArm = shoulder + (elbow - readVector(skinned["joints"][0]["position"])) * 0.5f;
        armColourPoint = upperArm;
        probes.push_back({"the turned arm's end", origin + elbow + turned * kAlongArm, {}, true});
        probes.push_back({"the unturned arm's end", origin + elbow + out * kAlongArm, {}, false});
    }

    // The apex is the vertex the targets disagree on; the weights blend it. The colour is taken at
    // the middle of the first target's triangle, which every blend covers.
    void readSheet(const YAML::Node& node)
    {
        const YAML::Node morphed = node["morphed"];
        const Vector3 origin = readVector(node["position"]);
        const YAML::Node targets = morphed["targets"];
        Vector3 apex(0, 0, 0), middle(0, 0, 0);
        for (uint32_t i = 0; i < targets[0].size(); ++i) {
            middle = middle + readVector(targets[0][i]) * (1.0f / float(targets[0].size()));
            if (largestDifference(readVector(targets[0][i]), readVector(targets[1][i])) == 0.0f)
                continue;
            for (uint32_t t = 0; t < targets.size(); ++t)
                apex = apex + readVector(targets[t][i]) * morphed["weights"][t].as<float>();
        }
        sheetColourPoint = origin + middle;
        probes.push_back({"inside the blended apex", origin + apex - Vector3(0, kBesideApex, 0), {}, true});
        probes.push_back({"beyond the blended apex", origin + apex + Vector3(0, kBesideApex, 0), {}, false});
    }

    // A card shows the cells of its animation's frames: a rectangle's origin picks the cell, whose
    // colour is the atlas texture's entry for it, row by row.
    bool readCards(const YAML::Node& level, const std::vector<YAML::Node>& nodes, const YAML::Node& texture)
    {
        const uint32_t size = texture["size"].as<uint32_t>();
        const float width = texture["width"].as<float>(), height = texture["height"].as<float>();
        const uint32_t columns = texture["width"].as<uint32_t>() / size;
        auto cellColour = [&](const std::string& frame) {
            for (const YAML::Node& atlas : level["atlases"]) {
                for (const YAML::Node& rectangle : atlas["sub_textures"]) {
                    if (rectangle["name"].as<std::string>() != frame)
                        continue;
                    const uint32_t column = uint32_t(rectangle["origin"][0].as<float>() * width) / size;
                    const uint32_t row = uint32_t(rectangle["origin"][1].as<float>() * height) / size;
                    return readVector(texture["colours"][row * columns + column]) * 255.0f;
                }
            }
            return Vector3(-1000, -1000, -1000);
        };
        for (const YAML::Node& node : nodes) {
            if (!node["sprite"])
                continue;
            Probe probe{node["name"].as<std::string>(), readVector(node["position"]), {}, true};
            for (const YAML::Node& animation : level["sprite_animations"]) {
                if (animation["name"].as<std::string>() != node["sprite"]["animation"].as<std::string>())
                    continue;
                for (const YAML::Node& frame : animation["frames"])
                    probe.colours.push_back(cellColour(frame.as<std::string>()));
            }
            if (probe.colours.empty())
                return false;
            probes.push_back(probe);
        }
        return true;
    }

    Vector3 colourAt(const Frame& frame, const Vector3& point) const
    {
        int32_t x = 0;
        int32_t y = 0;
        camera.project(point, x, y);
        return frame.colourAt(x, y);
    }

    // What is still wrong with the frame; the meshes' own colours are taken where they do not move.
    std::string check(const Frame& frame) const
    {
        std::string failures;
        const Vector3 arm = colourAt(frame, armColourPoint);
        const Vector3 sheet = colourAt(frame, sheetColourPoint);
        for (const Probe& probe : probes) {
            const Vector3 seen = colourAt(frame, probe.point);
            std::vector<Vector3> expected = probe.colours;
            if (expected.empty())
                expected.push_back(probe.what.find("arm") != std::string::npos ? arm : sheet);
            const bool matches = std::any_of(expected.begin(), expected.end(), [&](const Vector3& colour) {
                return largestDifference(seen, colour) <= kColourTolerance;
            });
            if (matches != probe.shown)
                failures += probe.what + " is " + describeColour(seen) + (probe.shown ? ", not " : ", as is ") +
                            describeColour(expected[0]) + "; ";
        }
        return failures;
    }

    Vector3 armColourPoint{0, 0, 0};
    Vector3 sheetColourPoint{0, 0, 0};
};

TEST(DynamicGeometry, TheLevelShowsTheTurnedArmTheBlendedApexAndEachCardInItsCellsColour)
{
    DynamicScene scene;
    ASSERT_TRUE(scene.read(HARVO_MEDIA_SOURCE "/harvo/tests/DynamicGeometry.plv.yaml",
                           HARVO_MEDIA_SOURCE "/harvo/tests/SpriteCells.yaml"));
    Frame frame;
    std::string failure;
    const bool right = captureStadiumFrame("-level harvo/media/tests/DynamicGeometry.plv.qz",
                                           [&](const Frame& captured) { return scene.check(captured); }, frame,
                                           failure);
    keepFrame(frame, "DynamicGeometry.bmp");
    EXPECT_TRUE(right) << failure;
}

} // namespace
} // namespace Harvo::Testing
