/*
 * Gives the four parameter-location classes their class descriptors and binds their data members
 * to those by name. The second template argument of a descriptor names the base class, so the
 * three derived classes are siblings directly below the plain location. Each reflectRegister binds
 * just the members its own class declares.
 */
#include "engine/rendering/materials/PShaderParameterCaptureBufferLocation.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Plinth::PRendering {

PLINTH_CLASS_DESCRIPTOR(s_locationDescriptor,
                        PCompiledClassDescriptor<PShaderParameterCaptureBufferLocation>(
                            "PShaderParameterCaptureBufferLocation"));
PLINTH_CLASS_DESCRIPTOR(s_locationSizeDescriptor,
                        PCompiledClassDescriptor<PShaderParameterCaptureBufferLocationSize,
                                                 PShaderParameterCaptureBufferLocation>(
                            "PShaderParameterCaptureBufferLocationSize"));
PLINTH_CLASS_DESCRIPTOR(s_locationTypeDescriptor,
                        PCompiledClassDescriptor<PShaderParameterCaptureBufferLocationType,
                                                 PShaderParameterCaptureBufferLocation>(
                            "PShaderParameterCaptureBufferLocationType"));
PLINTH_CLASS_DESCRIPTOR(s_locationConstantBufferDescriptor,
                        PCompiledClassDescriptor<PShaderParameterCaptureBufferLocationTypeConstantBuffer,
                                                 PShaderParameterCaptureBufferLocation>(
                            "PShaderParameterCaptureBufferLocationTypeConstantBuffer"));

void PShaderParameterCaptureBufferLocation::reflectRegister()
{
    // Bound here alone: the descriptors of the derived classes name this one's class as their base
    // and do not bind the offset again.
    bindMember<"m_offset", &PShaderParameterCaptureBufferLocation::m_offset>(s_locationDescriptor);
}

void PShaderParameterCaptureBufferLocationSize::reflectRegister()
{
    // The raw word is bound, light index included: 0x2010 holds slot size 16 and light 1.
    bindMember<"m_size", &PShaderParameterCaptureBufferLocationSize::m_size>(s_locationSizeDescriptor);
}

void PShaderParameterCaptureBufferLocationType::reflectRegister()
{
    bindMember<"m_type", &PShaderParameterCaptureBufferLocationType::m_type>(s_locationTypeDescriptor);
}

void PShaderParameterCaptureBufferLocationTypeConstantBuffer::reflectRegister()
{
    using L = PShaderParameterCaptureBufferLocationTypeConstantBuffer;
    PClassDescriptor& d = s_locationConstantBufferDescriptor;
    bindMember<"m_constantBufferLocation", &L::m_constantBufferLocation>(d);
    // A full 32-bit size, separate from the masked 16-bit word of the sized form, which is not a
    // base of this class.
    bindMember<"m_size", &L::m_size>(d);
    bindMember<"m_type", &L::m_type>(d);
}

} // namespace Plinth::PRendering
