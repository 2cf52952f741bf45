/*
 * Makes four framework classes known to the reflection system. Each class has a descriptor object
 * at namespace scope, and its reflectRegister binds names to methods or fields on that descriptor.
 * PApplication::configure passes the table of registrations to registerClasses. A name bound here
 * is what reflected callers use, so renaming one changes their interface even though the C++ still
 * builds.
 */
#include <iterator>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/framework/PApplication.h"
#include "engine/framework/PApplicationViewport.h"
#include "engine/framework/PDebugUtils.h"

namespace Plinth::PFramework {

namespace {

// An application is never made or copied from an image: its class keeps none, so it has no fallback
// object until one is set.
class PApplicationClassDescriptor : public PCompiledClassDescriptor<PApplication, PBase, PClassDescriptorAbstract> {
public:
    // The base constructor runs first, so these calls replace whatever buffers it set up.
    explicit PApplicationClassDescriptor(const char* name) : PCompiledClassDescriptor(name)
    {
        setDefaultBuffer(nullptr);
        setValidationBuffer(nullptr);
        setWriteMaskBuffer(nullptr);
    }
};

} // namespace

PLINTH_CLASS_DESCRIPTOR(s_applicationDescriptor, PApplicationClassDescriptor("PApplication"));
// PApplicationViewport has no default constructor for the descriptor to use, hence the explicit
// third argument; the two classes below rely on the template's defaults.
PLINTH_CLASS_DESCRIPTOR(s_viewportDescriptor,
                        PCompiledClassDescriptor<PApplicationViewport, PBase, PClassDescriptorWithoutDefaultConstructor>(
                            "PApplicationViewport"));
PLINTH_CLASS_DESCRIPTOR(s_debugUtilsDescriptor, PCompiledClassDescriptor<PDebugUtils>("PDebugUtils"));
PLINTH_CLASS_DESCRIPTOR(s_inputMapperDescriptor, PCompiledClassDescriptor<PInputMapper>("PInputMapper"));

namespace {

// A new class needs an entry here as well as a descriptor above, because this table is all that
// configure hands over.
constexpr PClassRegistration FrameworkClasses[] = {
    registration<PApplication>,
    registration<PApplicationViewport>,
    registration<PDebugUtils>,
    registration<PInputMapper>,
};

} // namespace

// The entry calls configure before it applies the command line and starts the window. This body
// has no failure path and returns PE_OK in every case.
PResult PApplication::configure()
{
    registerClasses(FrameworkClasses);
    return PE_OK;
}

void PApplication::reflectRegister()
{
    using Self = PApplication;
    PClassDescriptor& descriptor = s_applicationDescriptor;
    // Bound as a static function, so it is called without an instance, unlike the methods that
    // follow.
    bindStaticFunction<"GetApplicationForScript", &Self::GetApplicationForScript>(descriptor);
    bindMethod<"getWidth", &Self::getWidth>(descriptor);
    bindMethod<"getHeight", &Self::getHeight>(descriptor);
    bindMethod<"getTotalElapsedTime", &Self::getTotalElapsedTime>(descriptor);
    bindMethod<"getElapsedTime", &Self::getElapsedTime>(descriptor);
    bindMethod<"getFrameCount", &Self::getFrameCount>(descriptor);
    // The cast selects the const overload by its full type; the bare address of an overloaded
    // method would be ambiguous as a template argument.
    bindMethod<"getWorld", static_cast<const PWorld* (Self::*)() const>(&Self::getWorld)>(descriptor);
    bindMethod<"getInput", &Self::getInput>(descriptor);
    bindMethod<"getInputMapper", &Self::getInputMapper>(descriptor);
    bindMethod<"getViewportCount", &Self::getViewportCount>(descriptor);
    bindMethod<"getViewport", &Self::getViewport>(descriptor);
    bindMethod<"getDebugUtils", &Self::getDebugUtils>(descriptor);
}

void PApplicationViewport::reflectRegister()
{
    using Self = PApplicationViewport;
    PClassDescriptor& descriptor = s_viewportDescriptor;
    bindMethod<"getAspect", &Self::getAspect>(descriptor);
    bindMethod<"getWidth", &Self::getWidth>(descriptor);
    bindMethod<"getHeight", &Self::getHeight>(descriptor);
    bindMethod<"getX", &Self::getX>(descriptor);
    bindMethod<"getY", &Self::getY>(descriptor);
}

void PDebugUtils::reflectRegister()
{
    using Self = PDebugUtils;
    PClassDescriptor& descriptor = s_debugUtilsDescriptor;
    // This is the one field bound. The line list and the renderer are not, so reflected callers
    // change the list through drawLine and clear, and get no result when a line cannot be stored.
    bindMember<"m_autoClear", &Self::m_autoClear>(descriptor);
    bindMethod<"drawLine", &Self::drawLine>(descriptor);
    bindMethod<"clear", &Self::clear>(descriptor);
}

void PInputMapper::reflectRegister()
{
    using Self = PInputMapper;
    PClassDescriptor& descriptor = s_inputMapperDescriptor;
    bindMethod<"getMouseX", &Self::getMouseX>(descriptor);
    bindMethod<"getMouseY", &Self::getMouseY>(descriptor);
}

} // namespace Plinth::PFramework
