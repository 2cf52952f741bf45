/*
 * Describes the two atlas classes to reflection: each has one descriptor at file scope, and its
 * reflectRegister fills that descriptor with a name and a member pointer per field. The atlas also
 * names the class of its rectangle array before it binds the member of that type.
 */
#include "engine/sprite/PTextureAtlasInfo.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/rendering/resources/PTexture.h"

namespace Plinth::PSprite {

PLINTH_CLASS_DESCRIPTOR(s_subTextureInfoDescriptor, PCompiledClassDescriptor<PSubTextureInfo>("PSubTextureInfo"));
PLINTH_CLASS_DESCRIPTOR(s_textureAtlasInfoDescriptor, PCompiledClassDescriptor<PTextureAtlasInfo>("PTextureAtlasInfo"));

void PSubTextureInfo::reflectRegister()
{
    PClassDescriptor& d = s_subTextureInfoDescriptor;
    // The text and the member pointer are given separately, so renaming a field means changing
    // both if they are to stay alike.
    bindMember<"m_name", &PSubTextureInfo::m_name>(d);
    bindMember<"m_uOrigin", &PSubTextureInfo::m_uOrigin>(d);
    bindMember<"m_vOrigin", &PSubTextureInfo::m_vOrigin>(d);
    bindMember<"m_textureSizeX", &PSubTextureInfo::m_textureSizeX>(d);
    bindMember<"m_textureSizeY", &PSubTextureInfo::m_textureSizeY>(d);
}

void PTextureAtlasInfo::reflectRegister()
{
    PClassDescriptor& d = s_textureAtlasInfoDescriptor;
    // The array class is named here, at every registration.
    getClassDescriptorFor<PArray<PSubTextureInfo>>("PArray<PSubTextureInfo>");
    bindMember<"m_texture", &PTextureAtlasInfo::m_texture>(d);
    bindMember<"m_subTextures", &PTextureAtlasInfo::m_subTextures>(d);
}

} // namespace Plinth::PSprite
