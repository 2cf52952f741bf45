/*
 * Holds the constant flight paths and camera lists that shots refer to, and hands them out by
 * number or as spans. All of it has static storage, so a shot's settings can keep a pointer to a
 * tween or a span over a set without copying or freeing anything. The order of the tween table
 * matters to callers, because a tween is named by its place in it.
 */
#include "game/match/camera/GameCameraShots.h"

namespace Vornak::dov {

// duration; start x, y, z, yaw, pitch, fov; end x, y, z, yaw, pitch, fov.
const CameraTween kCameraTweens[kCameraTweenCount] = {
    {3.0f, {0.7f, 6.5812f, 0.6812f, -83.5053f, 0.0f, 54.4322f}, {0.6812f, 5.6812f, 0.6812f, -93.5625f, 4.2365f, 54.4322f}},
    {3.0f, {-6.189f, 1.0754f, 0.9805f, 0.7909f, 10.6094f, 55.0f}, {-5.4273f, 3.3053f, 1.6372f, -19.887f, 1.433f, 40.0f}},
    {3.0f, {0.8902f, 6.1985f, 2.9413f, -94.8174f, -13.4278f, 54.4322f}, {0.8902f, 6.1985f, 1.8951f, -94.8174f, -5.6466f, 54.4322f}},
    {3.0f, {4.7294f, 6.0919f, 1.7542f, -127.734f, 0.0f, 54.4322f}, {4.7294f, 6.0919f, 1.4832f, -127.734f, 2.1923f, 43.6028f}},
    {3.0f, {-4.7498f, 8.3251f, 1.6152f, -68.8737f, -3.3656f, 39.5978f}, {-0.0619f, 8.7343f, 1.6152f, -93.8767f, -3.4347f, 39.5978f}},
    {3.0f, {-1.5809f, 3.6848f, 1.5268f, -102.337f, 0.4239f, 28.8415f}, {-1.6919f, 3.3909f, 1.5268f, -101.879f, 0.8916f, 37.8415f}},
    {3.0f, {6.7308f, 9.8887f, 0.6958f, -124.032f, 3.0611f, 45.0f}, {6.4689f, 6.5757f, 0.6958f, -135.413f, 4.0651f, 45.0f}},
    {3.0f, {-7.6613f, 19.9419f, 3.6509f, -67.8503f, -7.4732f, 15.1893f}, {-7.6613f, 19.9419f, 3.6509f, -67.8503f, -7.5947f, 15.1893f}},
    {3.0f, {12.719f, -3.8567f, 1.2002f, 94.8097f, 1.8279f, 18.5866f}, {12.6549f, -3.2431f, 1.2002f, 94.7607f, 1.9056f, 18.5866f}},
    {3.0f, {-8.1243f, -8.4014f, 1.1364f, 47.3747f, 0.7975f, 39.5978f}, {-8.0009f, -8.2998f, 1.957f, 47.3747f, -0.7385f, 39.5978f}},
    {1.0f, {10.5995f, 8.9468f, 4.6711f, -139.336f, -18.4232f, 45.0f}, {13.2713f, 11.5402f, 4.6711f, -138.606f, -14.7509f, 45.0f}},
    {3.0f, {-13.9421f, 3.2973f, 7.799f, 8.0003f, -18.8402f, 65.4705f}, {-13.9421f, 3.2973f, 7.799f, 8.3817f, -14.5943f, 65.4705f}},
    {3.0f, {-9.0242f, -9.0433f, 9.8622f, 45.1866f, -18.0087f, 54.4322f}, {-9.0242f, -9.0433f, 12.0009f, 45.616f, -22.3294f, 54.4322f}},
    {1.5f, {13.3882f, 19.9489f, 2.4785f, 34.2183f, -0.2734f, 50.0f}, {21.6934f, 28.1674f, 3.9817f, 24.9967f, -8.7135f, 50.0f}},
    {3.0f, {6.3761f, -13.7615f, 4.897f, 108.492f, -11.2245f, 40.0f}, {6.1655f, -11.9546f, 4.897f, 113.204f, -13.5215f, 40.0f}},
    {3.0f, {-11.1545f, 20.0918f, 3.3592f, -50.8709f, -7.8857f, 45.0f}, {-10.367f, 16.6025f, 3.3592f, -54.6314f, -8.6171f, 45.0f}},
    {2.0f, {9.3931f, -6.0809f, 3.0f, -79.2467f, -6.3039f, 50.0f}, {12.0535f, -7.6721f, 3.0f, -74.2792f, -7.0453f, 55.0f}},
    {40.0f, {61.9267f, 58.6427f, 10.506f, 51.4909f, 20.3101f, 70.0f}, {-11.2333f, -8.96f, 4.7935f, 38.4573f, 1.1228f, 60.0f}},
};

// Numbers start at 1, so the index is one less: 11 gives index 10, the flight of 1 second, and 18
// gives the last row, the one of 40 seconds. The number is not checked and must be from 1 to 18; 0
// would wrap round to a huge index. The reference is to the table's own row, so its address stays
// valid.
const CameraTween& cameraTween(uint32_t number) { return kCameraTweens[number - 1]; }

namespace {

// A set of one, so a pick from it has a single outcome.
constexpr CameraSetEntry kGameStartCameras[] = {{"Camera_GameStart01", "GameStart01"}};

// The array takes its size from its rows, and the span takes its length from the array, so a new
// row needs no count changed.
constexpr CameraSetEntry kPanCameras[] = {
    {"Camera_Pan01", "Pan01"}, {"Camera_Pan02", "Pan02"}, {"Camera_Pan03", "Pan03"}, {"Camera_Pan04", "Pan04"},
    {"Camera_Pan05", "Pan05"}, {"Camera_Pan06", "Pan06"}, {"Camera_Pan07", "Pan07"}, {"Camera_Pan08", "Pan08"},
    {"Camera_Pan09", "Pan09"}, {"Camera_Pan10", "Pan10"},
};

// Each row pairs a camera with the animation of the same number; keep both names in step when
// editing.
constexpr CameraSetEntry kStaticCameras[] = {
    {"Camera_Static01", "Static01"}, {"Camera_Static02", "Static02"}, {"Camera_Static03", "Static03"},
    {"Camera_Static04", "Static04"}, {"Camera_Static05", "Static05"}, {"Camera_Static06", "Static06"},
    {"Camera_Static07", "Static07"}, {"Camera_Static08", "Static08"}, {"Camera_Static09", "Static09"},
    {"Camera_Static10", "Static10"},
};

// Dugouts stand at indices 0 and 1, bullpens at 2 and 3, home before away in each pair; code that
// picks by index depends on this order.
constexpr CameraSetEntry kDugoutAndBullpenCameras[] = {
    {"Camera_DugoutHome01", "DugoutHome01"},
    {"Camera_DugoutAway01", "DugoutAway01"},
    {"Camera_BullPenHome01", "BullPenHome01"},
    {"Camera_BullPenAway01", "BullPenAway01"},
};

} // namespace

// The four spans view the arrays above, with lengths 1, 10, 10 and 4, so none is empty and none
// outlives its data.
std::span<const CameraSetEntry> gameStartCameraSet() { return kGameStartCameras; }
std::span<const CameraSetEntry> panCameraSet() { return kPanCameras; }
std::span<const CameraSetEntry> staticCameraSet() { return kStaticCameras; }
std::span<const CameraSetEntry> dugoutAndBullpenCameraSet() { return kDugoutAndBullpenCameras; }

} // namespace Vornak::dov
