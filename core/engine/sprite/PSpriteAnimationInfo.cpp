/*
 * Builds and reads a list of sub-texture indices that have meaning only together with the atlas.
 * Both add methods check against the atlas before appending, so a refused frame leaves the list
 * unchanged, and findFrame resolves an index through the atlas again on each call.
 */
#include "engine/sprite/PSpriteAnimationInfo.h"

#include <cstring>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/sprite/PTextureAtlasInfo.h"

namespace Plinth::PSprite {

PLINTH_CLASS_DESCRIPTOR(s_spriteAnimationInfoDescriptor,
                        PCompiledClassDescriptor<PSpriteAnimationInfo>("PSpriteAnimationInfo"));

PResult PSpriteAnimationInfo::addSubTextureID(uint32_t index)
{
    if (!m_textureAtlasInfo)
        return PE_NOT_INITIALISED;
    if (!m_textureAtlasInfo->findSubTexture(index))
        return PE_OUT_OF_RANGE;
    return m_subTextureIDs.append(index);
}

PResult PSpriteAnimationInfo::addSubTextureByName(const char* name)
{
    if (!name)
        return PE_NULL_POINTER;
    if (!m_textureAtlasInfo)
        return PE_NOT_INITIALISED;
    const PArray<PSubTextureInfo>& subTextures = m_textureAtlasInfo->m_subTextures;
    for (uint32_t i = 0; i < subTextures.getCount(); ++i) {
        const char* text = subTextures[i].m_name.getText();
        // The pointer test spares the comparison when both are the same text, and unnamed
        // sub-textures are passed over. With the names "a", "b", "b", asking for "b" appends 1.
        if (text == name || (text && std::strcmp(text, name) == 0))
            return m_subTextureIDs.append(i);
    }
    return PE_NOT_FOUND;
}

const PSubTextureInfo* PSpriteAnimationInfo::findFrame(uint32_t frame) const
{
    if (!m_textureAtlasInfo || frame >= m_subTextureIDs.getCount())
        return nullptr;
    // May still be null, as the atlas pointer is public and can be changed after frames were
    // added. With ids 4, 4, 2, frame 1 looks up sub-texture 4.
    return m_textureAtlasInfo->findSubTexture(m_subTextureIDs[frame]);
}

void PSpriteAnimationInfo::reflectRegister()
{
    PClassDescriptor& d = s_spriteAnimationInfoDescriptor;
    // Names the array type before m_subTextureIDs, a member of that type, is bound below.
    getClassDescriptorFor<PArray<uint32_t>>("PArray<PUInt32>");
    bindMember<"m_name", &PSpriteAnimationInfo::m_name>(d);
    bindMember<"m_textureAtlasInfo", &PSpriteAnimationInfo::m_textureAtlasInfo>(d);
    bindMember<"m_subTextureIDs", &PSpriteAnimationInfo::m_subTextureIDs>(d);
    bindMethod<"addSubTextureID", &PSpriteAnimationInfo::addSubTextureID>(d);
    bindMethod<"addSubTextureByName", &PSpriteAnimationInfo::addSubTextureByName>(d);
    bindMethod<"setName", &PSpriteAnimationInfo::setName>(d);
    bindMethod<"getSubTextureCount", &PSpriteAnimationInfo::getSubTextureCount>(d);
}

} // namespace Plinth::PSprite
