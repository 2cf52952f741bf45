// The class descriptors of the rendering module's GPU resources (textures, render targets, sampler
// states and buffers) with their registered members and script methods; the module's utility
// object registers them.
#include <algorithm>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/rendering/resources/PConstantBuffer.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PRendering {

// Class, reflected parent, descriptor kind, stored alignment; parents before children, so that
// every descriptor is built after its parent's. Render targets are stored 16-aligned.
#define PLINTH_RESOURCE_CLASSES(X)                                                                  \
    X(PConstantBufferBase, PBase, PClassDescriptorConcrete, 4)                                      \
    X(PConstantBufferD3D11, PConstantBufferBase, PClassDescriptorConcrete, alignof(PConstantBufferD3D11)) \
    X(PConstantBuffer, PConstantBufferD3D11, PClassDescriptorConcrete, alignof(PConstantBuffer))   \
    X(PTextureCommonBase, PBase, PClassDescriptorConcrete, alignof(PTextureCommonBase))             \
    X(PTexture2DBase, PTextureCommonBase, PClassDescriptorConcrete, alignof(PTexture2DBase))        \
    X(PTexture2DD3D11, PTexture2DBase, PClassDescriptorConcrete, alignof(PTexture2DD3D11))          \
    X(PTexture2D, PTexture2DD3D11, PClassDescriptorConcrete, alignof(PTexture2D))                   \
    X(PTexture3DBase, PTextureCommonBase, PClassDescriptorConcrete, alignof(PTexture3DBase))        \
    X(PTexture3DD3D11, PTexture3DBase, PClassDescriptorConcrete, alignof(PTexture3DD3D11))          \
    X(PTexture3D, PTexture3DD3D11, PClassDescriptorConcrete, alignof(PTexture3D))                   \
    X(PTextureCubeMapBase, PTextureCommonBase, PClassDescriptorConcrete, alignof(PTextureCubeMapBase)) \
    X(PTextureCubeMapD3D11, PTextureCubeMapBase, PClassDescriptorConcrete, alignof(PTextureCubeMapD3D11)) \
    X(PTextureCubeMap, PTextureCubeMapD3D11, PClassDescriptorConcrete, alignof(PTextureCubeMap))    \
    X(PSamplerStateBase, PBase, PClassDescriptorConcrete, 4)                                        \
    X(PSamplerStateD3D11, PSamplerStateBase, PClassDescriptorConcrete, 4)                           \
    X(PSamplerState, PSamplerStateD3D11, PClassDescriptorConcrete, 4)                               \
    X(PRenderTargetBase, PBase, PClassDescriptorAbstract, 16)                                       \
    X(PRenderTargetD3D11, PRenderTargetBase, PClassDescriptorAbstract, 16)                          \
    X(PRenderTarget, PRenderTargetD3D11, PClassDescriptorWithoutDefaultConstructor, alignof(PRenderTarget)) \
    X(PStructuredBufferBase, PBase, PClassDescriptorConcrete, 4)                                    \
    X(PStructuredBufferD3D11, PStructuredBufferBase, PClassDescriptorConcrete, alignof(PStructuredBufferD3D11)) \
    X(PStructuredBuffer, PStructuredBufferD3D11, PClassDescriptorConcrete, alignof(PStructuredBuffer)) \
    X(PIndirectArgsBufferBase, PBase, PClassDescriptorConcrete, 4)                                  \
    X(PIndirectArgsBufferD3D11, PIndirectArgsBufferBase, PClassDescriptorConcrete, alignof(PIndirectArgsBufferD3D11)) \
    X(PIndirectArgsBuffer, PIndirectArgsBufferD3D11, PClassDescriptorConcrete, alignof(PIndirectArgsBuffer))

// Stringises the class name for the descriptor and pastes it into the variable's name. The row of
// PTexture2D gives s_PTexture2D, described as "PTexture2D" with PTexture2DD3D11 as parent. The
// functions below refer to descriptors by these pasted names, so renaming a class in the list
// means renaming its use there too.
#define PLINTH_DEFINE_DESCRIPTOR(Class, Parent, Kind, Alignment) \
    PLINTH_CLASS_DESCRIPTOR(s_##Class, PCompiledClassDescriptor<Class, Parent, Kind, Alignment>(#Class));
// Expands to one descriptor per row in the order of the list, which is why a row must not be moved
// above the row of its parent.
PLINTH_RESOURCE_CLASSES(PLINTH_DEFINE_DESCRIPTOR)
#undef PLINTH_DEFINE_DESCRIPTOR

namespace {

// Passed with each member bound below. These fields describe objects that may already exist on the
// device, and a script that wrote one would make it disagree with the GPU object without changing
// that object.
constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;

} // namespace

// The size is bound on the base only; the Direct3D 11 and final classes have their own
// descriptors, linked to this one through the parent column of the list.
void PConstantBufferBase::reflectRegister()
{
    PClassDescriptor& d = s_PConstantBufferBase;
    // The registered name is a string literal separate from the member pointer, so renaming the
    // C++ field does not rename what is registered.
    bindMember<"m_size", &PConstantBufferBase::m_size>(d, kReadOnly);
}

// Holds what 2D, 3D and cube textures have in common, since the rows of all three descend from
// this class. Their extents differ in number and are bound by each kind for itself.
void PTextureCommonBase::reflectRegister()
{
    using T = PTextureCommonBase;
    PClassDescriptor& d = s_PTextureCommonBase;
    bindMember<"m_format", &T::m_format>(d, kReadOnly);
    bindMember<"m_memoryType", &T::m_memoryType>(d, kReadOnly);
    bindMember<"m_mipmapCount", &T::m_mipmapCount>(d, kReadOnly);
    bindMember<"m_maxMipLevel", &T::m_maxMipLevel>(d, kReadOnly);
    bindMember<"m_textureFlags", &T::m_textureFlags>(d, kReadOnly);
    // A method takes no access flag, unlike the members above.
    bindMethod<"getFormatName", &T::getFormatName>(d);
}

void PTexture2DBase::reflectRegister()
{
    PClassDescriptor& d = s_PTexture2DBase;
    bindMember<"m_width", &PTexture2DBase::m_width>(d, kReadOnly);
    bindMember<"m_height", &PTexture2DBase::m_height>(d, kReadOnly);
}

// Width and height are bound again here because the parent of a 3D texture is PTextureCommonBase,
// not PTexture2DBase; nothing bound for 2D textures applies.
void PTexture3DBase::reflectRegister()
{
    PClassDescriptor& d = s_PTexture3DBase;
    bindMember<"m_width", &PTexture3DBase::m_width>(d, kReadOnly);
    bindMember<"m_height", &PTexture3DBase::m_height>(d, kReadOnly);
    bindMember<"m_depth", &PTexture3DBase::m_depth>(d, kReadOnly);
}

void PTextureCubeMapBase::reflectRegister()
{
    PClassDescriptor& d = s_PTextureCubeMapBase;
    // One extent is enough, as the faces of a cube map are square.
    bindMember<"m_size", &PTextureCubeMapBase::m_size>(d, kReadOnly);
}

// Pairs read-only fields with setter methods. A script changes a setting through its setter, which
// refuses once the device sampler exists; a directly writable field would go round that check and
// leave the sampler working with older settings.
void PSamplerStateBase::reflectRegister()
{
    using T = PSamplerStateBase;
    PClassDescriptor& d = s_PSamplerStateBase;
    bindMember<"m_minFilter", &T::m_minFilter>(d, kReadOnly);
    bindMember<"m_magFilter", &T::m_magFilter>(d, kReadOnly);
    bindMember<"m_wrapS", &T::m_wrapS>(d, kReadOnly);
    bindMember<"m_wrapT", &T::m_wrapT>(d, kReadOnly);
    bindMember<"m_wrapR", &T::m_wrapR>(d, kReadOnly);
    bindMember<"m_lodBias", &T::m_lodBias>(d, kReadOnly);
    bindMember<"m_maxAnisotropy", &T::m_maxAnisotropy>(d, kReadOnly);
    // One packed number with red in the lowest byte: opaque red reads as 0xFF0000FF, and
    // 0x000000FF is red with zero alpha.
    bindMember<"m_borderColor", &T::m_borderColor>(d, kReadOnly);
    bindMember<"m_baseLevel", &T::m_baseLevel>(d, kReadOnly);
    bindMember<"m_maxLevel", &T::m_maxLevel>(d, kReadOnly);
    // Shows the comparison setting and the creation lock together: a comparing sampler reads 0x40
    // before its device sampler is made and 0xC0 afterwards.
    bindMember<"m_flags", &T::m_flags>(d, kReadOnly);
    bindMethod<"setMinFilter", &T::setMinFilter>(d);
    // The one setter here that also checks its value, so it can fail with PE_INVALID_ARGUMENT as
    // well as PE_ALREADY_SET.
    bindMethod<"setMagFilter", &T::setMagFilter>(d);
    bindMethod<"setWrapS", &T::setWrapS>(d);
    bindMethod<"setWrapT", &T::setWrapT>(d);
    bindMethod<"setWrapR", &T::setWrapR>(d);
    bindMethod<"setLodBias", &T::setLodBias>(d);
    bindMethod<"setMaxAnisotropy", &T::setMaxAnisotropy>(d);
    bindMethod<"setBorderColor", &T::setBorderColor>(d);
    bindMethod<"setBaseLevel", &T::setBaseLevel>(d);
    bindMethod<"setMaxLevel", &T::setMaxLevel>(d);
    // Changes the comparison bit of m_flags. The creation bit has no setter, because creating and
    // releasing the device sampler control it.
    bindMethod<"setEnableCompare", &T::setEnableCompare>(d);
}

// These go to a descriptor of the abstract kind: the list makes PRenderTargetBase and its Direct3D
// 11 layer abstract, and PRenderTarget a class without a default constructor.
void PRenderTargetBase::reflectRegister()
{
    PClassDescriptor& d = s_PRenderTargetBase;
    bindMember<"m_msaaType", &PRenderTargetBase::m_msaaType>(d, kReadOnly);
    bindMember<"m_renderTargetFlags", &PRenderTargetBase::m_renderTargetFlags>(d, kReadOnly);
}

// Binds the shape and usage of the buffer. The copy in use and the mapping state are left unbound;
// they change with each write cycle and belong to the renderer's side.
void PStructuredBufferBase::reflectRegister()
{
    using T = PStructuredBufferBase;
    PClassDescriptor& d = s_PStructuredBufferBase;
    // Count and element size are recorded before the device is asked for the buffer, so after a
    // failed creation they still show the request. Their product is the byte width: 100 elements
    // of 16 bytes ask for 1600.
    bindMember<"m_elementCount", &T::m_elementCount>(d, kReadOnly);
    bindMember<"m_elementSize", &T::m_elementSize>(d, kReadOnly);
    // These bits are the structured buffer's own and share nothing with the sampler's m_flags.
    bindMember<"m_flags", &T::m_flags>(d, kReadOnly);
}

} // namespace Plinth::PRendering
