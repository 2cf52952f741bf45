/*
 * Turns one name table into the static input-kind values and gives the family its descriptor. The
 * table's length becomes an index sequence, whose expansion constructs one value per name; each
 * constructor then links its value at the head of the shared list.
 */
#include "engine/core/vocabulary/PInputTypeSemantic.h"

#include <cstddef>
#include <utility>

namespace Plinth {

namespace {

using PInputs::PInputTypeSemantic;

// Built in this order, so the family's list runs from "VisionTrackerZ" to "Key".
constexpr const char* InputTypeNames[] = {
    "Key",
    "JoypadButton",
    "JoypadAxis",
    "MouseButton",
    "MouseDeltaX",
    "MouseDeltaY",
    "MouseDeltaWheel",
    "TouchDragX",
    "TouchDragY",
    "TouchTwoFingerDragX",
    "TouchTwoFingerDragY",
    "TouchPinch",
    "TouchRotate",
    "MotionQuatX",
    "MotionQuatY",
    "MotionQuatZ",
    "MotionQuatW",
    "MotionAngularVelocityX",
    "MotionAngularVelocityY",
    "MotionAngularVelocityZ",
    "MotionLinearAccelerationX",
    "MotionLinearAccelerationY",
    "MotionLinearAccelerationZ",
    "VisionTrackerX",
    "VisionTrackerY",
    "VisionTrackerZ",
};

template <size_t... I>
struct InputTypeValues {
    // Braced elements are built left to right and in place, which the deleted copy constructor
    // requires and the list order depends on.
    PInputTypeSemantic m_values[sizeof...(I)] = {PInputTypeSemantic(InputTypeNames[I])...};
};

template <size_t... I>
InputTypeValues<I...> makeInputTypeValues(std::index_sequence<I...>);

// The call sits in an unevaluated operand, so the function needs no definition.
decltype(makeInputTypeValues(std::make_index_sequence<std::size(InputTypeNames)>())) s_inputTypes;

} // namespace

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PInputTypeSemantic>()
{
    static PNamedSemanticDescriptorForType<PInputTypeSemantic> descriptor("PInputTypeSemantic");
    return descriptor;
}

} // namespace Plinth
