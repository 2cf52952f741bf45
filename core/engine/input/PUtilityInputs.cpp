/*
 * Registers the input module's classes and vocabularies from two constant tables. One static
 * object does the work: it is constructed at the priority of the Inputs module, is reached through
 * instance(), and walks the tables when initialize() is called. A new source kind needs an entry
 * in the class table, or the size check stops the build.
 */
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
constexpr PClassRegistration CodeClasses[] = {
    registration<PInputSource>,
    registration<PInputSourceKey>,
    registration<PInputSourceJoypadButton>,
    registration<PInputSourceJoypadAxis>,
    registration<PInputSourceMouseButton>,
    registration<PInputSourceMouseDeltaX>,
    registration<PInputSourceMouseDeltaY>,
    registration<PInputSourceMouseDeltaWheel>,
    registration<PInputSourceTouchRotate>,
    registration<PInputSourceTouchPinch>,
    registration<PInputSourceTouchTwoFingerDragX>,
    registration<PInputSourceTouchTwoFingerDragY>,
    registration<PInputSourceTouchDragX>,
    registration<PInputSourceTouchDragY>,
    registration<PInputSourceMotionQuatX>,
    registration<PInputSourceMotionQuatY>,
    registration<PInputSourceMotionQuatZ>,
    registration<PInputSourceMotionQuatW>,
    registration<PInputSourceMotionAngularVelocityX>,
    registration<PInputSourceMotionAngularVelocityY>,
    registration<PInputSourceMotionAngularVelocityZ>,
    registration<PInputSourceMotionLinearAccelerationX>,
    registration<PInputSourceMotionLinearAccelerationY>,
    registration<PInputSourceMotionLinearAccelerationZ>,
    registration<PInputSourceVisionTrackerX>,
    registration<PInputSourceVisionTrackerY>,
    registration<PInputSourceVisionTrackerZ>,
    registration<PInputAction>,
    registration<PInputMap>,
};
// One parent, 26 source kinds, then the action and the map: 1 + 26 + 2 = 29. Only the number is
// checked, so a kind entered twice in place of another would pass.
static_assert(std::size(CodeClasses) == 1 + kInputSourceKindCount + 2, "every source kind is registered");

// The named semantics the input classes' members hold; they only enter the type registry.
constexpr PClassRegistration Semantics[] = {
    registration<PInputAxisSemantic>,
    registration<PInputChannelSemantic>,
    registration<PInputJoypadButtonSemantic>,
    registration<PInputKeySemantic>,
    registration<PInputMouseButtonSemantic>,
    registration<PInputTypeSemantic>,
};

// Static objects in different source files have no fixed construction order of their own; the
// priority gives this one its place among them.
PUtilityInputs s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Inputs))]];

} // namespace

PUtilityInputs::PUtilityInputs() : PUtility("Inputs", kEnginePriority) {}

// Returns the namespace-scope object, so a call made during static construction is valid only from
// code that runs after this module's priority.
PUtilityInputs& PUtilityInputs::instance() { return s_utility; }

PResult PUtilityInputs::initialize()
{
    // The classes go in before the vocabularies their members refer to; keep the two calls in this
    // order.
    registerClasses(CodeClasses);
    registerClasses(Semantics);
    return PE_OK;
}

} // namespace Plinth::PInputs
