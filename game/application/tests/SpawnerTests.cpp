// Spawning end to end: the game started on the spawner test level with a script that spawns three
// copies of the template post at x = -4, 0 and 4, paints the middle one red, attaches an attachable
// component to the last one's lamp node by name, moves the lamp, freezes the attachable, moves the
// lamp again, and deletes the last copy. The frames show the three posts where the described camera
// projects them (only the middle one red, the template as described) and then ground where the
// deleted one stood; the script's reports show the bodies resting on the described ground, the
// world's light walk counting the copies' lamps, the attachable following, frozen and detached, and
// the level's live objects per class back to what they were before the deleted copy's spawn.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using namespace Vectormath::Scalar::Aos;

constexpr float kSpawnX[] = {-4.0f, 0.0f, 4.0f};
// How far the lamp stands above the post's foot, then after each of its two moves.
constexpr float kLampHeights[] = {2.5f, 3.5f, 4.5f};
// The post mesh's front lies this far before its foot.
constexpr float kPostHalfWidth = 0.25f;

// The script: one step of its plan per "update" call once the simulated time has come.
std::string spawnerScript()
{
    char text[4096];
    std::snprintf(text, sizeof text, R"(
local S = Plinth.PSpawner
local posts = {}
local step = 0
local lamp = nil

-- The copy's root stands at (x, 0, 0); its body starts from there.
local function place(post, x)
  local root = S.GetInstanceSubObject(post, Plinth.PNode, 0)
  root:setMatricesForWorldMatrix(Matrix.Translation(x, 0, 0))
  local body = post:getComponent(Plinth.PInstancesComponent):getInstanceOfType(Plinth.PPhysicsRigidBody)
  body:updateInitialTransformation()
  body:reset()
end

function update(t)
  if step == 0 then
    report("before", "Posts")
    for i, x in ipairs({%g, %g, %g}) do
      if i == 3 then report("before third", "Posts") end
      posts[i] = S.InstantiateHierarchy("Posts", "Post")
      place(posts[i], x)
    end
    local mesh = S.GetInstanceSubObject(posts[2], Plinth.PMeshInstance, 0)
    mesh:getMaterialSet():getMaterial(0):setParameterVector4("Colour", Vector(0.9, 0.1, 0.1, 1))
    local root = S.GetInstanceSubObject(posts[3], Plinth.PNode, 0)
    lamp = root:findChildNodeWithName("Lamp")
    attachable:attachToNode(root, "Lamp")
    step = 1
  elseif step == 1 and t >= 1 then
    report("settled", "Posts")
    lamp:setLocalMatrix(Matrix.Translation(0, 0, %g))
    step = 2
  elseif step == 2 then
    report("moved", "Posts")
    attachable:setIsEnabled(false)
    lamp:setLocalMatrix(Matrix.Translation(0, 0, %g))
    step = 3
  elseif step == 3 then
    report("frozen", "Posts")
    step = 4
  elseif step == 4 and t >= 4 then
    S.DeleteInstance("Posts", posts[3])
    report("deleted", "Posts")
    step = 5
  end
end
)",
                  double(kSpawnX[0]), double(kSpawnX[1]), double(kSpawnX[2]), double(kLampHeights[1]),
                  double(kLampHeights[2]));
    return text;
}

// One "Spawner report" line of the game's report, taken apart.
struct Report {
    bool found = false;
    int lights = -1;
    Vector3 attachable{0, 0, 0};
    bool attached = false;
    std::vector<Vector3> roots;
    std::map<std::string, int> objects;

    static Report find(const std::string& text, const std::string& label)
    {
        Report report;
        const std::string start = "Spawner report " + label + ": ";
        const size_t at = text.find(start);
        if (at == std::string::npos)
            return report;
        const std::string line = text.substr(at + start.size(), text.find('\n', at) - at - start.size());
        float x = 0, y = 0, z = 0;
        char state[16] = {};
        if (std::sscanf(line.c_str(), "lights %d; attachable at %f %f %f, %15[a-z];", &report.lights, &x, &y, &z,
                        state) != 5)
            return report;
        report.attachable = Vector3(x, y, z);
        report.attached = std::string(state) == "attached";
        const size_t roots = line.find("; roots ");
        const size_t objects = line.find("; objects ");
        if (roots == std::string::npos || objects == std::string::npos)
            return report;
        std::istringstream rootList(line.substr(roots + 8, objects - roots - 8));
        for (std::string entry; std::getline(rootList, entry, ';');) {
            if (std::sscanf(entry.c_str(), "%f %f %f", &x, &y, &z) == 3)
                report.roots.emplace_back(x, y, z);
        }
        std::istringstream objectList(line.substr(objects + 10));
        for (std::string entry; std::getline(objectList, entry, ',');) {
            std::istringstream words(entry);
            std::string name;
            int count = 0;
            if (words >> name >> count)
                report.objects[name] = count;
        }
        report.found = true;
        return report;
    }
};

float largestDifference(const Vector3& a, const Vector3& b)
{
    return std::max({std::fabs(a.getX() - b.getX()), std::fabs(a.getY() - b.getY()), std::fabs(a.getZ() - b.getZ())});
}

bool isRed(const Vector3& colour)
{
    return colour.getX() > colour.getY() + 60.0f && colour.getX() > colour.getZ() + 60.0f;
}

// The scene as described: the camera, the template's foot, the ground's height.
struct SpawnerScene {
    DescribedCamera camera;
    Vector3 templateFoot{0, 0, 0};
    float ground = 0.0f;

    bool read(const std::string& path)
    {
        const YAML::Node level = YAML::LoadFile(path)["level"];
        for (const YAML::Node& node : level["nodes"]) {
            const std::string name = node["name"].as<std::string>();
            if (name == level["templates"][0]["root"].as<std::string>())
                templateFoot = readVector(node["position"]);
            if (name == "Ground")
                ground = readVector(node["position"]).getZ();
        }
        return camera.read(level);
    }

    // Half way up the lit front of a post standing on the ground at `foot`.
    Vector3 colourOfPost(const Frame& frame, const Vector3& foot) const
    {
        int32_t x = 0, y = 0;
        camera.project(Vector3(foot.getX(), foot.getY() - kPostHalfWidth, ground + 1.0f), x, y);
        return frame.colourAt(x, y);
    }
    Vector3 copyFoot(int copy) const { return Vector3(kSpawnX[copy], 0, ground); }

    // The three copies stand, only the middle one red, the outer ones as the template.
    std::string checkSpawned(const Frame& frame) const
    {
        const Vector3 original = colourOfPost(frame, templateFoot);
        const Vector3 ground = colourOfPost(frame, copyFoot(2) + Vector3(0, 6, 0));
        if (isRed(original) || largestDifference(original, ground) < 60.0f)
            return "the template is " + describeColour(original) + " over ground " + describeColour(ground);
        for (int copy = 0; copy < 3; ++copy) {
            const Vector3 seen = colourOfPost(frame, copyFoot(copy));
            if (copy == 1 ? !isRed(seen) : largestDifference(seen, original) > 24.0f)
                return "copy " + std::to_string(copy) + " is " + describeColour(seen) + " beside the template's " +
                       describeColour(original);
        }
        return "";
    }

    // Ground where the last copy stood; the others as before.
    std::string checkDeleted(const Frame& frame) const
    {
        const Vector3 original = colourOfPost(frame, templateFoot);
        const Vector3 gone = colourOfPost(frame, copyFoot(2));
        if (largestDifference(gone, original) < 60.0f)
            return "the deleted copy's place is " + describeColour(gone);
        if (largestDifference(colourOfPost(frame, copyFoot(0)), original) > 24.0f ||
            !isRed(colourOfPost(frame, copyFoot(1))))
            return "the remaining copies changed";
        return "";
    }
};

TEST(Spawner, AScriptSpawnsPaintsAttachesToAndDeletesCopiesOfTheLevelsTemplate)
{
    SpawnerScene scene;
    ASSERT_TRUE(scene.read(HARVO_MEDIA_SOURCE "/harvo/tests/Spawner.plv.yaml"));
    Plinth::Testing::TemporaryFolder folder;
    const std::string script = folder / "Spawner.lua";
    Plinth::Testing::writeWholeFile(script, spawnerScript());

    // The spawned frame comes first; the deleted one only after the script's deletion.
    Frame spawned;
    bool sawSpawned = false;
    Frame frame;
    std::string failure;
    std::string report;
    const bool right = captureStadiumFrame(
        "-level harvo/media/tests/Spawner.plv.qz -spawnerscript " + script,
        [&](const Frame& captured) {
            if (!sawSpawned) {
                std::string wrong = scene.checkSpawned(captured);
                if (!wrong.empty())
                    return wrong;
                spawned = captured;
                sawSpawned = true;
            }
            return scene.checkDeleted(captured);
        },
        frame, failure, &report);
    keepFrame(spawned, "SpawnerSpawned.bmp");
    keepFrame(frame, "SpawnerDeleted.bmp");
    EXPECT_TRUE(sawSpawned) << failure;
    EXPECT_TRUE(right) << failure;

    const Report before = Report::find(report, "before");
    const Report beforeThird = Report::find(report, "before third");
    const Report settled = Report::find(report, "settled");
    const Report moved = Report::find(report, "moved");
    const Report frozen = Report::find(report, "frozen");
    const Report deleted = Report::find(report, "deleted");
    for (const Report* each : {&before, &beforeThird, &settled, &moved, &frozen, &deleted})
        ASSERT_TRUE(each->found) << report;

    // After a simulated second every copy's body rests on the ground where it was placed.
    ASSERT_EQ(settled.roots.size(), 3u);
    for (int copy = 0; copy < 3; ++copy) {
        EXPECT_NEAR(settled.roots[copy].getZ(), scene.ground, 0.01f) << copy;
        EXPECT_NEAR(settled.roots[copy].getX(), kSpawnX[copy], 0.05f) << copy;
        EXPECT_NEAR(settled.roots[copy].getY(), 0.0f, 0.05f) << copy;
    }
    EXPECT_EQ(settled.lights, before.lights + 3);

    // The attachable follows the lamp it was attached to by name, stays put once disabled, and lets
    // go when the copy goes.
    EXPECT_TRUE(settled.attached);
    EXPECT_LT(largestDifference(settled.attachable, Vector3(kSpawnX[2], 0, kLampHeights[0])), 0.02f);
    EXPECT_LT(largestDifference(moved.attachable, Vector3(kSpawnX[2], 0, kLampHeights[1])), 0.02f);
    EXPECT_LT(largestDifference(frozen.attachable, moved.attachable), 1e-4f);
    EXPECT_FALSE(deleted.attached);

    EXPECT_EQ(deleted.lights, settled.lights - 1);
    EXPECT_EQ(deleted.roots.size(), 2u);
    EXPECT_EQ(deleted.objects, beforeThird.objects);
    EXPECT_NE(settled.objects, beforeThird.objects);
}

} // namespace
} // namespace Harvo::Testing
