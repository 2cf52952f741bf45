#include "game/BaseballCrowdStadium.h"

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBaseballCrowdStadiumClass,
                        Plinth::PCompiledClassDescriptor<BaseballCrowdStadium>("BaseballCrowdStadium"));

void BaseballCrowdStadium::reflectRegister()
{
    Plinth::getClassDescriptorFor<Plinth::PArray<Plinth::PMatrix4>>("PArray<PMatrix4>");
    Plinth::bindMember<"mSeats", &BaseballCrowdStadium::mSeats>(sBaseballCrowdStadiumClass);
}

} // namespace Vornak::dov
