/*
 * Backs a CEGUI texture with an engine texture that is either created in the renderer's cluster
 * and owned, or borrowed from an asset or a caller. For drawing, getMaterial builds one material
 * per shader, bound to the current engine texture, and keeps it for reuse. Those materials hold
 * the texture's pointer and size, so replacing the engine texture has to discard them. Ownership
 * decides what the destructor deletes: materials go in either case, the engine texture just when
 * it is owned.
 */
#include "game/gui/Texture.h"

#include <CEGUI/Exceptions.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PShaderParameterType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "game/gui/Renderer.h"

namespace Vornak::Gui {

using Plinth::PRendering::PMaterial;
using Plinth::PRendering::PTexture2D;

Texture::Texture(Renderer& owner, const CEGUI::String& name) : mOwner(owner), mName(name)
{
    // A size of zero still yields a real engine texture, with both sides raised to kSmallestSide.
    createEngineTexture(CEGUI::Sizef(0.0f, 0.0f));
}

Texture::Texture(Renderer& owner, const CEGUI::String& name, const CEGUI::Sizef& size)
    : mOwner(owner), mName(name), mSize(size), mOriginalDataSize(size)
{
    createEngineTexture(size);
}

Texture::Texture(Renderer& owner, const CEGUI::String& name, const CEGUI::String& filename,
                 const CEGUI::String& resourceGroup)
    : mOwner(owner), mName(name)
{
    // When this throws, the destructor does not run, which is harmless because nothing has been
    // created in the cluster by then.
    loadFromFile(filename, resourceGroup);
}

// The engine texture is borrowed, so it must outlive this object and the materials made from it.
Texture::Texture(Renderer& owner, const CEGUI::String& name, PTexture2D& engineTexture)
    : mOwner(owner), mName(name), mEngineTexture(&engineTexture)
{
    takeEngineTextureSize();
}

Texture::~Texture()
{
    releaseMaterials();
    if (mOwnsEngineTexture && mEngineTexture) {
        // A recorded draw may still read the texture.
        mOwner.flushRendering();
        mOwner.getCluster().deleteObject(mEngineTexture);
    }
}

void Texture::releaseMaterials()
{
    // Each material came with a parameter buffer of its own in the renderer's cluster.
    for (PMaterial* material : mMaterials) {
        // The parameter buffer is reached through the material, so it has to be deleted first.
        mOwner.getCluster().deleteObject(material->m_parameterBuffer);
        mOwner.getCluster().deleteObject(material);
    }
    mMaterials.clear();
}

void Texture::createEngineTexture(const CEGUI::Sizef& size)
{
    mOwnsEngineTexture = true;
    mEngineTexture = static_cast<PTexture2D*>(
        mOwner.getCluster().create(1, Plinth::getClassDescriptorFor<PTexture2D>()));
    // If the cluster cannot supply a texture, the pointer stays null without an exception; the
    // destructor and getMaterial both check for that.
    if (!mEngineTexture)
        return;
    // Fractions are cut off before the minimum applies, so 100.7 becomes 100 and a side of 0
    // becomes kSmallestSide.
    const uint32_t width = std::max(uint32_t(size.d_width), kSmallestSide);
    const uint32_t height = std::max(uint32_t(size.d_height), kSmallestSide);
    mEngineTexture->setDimensions(width, height, Plinth::PRendering::PTextureFormatBase::findStaticFormat("RGBA8"), 0);
    // The flag is cleared before updateMipCount, so the update already sees a texture without a
    // full mip chain.
    mEngineTexture->m_textureFlags &= ~Plinth::PRendering::PTextureCommonBase::kFullMipChain;
    mEngineTexture->updateMipCount();
}

// Needs a non-null engine texture. A 512 by 256 texture gives a texel scaling of 1/512 and 1/256;
// a zero side gives 0 instead of a division by zero.
void Texture::takeEngineTextureSize()
{
    const float width = float(mEngineTexture->m_width);
    const float height = float(mEngineTexture->m_height);
    mSize = CEGUI::Sizef(width, height);
    mTexelScaling = CEGUI::Vector2f(width > 0.0f ? 1.0f / width : 0.0f, height > 0.0f ? 1.0f / height : 0.0f);
}

void Texture::loadFromFile(const CEGUI::String& filename, const CEGUI::String&)
{
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(filename.c_str());
    // All checks come before any change, so a failed load leaves the current texture and its
    // materials as they were. A reference without an object, or with one of another class, counts
    // as missing.
    if (!reference || !reference->m_asset ||
        !reference->getAssetType().isTypeOf(Plinth::getClassDescriptorFor<PTexture2D>())) {
        const CEGUI::InvalidRequestException missing("Gui::Texture::loadFromFile: " + filename + " does not exist",
                                                     "core/game/source/gui/renderer/qzGuiTexture", 123,
                                                     "Gui::Texture::loadFromFile");
        throw missing;
    }
    // A texture of its own would be lost; CEGUI only loads into textures made from a file.
    if (mOwnsEngineTexture && mEngineTexture) {
        // The render thread must finish with the old texture before its memory goes.
        mOwner.flushRendering();
        mOwner.getCluster().deleteObject(mEngineTexture);
    }
    // The asset's cluster owns the new texture, so the destructor must leave it alone.
    mOwnsEngineTexture = false;
    mEngineTexture = static_cast<PTexture2D*>(static_cast<Plinth::PBase*>(reference->m_asset));
    // Cached materials still point at the previous texture and carry its inverse size; getMaterial
    // rebuilds them on demand.
    releaseMaterials();
    takeEngineTextureSize();
}

void Texture::loadFromMemory(const void*, const CEGUI::Sizef&, PixelFormat) {}

void Texture::blitFromMemory(const void*, const CEGUI::Rectf&) {}

void Texture::blitToMemory(void*) {}

bool Texture::isPixelFormatSupported(PixelFormat format) const
{
    // Matches the RGBA8 format that createEngineTexture asks for.
    return format == PF_RGBA;
}

// The returned material stays owned by this texture and is valid until releaseMaterials runs, so
// callers should ask again after a load. Null means there was no shader or no memory, and both are
// reported.
PMaterial* Texture::getMaterial(Plinth::PRendering::PEffectVariant* shader)
{
    if (!shader) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "Provided invalid PEffectVariant to to create UI material, was NULL! \n");
        return nullptr;
    }
    // Compared by shader address, so drawing repeatedly with one shader reuses a single material,
    // while a second shader adds its own.
    for (PMaterial* material : mMaterials) {
        if (material->m_effectVariant == shader)
            return material;
    }
    PMaterial* material = Plinth::PRendering::createMaterial(*shader, mOwner.getCluster());
    if (!material) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "There is insufficient memory to allocate the new UI material! \n");
        return nullptr;
    }
    using namespace Plinth::PRendering;
    // The texture is bound just when the shader declares "TextureSampler" as a 2D texture; the
    // record written below has the layout for that kind alone.
    if (const PShaderParameterDefinition* sampler = findShaderParameterDefinition(*shader, "TextureSampler");
        sampler && getCaptureRecordKind(sampler->m_parameterType) == PCaptureRecordKind::Texture2D) {
        PShaderParameterCaptureBufferTexture2D record;
        // The material keeps the address of the renderer's sampler state, so the state must
        // outlive the material.
        record.m_samplerState = &mOwner.getSamplerState();
        record.m_texture = mEngineTexture;
        material->m_parameterBuffer->setTexture2DParameter(*sampler, &record);
    }
    // Skipped for a missing texture or a zero side, which would divide by zero. For 512 by 256 the
    // shader receives 1/512, 1/256, 0, 0.
    if (mEngineTexture && mEngineTexture->m_width && mEngineTexture->m_height) {
        material->setParameterVector4("InverseTextureSize",
                                      Vectormath::Scalar::Aos::Vector4(1.0f / float(mEngineTexture->m_width),
                                                                       1.0f / float(mEngineTexture->m_height), 0.0f,
                                                                       0.0f));
    }
    // Optional: a shader that does not declare this sampler is left as it is.
    if (const PShaderParameterDefinition* sampler = findShaderParameterDefinition(*shader, "LinearClampSampler"))
        material->m_parameterBuffer->setSamplerStateParameter(*sampler, &mOwner.getSamplerState());
    // Cached after setup, so a later call for the same shader gets a material with its parameters
    // already filled in.
    mMaterials.push_back(material);
    return material;
}

} // namespace Vornak::Gui
