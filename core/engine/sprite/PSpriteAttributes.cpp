/*
 * Describes the sprite record to the reflection system by binding its twelve floats, in the order
 * they are laid out, to one static class descriptor.
 */
#include "engine/sprite/PSpriteAttributes.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Plinth::PSprite {

PLINTH_CLASS_DESCRIPTOR(s_spriteAttributesDescriptor, PCompiledClassDescriptor<PSpriteAttributes>("PSpriteAttributes"));

void PSpriteAttributes::reflectRegister()
{
    PClassDescriptor& d = s_spriteAttributesDescriptor;
    bindMember<"m_posX", &PSpriteAttributes::m_posX>(d);
    bindMember<"m_posY", &PSpriteAttributes::m_posY>(d);
    // The sine and cosine are stored beside m_phi, not worked out from it on reading.
    // PSpriteCollection::setRotation writes all three together; a write to one field alone leaves
    // the others as they were.
    bindMember<"m_sinPhi", &PSpriteAttributes::m_sinPhi>(d);
    bindMember<"m_cosPhi", &PSpriteAttributes::m_cosPhi>(d);
    bindMember<"m_uOrigin", &PSpriteAttributes::m_uOrigin>(d);
    bindMember<"m_vOrigin", &PSpriteAttributes::m_vOrigin>(d);
    bindMember<"m_textureSizeX", &PSpriteAttributes::m_textureSizeX>(d);
    bindMember<"m_textureSizeY", &PSpriteAttributes::m_textureSizeY>(d);
    bindMember<"m_spriteSizeX", &PSpriteAttributes::m_spriteSizeX>(d);
    bindMember<"m_spriteSizeY", &PSpriteAttributes::m_spriteSizeY>(d);
    bindMember<"m_depth", &PSpriteAttributes::m_depth>(d);
    bindMember<"m_phi", &PSpriteAttributes::m_phi>(d);
}

} // namespace Plinth::PSprite
