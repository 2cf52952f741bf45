// The locker room's level in the game: started on its own, it shows the ring of lockers from the
// camera above the middle of the room, the first locker's door in the middle of the frame and the
// next lockers' doors where the ring puts them, the floor below and the empty room in the gap
// between two lockers. Every place is projected from the locker room's own table with the level's
// described camera; the frame is kept beside the test program.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "game/application/tests/StadiumCapture.h"
#include "game/screens/locker/LockerRoom.h"

namespace Harvo::Testing {
namespace {

using namespace Vectormath::Scalar::Aos;
using Vornak::dov::LockerRoom;

// A door stands this far behind its locker's point, away from the middle; it is 2 m high.
constexpr float kDoorSetBack = 0.35f;
constexpr float kDoorMiddleHeight = 1.0f;

bool isDoorBlue(const Vector3& c) { return c.getZ() > c.getX() + 80.0f && c.getZ() > c.getY() + 40.0f; }
// The floor's worn tile: warm and dim, never blue.
bool isFloor(const Vector3& c) { return c.getX() >= c.getZ() && c.getX() < 160.0f && c.getX() > 40.0f; }

Vector3 doorMiddle(uint32_t entry)
{
    const Vector3 at = LockerRoom::lockerPosition(entry);
    const Vector3 outwards = normalize(Vector3(at.getX(), at.getY(), 0.0f));
    return at + outwards * kDoorSetBack + Vector3(0.0f, 0.0f, kDoorMiddleHeight);
}

struct Look {
    std::string what;
    Vector3 point;
    bool (*passes)(const Vector3&);
    bool shown;
};

std::string check(const DescribedCamera& camera, const std::vector<Look>& looks, const Frame& frame)
{
    std::string wrong;
    for (const Look& look : looks) {
        int32_t x = 0, y = 0;
        camera.project(look.point, x, y);
        const Vector3 colour = frame.colourAt(x, y);
        if (look.passes(colour) != look.shown)
            wrong += look.what + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                     describeColour(colour) + "\n";
    }
    return wrong;
}

// The room's camera as the level places it.
DescribedCamera roomCamera()
{
    DescribedCamera camera;
    EXPECT_TRUE(camera.read(YAML::LoadFile(HARVO_MEDIA_SOURCE "/harvo/LockerRoom.plv.yaml")["level"]));
    return camera;
}

// The first locker's door and its neighbours', the floor in front of the first, and the gap half way
// between the first two doors, above the floor's far edge.
std::vector<Look> roomLooks()
{
    const Vector3 gap = (doorMiddle(0) + doorMiddle(1)) * 0.5f;
    return {
        {"locker 0's door", doorMiddle(0), isDoorBlue, true},
        {"locker 1's door", doorMiddle(1), isDoorBlue, true},
        {"the floor before locker 0", LockerRoom::lockerPosition(0) * 0.8f, isFloor, true},
        {"the gap between lockers 0 and 1", gap + Vector3(0.0f, 0.0f, 0.6f), isDoorBlue, false},
    };
}

// The room's frame once it shows the ring, with further options.
bool captureRoom(const std::string& options, Frame& frame, std::string& failure)
{
    const DescribedCamera camera = roomCamera();
    const std::vector<Look> looks = roomLooks();
    return captureStadiumFrame("-level harvo/media/LockerRoom.plv.qz" + options,
                               [&](const Frame& captured) { return check(camera, looks, captured); }, frame, failure);
}

TEST(LockerRoomRun, TheLevelShowsTheRingOfLockersFromAboveTheMiddleOfTheRoom)
{
    Frame frame;
    std::string failure;
    const bool right = captureRoom("", frame, failure);
    keepFrame(frame, "LockerRoom.bmp");
    EXPECT_TRUE(right) << failure;
}

// The room is graded once, through its own grade: each place of the ring takes the grade of its
// colour in the room drawn with every post effect off. The combined colour correction and FXAA,
// which would grade the frame a second time, stays off.
TEST(LockerRoomRun, TheRoomIsGradedOnceThroughItsOwnGrade)
{
    Frame plain;
    Frame graded;
    std::string failure;
    ASSERT_TRUE(captureRoom(" -noposteffects", plain, failure)) << failure;
    ASSERT_TRUE(captureRoom("", graded, failure)) << failure;
    ColourGrade grade;
    ASSERT_TRUE(grade.read("LockerRoom"));
    const DescribedCamera camera = roomCamera();
    float twiceApart = 0.0f;
    for (const Look& look : roomLooks()) {
        int32_t x = 0, y = 0;
        camera.project(look.point, x, y);
        const Vector3 expected = grade.apply(plain.colourAt(x, y));
        const Vector3 drawn = graded.colourAt(x, y);
        EXPECT_LE(largestDifference(drawn, expected), 4.0f)
            << look.what << ": " << describeColour(drawn) << " for " << describeColour(expected);
        twiceApart = std::max(twiceApart, largestDifference(grade.apply(expected), expected));
    }
    // A second grade would have shown.
    EXPECT_GT(twiceApart, 8.0f);
}

} // namespace
} // namespace Harvo::Testing
