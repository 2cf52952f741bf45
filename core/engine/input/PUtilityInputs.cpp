#include "engine/input/PUtilityInputs.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/core/vocabulary/PInputTypeSemantic.h"
#include "engine/input/PInputAction.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputSource.h"

namespace Plinth::PInputs {

namespace {

// Registered in this order: the parent first, then the source kinds in the engine's order, then the
// actions and maps that hold them.
constexpr PClassLookup CodeClasses[] = {
    getClassDescriptorFor<PInputSource>,
    getClassDescriptorFor<PInputSourceKey>,
    getClassDescriptorFor<PInputSourceJoypadButton>,
    getClassDescriptorFor<PInputSourceJoypadAxis>,
    getClassDescriptorFor<PInputSourceMouseButton>,
    getClassDescriptorFor<PInputSourceMouseDeltaX>,
    getClassDescriptorFor<PInputSourceMouseDeltaY>,
    getClassDescriptorFor<PInputSourceMouseDeltaWheel>,
    getClassDescriptorFor<PInputSourceTouchRotate>,
    getClassDescriptorFor<PInputSourceTouchPinch>,
    getClassDescriptorFor<PInputSourceTouchTwoFingerDragX>,
    getClassDescriptorFor<PInputSourceTouchTwoFingerDragY>,
    getClassDescriptorFor<PInputSourceTouchDragX>,
    getClassDescriptorFor<PInputSourceTouchDragY>,
    getClassDescriptorFor<PInputSourceMotionQuatX>,
    getClassDescriptorFor<PInputSourceMotionQuatY>,
    getClassDescriptorFor<PInputSourceMotionQuatZ>,
    getClassDescriptorFor<PInputSourceMotionQuatW>,
    getClassDescriptorFor<PInputSourceMotionAngularVelocityX>,
    getClassDescriptorFor<PInputSourceMotionAngularVelocityY>,
    getClassDescriptorFor<PInputSourceMotionAngularVelocityZ>,
    getClassDescriptorFor<PInputSourceMotionLinearAccelerationX>,
    getClassDescriptorFor<PInputSourceMotionLinearAccelerationY>,
    getClassDescriptorFor<PInputSourceMotionLinearAccelerationZ>,
    getClassDescriptorFor<PInputSourceVisionTrackerX>,
    getClassDescriptorFor<PInputSourceVisionTrackerY>,
    getClassDescriptorFor<PInputSourceVisionTrackerZ>,
    getClassDescriptorFor<PInputAction>,
    getClassDescriptorFor<PInputMap>,
};
static_assert(std::size(CodeClasses) == 1 + kInputSourceKindCount + 2, "every source kind is registered");

// The named semantics the input classes' members hold; they only enter the type registry.
constexpr PNamedSemanticDescriptor& (*Semantics[])() = {
    getNamedSemanticDescriptorFor<PInputAxisSemantic>,
    getNamedSemanticDescriptorFor<PInputChannelSemantic>,
    getNamedSemanticDescriptorFor<PInputJoypadButtonSemantic>,
    getNamedSemanticDescriptorFor<PInputKeySemantic>,
    getNamedSemanticDescriptorFor<PInputMouseButtonSemantic>,
    getNamedSemanticDescriptorFor<PInputTypeSemantic>,
};

PUtilityInputs s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Inputs))]];

} // namespace

PUtilityInputs::PUtilityInputs() : PUtility("Inputs", kEnginePriority) {}

PUtilityInputs& PUtilityInputs::instance() { return s_utility; }

PResult PUtilityInputs::initialize()
{
    registerClasses(CodeClasses);
    for (PNamedSemanticDescriptor& (*semantic)() : Semantics)
        PType::registerType(&semantic());
    return PE_OK;
}

} // namespace Plinth::PInputs
