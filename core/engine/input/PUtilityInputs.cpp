#include "engine/input/PUtilityInputs.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/core/vocabulary/PInputTypeSemantic.h"
#include "engine/input/PInputAction.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputSource.h"

namespace Plinth::PInputs {

namespace {

using Kind = PInputSourceKind;

// The source kinds in registration order: the parent first, then the kinds in the engine's order.
constexpr Kind RegisteredKinds[] = {
    Kind::Key,
    Kind::JoypadButton,
    Kind::JoypadAxis,
    Kind::MouseButton,
    Kind::MouseDeltaX,
    Kind::MouseDeltaY,
    Kind::MouseDeltaWheel,
    Kind::TouchRotate,
    Kind::TouchPinch,
    Kind::TouchTwoFingerDragX,
    Kind::TouchTwoFingerDragY,
    Kind::TouchDragX,
    Kind::TouchDragY,
    Kind::MotionQuatX,
    Kind::MotionQuatY,
    Kind::MotionQuatZ,
    Kind::MotionQuatW,
    Kind::MotionAngularVelocityX,
    Kind::MotionAngularVelocityY,
    Kind::MotionAngularVelocityZ,
    Kind::MotionLinearAccelerationX,
    Kind::MotionLinearAccelerationY,
    Kind::MotionLinearAccelerationZ,
    Kind::VisionTrackerX,
    Kind::VisionTrackerY,
    Kind::VisionTrackerZ,
};
static_assert(std::size(RegisteredKinds) == kInputSourceKindCount);

PUtilityInputs s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Inputs))]];

} // namespace

PUtilityInputs::PUtilityInputs() : PUtility("Inputs", kEnginePriority) {}

PUtilityInputs& PUtilityInputs::instance() { return s_utility; }

PResult PUtilityInputs::initialize()
{
    getClassDescriptorFor<PInputSource>().registerClass();
    for (Kind kind : RegisteredKinds)
        getInputSourceDescriptor(kind).registerClass();
    getClassDescriptorFor<PInputAction>().registerClass();
    getClassDescriptorFor<PInputMap>().registerClass();
    PType::registerType(&getNamedSemanticDescriptorFor<PInputAxisSemantic>());
    PType::registerType(&getNamedSemanticDescriptorFor<PInputChannelSemantic>());
    PType::registerType(&getNamedSemanticDescriptorFor<PInputJoypadButtonSemantic>());
    PType::registerType(&getNamedSemanticDescriptorFor<PInputKeySemantic>());
    PType::registerType(&getNamedSemanticDescriptorFor<PInputMouseButtonSemantic>());
    PType::registerType(&getNamedSemanticDescriptorFor<PInputTypeSemantic>());
    return PE_OK;
}

} // namespace Plinth::PInputs
