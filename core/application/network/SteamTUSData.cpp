/*
 * Registers the storage record with the engine's reflection: a class descriptor, to which a static
 * function binds the record's variables array and data array by name.
 */
#include "application/network/SteamTUSData.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Vornak::Application::Network {

PLINTH_CLASS_DESCRIPTOR(sSteamTUSDataClass, Plinth::PCompiledClassDescriptor<SteamTUSData>("SteamTUSData"));

void SteamTUSData::reflectRegister()
{
    // Both array types get their descriptors before the members of those types are bound.
    Plinth::getClassDescriptorFor<Plinth::PArray<long long>>("PArray<PInt64>");
    Plinth::getClassDescriptorFor<Plinth::PArray<RawDataBlock>>("PArray<RawDataBlock>");
    Plinth::bindMember<"mTUSVariables", &SteamTUSData::mTUSVariables>(sSteamTUSDataClass);
    Plinth::bindMember<"mTUSDatas", &SteamTUSData::mTUSDatas>(sSteamTUSDataClass);
}

} // namespace Vornak::Application::Network
