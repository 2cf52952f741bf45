/*
 * Gives the four location classes their reflection descriptors and registers each with the fields
 * it declares itself. The offset is bound once, on the base class, and the other three name that
 * class as parent instead of binding it again. Each registration follows the same order: the type,
 * its members, then the namespace.
 */
#include "engine/rendering/PShaderParameterCaptureBufferLocation.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Plinth::PRendering {

namespace {

using Location = PShaderParameterCaptureBufferLocation;
using LocationSize = PShaderParameterCaptureBufferLocationSize;
using LocationType = PShaderParameterCaptureBufferLocationType;
using LocationTypeConstantBuffer = PShaderParameterCaptureBufferLocationTypeConstantBuffer;

} // namespace

// Stands before the other three because they name Location as their parent, and a parent's
// descriptor has to be built first.
PLINTH_CLASS_DESCRIPTOR(s_locationDescriptor, PCompiledClassDescriptor<Location>("PShaderParameterCaptureBufferLocation"));
PLINTH_CLASS_DESCRIPTOR(s_locationSizeDescriptor,
                        PCompiledClassDescriptor<LocationSize, Location>("PShaderParameterCaptureBufferLocationSize"));
PLINTH_CLASS_DESCRIPTOR(s_locationTypeDescriptor,
                        PCompiledClassDescriptor<LocationType, Location>("PShaderParameterCaptureBufferLocationType"));
PLINTH_CLASS_DESCRIPTOR(s_locationTypeConstantBufferDescriptor,
                        PCompiledClassDescriptor<LocationTypeConstantBuffer, Location>(
                            "PShaderParameterCaptureBufferLocationTypeConstantBuffer"));

void Location::reflectRegister()
{
    PClassDescriptor& d = s_locationDescriptor;
    PType::registerType(&d);
    bindMember<"m_offset", &Location::m_offset>(d);
    d.addToNamespace();
}

void LocationSize::reflectRegister()
{
    PClassDescriptor& d = s_locationSizeDescriptor;
    PType::registerType(&d);
    // Binds the raw 16 bits, not the masked size: a stored 0x2010 reads as 0x2010 here, while
    // getSlotSize answers 0x10, or 16 bytes.
    bindMember<"m_size", &LocationSize::m_size>(d);
    d.addToNamespace();
}

void LocationType::reflectRegister()
{
    PClassDescriptor& d = s_locationTypeDescriptor;
    PType::registerType(&d);
    bindMember<"m_type", &LocationType::m_type>(d);
    d.addToNamespace();
}

void LocationTypeConstantBuffer::reflectRegister()
{
    PClassDescriptor& d = s_locationTypeConstantBufferDescriptor;
    PType::registerType(&d);
    bindMember<"m_constantBufferLocation", &LocationTypeConstantBuffer::m_constantBufferLocation>(d);
    // A separate 32-bit field with no mask, since this class derives from Location and not from
    // LocationSize.
    bindMember<"m_size", &LocationTypeConstantBuffer::m_size>(d);
    bindMember<"m_type", &LocationTypeConstantBuffer::m_type>(d);
    d.addToNamespace();
}

} // namespace Plinth::PRendering
