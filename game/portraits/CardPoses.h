#pragma once
// The 27 trading-card poses a portrait's character takes, and the camera that frames each: three
// views a pose, chosen per portrait. Pose 25 is never taken; some poses are only a pitcher's
// (role 1), some only another player's, and most are nobody's.
#include <array>
#include <cstdint>

namespace Vornak::dov {

constexpr uint32_t kCardPoseCount = 27;
constexpr uint32_t kCardPoseViews = 3;

// A pose's eligibility: 0 none, 1 the pitcher's, 2 another player's.
constexpr std::array<uint8_t, kCardPoseCount> kCardPoseEligibility = {0, 0, 1, 2, 2, 1, 1, 1, 1, 1, 0, 0, 0, 0,
                                                                       0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
constexpr int32_t kPitcherRole = 1;

// The candidate number (player id mod the number of candidates) among the poses his role may take.
uint32_t chooseCardPose(int32_t playerID, int32_t role);
// What the character has on and in his hands in the pose (the player's outfit kind).
int32_t cardPoseOutfit(uint32_t pose);

struct PortraitCameraRow {
    std::array<float, 3> mEye;
    std::array<float, 3> mDirection;
    float mFieldOfView_deg;
};

// The framing of a pose in one of its views (value mod 3); the world is Z-up, the character at
// the origin facing -y, where every row's camera stands.
const PortraitCameraRow& portraitCameraRow(uint32_t pose, uint32_t viewValue);

// A tile's aspect, 366 / 512, as the camera takes it.
constexpr float kPortraitAspect = 0.71428573f;
constexpr float kPortraitNear = 0.5f;
constexpr float kPortraitFar = 100.0f;
// The row's field of view in radians, widened for the tile's aspect.
float portraitFieldOfView(const PortraitCameraRow& row);

// The rows frame a figure some four times the size of our players' head and shoulders: the camera
// keeps the row's direction and lens, but stands on the view line through the middle of our
// player's head and shoulders, at a quarter of the row's distance to the player; the wide views
// stand back far enough that the near plane cuts nothing of him.
constexpr float kPortraitFocusHeight = 1.6f;
constexpr float kPortraitDistanceScale = 0.25f;
constexpr float kPortraitNearestDistance = 0.8f;
std::array<float, 3> portraitEye(const PortraitCameraRow& row);
// The way the posed character faces, seen from above.
constexpr std::array<float, 2> kPortraitFacing = {0.0f, -1.0f};

} // namespace Vornak::dov
