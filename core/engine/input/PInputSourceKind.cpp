/*
 * Maps a source kind to its class name, kind name and input type, and a type back to its kind. The
 * names come from one table indexed by the enum value, and the reverse lookup tries the forward
 * one on each kind in turn.
 */
#include "engine/input/PInputSourceKind.h"

#include <iterator>

#include "engine/core/vocabulary/PInputTypeSemantic.h"

namespace Plinth::PInputs {

namespace {

// Entries must stand in the order of PInputSourceKind; the assertion below checks only their
// number, so two swapped names would still compile.
constexpr const char* ClassNames[] = {
    "PInputSourceKey",
    "PInputSourceJoypadButton",
    "PInputSourceJoypadAxis",
    "PInputSourceMouseButton",
    "PInputSourceMouseDeltaX",
    "PInputSourceMouseDeltaY",
    "PInputSourceMouseDeltaWheel",
    "PInputSourceTouchDragX",
    "PInputSourceTouchDragY",
    "PInputSourceTouchTwoFingerDragX",
    "PInputSourceTouchTwoFingerDragY",
    "PInputSourceTouchPinch",
    "PInputSourceTouchRotate",
    "PInputSourceMotionQuatX",
    "PInputSourceMotionQuatY",
    "PInputSourceMotionQuatZ",
    "PInputSourceMotionQuatW",
    "PInputSourceMotionAngularVelocityX",
    "PInputSourceMotionAngularVelocityY",
    "PInputSourceMotionAngularVelocityZ",
    "PInputSourceMotionLinearAccelerationX",
    "PInputSourceMotionLinearAccelerationY",
    "PInputSourceMotionLinearAccelerationZ",
    "PInputSourceVisionTrackerX",
    "PInputSourceVisionTrackerY",
    "PInputSourceVisionTrackerZ",
};
static_assert(std::size(ClassNames) == kInputSourceKindCount);

// sizeof counts the terminating zero, hence the - 1: 13 - 1 = 12, and "PInputSourceKey" + 12 is
// "Key".
constexpr size_t kClassPrefixLength = sizeof("PInputSource") - 1;

} // namespace

const char* getInputSourceClassName(PInputSourceKind kind) { return ClassNames[size_t(kind)]; }

const char* getInputSourceKindName(PInputSourceKind kind) { return ClassNames[size_t(kind)] + kClassPrefixLength; }

PInputTypeSemantic* getInputTypeOf(PInputSourceKind kind)
{
    return PInputTypeSemantic::findByName(getInputSourceKindName(kind));
}

// On false, kind keeps the caller's value; a null type ends the loop before its first comparison.
bool findInputSourceKind(const PInputTypeSemantic* type, PInputSourceKind& kind)
{
    for (uint32_t index = 0; type && index < kInputSourceKindCount; ++index) {
        if (getInputTypeOf(PInputSourceKind(index)) == type) {
            kind = PInputSourceKind(index);
            return true;
        }
    }
    return false;
}

} // namespace Plinth::PInputs
