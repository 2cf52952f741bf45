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
    texture.m_textureFlags |= PTextureCommonBase::kHasRenderTarget;
    // A texture drawn into by another target of its kind keeps that link.
    texture.setRenderTargetOfKind(this, kind);
}

PRenderTargetBase::~PRenderTargetBase() { detachFromTexture(); }

PResult PRenderTargetBase::detachFromTexture()
{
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
    void* fallback = getClassDescriptorFor<PTexture2D>().getFallbackObject();
    if (!fallback)
        return nullptr;
    return new (place) PRenderTarget(*static_cast<PTexture2D*>(static_cast<PBase*>(fallback)));
}

PRenderTarget* createSquareDepthRenderTarget(PCluster& cluster, uint32_t size)
{
    void* created = cluster.create(1, getClassDescriptorFor<PTexture2D>());
    if (!created)
        return nullptr;
    auto* texture = static_cast<PTexture2D*>(static_cast<PBase*>(created));
    texture->m_memoryType = 0;
    texture->setDimensions(size, size, PTextureFormatBase::findStaticFormat("DEPTH24"), 0);
    texture->m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    texture->updateMipCount();
    PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<PRenderTarget>(), 0);
    if (!list)
        return nullptr;
    return new (list->m_firstObject) PRenderTarget(*texture);
}

} // namespace Plinth::PRendering
