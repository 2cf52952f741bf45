/*
 * Registers the capture record classes with the reflection system and maps a record kind to its
 * class descriptor. Each class has one static descriptor here, and its reflectRegister adds the
 * members to that descriptor under their own names. The members shared by the resource records are
 * bound once, on the base class, and the derived classes add just their object pointers. The
 * stream record stands apart: it has no such base and binds no members. getCaptureRecordClass
 * hands out the addresses of these same descriptors, so a new kind needs a descriptor, a
 * reflectRegister and an entry in that table.
 */
#include "engine/rendering/materials/PShaderParameterCapture.h"

#include <iterator>
#include <new>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/rendering/resources/PConstantBuffer.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/rendering/resources/PTexture.h"

namespace Plinth::PRendering {

namespace {

using Base = PShaderParameterCaptureBufferTextureBase;

} // namespace

// The base class can only be constructed with a type code, so its descriptor is declared without a
// default constructor and reflectConstruct takes that role.
PLINTH_CLASS_DESCRIPTOR(s_baseDescriptor,
                        PCompiledClassDescriptor<Base, PBase, PClassDescriptorWithoutDefaultConstructor>(
                            "PShaderParameterCaptureBufferTextureBase"));
// This and the resource descriptors that follow name Base as their parent, which is how they are
// tied to the three members bound there.
PLINTH_CLASS_DESCRIPTOR(s_texture2DDescriptor, PCompiledClassDescriptor<PShaderParameterCaptureBufferTexture2D, Base>(
                                                   "PShaderParameterCaptureBufferTexture2D"));
PLINTH_CLASS_DESCRIPTOR(s_texture3DDescriptor, PCompiledClassDescriptor<PShaderParameterCaptureBufferTexture3D, Base>(
                                                   "PShaderParameterCaptureBufferTexture3D"));
PLINTH_CLASS_DESCRIPTOR(s_cubeMapDescriptor, PCompiledClassDescriptor<PShaderParameterCaptureBufferTextureCubeMap, Base>(
                                                 "PShaderParameterCaptureBufferTextureCubeMap"));
PLINTH_CLASS_DESCRIPTOR(s_samplerDescriptor, PCompiledClassDescriptor<PShaderParameterCaptureBufferSampler, Base>(
                                                 "PShaderParameterCaptureBufferSampler"));
PLINTH_CLASS_DESCRIPTOR(s_structuredDescriptor,
                        PCompiledClassDescriptor<PShaderParameterCaptureBufferStructuredBuffer, Base>(
                            "PShaderParameterCaptureBufferStructuredBuffer"));
PLINTH_CLASS_DESCRIPTOR(s_rwStructuredDescriptor,
                        PCompiledClassDescriptor<PShaderParameterCaptureBufferRWStructuredBuffer, Base>(
                            "PShaderParameterCaptureBufferRWStructuredBuffer"));
PLINTH_CLASS_DESCRIPTOR(s_byteAddressDescriptor,
                        PCompiledClassDescriptor<PShaderParameterCaptureBufferByteAddressBuffer, Base>(
                            "PShaderParameterCaptureBufferByteAddressBuffer"));
PLINTH_CLASS_DESCRIPTOR(s_rwByteAddressDescriptor,
                        PCompiledClassDescriptor<PShaderParameterCaptureBufferRWByteAddressBuffer, Base>(
                            "PShaderParameterCaptureBufferRWByteAddressBuffer"));
PLINTH_CLASS_DESCRIPTOR(s_constantBufferDescriptor, PCompiledClassDescriptor<PShaderParameterCaptureConstantBuffer, Base>(
                                                        "PShaderParameterCaptureConstantBuffer"));
PLINTH_CLASS_DESCRIPTOR(s_dataBlockDescriptor, PCompiledClassDescriptor<PShaderParameterCaptureBufferDataBlock, Base>(
                                                   "PShaderParameterCaptureBufferDataBlock"));
PLINTH_CLASS_DESCRIPTOR(s_indexDataBlockDescriptor,
                        PCompiledClassDescriptor<PShaderParameterCaptureBufferIndexDataBlock, Base>(
                            "PShaderParameterCaptureBufferIndexDataBlock"));
PLINTH_CLASS_DESCRIPTOR(s_rwTexture2DDescriptor, PCompiledClassDescriptor<PShaderParameterCaptureBufferRWTexture2D, Base>(
                                                     "PShaderParameterCaptureBufferRWTexture2D"));
PLINTH_CLASS_DESCRIPTOR(s_rwTexture3DDescriptor, PCompiledClassDescriptor<PShaderParameterCaptureBufferRWTexture3D, Base>(
                                                     "PShaderParameterCaptureBufferRWTexture3D"));
// No parent is named, unlike above: the stream record does not derive from Base and so has no type
// code, shared buffer index or sampler state.
PLINTH_CLASS_DESCRIPTOR(s_streamDescriptor, PCompiledClassDescriptor<PShaderParameterCaptureBufferStream>(
                                                "PShaderParameterCaptureBufferStream"));

// Binds what all resource records share. A derived class should not bind these again; a member
// added to the base class belongs here.
void Base::reflectRegister()
{
    PClassDescriptor& d = s_baseDescriptor;
    bindMember<"m_parameterType", &Base::m_parameterType>(d);
    bindMember<"m_textureBufferIndex", &Base::m_textureBufferIndex>(d);
    bindMember<"m_samplerState", &Base::m_samplerState>(d);
}

// Builds the record in storage that the caller provides and owns, which must be large enough and
// suitably aligned. The code 255 differs from those the derived constructors pass, 66 to 78, 222
// and 226, so such a record cannot be taken for one of them.
Base* Base::reflectConstruct(void* place) { return new (place) Base(255); }

// Adds the one pointer that differs by kind. Buffer index and sampler state, which textureRecord
// in the scene-wide set also fills, are bound on the base.
void PShaderParameterCaptureBufferTexture2D::reflectRegister()
{
    PClassDescriptor& d = s_texture2DDescriptor;
    bindMember<"m_texture", &PShaderParameterCaptureBufferTexture2D::m_texture>(d);
}

// Same member name as in the 2D record but a different pointer type, so the two need separate
// classes and descriptors.
void PShaderParameterCaptureBufferTexture3D::reflectRegister()
{
    PClassDescriptor& d = s_texture3DDescriptor;
    bindMember<"m_texture", &PShaderParameterCaptureBufferTexture3D::m_texture>(d);
}

void PShaderParameterCaptureBufferTextureCubeMap::reflectRegister()
{
    PClassDescriptor& d = s_cubeMapDescriptor;
    bindMember<"m_texture", &PShaderParameterCaptureBufferTextureCubeMap::m_texture>(d);
}

// The sampler itself sits in the base's m_samplerState; the pointer bound here carries nothing but
// is still part of the reflected shape.
void PShaderParameterCaptureBufferSampler::reflectRegister()
{
    PClassDescriptor& d = s_samplerDescriptor;
    bindMember<"m_unusedPointer", &PShaderParameterCaptureBufferSampler::m_unusedPointer>(d);
}

// Two object pointers of different types, both null in a default record; the scheme repeats in the
// read-write and byte-address records.
void PShaderParameterCaptureBufferStructuredBuffer::reflectRegister()
{
    using R = PShaderParameterCaptureBufferStructuredBuffer;
    PClassDescriptor& d = s_structuredDescriptor;
    bindMember<"m_structuredBuffer", &R::m_structuredBuffer>(d);
    bindMember<"m_dataBlock", &R::m_dataBlock>(d);
}

// The members carry an rw prefix, so their reflected names differ from those of the read-only
// record. The scene-wide set fills just the buffer pointer and leaves the data block null.
void PShaderParameterCaptureBufferRWStructuredBuffer::reflectRegister()
{
    using R = PShaderParameterCaptureBufferRWStructuredBuffer;
    PClassDescriptor& d = s_rwStructuredDescriptor;
    bindMember<"m_rwStructuredBuffer", &R::m_rwStructuredBuffer>(d);
    bindMember<"m_rwDataBlock", &R::m_rwDataBlock>(d);
}

// Has the same two members as the structured-buffer record; the class and the type code, 75
// against 72, tell them apart.
void PShaderParameterCaptureBufferByteAddressBuffer::reflectRegister()
{
    using R = PShaderParameterCaptureBufferByteAddressBuffer;
    PClassDescriptor& d = s_byteAddressDescriptor;
    bindMember<"m_structuredBuffer", &R::m_structuredBuffer>(d);
    bindMember<"m_dataBlock", &R::m_dataBlock>(d);
}

// The one record with three object pointers: besides a structured buffer and a data block it has a
// place for an indirect-arguments buffer.
void PShaderParameterCaptureBufferRWByteAddressBuffer::reflectRegister()
{
    using R = PShaderParameterCaptureBufferRWByteAddressBuffer;
    PClassDescriptor& d = s_rwByteAddressDescriptor;
    bindMember<"m_rwStructuredBuffer", &R::m_rwStructuredBuffer>(d);
    bindMember<"m_rwDataBlock", &R::m_rwDataBlock>(d);
    bindMember<"m_rwIndirectArgsBuffer", &R::m_rwIndirectArgsBuffer>(d);
}

// The pointer refers to the buffer object, while the base's m_textureBufferIndex says which of its
// entries was current when the record was filled.
void PShaderParameterCaptureConstantBuffer::reflectRegister()
{
    PClassDescriptor& d = s_constantBufferDescriptor;
    bindMember<"m_constantBuffer", &PShaderParameterCaptureConstantBuffer::m_constantBuffer>(d);
}

// Binds a data block as the record's sole object, whereas the buffer records above have it as a
// second pointer next to a buffer.
void PShaderParameterCaptureBufferDataBlock::reflectRegister()
{
    PClassDescriptor& d = s_dataBlockDescriptor;
    bindMember<"m_dataBlock", &PShaderParameterCaptureBufferDataBlock::m_dataBlock>(d);
}

// Index data blocks have their own pointer type and type code, 226 against 222, and so cannot
// share the record above.
void PShaderParameterCaptureBufferIndexDataBlock::reflectRegister()
{
    PClassDescriptor& d = s_indexDataBlockDescriptor;
    bindMember<"m_indexDataBlock", &PShaderParameterCaptureBufferIndexDataBlock::m_indexDataBlock>(
        d);
}

// Binds m_texture just as the read-only 2D record does; only the class and the type code, 77
// instead of 66, mark the access as read-write.
void PShaderParameterCaptureBufferRWTexture2D::reflectRegister()
{
    PClassDescriptor& d = s_rwTexture2DDescriptor;
    bindMember<"m_texture", &PShaderParameterCaptureBufferRWTexture2D::m_texture>(d);
}

// The read-write counterpart of the 3D record, with type code 78 in place of 67.
void PShaderParameterCaptureBufferRWTexture3D::reflectRegister()
{
    PClassDescriptor& d = s_rwTexture3DDescriptor;
    bindMember<"m_texture", &PShaderParameterCaptureBufferRWTexture3D::m_texture>(d);
}

// Stored inside parameter buffers, which the cluster writer requires to be marked unpacked.
void PShaderParameterCaptureBufferStream::reflectRegister()
{
    // Sets a flag and binds nothing, so the data block, stream entry and buffer index stay unknown
    // to reflection.
    s_streamDescriptor.addFlags(PClassDescriptor::SerializeUnpacked);
}

// A plain table lookup by the kind's numeric value. The kind is not range-checked, so it must be
// one of the enumerators up to IndexDataBlock; None, at 0, gives null.
PClassDescriptor* getCaptureRecordClass(PCaptureRecordKind kind)
{
    // In the order of the kinds.
    static PClassDescriptor* const classes[] = {
        nullptr,
        &s_texture2DDescriptor,
        &s_texture3DDescriptor,
        &s_cubeMapDescriptor,
        &s_samplerDescriptor,
        &s_structuredDescriptor,
        &s_rwStructuredDescriptor,
        &s_constantBufferDescriptor,
        &s_byteAddressDescriptor,
        &s_rwByteAddressDescriptor,
        &s_rwTexture2DDescriptor,
        &s_rwTexture3DDescriptor,
        &s_dataBlockDescriptor,
        &s_indexDataBlockDescriptor,
    };
    // Catches a missing or surplus entry, here 14 entries for a last kind of 13, but not two
    // entries swapped. The order differs from that of the descriptors above: the constant buffer
    // sits at 7, before the byte-address records at 8 and 9.
    static_assert(std::size(classes) == size_t(PCaptureRecordKind::IndexDataBlock) + 1);
    return classes[size_t(kind)];
}

} // namespace Plinth::PRendering
