#pragma once
// The 26 kinds of input source, in the order of the input-type vocabulary ("Key" ... "VisionTrackerZ").
// The class of a kind is "PInputSource" followed by the kind's name; its type value is the
// PInputTypeSemantic of the kind's name.
#include <cstdint>

namespace Plinth::PInputs {

class PInputTypeSemantic;

enum class PInputSourceKind : uint8_t {
    Key,
    JoypadButton,
    JoypadAxis,
    MouseButton,
    MouseDeltaX,
    MouseDeltaY,
    MouseDeltaWheel,
    TouchDragX,
    TouchDragY,
    TouchTwoFingerDragX,
    TouchTwoFingerDragY,
    TouchPinch,
    TouchRotate,
    MotionQuatX,
    MotionQuatY,
    MotionQuatZ,
    MotionQuatW,
    MotionAngularVelocityX,
    MotionAngularVelocityY,
    MotionAngularVelocityZ,
    MotionLinearAccelerationX,
    MotionLinearAccelerationY,
    MotionLinearAccelerationZ,
    VisionTrackerX,
    VisionTrackerY,
    VisionTrackerZ,
};

inline constexpr uint32_t kInputSourceKindCount = uint32_t(PInputSourceKind::VisionTrackerZ) + 1;

// "PInputSourceKey" ... "PInputSourceVisionTrackerZ".
const char* getInputSourceClassName(PInputSourceKind kind);
// "Key" ... "VisionTrackerZ".
const char* getInputSourceKindName(PInputSourceKind kind);
// The kind's value of the input-type vocabulary.
PInputTypeSemantic* getInputTypeOf(PInputSourceKind kind);
// The kind a type value names; false for null and for values that name no kind.
bool findInputSourceKind(const PInputTypeSemantic* type, PInputSourceKind& kind);

} // namespace Plinth::PInputs
