#pragma once
// What the game camera hands a camera state when it cuts to a shot: the shot's id, a fixed pose,
// a tween path or a set of animated cameras. The tween paths and camera sets are fixed data that
// every shot shares.
#include <cstdint>
#include <span>

#include "engine/core/maths/PMatrix.h"
#include "game/BaseballCrowdStadium.h"
#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

class BaseballCharacter;

using Vectormath::Scalar::Aos::Vector4;

// One end of a tween: position in field metres, heading from +x towards +y, elevation and vertical
// field of view in degrees.
struct CameraTweenPose {
    float mX, mY, mZ;
    float mYawDegrees, mPitchDegrees, mFovDegrees;
};

// A camera flight from one pose to the other over a duration.
struct CameraTween {
    float mDuration_s;
    CameraTweenPose mStart;
    CameraTweenPose mEnd;
};

// The tweens of the cinematic shots, T1 at index 0 to T18 at index 17.
constexpr uint32_t kCameraTweenCount = 18;
extern const CameraTween kCameraTweens[kCameraTweenCount];
// Tn by its number, 1 to 18.
const CameraTween& cameraTween(uint32_t number);

// An animated camera: the camera asset and the animation it plays.
struct CameraSetEntry {
    const char* mCameraName;
    const char* mAnimationName;
};

std::span<const CameraSetEntry> gameStartCameraSet();
std::span<const CameraSetEntry> panCameraSet();
std::span<const CameraSetEntry> staticCameraSet();
std::span<const CameraSetEntry> dugoutAndBullpenCameraSet();

struct CameraShotSettings {
    // Announced with the cut.
    int32_t mAngleId = 0;
    Vector4 mPosition{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 mTarget{0.0f, 0.0f, 0.0f, 0.0f};
    float mFovDegrees = 45.0f;
    float mNearPlane = 1.0f;
    const CameraTween* mTween = nullptr;
    std::span<const CameraSetEntry> mCameraSet;
    // The tween reflected across the vertical plane x = y.
    bool mMirror = false;
    BaseballCharacter* mCharacter = nullptr;
    Vector4 mOffset{0.0f, 0.0f, 0.0f, 0.0f};
    // Placed once instead of following the character every frame.
    bool mTrackOnce = true;
    // The stands' seats the crowd view picks from (none: its fixed view).
    std::span<const BaseballCrowdStadium::Seat> mCrowdSeats;
};

} // namespace Vornak::dov
