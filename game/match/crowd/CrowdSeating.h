#pragma once
// Who sits where, and how many instances each level of detail holds room for. A filled seat gets a
// body type, a head and one of the body type's four member meshes from hashed draws of a counter
// local to the build (starting at 100), so the same stands fill the same way every time.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vornak::dov {

constexpr uint32_t kCrowdBodyTypeCount = 16;
constexpr uint32_t kCrowdHeadTypeCount = 16;
constexpr uint32_t kCrowdMeshesPerBodyType = 4;
constexpr uint32_t kCrowdBodyLevelCount = 4;
// Part records 0 to 15 are the heads, 16 and 17 the hands.
constexpr uint32_t kCrowdLeftHandPart = 16;
constexpr uint32_t kCrowdRightHandPart = 17;
constexpr uint32_t kCrowdPartCount = 18;
constexpr uint32_t kCrowdPartLevelCount = 3;

struct CrowdSeatAssignment {
    uint32_t seat;
    uint32_t bodyType;
    uint32_t head;
    // Seat number mod 4: which of the body type's member meshes draws it.
    uint32_t memberMesh;
};

// Seats 0, 1, ... while seat / seatCount <= fill and seat < seatCount: a fill of 0 still seats one.
std::vector<CrowdSeatAssignment> assignCrowdSeats(uint32_t seatCount, float fill);

// Room per body level for a member mesh of `members` seats: v/16 + 1, v/8 + 1, v/4 + 1, v.
std::array<uint32_t, kCrowdBodyLevelCount> crowdBodyLevelCounts(uint32_t members);

// A part's levels: the level-switch values and the divisors of the part's member count (the room
// of level l is members / divisor + 1).
struct CrowdPartLevels {
    std::array<float, kCrowdPartLevelCount> switchValues;
    std::array<uint32_t, kCrowdPartLevelCount> divisors;
};
const CrowdPartLevels& crowdHeadLevels();
const CrowdPartLevels& crowdHandLevels();
std::array<uint32_t, kCrowdPartLevelCount> crowdPartLevelCounts(const CrowdPartLevels& levels, uint32_t members);

// Asset paths of the crowd's models; `bodyNumber` counts from 1.
std::string crowdBodyModelPath(uint32_t bodyNumber, uint32_t level);
std::string crowdHeadModelName(uint32_t head, uint32_t level);
std::string crowdHandModelPath(bool right, uint32_t level);
// The members' animation set (one clip per pose, clip index = pose number), its skeleton, and the
// skeleton's joints where the head and the hands attach.
inline constexpr const char* kCrowdAnimationSetName = "Control_animSet";
inline constexpr const char* kCrowdSkeletonName = "Control_skeleton";
inline constexpr uint32_t kCrowdPoseCount = 62;
inline constexpr const char* kCrowdHeadJoint = "RigHead";
inline constexpr const char* kCrowdLeftPalmJoint = "RigLPalm";
inline constexpr const char* kCrowdRightPalmJoint = "RigRPalm";

} // namespace Vornak::dov
