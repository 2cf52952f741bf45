/*
 * Ties a render target to the texture it draws into and builds such pairs inside a cluster. The
 * constructors record the texture's kind beside its base pointer, and size queries, casts and
 * detaching rely on that kind. Resizing goes through the target to its 2D texture: old device
 * objects are released and new dimensions set, but nothing is created on the device.
 * createRenderTarget takes a bare texture from the cluster, attaches the target, then sizes the
 * texture; on failure it deletes what it made, the target before the texture.
 */
#include "engine/rendering/resources/PRenderTarget.h"

#include <new>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PRendering {

PRenderTargetBase::PRenderTargetBase(PTexture2DBase& texture) : PRenderTargetBase(texture, PTextureKind::Texture2D) {}

PRenderTargetBase::PRenderTargetBase(PTexture3DBase& texture) : PRenderTargetBase(texture, PTextureKind::Texture3D) {}

PRenderTargetBase::PRenderTargetBase(PTextureCubeMapBase& texture)
    : PRenderTargetBase(texture, PTextureKind::TextureCubeMap)
{
}

PRenderTargetBase::PRenderTargetBase(PTextureCommonBase& texture, PTextureKind kind) : m_texture(&texture), m_kind(kind)
{
    // The flag goes up even when another target keeps the link.
    texture.m_textureFlags |= PTextureCommonBase::kHasRenderTarget;
    // A texture drawn into by another target of its kind keeps that link.
    texture.setRenderTargetOfKind(this, kind);
}

PRenderTargetBase::~PRenderTargetBase() { detachFromTexture(); }

PResult PRenderTargetBase::detachFromTexture()
{
    // A target that did not get the texture's link must not clear the flag or the link, since both
    // then serve the other target.
    if (!m_texture || m_texture->m_renderTarget != this)
        return PE_OK;
    m_texture->m_textureFlags &= ~PTextureCommonBase::kHasRenderTarget;
    const PResult result = m_texture->setRenderTargetOfKind(nullptr, m_kind);
    m_texture = nullptr;
    return result;
}

PResult PRenderTargetBase::getSize(uint32_t& width, uint32_t& height) const
{
    if (!m_texture)
        return PE_NOT_INITIALISED;
    // The static casts are valid because each public or protected constructor passes the kind that
    // matches its parameter's type.
    switch (m_kind) {
    case PTextureKind::Texture2D:
        width = static_cast<const PTexture2DBase*>(m_texture)->m_width;
        height = static_cast<const PTexture2DBase*>(m_texture)->m_height;
        break;
    case PTextureKind::Texture3D:
        width = static_cast<const PTexture3DBase*>(m_texture)->m_width;
        height = static_cast<const PTexture3DBase*>(m_texture)->m_height;
        break;
    case PTextureKind::TextureCubeMap:
        width = height = static_cast<const PTextureCubeMapBase*>(m_texture)->m_size;
        break;
    }
    return PE_OK;
}

PRenderTarget* PRenderTarget::reflectConstruct(void* place)
{
    // A target cannot exist without a texture, so reflection, which supplies just a place, borrows
    // the class's fallback texture.
    void* fallback = getClassDescriptorFor<PTexture2D>().getFallbackObject();
    if (!fallback)
        return nullptr;
    return new (place) PRenderTarget(*static_cast<PTexture2D*>(static_cast<PBase*>(fallback)));
}

PResult PRenderTarget::resizeWithSamples(uint32_t width, uint32_t height, uint8_t samples)
{
    if (getKind() != PTextureKind::Texture2D || !getTexture())
        return PE_NULL_POINTER;
    // For a 2D target releaseViews also drops the texture's device objects. Going from 0 to 4 at
    // an unchanged 1280 x 720 therefore releases both here, and the size check below then returns
    // with the dimensions untouched.
    if (samples != m_msaaType) {
        m_msaaType = samples;
        if (hasViews())
            releaseViews();
    }
    auto& texture = *static_cast<PTexture2D*>(getTexture());
    if (texture.m_width == width && texture.m_height == height)
        return PE_OK;
    // Device objects of the old size must go before the dimensions change, and a failed release
    // leaves the old dimensions in place.
    if (texture.isCreated()) {
        if (const PResult released = texture.releasePlatformData(); released != PE_OK)
            return released;
    }
    return texture.setDimensions(width, height, texture.m_format, 0);
}

PRenderTarget* createSquareDepthRenderTarget(PCluster& cluster, uint32_t size)
{
    return createRenderTarget(cluster, size, size, PTextureFormatBase::findStaticFormat("DEPTH24"), 0, 0);
}

namespace {

PTexture2D* createBareTexture2D(PCluster& cluster)
{
    void* created = cluster.create(1, getClassDescriptorFor<PTexture2D>());
    return created ? static_cast<PTexture2D*>(static_cast<PBase*>(created)) : nullptr;
}

// Exactly that size and format, no mip levels.
PResult sizeTexture(PTexture2D& texture, uint32_t width, uint32_t height, const PTextureFormatBase* format,
                    uint8_t memoryType)
{
    if (const PResult sized = texture.setDimensions(width, height, format, 0); sized != PE_OK)
        return sized;
    // The flag is cleared before updateMipCount runs, so that the count is worked out for a
    // texture without a full chain.
    texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    texture.m_memoryType = memoryType;
    texture.updateMipCount();
    return PE_OK;
}

void report(PResult* error, PResult result)
{
    if (error)
        *error = result;
}

} // namespace

PTexture2D* createTexture2D(PCluster& cluster, uint32_t width, uint32_t height, const PTextureFormatBase* format,
                            uint8_t memoryType, PResult* error)
{
    // Set up front, so a null result with PE_OK tells the caller that the cluster could not supply
    // the object, as opposed to a refused size.
    report(error, PE_OK);
    PTexture2D* texture = createBareTexture2D(cluster);
    if (!texture)
        return nullptr;
    const PResult sized = sizeTexture(*texture, width, height, format, memoryType);
    report(error, sized);
    return sized == PE_OK ? texture : nullptr;
}

PRenderTarget* createRenderTarget(PCluster& cluster, uint32_t width, uint32_t height, const PTextureFormatBase* format,
                                  uint8_t memoryType, uint8_t multisample, PResult* error)
{
    report(error, PE_OK);
    PTexture2D* texture = createBareTexture2D(cluster);
    if (!texture)
        return nullptr;
    // The list provides the storage, and the target is constructed in it by hand because its
    // constructor needs this texture.
    PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<PRenderTarget>(), 0);
    // A texture without its target would stay in the cluster for nothing, and every retry of a
    // failed set-up would add one.
    if (!list) {
        cluster.deleteObject(texture);
        return nullptr;
    }
    auto* target = new (list->m_firstObject) PRenderTarget(*texture);
    // The texture is sized once the target holds it, so that a half-made pair goes as one.
    if (const PResult sized = sizeTexture(*texture, width, height, format, memoryType); sized != PE_OK) {
        report(error, sized);
        // The target goes first: its destructor reaches into the texture to clear the flag and the
        // link.
        cluster.deleteObject(target);
        cluster.deleteObject(texture);
        return nullptr;
    }
    // No views exist yet, so the setting can be stored directly, without the release that
    // resizeWithSamples performs.
    target->m_msaaType = multisample;
    return target;
}

} // namespace Plinth::PRendering
