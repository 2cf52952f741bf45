/*
 * Describes the stadium asset and its nested seat record to the reflection system, binding each
 * field under a string name.
 */
#include "game/BaseballCrowdStadium.h"

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBaseballCrowdStadiumClass,
                        Plinth::PCompiledClassDescriptor<BaseballCrowdStadium>("BaseballCrowdStadium"));
// Registered as plain "Seat", without the enclosing class's name.
PLINTH_CLASS_DESCRIPTOR(sSeatClass, Plinth::PCompiledClassDescriptor<BaseballCrowdStadium::Seat>("Seat"));

void BaseballCrowdStadium::reflectRegister()
{
    // Names the array type's descriptor before mSeats, which is of that type, is bound.
    Plinth::getClassDescriptorFor<Plinth::PArray<Seat>>("PArray<Seat>");
    Plinth::bindMember<"mStadiumId", &BaseballCrowdStadium::mStadiumId>(sBaseballCrowdStadiumClass);
    Plinth::bindMember<"mSeats", &BaseballCrowdStadium::mSeats>(sBaseballCrowdStadiumClass);
}

void BaseballCrowdStadium::Seat::reflectRegister()
{
    // The quoted name is separate from the C++ identifier: renaming the member alone leaves the
    // reflected name unchanged.
    Plinth::bindMember<"mLocalWorld", &Seat::mLocalWorld>(sSeatClass);
    Plinth::bindMember<"mLightingColor", &Seat::mLightingColor>(sSeatClass);
    Plinth::bindMember<"mColorMap", &Seat::mColorMap>(sSeatClass);
}

} // namespace Vornak::dov
